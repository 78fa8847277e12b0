/*
 * Tests the built-in local file server over real loopback sockets, covering its content-type
 * table, its Host rule and its answers. The fixture fills a temporary folder with files whose
 * names probe dots, percent signs, letter case and backslashes. It then starts a server on port 0
 * and reads the real port back through `port()`. Each test sends HTTP through the testnetz
 * helpers, often as hand-built raw text, and checks status, header names and order, and body.
 * Later tests cover re-reading on every request, FIFOs, huge sparse files, idle and half-sent
 * connections, files cut short mid-send, and the one-line stderr message when the server cannot
 * start.
 */
#include "core/lokaler_server.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/identitaet.hpp"
#include "netz_hilfen.hpp"
#include "testordner.hpp"

namespace fs = std::filesystem;

namespace {

// The page's origin, as the engine sends it in `Origin`.
const std::string kApp = qv::identitaet::app_ursprung();
// The same origin as a ready header line ending in CRLF, so it can be passed as `kopf` and further
// lines can follow it.
const std::string kAppKopf = "Origin: " + kApp + "\r\n";

// The expectations imply an exact, case-sensitive match of the extension against a fixed list with
// no aliases ("htm", "woff" and "gif" are absent). Everything else falls back to
// application/octet-stream, including an empty extension as in "name.".
TEST(Inhaltstyp, TypFolgtDerEndungSonstOctetStream) {
    const struct {
        const char* pfad;
        const char* typ;
    } faelle[] = {
        {"app.js", "text/javascript; charset=utf-8"},
        {"assets/stil.css", "text/css; charset=utf-8"},
        {"index.html", "text/html; charset=utf-8"},
        {"daten/feed.json", "application/json; charset=utf-8"},
        {"a.txt", "text/plain; charset=utf-8"},
        {"favicon.ico", "image/x-icon"},
        {"f.woff2", "font/woff2"},
        {"b.png", "image/png"},
        {"b.jpg", "image/jpeg"},
        {"b.jpeg", "image/jpeg"},
        {"b.svg", "image/svg+xml"},
        {"d.pdf", "application/pdf"},
        // The whole path counts when there is no dot.
        {"js", "text/javascript; charset=utf-8"},
        {"README", "application/octet-stream"},
        {"seite.HTML", "application/octet-stream"},
        {"x.JS", "application/octet-stream"},
        {"x.Html", "application/octet-stream"},
        {"seite.htm", "application/octet-stream"},
        {"bild.gif", "application/octet-stream"},
        {"f.woff", "application/octet-stream"},
        {"archiv.tar.gz", "application/octet-stream"},
        {"v1.2/app", "application/octet-stream"},
        {"name.", "application/octet-stream"},
    };
    // All rows run in one test, so streaming the path into the message names the row that failed.
    for (const auto& f : faelle) EXPECT_EQ(qv::inhaltstyp(f.pfad), f.typ) << f.pfad;
}

// A served folder with a few files, and a running server on a free port.
class LokalerServerTest : public ::testing::Test {
protected:
    // Both "a%20b.txt" and "a b.txt" exist, so the body of "/a%20b.txt" shows whether the target
    // was percent-decoded: "prozent" means it was not. "x..y", "a..b.js" and "assets/index.html"
    // exist too, so their refusals come from the name rather than from a missing file.
    void SetUp() override {
        ordner_ = testordner_.pfad();
        fs::create_directories(ordner_ / "daten");
        fs::create_directories(ordner_ / "assets");
        fs::create_directories(ordner_ / "v1.2");
        schreiben("index.html", "<p>start</p>");
        schreiben("daten/feed.json", "{\"neuestes\":null}");
        schreiben("assets/index.html", "innen");
        schreiben("a%20b.txt", "prozent");
        schreiben("a b.txt", "leer");
        schreiben("js", "var x;");
        schreiben("README", "lies");
        schreiben("seite.HTML", "gross");
        schreiben("bild.gif", "GIF89a");
        schreiben("x..y", "punkte");
        schreiben("a..b.js", "punkte");
        schreiben("v1.2/app", "bin");
        // Port 0 asks for any free port. An ASSERT failing in SetUp keeps the test body from
        // running, so no test touches a null `server_`.
        auto s = qv::LokalerServer::starten(ordner_, 0, kApp);
        ASSERT_TRUE(s.ok()) << s.fehler();
        // `server_` is a unique_ptr, which cannot be copied, so the value is taken from the result
        // as an rvalue.
        server_ = std::move(s).wert();
    }
    // Destroys the server explicitly before the fixture's members are torn down, while the served
    // folder still exists.
    void TearDown() override { server_.reset(); }
    void schreiben(const std::string& rel, const std::string& inhalt) {
        // The temporary stream is closed at the end of the statement, so the content is on disk
        // before the next request. Binary mode keeps the bytes exactly as given.
        std::ofstream(ordner_ / rel, std::ios::binary) << inhalt;
    }
    // `kopf` holds raw extra header lines, each ending in CRLF, and `rumpf` is sent as the request
    // body.
    testnetz::Antwort hole(const std::string& ziel, const std::string& methode = "GET", const std::string& kopf = "",
                           const std::string& rumpf = "") {
        return testnetz::anfragen(server_->port(), methode, ziel, kopf, rumpf);
    }
    // A Host header naming this server with its own port, which `host_erlaubt` accepts. It is used
    // where requests are built by hand.
    std::string host() const { return testnetz::host_kopf(server_->port()); }

    // Declared first, so it is destroyed last and the folder outlives the server.
    qv::test::Testordner testordner_;
    fs::path ordner_;
    std::unique_ptr<qv::LokalerServer> server_;
};

// The rows imply these rules. "//" and query strings lead to the index. "/assets/" gets 404
// although assets/index.html exists, and a bare directory such as "/daten" gets 404 as well. Any
// ".." in the path is refused, even inside a name such as "x..y". Backslashes and drive-like forms
// with a colon get 403. "/%2e%2e/x" gets 404, not 403, because the target is not decoded: the dot
// check never sees "..", and no file by that literal name exists.
TEST_F(LokalerServerTest, JedesZielBekommtStatusRumpfUndKoepfe) {
    const struct {
        const char* ziel;
        int status;
        const char* rumpf;
        const char* typ;
    } faelle[] = {
        {"/", 200, "<p>start</p>", "text/html; charset=utf-8"},
        {"//", 200, "<p>start</p>", "text/html; charset=utf-8"},
        {"/?t=1", 200, "<p>start</p>", "text/html; charset=utf-8"},
        {"/daten/feed.json?t=1712", 200, "{\"neuestes\":null}", "application/json; charset=utf-8"},
        {"/assets/", 404, "", nullptr},
        {"/../x", 403, "", nullptr},
        {"/a/../b", 403, "", nullptr},
        {"/x..y", 403, "", nullptr},
        {"/a..b.js", 403, "", nullptr},
        {"/a\\b", 403, "", nullptr},
        {"/%2e%2e/x", 404, "", nullptr},
        {"/a%20b.txt", 200, "prozent", "text/plain; charset=utf-8"},
        {"/C:/x", 403, "", nullptr},
        {"/c:x", 403, "", nullptr},
        {"/js", 200, "var x;", "text/javascript; charset=utf-8"},
        {"/README", 200, "lies", "application/octet-stream"},
        {"/seite.HTML", 200, "gross", "application/octet-stream"},
        {"/bild.gif", 200, "GIF89a", "application/octet-stream"},
        {"/v1.2/app", 200, "bin", "application/octet-stream"},
        {"/daten", 404, "", nullptr},
        {"/fehlt.js", 404, "", nullptr},
    };
    // Asked as the page asks: from the app's own origin.
    for (const auto& f : faelle) {
        // Every row sends the app's Origin, so each served file must also carry
        // Access-Control-Allow-Origin.
        const auto a = hole(f.ziel, "GET", kAppKopf);
        EXPECT_EQ(a.status, f.status) << f.ziel;
        EXPECT_EQ(a.rumpf, f.rumpf) << f.ziel;
        EXPECT_TRUE(a.feld("Server").has_value()) << f.ziel;
        EXPECT_TRUE(a.feld("Date").has_value()) << f.ziel;
        // A non-null `typ` marks a served file, which must carry all four file headers. A null
        // `typ` marks a refusal, which must carry none of them.
        if (f.typ) {
            EXPECT_EQ(a.feld("Content-Type").value_or(""), f.typ) << f.ziel;
            EXPECT_EQ(a.feld("Access-Control-Allow-Origin").value_or(""), kApp) << f.ziel;
            EXPECT_EQ(a.feld("Cache-Control").value_or(""), "no-cache") << f.ziel;
            EXPECT_EQ(a.feld("Vary").value_or(""), "Origin") << f.ziel;
        } else {
            // Refusals carry none of the served file's headers, so a cross-origin fetch fails.
            EXPECT_FALSE(a.feld("Content-Type")) << f.ziel;
            EXPECT_FALSE(a.feld("Access-Control-Allow-Origin")) << f.ziel;
            EXPECT_FALSE(a.feld("Cache-Control")) << f.ziel;
            EXPECT_FALSE(a.feld("Vary")) << f.ziel;
        }
    }
}

// Without an Origin the list loses only Access-Control-Allow-Origin; the remaining headers keep
// their relative order.
TEST_F(LokalerServerTest, KopfzeilenEinerDateiInFesterReihenfolge) {
    const auto namen_ohne_connection = [](const testnetz::Antwort& a) {
        auto namen = a.namen();
        // std::erase removes every "Connection" entry from the vector, so the comparison covers
        // only the server's own headers.
        std::erase(namen, "Connection");  // the library's answer to "Connection: close"
        return namen;
    };
    EXPECT_EQ(namen_ohne_connection(hole("/index.html", "GET", kAppKopf)),
              (std::vector<std::string>{"Date", "Server", "Content-Type", "Access-Control-Allow-Origin",
                                        "Cache-Control", "Vary", "Content-Length"}));
    EXPECT_EQ(namen_ohne_connection(hole("/index.html")),
              (std::vector<std::string>{"Date", "Server", "Content-Type", "Cache-Control", "Vary", "Content-Length"}));
}

TEST(HostRegel, NurDieEigeneAdresseMitDemEigenenPort) {
    const struct {
        std::optional<std::string_view> host;
        bool erlaubt;
        // Rows that give only host and verdict use this default of 8777.
        std::uint16_t port = 8777;
    } faelle[] = {
        {std::nullopt, true},
        {"127.0.0.1:8777", true},
        {"localhost:8777", true},
        {"LOCALHOST:8777", true},
        {"LocalHost:8777", true},
        {"127.0.0.1", false},
        {"localhost", false},
        {"127.0.0.1:8778", false},
        {"127.0.0.1:87770", false},
        {"127.0.0.1:877", false},
        {"127.0.0.1:08777", false},
        {"boese.example:8777", false},
        {"127.0.0.1.boese.example:8777", false},
        {"localhost.boese.example:8777", false},
        {"localhost.:8777", false},
        {"x127.0.0.1:8777", false},
        {"127.1:8777", false},
        {"[::1]:8777", false},
        {"127.0.0.1:8777/", false},
        {"127.0.0.1:8777 ", false},
        {"", false},
        // On port 80, HTTP's default, clients leave the port out.
        {"127.0.0.1", true, 80},
        {"localhost", true, 80},
        {"LOCALHOST", true, 80},
        {"LocalHost", true, 80},
        {"127.0.0.1:80", true, 80},
        {"localhost:80", true, 80},
        {std::nullopt, true, 80},
        {"127.0.0.1:8080", false, 80},
        {"127.0.0.1:", false, 80},
        {"127.0.0.1:080", false, 80},
        {"127.0.0.1 ", false, 80},
        {"boese.example", false, 80},
        {"boese.example:80", false, 80},
        {"localhost.", false, 80},
        {"[::1]", false, 80},
        {"", false, 80},
        // Only there: on every other port a bare name stays refused.
        {"127.0.0.1", false, 8080},
        {"localhost", false, 8080},
        {"127.0.0.1:80", false, 8080},
        {"127.0.0.1", false, 8},
        {"127.0.0.1", false, 0},
    };
    // A missing Host prints as "(kein Host)", so every failing row is still named.
    for (const auto& f : faelle)
        EXPECT_EQ(qv::host_erlaubt(f.host, f.port), f.erlaubt)
            << (f.host ? std::string(*f.host) : "(kein Host)") << " auf Port " << f.port;
}

// Only the app's own origin may read across origins, and only requests that name this server
// by its own address are answered at all.
TEST_F(LokalerServerTest, UrsprungUndHostEntscheidenUeberDieFreigabe) {
    // The rows are built from the running server's port, which is only known after start.
    const std::string port = std::to_string(server_->port());
    const struct {
        std::string version;
        std::optional<std::string> host, origin;
        std::string ziel;
        int status;
        std::optional<std::string> freigabe;
    } faelle[] = {
        {"1.1", "127.0.0.1:" + port, kApp, "/js", 200, kApp},
        {"1.1", "localhost:" + port, kApp, "/js", 200, kApp},
        {"1.1", "LOCALHOST:" + port, kApp, "/js", 200, kApp},
        {"1.1", "127.0.0.1:" + port, std::nullopt, "/js", 200, std::nullopt},
        {"1.1", "127.0.0.1:" + port, "https://boese.example", "/js", 200, std::nullopt},
        {"1.1", "127.0.0.1:" + port, "null", "/js", 200, std::nullopt},
        {"1.1", "127.0.0.1:" + port, "QV://APP", "/js", 200, std::nullopt},
        {"1.1", "127.0.0.1:" + port, kApp + "/", "/js", 200, std::nullopt},
        {"1.1", "127.0.0.1:" + port, kApp + ".boese.example", "/js", 200, std::nullopt},
        {"1.1", "127.0.0.1:" + port, kApp + ":1", "/js", 200, std::nullopt},
        {"1.1", "127.0.0.1:" + port, "http://127.0.0.1:" + port, "/js", 200, std::nullopt},
        {"1.1", "127.0.0.1:" + port, "*", "/js", 200, std::nullopt},
        // A name that was made to resolve to the loopback address, also from the app's origin.
        {"1.1", "boese.example:" + port, std::nullopt, "/js", 403, std::nullopt},
        {"1.1", "boese.example:" + port, kApp, "/js", 403, std::nullopt},
        {"1.1", "boese.example:" + port, kApp, "/fehlt.js", 403, std::nullopt},
        {"1.1", "127.0.0.1", kApp, "/js", 403, std::nullopt},
        {"1.1", "127.0.0.1:1", kApp, "/js", 403, std::nullopt},
        // A request without Host is not one that a browser sends for a named site.
        {"1.0", std::nullopt, kApp, "/js", 200, kApp},
        {"1.0", std::nullopt, std::nullopt, "/js", 200, std::nullopt},
        {"1.1", std::nullopt, kApp, "/js", 200, kApp},
        // The refusals of the target stay as they were.
        {"1.1", "127.0.0.1:" + port, kApp, "/a..b.js", 403, std::nullopt},
        {"1.1", "127.0.0.1:" + port, kApp, "/fehlt.js", 404, std::nullopt},
    };
    for (const auto& f : faelle) {
        const std::string fall =
            f.version + " Host " + f.host.value_or("-") + " Origin " + f.origin.value_or("-") + " " + f.ziel;
        // Built by hand so that version, Host and Origin are exactly the row's, and a missing
        // header is truly absent. "Connection: close" lets the reader take everything up to the
        // end of the stream as one answer.
        std::string anfrage = "GET " + f.ziel + " HTTP/" + f.version + "\r\nConnection: close\r\n";
        if (f.host) anfrage += "Host: " + *f.host + "\r\n";
        if (f.origin) anfrage += "Origin: " + *f.origin + "\r\n";
        const int s = testnetz::verbinden(server_->port());
        ASSERT_GE(s, 0) << fall;
        // The extra CRLF is the blank line that ends the header block.
        testnetz::alles_senden(s, anfrage + "\r\n");
        const auto a = testnetz::zerlegen(testnetz::bis_ende_lesen(s));
        ::close(s);
        // The rows show the order of checks. A Host that is not allowed gets 403 even for
        // "/fehlt.js", so the Host check runs before any file lookup. Access-Control-Allow-Origin
        // appears only when Origin equals kApp exactly: no case folding, no trailing slash, suffix
        // or port, and neither "*" nor "null".
        EXPECT_EQ(a.status, f.status) << fall;
        // The optionals are compared directly, so a nullopt row requires the header to be absent.
        EXPECT_EQ(a.feld("Access-Control-Allow-Origin"), f.freigabe) << fall;
        if (f.status == 200) {
            EXPECT_EQ(a.rumpf, "var x;") << fall;
            // Every file answer varies by origin, also the one without the header.
            EXPECT_EQ(a.feld("Vary").value_or(""), "Origin") << fall;
        } else {
            EXPECT_EQ(a.rumpf, "") << fall;
            EXPECT_FALSE(a.feld("Content-Type")) << fall;
            EXPECT_FALSE(a.feld("Cache-Control")) << fall;
            EXPECT_FALSE(a.feld("Vary")) << fall;
        }
    }
}

// The server ignores the method, conditional headers and Range. HEAD returns the same headers with
// no body, every other method is served like GET, no 304 comes back for the conditional headers,
// and Range does not produce a partial answer.
TEST_F(LokalerServerTest, MethodenBedingungenUndBereicheAendernDieAntwortNicht) {
    const auto get = hole("/index.html");
    const auto head = hole("/index.html", "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.rumpf, "");
    // The two answers may fall into different seconds; only the Date value may differ.
    const auto ohne_datum = [](auto kopf) {
        for (auto& [name, wert] : kopf)
            if (name == "Date") wert.clear();
        return kopf;
    };
    EXPECT_EQ(ohne_datum(head.kopf), ohne_datum(get.kopf));

    // Even a made-up method such as "BREW" is served. Its "k=v" body is sent along and has no
    // effect on the answer.
    for (const char* methode : {"POST", "PUT", "DELETE", "BREW"}) {
        const auto a = hole("/index.html", methode, "", "k=v");
        EXPECT_EQ(a.status, 200) << methode;
        EXPECT_EQ(a.rumpf, "<p>start</p>") << methode;
    }
    const auto bedingt =
        hole("/index.html", "GET", "If-None-Match: \"x\"\r\nIf-Modified-Since: Thu, 01 Jan 2099 00:00:00 GMT\r\n");
    EXPECT_EQ(bedingt.status, 200);
    EXPECT_EQ(bedingt.rumpf, "<p>start</p>");
    EXPECT_FALSE(bedingt.feld("ETag"));
    EXPECT_FALSE(bedingt.feld("Last-Modified"));
    const auto bereich = hole("/index.html", "GET", "Range: bytes=0-2\r\n");
    EXPECT_EQ(bereich.status, 200);
    EXPECT_EQ(bereich.rumpf, "<p>start</p>");
    EXPECT_FALSE(bereich.feld("Content-Range"));
}

// Two requests are sent in one write. If the POST body were not consumed by its Content-Length,
// "abc" would be read as the start of the GET's request line and "lies" would never arrive.
TEST_F(LokalerServerTest, PostRumpfLaesstDieVerbindungNutzbar) {
    const int s = testnetz::verbinden(server_->port());
    ASSERT_GE(s, 0);
    testnetz::alles_senden(s, "POST /js HTTP/1.1\r\n" + host() + "Content-Length: 3\r\n\r\nabc" +
                                  "GET /README HTTP/1.1\r\n" + host() + "Connection: close\r\n\r\n");
    const std::string roh = testnetz::bis_ende_lesen(s);
    ::close(s);
    EXPECT_NE(roh.find("var x;"), std::string::npos);
    EXPECT_NE(roh.find("lies"), std::string::npos);
}

// Nothing is cached: the rewritten content appears on the next request, and removing the file
// turns the answer into 404.
TEST_F(LokalerServerTest, JedeAnfrageLiestDieDateiNeu) {
    EXPECT_EQ(hole("/daten/feed.json").rumpf, "{\"neuestes\":null}");
    schreiben("daten/feed.json", "{\"neuestes\":{\"edition\":\"daily\",\"datei\":\"x\"}}");
    EXPECT_EQ(hole("/daten/feed.json").rumpf, "{\"neuestes\":{\"edition\":\"daily\",\"datei\":\"x\"}}");
    fs::remove(ordner_ / "daten/feed.json");
    EXPECT_EQ(hole("/daten/feed.json").status, 404);
}

// Opening a FIFO for reading blocks until a writer appears. The 404, and the /js answer that
// follows it, show the server neither opens it that way nor hangs.
TEST_F(LokalerServerTest, AufBenanntePipeWirdNichtGewartet) {
    ASSERT_EQ(::mkfifo((ordner_ / "rohr.txt").c_str(), 0600), 0);
    EXPECT_EQ(hole("/rohr.txt").status, 404);
    EXPECT_EQ(hole("/js").status, 200);
}

// 1 MiB of 'q' with a single '!' at offset 12345, so a dropped, repeated or shifted chunk fails
// the body comparison.
TEST_F(LokalerServerTest, GrosseDateiWirdGanzGesendet) {
    std::string gross(1 << 20, 'q');
    gross[12345] = '!';
    schreiben("gross.bin", gross);
    const auto a = hole("/gross.bin");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.feld("Content-Length").value_or(""), std::to_string(gross.size()));
    EXPECT_EQ(a.rumpf, gross);
}

// Only the head of the answer: the client hangs up before the body.
testnetz::Antwort nur_kopf(std::uint16_t port, const std::string& methode, const std::string& ziel) {
    const int s = testnetz::verbinden(port);
    if (s < 0) return {};
    testnetz::alles_senden(s, methode + " " + ziel + " HTTP/1.1\r\n" + testnetz::host_kopf(port) + "\r\n");
    std::string roh;
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char puffer[4096];
    while (roh.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < ende) {
        pollfd p{s, POLLIN, 0};
        // A timeout or error from poll only sends the loop back to the deadline check.
        if (::poll(&p, 1, 50) <= 0) continue;
        const auto n = ::recv(s, puffer, sizeof puffer, 0);
        // Zero means the peer closed and a negative value means an error; either ends the read.
        if (n <= 0) break;
        roh.append(puffer, static_cast<std::size_t>(n));
    }
    ::close(s);
    return testnetz::zerlegen(roh);
}

// A file far larger than memory (sparse, so it costs no disk) is answered, not loaded: the server
// stays up and goes on serving.
TEST_F(LokalerServerTest, DateiGroesserAlsDerSpeicherKommtVonDerPlatte) {
    constexpr std::uint64_t k100GB = 100ULL << 30;
    { std::ofstream(ordner_ / "riesig.bin"); }
    fs::resize_file(ordner_ / "riesig.bin", k100GB);
    for (const char* methode : {"GET", "HEAD"}) {
        const auto a = nur_kopf(server_->port(), methode, "/riesig.bin");
        EXPECT_EQ(a.status, 200) << methode;
        EXPECT_EQ(a.feld("Content-Length").value_or(""), std::to_string(k100GB)) << methode;
        EXPECT_EQ(a.feld("Content-Type").value_or(""), "application/octet-stream") << methode;
        EXPECT_EQ(a.feld("Cache-Control").value_or(""), "no-cache") << methode;
    }
    // The first bytes arrive as they are on disk.
    const int s = testnetz::verbinden(server_->port());
    ASSERT_GE(s, 0);
    testnetz::alles_senden(s, "GET /riesig.bin HTTP/1.1\r\n" + host() + "\r\n");
    std::string anfang;
    char puffer[65536];
    // Stops after 200000 bytes, or once no data arrives within 5 seconds.
    while (anfang.size() < 200000) {
        pollfd p{s, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) break;
        const auto n = ::recv(s, puffer, sizeof puffer, 0);
        if (n <= 0) break;
        anfang.append(puffer, static_cast<std::size_t>(n));
    }
    ::close(s);
    const auto kopfende = anfang.find("\r\n\r\n");
    ASSERT_NE(kopfende, std::string::npos);
    // More than 100000 body bytes must have arrived. find_first_not_of returning npos means every
    // byte after the blank line is NUL, which is how the unwritten range of the sparse file reads.
    EXPECT_GT(anfang.size() - kopfende, 100000u);
    EXPECT_EQ(anfang.find_first_not_of('\0', kopfende + 4), std::string::npos);

    // The server still answers after a client hung up in the middle of a 100 GiB body.
    EXPECT_EQ(hole("/js").rumpf, "var x;");
}

// An empty file is still a 200 with an explicit Content-Length of 0, and its type still follows
// the extension.
TEST_F(LokalerServerTest, LeereDateiIstEineLeereAntwort) {
    schreiben("leer.txt", "");
    const auto a = hole("/leer.txt");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.rumpf, "");
    EXPECT_EQ(a.feld("Content-Length").value_or(""), "0");
    EXPECT_EQ(a.feld("Content-Type").value_or(""), "text/plain; charset=utf-8");
}

// 2000 connections stay open without sending, and the last of them also holds a half-sent request.
// Each of the 20 new requests gets one second to be answered, so the server must not wait on idle
// sockets before serving new ones.
TEST_F(LokalerServerTest, StilleKlientenBlockierenAndereNicht) {
    std::vector<int> still;
    for (int i = 0; i < 2000; ++i) {
        const int s = testnetz::verbinden(server_->port());
        ASSERT_GE(s, 0) << "connection " << i;
        still.push_back(s);
    }
    // One more that starts a request and never finishes it.
    testnetz::alles_senden(still.back(), "GET /index.html HTTP/1.1\r\nHo");
    // A new client is answered at once, not after the idle ones give up.
    for (int i = 0; i < 20; ++i) {
        const int s = testnetz::verbinden(server_->port());
        ASSERT_GE(s, 0);
        testnetz::alles_senden(s, "GET /js HTTP/1.1\r\n" + host() + "Connection: close\r\n\r\n");
        const auto a = testnetz::zerlegen(testnetz::bis_ende_lesen(s, std::chrono::seconds(1)));
        ::close(s);
        EXPECT_EQ(a.status, 200) << "request " << i;
        EXPECT_EQ(a.rumpf, "var x;") << "request " << i;
    }
    for (int s : still) ::close(s);
}

// Whether the server closes the connection within `frist`.
bool schliesst(int s, std::chrono::seconds frist) {
    const auto ende = std::chrono::steady_clock::now() + frist;
    char puffer[4096];
    while (std::chrono::steady_clock::now() < ende) {
        pollfd p{s, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        if (::recv(s, puffer, sizeof puffer, 0) <= 0) return true;
    }
    return false;
}

// The length is the one the file had when it was opened: a file cut short while it is sent ends
// that answer (at the latest when the connection falls idle), and nothing else.
TEST_F(LokalerServerTest, BeimSendenGekuerzteDateiBeendetNurDieseAntwort) {
    auto kurz = qv::LokalerServer::starten(ordner_, 0, kApp, std::chrono::seconds(1));
    ASSERT_TRUE(kurz.ok()) << kurz.fehler();
    schreiben("schrumpft.bin", std::string(64 << 20, 'z'));
    const int s = testnetz::verbinden(kurz.wert()->port());
    ASSERT_GE(s, 0);
    testnetz::alles_senden(s, "GET /schrumpft.bin HTTP/1.1\r\n" + testnetz::host_kopf(kurz.wert()->port()) + "\r\n");
    char puffer[4096];
    pollfd p{s, POLLIN, 0};
    // Waits up to 5 seconds for the first bytes, so the answer has begun before the file shrinks.
    ASSERT_GT(::poll(&p, 1, 5000), 0);
    ASSERT_GT(::recv(s, puffer, sizeof puffer, 0), 0);
    fs::resize_file(ordner_ / "schrumpft.bin", 1000);
    // This request goes to the fixture's server and must be answered while the other server's send
    // is stuck.
    EXPECT_EQ(hole("/js").rumpf, "var x;");
    // From here the client drains everything. The server must close within 10 seconds, either when
    // it reaches the cut or through its idle timeout.
    EXPECT_TRUE(schliesst(s, std::chrono::seconds(10)));
    ::close(s);
    // The shortened answer ended only its own connection; the second server still answers new
    // requests.
    EXPECT_EQ(testnetz::anfragen(kurz.wert()->port(), "GET", "/js").rumpf, "var x;");
}

// With a 1 s idle timeout, three kinds of connection must be closed within 10 seconds: one that
// never sends, one with half a request, and an HTTP/1.1 one kept alive after its answer. New
// requests are still served afterwards.
TEST(LokalerServerLeerlauf, StilleVerbindungenWerdenGeschlossen) {
    qv::test::Testordner t;
    std::ofstream(t.pfad() / "index.html") << "x";
    auto server = qv::LokalerServer::starten(t.pfad(), 0, kApp, std::chrono::seconds(1));
    ASSERT_TRUE(server.ok()) << server.fehler();
    const std::uint16_t port = server.wert()->port();

    const int stumm = testnetz::verbinden(port);
    const int halb = testnetz::verbinden(port);
    const int bedient = testnetz::verbinden(port);
    ASSERT_GE(stumm, 0);
    ASSERT_GE(halb, 0);
    ASSERT_GE(bedient, 0);
    testnetz::alles_senden(halb, "GET /index.html HTTP/1.1\r\nHo");
    testnetz::alles_senden(bedient, "GET /index.html HTTP/1.1\r\n" + testnetz::host_kopf(port) + "\r\n");
    EXPECT_TRUE(schliesst(stumm, std::chrono::seconds(10))) << "silent client";
    EXPECT_TRUE(schliesst(halb, std::chrono::seconds(10))) << "half a request";
    EXPECT_TRUE(schliesst(bedient, std::chrono::seconds(10))) << "kept alive after its answer";
    for (int s : {stumm, halb, bedient}) ::close(s);
    EXPECT_EQ(testnetz::anfragen(port, "GET", "/").rumpf, "x");
}

// `lokaler_server` on a port that `belegt` already holds must write exactly one line to stderr:
// the fixed prefix with the port number, then a non-empty reason. rfind(anfang, 0) == 0 is the
// starts-with test.
TEST(LokalerServerStart, BelegterPortGibtDieStartzeile) {
    testnetz::Lauscher belegt;
    qv::test::Testordner ordner;
    qv::test::StderrMitschnitt mitschnitt;
    qv::lokaler_server(ordner.pfad().string(), belegt.port);
    const std::string fehler = mitschnitt.text();
    const std::string anfang = "Eingebauter Server startet nicht (Port " + std::to_string(belegt.port) + "): ";
    EXPECT_EQ(fehler.rfind(anfang, 0), 0u) << fehler;
    // The message must be longer than the prefix plus the newline, so some reason text follows the
    // prefix.
    EXPECT_GT(fehler.size(), anfang.size() + 1);
    EXPECT_EQ(fehler.back(), '\n');
    EXPECT_EQ(fehler.find('\n'), fehler.size() - 1) << "one line only";
}

// `starten` accepts port 0, but `lokaler_server` treats 0 as a start failure and reports it with
// the same message.
TEST(LokalerServerStart, PortNullIstEinStartfehler) {
    qv::test::Testordner ordner;
    qv::test::StderrMitschnitt mitschnitt;
    qv::lokaler_server(ordner.pfad().string(), 0);
    const std::string fehler = mitschnitt.text();
    EXPECT_EQ(fehler.rfind("Eingebauter Server startet nicht (Port 0): ", 0), 0u) << fehler;
}

}  // namespace
