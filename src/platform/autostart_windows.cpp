/*
 * Keeps the login start as a string value named after the product under the current user's Run
 * key: aktivieren writes the quoted program path, ist_aktiv tests that the value exists, and
 * deaktivieren deletes it. Each call goes to the registry afresh, so the only state is the program
 * path.
 */
#include <windows.h>

#include <string>
#include <system_error>

#include "core/identitaet.hpp"
#include "platform/autostart.hpp"
#include "platform/prozess.hpp"
#include "system/dateisystem.hpp"

namespace qv::platform {
namespace {

constexpr wchar_t kRun[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::wstring wert_name() { return system::pfad_aus_utf8(identitaet::kProduktName).native(); }

Fehler os_fehler(LSTATUS code) { return Fehler{std::system_category().message(static_cast<int>(code))}; }

// The HKCU Run value with the quoted program path and no arguments.
class RegistryAutostart final : public Autostart {
public:
    explicit RegistryAutostart(std::filesystem::path programm) : programm_(std::move(programm)) {}

    Ergebnis<bool> ist_aktiv() override {
        // With no data buffer this only tests that a string value exists; a value of another type
        // comes back as an error, not as false.
        LSTATUS s =
            RegGetValueW(HKEY_CURRENT_USER, kRun, wert_name().c_str(), RRF_RT_REG_SZ, nullptr, nullptr, nullptr);
        if (s == ERROR_SUCCESS) return true;
        if (s == ERROR_FILE_NOT_FOUND) return false;
        return os_fehler(s);
    }
    Status aktivieren() override {
        if (!programm_.is_absolute()) return Fehler{std::string(kProgrammUnbekannt)};
        // The quotes keep a path with spaces as one command.
        std::wstring befehl = L"\"" + programm_.wstring() + L"\"";
        LSTATUS s = RegSetKeyValueW(HKEY_CURRENT_USER, kRun, wert_name().c_str(), REG_SZ, befehl.c_str(),
                                    static_cast<DWORD>((befehl.size() + 1) * sizeof(wchar_t)));
        if (s != ERROR_SUCCESS) return os_fehler(s);
        return Status::erfolg();
    }
    Status deaktivieren() override {
        LSTATUS s = RegDeleteKeyValueW(HKEY_CURRENT_USER, kRun, wert_name().c_str());
        // A value that is already missing means autostart is already off.
        if (s != ERROR_SUCCESS && s != ERROR_FILE_NOT_FOUND) return os_fehler(s);
        return Status::erfolg();
    }

private:
    std::filesystem::path programm_;
};

}  // namespace

std::unique_ptr<Autostart> autostart_erzeugen(std::filesystem::path programm) {
    return std::make_unique<RegistryAutostart>(std::move(programm));
}

}  // namespace qv::platform
