#pragma once

#include <string>
#include <string_view>

#include "core/ergebnis.hpp"

namespace qv {

// Shows one desktop notification with a title and a body; the platform picks the backend.
// Implementations must be callable from the feed watcher's thread.
class Benachrichtiger {
public:
    virtual ~Benachrichtiger() = default;
    virtual Status zeigen(const std::string& titel, const std::string& text) = 0;
};

// The body as notification markup: "&", "<", ">", '"' and "'" as entities, everything else as is.
std::string fuer_markup(std::string_view text);

}  // namespace qv
