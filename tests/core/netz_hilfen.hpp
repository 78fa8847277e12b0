/*
 * Builds raw HTTP/1.1 exchanges over loopback TCP without any HTTP library in between. The client
 * path runs from `anfragen` through `verbinden`, `alles_senden` and `bis_ende_lesen` to
 * `zerlegen`, which splits the raw reply into an `Antwort`. `SkriptServer` owns a `Lauscher` and a
 * background thread that accepts connections and gives each one its own thread. Each connection
 * thread records the request head under a mutex, then hands the socket to the test's script.
 * `antwort` builds a complete reply text that such a script can send.
 */
#pragma once
// Loopback helpers for the core tests: a raw HTTP client that sends bytes exactly as given, and a
// scripted HTTP server whose answers a test writes byte for byte.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testnetz {

inline int verbinden(std::uint16_t port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// The Host line of a request to the loopback server on PORT, line end included.
inline std::string host_kopf(std::uint16_t port) { return "Host: 127.0.0.1:" + std::to_string(port) + "\r\n"; }

// Loops because send may take only part of the text. MSG_NOSIGNAL makes a closed peer yield an
// error instead of SIGPIPE. On an error or a zero return it stops silently, so a short write shows
// only in the reply.
inline void alles_senden(int s, const std::string& text) {
    std::size_t gesendet = 0;
    while (gesendet < text.size()) {
        const auto n = ::send(s, text.data() + gesendet, text.size() - gesendet, MSG_NOSIGNAL);
        if (n <= 0) return;
        gesendet += static_cast<std::size_t>(n);
    }
}

// Reads until the peer closes or the time is up.
inline std::string bis_ende_lesen(int s, std::chrono::milliseconds frist = std::chrono::seconds(5)) {
    std::string alles;
    const auto ende = std::chrono::steady_clock::now() + frist;
    char puffer[65536];
    // Polling in 50 ms steps lets the deadline end the read even when the peer stays silent; a
    // recv of 0 means the peer closed.
    while (std::chrono::steady_clock::now() < ende) {
        pollfd p{s, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const auto n = ::recv(s, puffer, sizeof puffer, 0);
        if (n <= 0) break;
        alles.append(puffer, static_cast<std::size_t>(n));
    }
    return alles;
}

// A parsed reply: headers keep their order and any duplicates, and `roh` holds the bytes exactly
// as received.
struct Antwort {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> kopf;
    std::string rumpf;
    std::string roh;

    // Matches names without regard to case and returns the first header of that name.
    std::optional<std::string> feld(const std::string& name) const {
        for (const auto& [n, w] : kopf)
            if (strcasecmp(n.c_str(), name.c_str()) == 0) return w;
        return std::nullopt;
    }
    std::vector<std::string> namen() const {
        std::vector<std::string> v;
        for (const auto& k : kopf) v.push_back(k.first);
        return v;
    }
};

// Expects a status line such as "HTTP/1.1 404 Not Found", whose code sits at offsets 9 to 11, so
// substr(9, 3) gives "404". Without a blank line, or with fewer than 12 bytes, it returns status 0
// and no headers, keeping only `roh`.
inline Antwort zerlegen(const std::string& roh) {
    Antwort a;
    a.roh = roh;
    const auto kopfende = roh.find("\r\n\r\n");
    if (kopfende == std::string::npos || roh.size() < 12) return a;
    a.status = std::stoi(roh.substr(9, 3));
    // Header lines begin after the status line's CRLF and run up to the blank line.
    std::size_t pos = roh.find("\r\n") + 2;
    while (pos < kopfende) {
        const auto zeilenende = roh.find("\r\n", pos);
        const std::string zeile = roh.substr(pos, zeilenende - pos);
        const auto dp = zeile.find(':');
        // The name is the text before the first colon; the value loses leading blanks but keeps
        // trailing ones.
        std::string wert = zeile.substr(dp + 1);
        while (!wert.empty() && wert.front() == ' ') wert.erase(0, 1);
        a.kopf.emplace_back(zeile.substr(0, dp), wert);
        pos = zeilenende + 2;
    }
    // The body is everything after the blank line, neither cut to Content-Length nor de-chunked.
    a.rumpf = roh.substr(kopfende + 4);
    return a;
}

// One request with "Connection: close": target and method go out byte for byte.
inline Antwort anfragen(std::uint16_t port, const std::string& methode, const std::string& ziel,
                        const std::string& extra_kopf = "", const std::string& rumpf = "") {
    const int s = verbinden(port);
    if (s < 0) return {};
    // `extra_kopf` must carry its own CRLF line ends. Content-Length is added only for a non-empty
    // body, and reading to the end relies on the server honouring Connection: close.
    std::string text = methode + " " + ziel + " HTTP/1.1\r\n" + host_kopf(port) + "Connection: close\r\n" + extra_kopf;
    if (!rumpf.empty()) text += "Content-Length: " + std::to_string(rumpf.size()) + "\r\n";
    text += "\r\n" + rumpf;
    alles_senden(s, text);
    auto roh = bis_ende_lesen(s);
    ::close(s);
    return zerlegen(roh);
}

// A listening socket on 127.0.0.1 at a free port, closed on destruction.
struct Lauscher {
    int fd = -1;
    std::uint16_t port = 0;
    // The zeroed address leaves port 0, so the kernel picks a free port; getsockname then reads
    // that port back into `port`.
    Lauscher() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 64);
        socklen_t l = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
        port = ntohs(a.sin_port);
    }
    ~Lauscher() {
        if (fd >= 0) ::close(fd);
    }
};

// A scripted HTTP/1.1 server: each connection is read up to the end of its request head, the head
// is recorded, and the script writes whatever it wants on the socket, then the connection closes.
class SkriptServer {
public:
    using Skript = std::function<void(int nummer, const std::string& kopf, int socket)>;

    // Members are built before the constructor body runs, so `lauscher_`, `mutex_` and `koepfe_`
    // exist when the thread starts, even though some of them are declared after `faden_`.
    explicit SkriptServer(Skript skript) : skript_(std::move(skript)) {
        faden_ = std::thread([this] { laufen(); });
    }
    // Joining the accept thread first means `verbindungen_` can no longer grow while it is joined.
    // Each connection thread ends once its script returns, after a head read bounded by 5 seconds.
    ~SkriptServer() {
        stopp_ = true;
        faden_.join();
        for (auto& t : verbindungen_) t.join();
    }

    std::uint16_t port() const { return lauscher_.port; }
    std::string url(const std::string& pfad = "") const { return "http://127.0.0.1:" + std::to_string(port()) + pfad; }
    // Returns a copy taken under the lock, because connection threads append concurrently. Heads
    // are stored in the order they finished, which may differ from the connection numbers.
    std::vector<std::string> koepfe() {
        std::lock_guard l(mutex_);
        return koepfe_;
    }
    // A looping script can check this to notice that the server is shutting down.
    bool stoppt() const { return stopp_; }

    // The value of a request header in the n-th request head, or nothing.
    static std::optional<std::string> feld(const std::string& kopf, const std::string& name) {
        std::size_t pos = kopf.find("\r\n");
        // Each pass takes the text between one CRLF and the next, so the request line is never
        // matched. The blank line at the end of the head yields an empty line with no colon, after
        // which pos + 2 reaches the size and the loop ends.
        while (pos != std::string::npos && pos + 2 < kopf.size()) {
            const auto ende = kopf.find("\r\n", pos + 2);
            const std::string zeile = kopf.substr(pos + 2, ende - pos - 2);
            const auto dp = zeile.find(':');
            if (dp != std::string::npos && strcasecmp(zeile.substr(0, dp).c_str(), name.c_str()) == 0) {
                std::string w = zeile.substr(dp + 1);
                while (!w.empty() && w.front() == ' ') w.erase(0, 1);
                return w;
            }
            pos = ende;
        }
        return std::nullopt;
    }

private:
    // `nummer` counts accepted connections from 0 in accept order, and the 50 ms poll lets
    // `stopp_` be seen even when no client connects.
    void laufen() {
        int nummer = 0;
        while (!stopp_) {
            pollfd p{lauscher_.fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int s = ::accept(lauscher_.fd, nullptr, nullptr);
            if (s < 0) continue;
            const int n = nummer++;
            verbindungen_.emplace_back([this, s, n] {
                std::string kopf;
                char c;
                const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                // Reads one byte at a time so that nothing past the head is consumed; a request
                // body stays in the socket for the script. On peer close or after 5 seconds, the
                // partial head is still recorded and the script still runs.
                while (kopf.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < ende) {
                    pollfd q{s, POLLIN, 0};
                    if (::poll(&q, 1, 50) <= 0) continue;
                    if (::recv(s, &c, 1, 0) <= 0) break;
                    kopf.push_back(c);
                }
                {
                    // The head is recorded before the script runs, so a test that reads `koepfe()`
                    // after getting the reply finds it there.
                    std::lock_guard l(mutex_);
                    koepfe_.push_back(kopf);
                }
                skript_(n, kopf, s);
                ::shutdown(s, SHUT_RDWR);
                ::close(s);
            });
        }
    }

    Lauscher lauscher_;
    Skript skript_;
    std::atomic<bool> stopp_{false};
    std::thread faden_;
    std::vector<std::thread> verbindungen_;
    std::mutex mutex_;
    std::vector<std::string> koepfe_;
};

// Header entries come without line ends. For example, antwort(200, "OK", {"X-A: 1"}, "hi") gives
// "HTTP/1.1 200 OK\r\nX-A: 1\r\nContent-Length: 2\r\nConnection: close\r\n\r\nhi".
inline std::string antwort(int status, const std::string& grund, const std::vector<std::string>& kopf,
                           const std::string& rumpf) {
    std::string t = "HTTP/1.1 " + std::to_string(status) + " " + grund + "\r\n";
    for (const auto& k : kopf) t += k + "\r\n";
    t += "Content-Length: " + std::to_string(rumpf.size()) + "\r\nConnection: close\r\n\r\n" + rumpf;
    return t;
}

}  // namespace testnetz
