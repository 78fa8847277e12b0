// Runs the local content server on a folder for the benchmark: prints the port, serves until
// standard input closes.
#include <cstdlib>
#include <iostream>
#include <string>

#include "core/identitaet.hpp"
#include "core/lokaler_server.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: lokaler_server_lauf FOLDER PORT\n";
        return 2;
    }
    auto server = qv::LokalerServer::starten(argv[1], static_cast<std::uint16_t>(std::atoi(argv[2])),
                                             qv::identitaet::app_ursprung());
    if (!server) {
        std::cerr << server.fehler() << '\n';
        return 1;
    }
    std::cout << server.wert()->port() << std::endl;
    std::string zeile;
    while (std::getline(std::cin, zeile)) {}
    return 0;
}
