#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "system/ergebnis.hpp"

namespace qv {

// Content type by the text after the last "." of the relative path (the whole path when it has
// none), compared case-sensitively; everything unknown is sent as opaque bytes.
std::string_view inhaltstyp(std::string_view relativer_pfad);

// What a raw request target (already cut at the first "?") names inside the served folder.
struct Zielpruefung {
    enum class Art { Datei, Verboten, NichtGefunden };
    Art art = Art::NichtGefunden;
    std::string relativ;  // only for Datei
};
Zielpruefung ziel_pruefen(std::string_view ziel);

// Whether a request's `Host` names this server by its own address: "127.0.0.1:<port>" or
// "localhost:<port>", in any case, and on port 80, HTTP's default, also without the port. Any other
// name is what a site whose DNS name was re-pointed at the loopback address would send. A request
// without the header is let through: a browser always sends one.
bool host_erlaubt(std::optional<std::string_view> host, std::uint16_t port);

// Static files of one folder on 127.0.0.1. The HTTP library accepts and parses on its own
// polling thread and calls the serving logic for one request at a time. Stops when destroyed.
class LokalerServer final {
public:
    // A connection on which nothing moves for this long is closed, so idle clients cannot use up
    // the connections; the web view simply opens a new one.
    static constexpr std::chrono::seconds kLeerlauf{30};

    // The send buffer asked for on each connection; Linux doubles it for its own bookkeeping, so
    // a client that never reads costs 128 KiB, not the several megabytes the kernel would
    // otherwise grow the buffer to. A reading client on loopback keeps the full speed.
    static constexpr int kSendepuffer = 64 * 1024;

    // Port 0 takes any free port (for tests); the service itself refuses it. Only `app_ursprung`
    // may read the answers across origins.
    static Ergebnis<std::unique_ptr<LokalerServer>> starten(std::filesystem::path ordner, std::uint16_t port,
                                                            std::string app_ursprung,
                                                            std::chrono::seconds leerlauf = kLeerlauf);

    LokalerServer(const LokalerServer&) = delete;
    LokalerServer& operator=(const LokalerServer&) = delete;
    ~LokalerServer();

    std::uint16_t port() const;

    struct Impl;

private:
    explicit LokalerServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The service body for local mode. Blocks for the life of the process once the server listens; returns after the start
// failure line. Meant for a detached thread of its own.
void lokaler_server(const std::filesystem::path& ordner, std::uint16_t port);

}  // namespace qv
