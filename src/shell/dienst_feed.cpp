#include "shell/dienste.hpp"

namespace qv::shell {

void feed_watcher_starten(Anwendung& app, const std::string& basis, std::uint64_t poll_sekunden) {
    (void)app;
    (void)basis;
    (void)poll_sekunden;
}

}  // namespace qv::shell
