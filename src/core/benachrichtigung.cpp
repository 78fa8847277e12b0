#include "core/benachrichtigung.hpp"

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

}  // namespace qv
