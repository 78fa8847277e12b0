/*
 * Runs the work on a Windows thread with a reserved stack and waits for it; the name goes unused,
 * and system codes become message text.
 */
#include "platform/faden.hpp"

#include <windows.h>

#include <string>

namespace qv::plattform {

namespace {

// arg is the caller's function object, alive because the caller waits for the thread.
DWORD WINAPI laufen(LPVOID arg) {
    (*static_cast<std::function<void()>*>(arg))();
    return 0;
}

std::string systemtext(DWORD code) {
    char* puffer = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<LPSTR>(&puffer), 0, nullptr);
    // Without a system message the text is "error" and the code; trailing line breaks are cut
    // below.
    std::string text = n ? std::string(puffer, n) : "error " + std::to_string(code);
    if (puffer) LocalFree(puffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

Status auf_eigenem_faden(std::size_t stapel, const char*, std::function<void()> arbeit) {
    // The flag makes stapel a reservation, committed only as the stack grows.
    HANDLE faden = CreateThread(nullptr, stapel, &laufen, &arbeit, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (faden == nullptr)
        return Fehler{"unable to create thread with " + std::to_string(stapel / (1024 * 1024)) + "MiB stack: " +
                      systemtext(GetLastError())};
    const DWORD w = WaitForSingleObject(faden, INFINITE);
    const DWORD code = GetLastError();
    CloseHandle(faden);
    if (w != WAIT_OBJECT_0) return Fehler{"failed to join on thread: " + systemtext(code)};
    return {};
}

}  // namespace qv::plattform
