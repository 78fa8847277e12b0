/*
 * Wraps one libcurl easy handle for blocking GET requests. erzeugen sets up libcurl once per
 * process and creates the handle. get and get_mit_kopf both run through anfragen, which resets the
 * handle and wires two callbacks to a Sammler that points at a local HttpAntwort. The header
 * callback keeps only the last response's headers, and the body callback enforces the size cap.
 * After the transfer, anfragen turns the curl outcome into an answer or an error. erste_kopfzeile
 * and grundtext read the answer afterwards.
 */
#include "core/http_klient.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace qv {
namespace {

// Compares case-insensitively, letter by letter, only after checking the lengths, so
// "Content-Type" equals "content-type". Casting to unsigned char keeps tolower defined for bytes
// above 127.
bool gleich_ohne_gross(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Strips leading blanks and tabs, plus trailing blanks, tabs, CR and LF, so " text\r\n" becomes
// "text". Blanks inside the value stay.
std::string_view trimmen(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// call_once makes curl_global_init run exactly once, even when clients are created from several
// threads.
void curl_global_einmal() {
    static std::once_flag einmal;
    std::call_once(einmal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State shared by both callbacks of one transfer. It points at the HttpAntwort local to anfragen
// and lives only as long as that one curl_easy_perform call.
struct Sammler {
    HttpAntwort* antwort = nullptr;
    std::size_t max_rumpf = 0;
    bool zu_gross = false;
    bool kopf_fertig = false;  // the current response's header block has ended
};

// Returning fewer bytes than were handed in makes libcurl abort with a write error, and zu_gross
// lets anfragen tell that abort apart. Example: max 1000, 900 already held, a chunk of 200 gives
// 1100 > 1000, so the transfer stops. A max of 0 skips the check.
size_t rumpf_schreiben(char* daten, size_t groesse, size_t anzahl, void* nutzer) {
    auto* s = static_cast<Sammler*>(nutzer);
    const size_t n = groesse * anzahl;
    if (s->max_rumpf != 0 && s->antwort->rumpf.size() + n > s->max_rumpf) {
        s->zu_gross = true;
        return 0;
    }
    s->antwort->rumpf.append(daten, n);
    return n;
}

// libcurl calls this once per header line, including each status line and the blank line that ends
// a block.
size_t kopf_schreiben(char* daten, size_t groesse, size_t anzahl, void* nutzer) {
    auto* s = static_cast<Sammler*>(nutzer);
    const size_t n = groesse * anzahl;
    std::string_view zeile(daten, n);
    // Each response of a redirect chain starts with its status line; keep only the last one's headers.
    if (zeile.starts_with("HTTP/")) {
        s->antwort->kopfzeilen.clear();
        s->kopf_fertig = false;
        return n;
    }
    // Only a completed block sets kopf_fertig, and anfragen needs that flag before it can keep
    // headers when the body fails.
    if (zeile == "\r\n" || zeile == "\n") {
        s->kopf_fertig = true;
        return n;
    }
    const auto doppelpunkt = zeile.find(':');
    if (doppelpunkt == std::string_view::npos) return n;
    s->antwort->kopfzeilen.emplace_back(std::string(zeile.substr(0, doppelpunkt)),
                                        std::string(trimmen(zeile.substr(doppelpunkt + 1))));
    return n;
}

}  // namespace

// A linear scan in arrival order that returns a copy of the first matching value, or nothing when
// no header has that name.
std::optional<std::string> erste_kopfzeile(const HttpAntwort& antwort, std::string_view name) {
    for (const auto& [n, w] : antwort.kopfzeilen)
        if (gleich_ohne_gross(n, name)) return w;
    return std::nullopt;
}

// Holds the handle and the options that every request on this client reuses. The handle is cleaned
// up only if creation got one.
struct HttpKlient::Impl {
    CURL* curl = nullptr;
    HttpOptionen optionen;
    ~Impl() {
        if (curl) curl_easy_cleanup(curl);
    }
};

// These members are defined here because the unique_ptr needs Impl complete to destroy it, and the
// header only declares Impl.
HttpKlient::HttpKlient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HttpKlient::HttpKlient(HttpKlient&&) noexcept = default;
HttpKlient& HttpKlient::operator=(HttpKlient&&) noexcept = default;
HttpKlient::~HttpKlient() = default;

// Fails only when curl_easy_init yields no handle. The options are copied into Impl at this point.
Ergebnis<HttpKlient> HttpKlient::erzeugen(HttpOptionen optionen) {
    curl_global_einmal();
    auto impl = std::make_unique<Impl>();
    impl->curl = curl_easy_init();
    if (!impl->curl) return Fehler{"libcurl konnte keinen Handle anlegen"};
    impl->optionen = optionen;
    return HttpKlient(std::move(impl));
}

Ergebnis<HttpAntwort> HttpKlient::get(const std::string& url, const std::vector<std::string>& kopfzeilen) {
    return anfragen(url, kopfzeilen, false);
}

Ergebnis<HttpAntwort> HttpKlient::get_mit_kopf(const std::string& url, const std::vector<std::string>& kopfzeilen) {
    return anfragen(url, kopfzeilen, true);
}

Ergebnis<HttpAntwort> HttpKlient::anfragen(const std::string& url, const std::vector<std::string>& kopfzeilen,
                                           bool kopf_behalten) {
    CURL* c = impl_->curl;
    const auto& o = impl_->optionen;
    // Resetting first means no option, callback or header list set by the previous request carries
    // over into this one.
    curl_easy_reset(c);

    HttpAntwort antwort;
    // Passing the addresses of locals to curl works because curl_easy_perform finishes before this
    // function returns.
    Sammler sammler{&antwort, o.max_rumpf, false};
    // Zeroing the buffer means an empty first byte later shows that curl wrote no message.
    char fehlerpuffer[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    // NOSIGNAL keeps libcurl from using signals for its timeouts, which matters when it runs on a
    // thread other than the main one.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The total timeout covers the whole transfer. libcurl expects a long here, hence the cast.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(o.gesamt_timeout.count()));
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, o.max_umleitungen);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, fehlerpuffer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &rumpf_schreiben);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sammler);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &kopf_schreiben);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &sammler);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!o.ca_buendel.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, o.ca_buendel.c_str());
    // Limiting the redirect protocols as well means that, with nur_https, a redirect to an http
    // URL fails instead of being followed.
    if (o.nur_https) {
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    } else {
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }

    // The Accept line goes first and the caller's lines are appended after it. A caller line with
    // the same name replaces libcurl's default for that name.
    curl_slist* liste = curl_slist_append(nullptr, "Accept: */*");
    // libcurl would otherwise send "Expect:" and similar defaults only for uploads; for GET
    // the explicit list plus an emptied User-Agent is the whole request.
    for (const auto& k : kopfzeilen) liste = curl_slist_append(liste, k.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, liste);
    // A null user agent means no User-Agent header is sent at all.
    curl_easy_setopt(c, CURLOPT_USERAGENT, nullptr);

    const CURLcode rc = curl_easy_perform(c);
    // The header list is freed only after the transfer, because curl reads it during perform. The
    // error buffer is detached next because fehlerpuffer dies with this call.
    curl_slist_free_all(liste);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);

    // The status is read even when the request failed. It stays 0 if no response line ever
    // arrived.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &antwort.status);
    if (rc != CURLE_OK) {
        // The size limit is checked first, so its own text replaces curl's generic write-error
        // message.
        if (sammler.zu_gross) return Fehler{"Antwort zu groß"};
        std::string text = fehlerpuffer[0] ? std::string(fehlerpuffer) : std::string(curl_easy_strerror(rc));
        // A redirect's header block is not the final one: a failure while following it stays a
        // failure of the request.
        const bool umleitung = antwort.status >= 300 && antwort.status < 400 && antwort.status != 304;
        // Example: a 200 response whose headers ended and whose connection then dropped comes back
        // with rumpf_fehler. The same drop before the blank header line, a 302 that could not be
        // followed, or any failure through get gives an error instead.
        if (kopf_behalten && sammler.kopf_fertig && antwort.status != 0 && !umleitung) {
            antwort.rumpf_fehler = std::move(text);
            return antwort;
        }
        return Fehler{std::move(text)};
    }
    return antwort;
}

// Example: grundtext(404) gives "Not Found", while 306 and 418 have no case here and give nothing.
std::optional<std::string_view> grundtext(long status) {
    switch (status) {
        case 100: return "Continue";
        case 101: return "Switching Protocols";
        case 102: return "Processing";
        case 103: return "Early Hints";
        case 200: return "OK";
        case 201: return "Created";
        case 202: return "Accepted";
        case 203: return "Non-Authoritative Information";
        case 204: return "No Content";
        case 205: return "Reset Content";
        case 206: return "Partial Content";
        case 207: return "Multi-Status";
        case 208: return "Already Reported";
        case 226: return "IM Used";
        case 300: return "Multiple Choices";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 304: return "Not Modified";
        case 305: return "Use Proxy";
        case 307: return "Temporary Redirect";
        case 308: return "Permanent Redirect";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 402: return "Payment Required";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 406: return "Not Acceptable";
        case 407: return "Proxy Authentication Required";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 411: return "Length Required";
        case 412: return "Precondition Failed";
        case 413: return "Content Too Large";
        case 414: return "URI Too Long";
        case 415: return "Unsupported Media Type";
        case 416: return "Range Not Satisfiable";
        case 417: return "Expectation Failed";
        case 421: return "Misdirected Request";
        case 422: return "Unprocessable Content";
        case 425: return "Too Early";
        case 423: return "Locked";
        case 424: return "Failed Dependency";
        case 426: return "Upgrade Required";
        case 428: return "Precondition Required";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 451: return "Unavailable For Legal Reasons";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        case 505: return "HTTP Version Not Supported";
        case 506: return "Variant Also Negotiates";
        case 507: return "Insufficient Storage";
        case 508: return "Loop Detected";
        case 510: return "Not Extended";
        case 511: return "Network Authentication Required";
        default: return std::nullopt;
    }
}

}  // namespace qv
