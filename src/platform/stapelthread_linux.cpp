/*
 * Runs the work on one pthread with an 8 MiB stack and a set name, then joins it, so the caller
 * blocks until the work has ended; each failure becomes a Fehler carrying the system's message.
 */
#include "platform/stapelthread.hpp"

#include <pthread.h>

#include <system_error>

namespace qv::platform {

Status auf_eigenem_thread(const std::function<void()>& arbeit) {
    constexpr std::size_t kStapel = 8 * 1024 * 1024;
    pthread_attr_t attr;
    if (int e = pthread_attr_init(&attr); e != 0) {
        return Fehler{"unable to create thread with 8MiB stack: " + std::system_category().message(e)};
    }
    // If setting the stack size fails, e stays nonzero, no thread is created, and the creation
    // error below reports that code.
    int e = pthread_attr_setstacksize(&attr, kStapel);
    pthread_t thread{};
    // The thread can be handed this address because the join below keeps `arbeit` alive until the
    // thread has finished.
    const std::function<void()>* arg = &arbeit;
    if (e == 0) {
        e = pthread_create(
            &thread, &attr,
            [](void* p) -> void* {
                pthread_setname_np(pthread_self(), kStapelThreadName);
                (*static_cast<const std::function<void()>*>(p))();
                return nullptr;
            },
            const_cast<std::function<void()>*>(arg));
    }
    pthread_attr_destroy(&attr);
    if (e != 0) return Fehler{"unable to create thread with 8MiB stack: " + std::system_category().message(e)};
    if (int j = pthread_join(thread, nullptr); j != 0) {
        return Fehler{"failed to join on thread: " + std::system_category().message(j)};
    }
    return Status::erfolg();
}

}  // namespace qv::platform
