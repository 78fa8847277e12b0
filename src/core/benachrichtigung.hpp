#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/ergebnis.hpp"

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

// The body as the notification server reads it: escaped only for a server that announces
// "body-markup" among its capabilities, plain text for every other. Unknown capabilities (the
// question failed) count as markup, so a feed's text is never rendered as markup.
std::string benachrichtigung_koerper(std::string_view text,
                                     const std::optional<std::vector<std::string>>& faehigkeiten);

}  // namespace qv
