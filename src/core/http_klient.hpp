#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "system/ergebnis.hpp"

namespace qv {

struct HttpAntwort {
    long status = 0;
    // Header lines of the final response (after redirects) in arrival order, names as sent,
    // values with surrounding blanks trimmed and otherwise byte for byte.
    std::vector<std::pair<std::string, std::string>> kopfzeilen;
    std::string rumpf;
    // Only from get_mit_kopf: the client's text when the body broke off after the final
    // response's header block had arrived (connection lost, total timeout while reading).
    std::optional<std::string> rumpf_fehler;
};

// The first header of that name (case-insensitive), byte for byte.
std::optional<std::string> erste_kopfzeile(const HttpAntwort& antwort, std::string_view name);

struct HttpOptionen {
    // One limit for connect, send, wait and body together.
    std::chrono::milliseconds gesamt_timeout{10'000};
    long max_umleitungen = 10;
    // Refuse every scheme but https, also on redirects.
    bool nur_https = false;
    // Abort when the body grows beyond this many bytes (0: no limit).
    std::size_t max_rumpf = 0;
    // The only CA bundle trusted when set; empty keeps libcurl's built-in default.
    std::string ca_buendel;
};

// A blocking libcurl client: no user agent, no compression, "Accept: */*", system trust store.
// Not shared between threads; each service creates its own.
class HttpKlient final {
public:
    static Ergebnis<HttpKlient> erzeugen(HttpOptionen optionen = {});

    HttpKlient(HttpKlient&&) noexcept;
    HttpKlient& operator=(HttpKlient&&) noexcept;
    ~HttpKlient();

    // Extra request headers as "Name: value"; "Name;" sends a header with an empty value.
    // A failure gives the client's own error text.
    Ergebnis<HttpAntwort> get(const std::string& url, const std::vector<std::string>& kopfzeilen = {});

    // Like get, but a failure after the final response's header block keeps its status and
    // headers: the answer comes back with `rumpf_fehler` set and whatever body had arrived.
    Ergebnis<HttpAntwort> get_mit_kopf(const std::string& url, const std::vector<std::string>& kopfzeilen = {});

private:
    struct Impl;
    explicit HttpKlient(std::unique_ptr<Impl> impl);
    Ergebnis<HttpAntwort> anfragen(const std::string& url, const std::vector<std::string>& kopfzeilen,
                                   bool kopf_behalten);
    std::unique_ptr<Impl> impl_;
};

// The registry reason phrase of an HTTP status, or nothing for a code that is unregistered or
// marked unused there.
std::optional<std::string_view> grundtext(long status);

}  // namespace qv
