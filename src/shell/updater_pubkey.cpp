#include <stdexcept>

#include "core/kontext.hpp"
#include "shell/dienste.hpp"

namespace qv::shell {

// A file of its own: the context's header and the command dispatcher's both name an `Erlaubnis`.
std::string updater_pubkey() {
    auto kontext = kontext_erzeugen();
    if (!kontext) throw std::runtime_error(kontext.fehler());
    return std::move(kontext.wert().updater.pubkey);
}

}  // namespace qv::shell
