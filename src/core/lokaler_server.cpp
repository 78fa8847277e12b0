#include "core/lokaler_server.hpp"

#include <microhttpd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <future>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/identitaet.hpp"
#include "system/dateisystem.hpp"
#include "system/sockets.hpp"

namespace qv {

std::string_view inhaltstyp(std::string_view relativer_pfad) {
    const auto punkt = relativer_pfad.rfind('.');
    const std::string_view endung = punkt == std::string_view::npos ? relativer_pfad : relativer_pfad.substr(punkt + 1);
    struct Eintrag {
        std::string_view endung, typ;
    };
    static constexpr Eintrag tabelle[] = {
        {"js", "text/javascript; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"html", "text/html; charset=utf-8"},
        {"json", "application/json; charset=utf-8"},
        {"txt", "text/plain; charset=utf-8"},
        {"ico", "image/x-icon"},
        {"woff2", "font/woff2"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"svg", "image/svg+xml"},
        {"pdf", "application/pdf"},
    };
    for (const auto& e : tabelle)
        if (e.endung == endung) return e.typ;
    return "application/octet-stream";
}

Zielpruefung ziel_pruefen(std::string_view ziel) {
    using Art = Zielpruefung::Art;
    while (!ziel.empty() && ziel.front() == '/') ziel.remove_prefix(1);
    if (ziel.empty()) return {Art::Datei, "index.html"};
    if (ziel.find("..") != std::string_view::npos || ziel.find('\\') != std::string_view::npos)
        return {Art::Verboten, {}};
    // A drive letter is refused on every platform, so a folder behaves the same everywhere.
    const auto buchstabe = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (ziel.size() >= 2 && buchstabe(ziel[0]) && ziel[1] == ':') return {Art::Verboten, {}};
    const std::filesystem::path pfad = system::pfad_aus_utf8(ziel);
    if (pfad.is_absolute() || pfad.has_root_name() || pfad.has_root_directory()) return {Art::Verboten, {}};
    if (ziel.back() == '/') return {Art::NichtGefunden, {}};
    return {Art::Datei, std::string(ziel)};
}

bool host_erlaubt(std::optional<std::string_view> host, std::uint16_t port) {
    if (!host) return true;
    const auto klein = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const auto gleich = [&](std::string_view erwartet) {
        return host->size() == erwartet.size() &&
               std::equal(host->begin(), host->end(), erwartet.begin(), [&](char a, char b) { return klein(a) == b; });
    };
    // Port 80 is HTTP's default, so browsers and HTTP clients name no port for it.
    const auto ist = [&](const std::string& name) {
        return gleich(name + ":" + std::to_string(port)) || (port == 80 && gleich(name));
    };
    return ist("127.0.0.1") || ist("localhost");
}

namespace {

void kopf_setzen(MHD_Response* antwort, const char* name, const char* wert) {
    if (MHD_add_response_header(antwort, name, wert) != MHD_YES) throw std::logic_error("gültiger Header");
}

const std::string& server_kennung() {
    static const std::string kennung = std::string(identitaet::kProduktName) + "/" + std::string(identitaet::kVersion);
    return kennung;
}

MHD_Response* leere_antwort() {
    MHD_Response* a = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
    if (a == nullptr) throw std::bad_alloc();
    kopf_setzen(a, MHD_HTTP_HEADER_SERVER, server_kennung().c_str());
    return a;
}

struct AntwortLoeschen {
    void operator()(MHD_Response* a) const { MHD_destroy_response(a); }
};
using AntwortZeiger = std::unique_ptr<MHD_Response, AntwortLoeschen>;

// The library decodes percent-escapes by default; the folder is addressed byte for byte.
size_t nicht_dekodieren(void*, MHD_Connection*, char* text) { return std::strlen(text); }

struct Protokoll {
    std::string letzte_meldung;
};

void protokollieren(void* cls, const char* format, va_list argumente) {
    char puffer[512];
    std::vsnprintf(puffer, sizeof puffer, format, argumente);
    std::string meldung(puffer);
    while (!meldung.empty() && (meldung.back() == '\n' || meldung.back() == '\r' || meldung.back() == '.'))
        meldung.pop_back();
    static_cast<Protokoll*>(cls)->letzte_meldung = std::move(meldung);
}

// A request header's value, or nothing when the request has none.
std::optional<std::string_view> anfragekopf(MHD_Connection* verbindung, const char* name) {
    const char* wert = MHD_lookup_connection_value(verbindung, MHD_HEADER_KIND, name);
    if (wert == nullptr) return std::nullopt;
    return std::string_view(wert);
}

// Every connection starts with a small send buffer: the kernel stops taking an answer's bytes once
// that much waits unsent, and the file stays on disk until the client reads. A refused option
// leaves the kernel's default, which only costs memory.
void verbindung_begonnen(void*, MHD_Connection* verbindung, void**, MHD_ConnectionNotificationCode art) {
    if (art != MHD_CONNECTION_NOTIFY_STARTED) return;
    const MHD_ConnectionInfo* info = MHD_get_connection_info(verbindung, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (info == nullptr) return;
    const int groesse = LokalerServer::kSendepuffer;
    ::setsockopt(info->connect_fd, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&groesse), sizeof groesse);
}

}  // namespace

struct LokalerServer::Impl {
    std::filesystem::path ordner;
    std::string app_ursprung;
    MHD_Daemon* daemon = nullptr;
    MHD_Response* verboten = nullptr;
    MHD_Response* nicht_gefunden = nullptr;
    Protokoll protokoll;
    // Known before the first request when fixed; a free port is known only once the server listens.
    std::atomic<std::uint16_t> port{0};

    ~Impl() {
        if (daemon) MHD_stop_daemon(daemon);
        if (verboten) MHD_destroy_response(verboten);
        if (nicht_gefunden) MHD_destroy_response(nicht_gefunden);
    }

    MHD_Result antworten(MHD_Connection* verbindung, const char* ziel) {
        // A page of another site can reach this server under a name of its own that resolves to
        // the loopback address; such a request must not be answered as if it were ours.
        if (!host_erlaubt(anfragekopf(verbindung, MHD_HTTP_HEADER_HOST), port))
            return MHD_queue_response(verbindung, MHD_HTTP_FORBIDDEN, verboten);
        const Zielpruefung pruefung = ziel_pruefen(ziel);
        if (pruefung.art == Zielpruefung::Art::Verboten)
            return MHD_queue_response(verbindung, MHD_HTTP_FORBIDDEN, verboten);
        std::optional<system::OffeneDatei> datei;
        if (pruefung.art == Zielpruefung::Art::Datei)
            datei = system::datei_oeffnen(ordner / system::pfad_aus_utf8(pruefung.relativ));
        if (!datei) return MHD_queue_response(verbindung, MHD_HTTP_NOT_FOUND, nicht_gefunden);

        // From here on the answer owns the descriptor and closes it when the last byte is out.
        AntwortZeiger antwort(MHD_create_response_from_fd64(datei->groesse, datei->fd));
        if (!antwort) {
            system::datei_schliessen(datei->fd);
            return MHD_queue_response(verbindung, MHD_HTTP_NOT_FOUND, nicht_gefunden);
        }
        kopf_setzen(antwort.get(), MHD_HTTP_HEADER_SERVER, server_kennung().c_str());
        kopf_setzen(antwort.get(), MHD_HTTP_HEADER_CONTENT_TYPE, std::string(inhaltstyp(pruefung.relativ)).c_str());
        // Only the app's own page may read a file across origins; any other site's page gets the
        // answer without the header, and its engine withholds the body from it.
        if (anfragekopf(verbindung, MHD_HTTP_HEADER_ORIGIN) == app_ursprung)
            kopf_setzen(antwort.get(), MHD_HTTP_HEADER_ACCESS_CONTROL_ALLOW_ORIGIN, app_ursprung.c_str());
        kopf_setzen(antwort.get(), MHD_HTTP_HEADER_CACHE_CONTROL, "no-cache");
        // The answer differs by origin, so no cache may hand one origin's answer to another.
        kopf_setzen(antwort.get(), MHD_HTTP_HEADER_VARY, MHD_HTTP_HEADER_ORIGIN);
        return MHD_queue_response(verbindung, MHD_HTTP_OK, antwort.get());
    }
};

namespace {

// Any method gets the answer of GET; a request body is read and dropped so the connection
// stays usable. The answer goes out on the call after the body, as the library expects.
MHD_Result anfrage(void* cls, MHD_Connection* verbindung, const char* ziel, const char*, const char*, const char*,
                   size_t* upload_groesse, void** zustand) {
    static int gesehen;
    if (*zustand == nullptr) {
        *zustand = &gesehen;
        return MHD_YES;
    }
    if (*upload_groesse != 0) {
        *upload_groesse = 0;
        return MHD_YES;
    }
    auto* impl = static_cast<LokalerServer::Impl*>(cls);
    // Nothing that goes wrong with one answer may reach the library's thread and end the process.
    try {
        return impl->antworten(verbindung, ziel);
    } catch (...) {
        return MHD_queue_response(verbindung, MHD_HTTP_NOT_FOUND, impl->nicht_gefunden);
    }
}

}  // namespace

LokalerServer::LokalerServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
LokalerServer::~LokalerServer() = default;
std::uint16_t LokalerServer::port() const { return impl_->port; }

Ergebnis<std::unique_ptr<LokalerServer>> LokalerServer::starten(std::filesystem::path ordner, std::uint16_t port,
                                                                std::string app_ursprung,
                                                                std::chrono::seconds leerlauf) {
    auto impl = std::make_unique<Impl>();
    impl->ordner = std::move(ordner);
    impl->app_ursprung = std::move(app_ursprung);
    impl->port = port;
    impl->verboten = leere_antwort();
    impl->nicht_gefunden = leere_antwort();

    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(port);
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    std::vector<MHD_OptionItem> optionen = {
        {MHD_OPTION_SOCK_ADDR, 0, &adresse},
        {MHD_OPTION_CONNECTION_TIMEOUT, std::max<std::intptr_t>(leerlauf.count(), 1), nullptr},
        {MHD_OPTION_UNESCAPE_CALLBACK, reinterpret_cast<std::intptr_t>(&nicht_dekodieren), nullptr},
        {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<std::intptr_t>(&protokollieren), &impl->protokoll},
        {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<std::intptr_t>(&verbindung_begonnen), nullptr},
    };
    if (const auto grenze = system::verbindungsgrenze())
        optionen.push_back({MHD_OPTION_CONNECTION_LIMIT, *grenze, nullptr});
    optionen.push_back({MHD_OPTION_END, 0, nullptr});

    impl->daemon = MHD_start_daemon(MHD_USE_AUTO_INTERNAL_THREAD | MHD_USE_ERROR_LOG, port, nullptr, nullptr, &anfrage,
                                    impl.get(), MHD_OPTION_ARRAY, optionen.data(), MHD_OPTION_END);
    if (impl->daemon == nullptr) {
        std::string text = impl->protokoll.letzte_meldung;
        if (text.empty()) text = "HTTP-Server nicht startbar";
        return Fehler{std::move(text)};
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(impl->daemon, MHD_DAEMON_INFO_BIND_PORT);
    impl->port = info ? info->port : port;
    return std::unique_ptr<LokalerServer>(new LokalerServer(std::move(impl)));
}

void lokaler_server(const std::filesystem::path& ordner, std::uint16_t port) {
    auto melden = [port](const std::string& text) {
        std::cerr << ("Eingebauter Server startet nicht (Port " + std::to_string(port) + "): " + text + '\n')
                  << std::flush;
    };
    if (port == 0) {
        melden("Port 0 ist kein fester Port");
        return;
    }
    auto server = LokalerServer::starten(ordner, port, identitaet::app_ursprung());
    if (!server) {
        melden(server.fehler());
        return;
    }
    // The library serves on its own thread; this one only keeps the server alive.
    std::promise<void> nie;
    nie.get_future().wait();
}

}  // namespace qv
