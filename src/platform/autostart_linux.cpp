#include <cstdlib>

#include "core/xdg_autostart.hpp"
#include "platform/autostart.hpp"

namespace qv::plattform {

std::unique_ptr<Autostart> autostart_erzeugen(std::filesystem::path programm) {
    return std::make_unique<XdgAutostart>(xdg_autostart_pfad(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
                                          std::move(programm));
}

}  // namespace qv::plattform
