/*
 * Windows counterpart of the pthread version. CreateThread reserves an 8 MiB stack and runs the
 * work, and the thread names itself where the system offers SetThreadDescription. The caller then
 * waits on the thread handle, and failures produce the same two Fehler texts.
 */
#include "platform/stapelthread.hpp"

#include <windows.h>

#include <system_error>

namespace qv::platform {

namespace {

// Thread descriptions exist from Windows 10 on; older systems simply keep the thread unnamed.
void thread_benennen() {
    using Beschreiben = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    // GetModuleHandleW takes no reference, so nothing has to be freed afterwards.
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return;
    auto beschreiben =
        reinterpret_cast<Beschreiben>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
    if (beschreiben == nullptr) return;
    // sizeof counts the terminating NUL, so the widened copy ends in L'\0'; each char maps
    // straight to one wchar_t, which keeps an ASCII name unchanged.
    wchar_t name[sizeof kStapelThreadName];
    for (std::size_t i = 0; i < sizeof kStapelThreadName; ++i) name[i] = static_cast<wchar_t>(kStapelThreadName[i]);
    beschreiben(GetCurrentThread(), name);
}

}  // namespace

Status auf_eigenem_thread(const std::function<void()>& arbeit) {
    constexpr SIZE_T kStapel = 8 * 1024 * 1024;  // reserved, not committed
    HANDLE h = CreateThread(
        nullptr, kStapel,
        [](LPVOID p) -> DWORD {
            thread_benennen();
            (*static_cast<const std::function<void()>*>(p))();
            return 0;
        },
        const_cast<std::function<void()>*>(&arbeit), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (h == nullptr) {
        return Fehler{"unable to create thread with 8MiB stack: " +
                      std::system_category().message(static_cast<int>(GetLastError()))};
    }
    if (WaitForSingleObject(h, INFINITE) == WAIT_FAILED) {
        // The message is read before CloseHandle, which may overwrite the thread's last error
        // code.
        auto text = std::system_category().message(static_cast<int>(GetLastError()));
        CloseHandle(h);
        return Fehler{"failed to join on thread: " + text};
    }
    CloseHandle(h);
    return Status::erfolg();
}

}  // namespace qv::platform
