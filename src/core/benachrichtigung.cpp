/*
 * Turns notification body text into what a notification server will read: entity-escaped when the
 * server may parse markup, otherwise left as is.
 */
#include "core/benachrichtigung.hpp"

#include <algorithm>

namespace qv {

std::string fuer_markup(std::string_view text) {
    std::string aus;
    aus.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': aus += "&amp;"; break;
            case '<': aus += "&lt;"; break;
            case '>': aus += "&gt;"; break;
            case '"': aus += "&quot;"; break;
            case '\'': aus += "&apos;"; break;
            default: aus += c;
        }
    }
    return aus;
}

std::string benachrichtigung_koerper(std::string_view text,
                                     const std::optional<std::vector<std::string>>& faehigkeiten) {
    // An absent capability list counts as markup, as does a list that contains "body-markup"; an
    // empty list that is present means plain text.
    const bool markup =
        !faehigkeiten || std::find(faehigkeiten->begin(), faehigkeiten->end(), "body-markup") != faehigkeiten->end();
    return markup ? fuer_markup(text) : std::string(text);
}

}  // namespace qv
