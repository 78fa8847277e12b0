/*
 * Starts background work on detached threads; failing to create one ends the process.
 */
#include "shell/dienste.hpp"

#include <cstdlib>
#include <iostream>
#include <system_error>
#include <thread>

namespace qv::shell {

void dienst_thread_starten(std::function<void()> arbeit) {
    try {
        std::thread(std::move(arbeit)).detach();
    } catch (const std::system_error& e) {
        std::cerr << "failed to spawn thread: " << e.what() << std::endl;
        // Exits without unwinding the stack, so callers' locals are not destroyed.
        std::exit(kFatal);
    }
}

}  // namespace qv::shell
