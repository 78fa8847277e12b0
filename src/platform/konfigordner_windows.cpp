#include "platform/konfigordner.hpp"

// windows.h first: the shell headers rely on its definitions.
#include <windows.h>

#include <shlobj.h>

#include "core/identitaet.hpp"
#include "system/dateisystem.hpp"

namespace qv::platform {

// The roaming application-data folder of the user, joined with the identifier; nothing when the
// system does not know the folder (a profile without one).
std::optional<std::filesystem::path> konfigordner() {
    PWSTR pfad = nullptr;
    const HRESULT ergebnis = SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &pfad);
    std::optional<std::filesystem::path> ordner;
    if (SUCCEEDED(ergebnis) && pfad != nullptr && *pfad != L'\0') {
        const std::filesystem::path basis(pfad);
        if (basis.is_absolute()) ordner = basis / system::pfad_aus_utf8(identitaet::kIdentifier);
    }
    // The folder text is the system's even when the call fails.
    CoTaskMemFree(pfad);
    return ordner;
}

}  // namespace qv::platform
