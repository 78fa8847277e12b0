#include "core/seitendialog.hpp"

#include "core/identitaet.hpp"

namespace qv {

std::string seitendialog_titel(const DialogUrsprung& u) {
    if (u.eigen) return std::string(identitaet::kProduktName);
    // A sandboxed or data: frame has no host to name.
    if (u.host.empty()) return "Eingebettete Seite";
    std::string titel;
    // The web's own schemes go without, as browsers show them; any other would hide what it is.
    if (u.schema != "http" && u.schema != "https") titel.append(u.schema).append("://");
    titel.append(u.host);
    if (u.port >= 0) titel.append(":").append(std::to_string(u.port));
    return titel;
}

}  // namespace qv
