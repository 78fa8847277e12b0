/*
 * Runs the work on a pthread with a chosen stack size and joins it, turning each failing step into
 * a start-up error text.
 */
#include "platform/faden.hpp"

#include <pthread.h>

#include <cstring>
#include <string>

namespace qv::plattform {

namespace {

// arg points at the caller's function object, which stays alive until the join returns.
void* laufen(void* arg) {
    (*static_cast<std::function<void()>*>(arg))();
    return nullptr;
}

// Whole MiB, rounded down: 8388608 gives "8MiB".
std::string stapeltext(std::size_t stapel) { return std::to_string(stapel / (1024 * 1024)) + "MiB"; }

}  // namespace

Status auf_eigenem_faden(std::size_t stapel, const char* name, std::function<void()> arbeit) {
    pthread_attr_t attr;
    if (const int e = pthread_attr_init(&attr); e != 0)
        return Fehler{"unable to create thread with " + stapeltext(stapel) + " stack: " + std::strerror(e)};
    pthread_t faden{};
    // A size below the system minimum fails here, and the thread is then never created.
    int e = pthread_attr_setstacksize(&attr, stapel);
    if (e == 0) e = pthread_create(&faden, &attr, &laufen, &arbeit);
    // The attributes are destroyed before the check, so every path frees them.
    pthread_attr_destroy(&attr);
    if (e != 0) return Fehler{"unable to create thread with " + stapeltext(stapel) + " stack: " + std::strerror(e)};
    // Linux limits thread names to 15 bytes; a longer one is simply not set.
    if (std::strlen(name) < 16) pthread_setname_np(faden, name);
    if (const int j = pthread_join(faden, nullptr); j != 0)
        return Fehler{std::string("failed to join on thread: ") + std::strerror(j)};
    return {};
}

}  // namespace qv::plattform
