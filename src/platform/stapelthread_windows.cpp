#include "platform/stapelthread.hpp"

#include <windows.h>

#include <system_error>

namespace qv::platform {

Status auf_eigenem_thread(const std::function<void()>& arbeit) {
    constexpr SIZE_T kStapel = 8 * 1024 * 1024;  // reserved, not committed
    HANDLE h = CreateThread(
        nullptr, kStapel,
        [](LPVOID p) -> DWORD {
            (*static_cast<const std::function<void()>*>(p))();
            return 0;
        },
        const_cast<std::function<void()>*>(&arbeit), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (h == nullptr) {
        return Fehler{"unable to create thread with 8MiB stack: " +
                      std::system_category().message(static_cast<int>(GetLastError()))};
    }
    if (WaitForSingleObject(h, INFINITE) == WAIT_FAILED) {
        auto text = std::system_category().message(static_cast<int>(GetLastError()));
        CloseHandle(h);
        return Fehler{"failed to join on thread: " + text};
    }
    CloseHandle(h);
    return Status::erfolg();
}

}  // namespace qv::platform
