#pragma once

#include <string>

#include "core/ergebnis.hpp"

namespace qv {

// Shows one desktop notification with a title and a body; the platform picks the backend.
// Implementations must be callable from the feed watcher's thread.
class Benachrichtiger {
public:
    virtual ~Benachrichtiger() = default;
    virtual Status zeigen(const std::string& titel, const std::string& text) = 0;
};

}  // namespace qv
