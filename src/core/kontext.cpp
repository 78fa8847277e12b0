#include "core/kontext.hpp"

#include <cstring>
#include <exception>
#include <optional>
#include <system_error>

#include "core/identitaet.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

#ifndef QV_UPDATE_PUBKEY
#error "QV_UPDATE_PUBKEY comes from CMake"
#endif

namespace qv {

Ergebnis<AppKontext> kontext_erzeugen(const std::function<std::string(std::string_view)>& skript_quelle) {
    AppKontext k;
    k.produkt_name = identitaet::kProduktName;
    k.version = identitaet::kVersion;
    k.identifier = identitaet::kIdentifier;
    auto semver = semver_lesen(k.version);
    if (!semver) return Fehler{"version is no semantic version: " + k.version};
    k.semver = *semver;
    k.beschreibung = identitaet::kBeschreibung;
    k.autoren = identitaet::kAutoren;
    k.paketname = identitaet::kPaketname;
    k.fenster_icon = FensterIcon{kFensterIconRgba, 32, 32};
    k.updater = UpdaterEinstellungen{{std::string(identitaet::kUpdateEndpoint)}, QV_UPDATE_PUBKEY};
    for (std::string_view name : kBrueckenSkripte) {
        k.bruecken_skripte.push_back({std::string(name), skript_quelle ? skript_quelle(name) : std::string()});
    }
    k.berechtigungen = berechtigungen_erzeugen();
    k.assets = asset_tabelle();
    k.skript_hashes = asset_skript_hashes();
    return k;
}

#if defined(_WIN32)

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

#else

Status auf_eigenem_thread(const std::function<void()>& arbeit) {
    constexpr std::size_t kStapel = 8 * 1024 * 1024;
    pthread_attr_t attr;
    if (int e = pthread_attr_init(&attr); e != 0) {
        return Fehler{"unable to create thread with 8MiB stack: " + std::system_category().message(e)};
    }
    int e = pthread_attr_setstacksize(&attr, kStapel);
    pthread_t thread{};
    const std::function<void()>* arg = &arbeit;
    if (e == 0) {
        e = pthread_create(
            &thread, &attr,
            [](void* p) -> void* {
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

#endif

Ergebnis<AppKontext> kontext_auf_thread_erzeugen(const std::function<std::string(std::string_view)>& skript_quelle) {
    std::optional<Ergebnis<AppKontext>> ergebnis;
    Status s = auf_eigenem_thread([&] {
        try {
            ergebnis.emplace(kontext_erzeugen(skript_quelle));
        } catch (const std::exception& e) {
            ergebnis.emplace(Fehler{std::string("building the application context failed: ") + e.what()});
        }
    });
    if (!s) return Fehler{s.fehler()};
    return std::move(*ergebnis);
}

}  // namespace qv
