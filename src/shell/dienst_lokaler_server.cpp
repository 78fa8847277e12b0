/*
 * Runs the local server for `ordner` on `port` on a service thread, capturing both by value.
 */
#include "core/lokaler_server.hpp"
#include "shell/dienste.hpp"

namespace qv::shell {

void lokalen_server_starten(const std::filesystem::path& ordner, std::uint16_t port) {
    dienst_thread_starten([ordner, port] { lokaler_server(ordner, port); });
}

}  // namespace qv::shell
