#include "shell/dienste.hpp"

namespace qv::shell {

void update_pruefung_starten(Anwendung& app, const std::string& basis) {
    (void)app;
    (void)basis;
}

}  // namespace qv::shell
