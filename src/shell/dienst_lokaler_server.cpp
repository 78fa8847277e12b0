#include <cstdlib>
#include <iostream>
#include <system_error>
#include <thread>

#include "core/lokaler_server.hpp"
#include "shell/dienste.hpp"

namespace qv::shell {

void lokalen_server_starten(const std::filesystem::path& ordner, std::uint16_t port) {
    try {
        std::thread([ordner = ordner.string(), port] { lokaler_server(ordner, port); }).detach();
    } catch (const std::system_error& e) {
        std::cerr << "failed to spawn thread: " << e.what() << std::endl;
        std::exit(101);
    }
}

}  // namespace qv::shell
