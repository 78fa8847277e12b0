/*
 * Drives the feed watcher against a local scripted HTTP server. feed_abrufen is tested as a single
 * request with its ETag handling, redirects, error texts and time-outs. feed_zyklus is tested as
 * the step that compares the newest entry with the status file, announces it and writes the file,
 * and feed_ueberwachen as the loop with its bounded wait. SkriptServer hands each connection's
 * index and request head to a callback and records the heads. The cycle tests share a fixture
 * whose server serves what feed() last set, and whose fake notifier, path callback and error
 * stream record what a cycle did.
 */
#include "core/feed_watcher.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "netz_hilfen.hpp"
#include "testordner.hpp"

namespace fs = std::filesystem;
using testnetz::SkriptServer;

namespace {

// The headline holds markup characters; the cycle tests expect them to reach the notifier
// unmasked.
constexpr const char* kFeedDaily =
    "{\"neuestes\":{\"edition\":\"daily\",\"datei\":\"2026-03-01-daily.html\",\"schlagzeile\":\"Zinsen <fallen> & "
    "mehr\"}}";

struct Notiz {
    std::string titel, text;
};

// Records every call, even one that fails because fehler is set, so announcements can be counted
// either way.
class FakeBenachrichtiger final : public qv::Benachrichtiger {
public:
    qv::Status zeigen(const std::string& titel, const std::string& text) override {
        notizen.push_back({titel, text});
        if (fehler) return qv::Fehler{*fehler};
        return {};
    }
    std::vector<Notiz> notizen;
    std::optional<std::string> fehler;
};

// The watcher's own client; the time-out tests give it a total short enough to wait out.
constexpr std::chrono::milliseconds kKurzerTimeout{1500};

// Uses the watcher's client options, with only the total time-out optionally shortened; wert()
// assumes that creating the client succeeds.
qv::HttpKlient klient(std::optional<std::chrono::milliseconds> gesamt_timeout = std::nullopt) {
    qv::HttpOptionen o = qv::feed_klient_optionen();
    if (gesamt_timeout) o.gesamt_timeout = *gesamt_timeout;
    return qv::HttpKlient::erzeugen(o).wert();
}

// A missing file reads as "<fehlt>", so a comparison fails with a readable value.
std::string lesen(const fs::path& p) { return qv::test::datei_inhalt(p).value_or("<fehlt>"); }

// ---- One fetch against a scripted server --------------------------------------------------

TEST(FeedAbrufen, EtagWirdGespeichertZurueckgesandtUndErsetzt) {
    // The answers trace the ETag rules. A 200's ETag replaces the stored one, and a 304 keeps the
    // stored one whatever it carries. A 200 without ETag clears it, and an empty ETag header is
    // kept as "". A first ETag header with non-ASCII bytes clears it and the later header is not
    // used, while a tab inside the value is kept. Header names match in any case.
    const std::vector<std::string> antworten = {
        testnetz::antwort(200, "OK", {"ETag: W/\"v1\""}, "{}"),
        testnetz::antwort(304, "Not Modified", {"ETag: \"anders\""}, ""),
        testnetz::antwort(200, "OK", {}, "{}"),
        testnetz::antwort(200, "OK", {"ETag:"}, "{}"),
        testnetz::antwort(200, "OK", {"etag: \"\xC3\xA4\"", "ETag: \"zweite\""}, "{}"),
        testnetz::antwort(200, "OK", {"Etag: \"a\tb\"", "ETag: \"zweite\""}, "{}"),
        testnetz::antwort(304, "Not Modified", {}, ""),
    };
    // Connection n gets answer n; at() throws on a request beyond the list.
    SkriptServer server([&](int n, const std::string&, int s) { testnetz::alles_senden(s, antworten.at(n)); });
    auto k = klient();
    std::optional<std::string> etag;
    const std::string url = server.url("/daten/feed.json");
    using O = std::optional<std::string>;
    const O erwartet[] = {"W/\"v1\"", "W/\"v1\"", std::nullopt, "", std::nullopt, "\"a\tb\"", "\"a\tb\""};
    for (std::size_t i = 0; i < antworten.size(); ++i) {
        const auto abruf = qv::feed_abrufen(k, url, etag);
        EXPECT_FALSE(std::holds_alternative<qv::Fehler>(abruf)) << i;
        EXPECT_EQ(std::holds_alternative<qv::NichtGeaendert>(abruf), i == 1 || i == 6) << i;
        EXPECT_EQ(etag, erwartet[i]) << i;
    }
    const auto koepfe = server.koepfe();
    ASSERT_EQ(koepfe.size(), antworten.size());
    // Each request carries the ETag stored after the previous answer, so this is erwartet shifted
    // by one. The empty ETag is still sent as an empty If-None-Match.
    const O gesendet[] = {std::nullopt, "W/\"v1\"", "W/\"v1\"", std::nullopt, "", std::nullopt, "\"a\tb\""};
    for (std::size_t i = 0; i < koepfe.size(); ++i) {
        EXPECT_EQ(koepfe[i].rfind("GET /daten/feed.json HTTP/1.1\r\n", 0), 0u) << koepfe[i];
        EXPECT_EQ(SkriptServer::feld(koepfe[i], "If-None-Match"), gesendet[i]) << i;
        EXPECT_EQ(SkriptServer::feld(koepfe[i], "Cache-Control"), "no-cache") << i;
        EXPECT_EQ(SkriptServer::feld(koepfe[i], "Accept"), "*/*") << i;
        EXPECT_FALSE(SkriptServer::feld(koepfe[i], "User-Agent")) << i;
        EXPECT_FALSE(SkriptServer::feld(koepfe[i], "Accept-Encoding")) << i;
    }
}

// The text uses the standard reason phrase for the code, not the server's, and "<unknown status
// code>" for codes such as 199, 418 and 599. A 300 without Location is an error too. The stored
// ETag stays, though each answer offers a new one.
TEST(FeedAbrufen, FehlerstatusGibtSeinenTextUndBehaeltDenEtag) {
    const struct {
        int status;
        const char* grund;
        const char* text;
    } faelle[] = {
        {503, "Service Unavailable", "HTTP 503 Service Unavailable"},
        {404, "Nicht da", "HTTP 404 Not Found"},
        {599, "Seltsam", "HTTP 599 <unknown status code>"},
        {199, "Info?", "HTTP 199 <unknown status code>"},
        {300, "Multiple Choices", "HTTP 300 Multiple Choices"},
        {413, "Payload Too Large", "HTTP 413 Content Too Large"},
        {418, "I'm a teapot", "HTTP 418 <unknown status code>"},
    };
    for (const auto& f : faelle) {
        SkriptServer server([&](int, const std::string&, int s) {
            testnetz::alles_senden(s, testnetz::antwort(f.status, f.grund, {"ETag: \"neu\""}, "fehlerseite"));
        });
        auto k = klient();
        std::optional<std::string> etag = "\"alt\"";
        const auto abruf = qv::feed_abrufen(k, server.url("/daten/feed.json"), etag);
        ASSERT_TRUE(std::holds_alternative<qv::Fehler>(abruf)) << f.status;
        EXPECT_EQ(std::get<qv::Fehler>(abruf).text, f.text);
        EXPECT_EQ(etag, "\"alt\"") << f.status;
    }
}

// A 200 whose body cannot be decoded still stores its ETag. A truncated JSON text and a connection
// closed before Content-Length is reached give the same text.
TEST(FeedAbrufen, KaputterRumpfBehaeltDenNeuenEtag) {
    const std::vector<std::string> antworten = {
        testnetz::antwort(200, "OK", {"ETag: \"v2\""}, "{\"neuestes\":"),
        // Announced 100 bytes, sent 2, then closed.
        "HTTP/1.1 200 OK\r\nETag: \"v3\"\r\nContent-Length: 100\r\n\r\n{}",
    };
    SkriptServer server([&](int n, const std::string&, int s) { testnetz::alles_senden(s, antworten.at(n)); });
    auto k = klient();
    std::optional<std::string> etag;
    for (const char* erwartet : {"\"v2\"", "\"v3\""}) {
        const auto abruf = qv::feed_abrufen(k, server.url("/daten/feed.json"), etag);
        ASSERT_TRUE(std::holds_alternative<qv::Fehler>(abruf));
        EXPECT_EQ(std::get<qv::Fehler>(abruf).text, "error decoding response body");
        EXPECT_EQ(etag, erwartet);
    }
}

// With 10, the feed comes from /r10 after ten redirects. With 11, the eleventh redirect is over
// the limit and the error names it.
TEST(FeedAbrufen, FolgtBisZuZehnUmleitungen) {
    // /r<n> redirects to /r<n+1> until /r<ziel>, which answers the feed.
    for (const int umleitungen : {10, 11}) {
        SkriptServer server([&](int n, const std::string&, int s) {
            if (n < umleitungen)
                testnetz::alles_senden(s,
                                       testnetz::antwort(302, "Found", {"Location: /r" + std::to_string(n + 1)}, ""));
            else
                testnetz::alles_senden(s, testnetz::antwort(200, "OK", {}, kFeedDaily));
        });
        auto k = klient();
        std::optional<std::string> etag;
        const auto abruf = qv::feed_abrufen(k, server.url("/r0"), etag);
        if (umleitungen == 10) {
            EXPECT_TRUE(std::holds_alternative<qv::Feed>(abruf));
        } else {
            ASSERT_TRUE(std::holds_alternative<qv::Fehler>(abruf));
            EXPECT_NE(std::get<qv::Fehler>(abruf).text.find("redirect"), std::string::npos)
                << std::get<qv::Fehler>(abruf).text;
        }
    }
}

// Closing the listener leaves a port nobody accepts on. The client's error text is not empty, and
// the ETag survives.
TEST(FeedAbrufen, UnerreichbarerServerGibtDenKlienttext) {
    std::uint16_t frei;
    {
        testnetz::Lauscher l;
        frei = l.port;
    }
    auto k = klient();
    std::optional<std::string> etag = "\"x\"";
    const auto abruf = qv::feed_abrufen(k, "http://127.0.0.1:" + std::to_string(frei) + "/daten/feed.json", etag);
    ASSERT_TRUE(std::holds_alternative<qv::Fehler>(abruf));
    EXPECT_FALSE(std::get<qv::Fehler>(abruf).text.empty());
    EXPECT_EQ(etag, "\"x\"");
}

TEST(FeedAbrufen, KlientWartetInsgesamtZehnSekundenUndFolgtZehnUmleitungen) {
    const qv::HttpOptionen o = qv::feed_klient_optionen();
    EXPECT_EQ(o.gesamt_timeout, std::chrono::seconds(10));
    EXPECT_EQ(o.max_umleitungen, 10);
    EXPECT_FALSE(o.nur_https);
    EXPECT_EQ(o.max_rumpf, 0u);
}

// Waits until the client gives up (the socket closes) or 15 s pass.
void bis_client_aufgibt(int s, const std::function<bool()>& tropfen = {}) {
    // Reads one byte per 100 ms poll round; recv at zero or below means the client closed. tropfen
    // runs each round and ends the wait when it returns false. The 15 s cap lets the callback
    // finish even if the client never gives up.
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < ende) {
        pollfd p{s, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char c;
            if (::recv(s, &c, 1, 0) <= 0) return;
        }
        if (tropfen && !tropfen()) return;
    }
}

// A server that drips its body, or one that never answers: both end after the total time-out,
// however often a byte arrives.
void langsamer_server(bool tropft) {
    // The dripping server keeps data arriving, so only the total time-out can end the request. A
    // body cut short reports a decoding error and silence reports a time-out. Both must end no
    // earlier than 100 ms before kKurzerTimeout and within 4 s after it.
    SkriptServer server([&](int, const std::string&, int s) {
        if (tropft) {
            testnetz::alles_senden(s, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{");
            // MSG_NOSIGNAL makes a send to a closed client fail instead of raising SIGPIPE, and
            // that failure ends the dripping.
            bis_client_aufgibt(s, [s] { return ::send(s, " ", 1, MSG_NOSIGNAL) == 1; });
        } else {
            bis_client_aufgibt(s);
        }
    });
    auto k = klient(kKurzerTimeout);
    std::optional<std::string> etag;
    const auto start = std::chrono::steady_clock::now();
    const auto abruf = qv::feed_abrufen(k, server.url("/daten/feed.json"), etag);
    const auto dauer = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(std::holds_alternative<qv::Fehler>(abruf));
    const std::string text = std::get<qv::Fehler>(abruf).text;
    if (tropft) {
        EXPECT_EQ(text, "error decoding response body");
    } else {
        EXPECT_NE(text.find("timed out"), std::string::npos) << text;
    }
    EXPECT_GE(dauer, kKurzerTimeout - std::chrono::milliseconds(100));
    EXPECT_LT(dauer, kKurzerTimeout + std::chrono::seconds(4));
}

TEST(FeedAbrufen, TropfenderRumpfEndetNachDemGesamtTimeout) { langsamer_server(true); }
TEST(FeedAbrufen, StummerServerEndetNachDemGesamtTimeout) { langsamer_server(false); }

// ---- Cycles: announcing and the status file -----------------------------------------------

class FeedZyklusTest : public ::testing::Test {
protected:
    // The callback runs on the server's thread and reads feed_, etag_kopf_ and nicht_geaendert_
    // under mutex_, because feed() changes them from the test thread. It sends 304 only when
    // nicht_geaendert_ is set and the request carries If-None-Match, so a cycle without a stored
    // ETag gets the full feed.
    void SetUp() override {
        ordner_ = testordner_.pfad();
        pfad_ = ordner_ / "org.quorvalent.app" / "app_status.json";
        server_ = std::make_unique<SkriptServer>([this](int, const std::string& kopf, int s) {
            std::lock_guard l(mutex_);
            if (nicht_geaendert_ && SkriptServer::feld(kopf, "If-None-Match"))
                testnetz::alles_senden(s, testnetz::antwort(304, "Not Modified", {}, ""));
            else
                testnetz::alles_senden(s, testnetz::antwort(200, "OK", etag_kopf_, feed_));
        });
        zustand_.url = server_->url("/daten/feed.json");
    }
    // server_ is declared before mutex_ and feed_, so it would be destroyed after them; resetting
    // it here ends the server while its callback's members still exist.
    void TearDown() override { server_.reset(); }
    void feed(std::string text, std::vector<std::string> kopf = {}, bool nicht_geaendert = false) {
        std::lock_guard l(mutex_);
        feed_ = std::move(text);
        etag_kopf_ = std::move(kopf);
        nicht_geaendert_ = nicht_geaendert;
    }
    // Builds the environment for each cycle. The path callback counts its calls in pfad_abfragen_
    // and yields no path while pfad_da_ is false, and the wait callback always answers false.
    // Tests use the counter to see whether a cycle looked at the status file.
    void zyklus() {
        qv::FeedUmgebung u{benachrichtiger_,
                           [this]() -> std::optional<fs::path> {
                               ++pfad_abfragen_;
                               return pfad_da_ ? std::optional(pfad_) : std::nullopt;
                           },
                           [](std::chrono::seconds) { return false; }, fehler_};
        qv::feed_zyklus(klient_, zustand_, u);
    }
    void status_schreiben(const std::string& text) {
        fs::create_directories(pfad_.parent_path());
        std::ofstream(pfad_, std::ios::binary) << text;
    }

    qv::test::Testordner testordner_;
    fs::path ordner_, pfad_;
    std::unique_ptr<SkriptServer> server_;
    std::mutex mutex_;
    std::string feed_ = kFeedDaily;
    std::vector<std::string> etag_kopf_;
    bool nicht_geaendert_ = false;
    // One client and one FeedZustand serve all cycles of a test, so what a cycle remembers, such
    // as the ETag, carries over.
    qv::HttpKlient klient_ = klient();
    qv::FeedZustand zustand_;
    FakeBenachrichtiger benachrichtiger_;
    std::ostringstream fehler_;
    bool pfad_da_ = true;
    int pfad_abfragen_ = 0;
};

constexpr const char* kStatusDaily = "{\n  \"letzte_datei\": \"2026-03-01-daily.html\"\n}";

// The first full fetch announces the raw headline and writes the status in app_status_text layout.
// Later cycles see the same file name and neither announce nor rewrite, which the unchanged write
// time confirms.
TEST_F(FeedZyklusTest, ErsterStartKuendigtEinmalAnUndLegtDieDateiAn) {
    zyklus();
    ASSERT_EQ(benachrichtiger_.notizen.size(), 1u);
    EXPECT_EQ(benachrichtiger_.notizen[0].titel, "Neues Daily Briefing");
    EXPECT_EQ(benachrichtiger_.notizen[0].text, "Zinsen <fallen> & mehr");
    EXPECT_EQ(lesen(pfad_), kStatusDaily);
    const auto geschrieben = fs::last_write_time(pfad_);
    zyklus();
    zyklus();
    EXPECT_EQ(benachrichtiger_.notizen.size(), 1u);
    EXPECT_EQ(fs::last_write_time(pfad_), geschrieben);
    EXPECT_EQ(fehler_.str(), "");
}

// A status in array form naming the same file counts as announced and is not rewritten into object
// form.
TEST_F(FeedZyklusTest, GleicherStatusWirdWederAngekuendigtNochNeuGeschrieben) {
    status_schreiben("[\"2026-03-01-daily.html\"]");
    zyklus();
    EXPECT_TRUE(benachrichtiger_.notizen.empty());
    EXPECT_EQ(lesen(pfad_), "[\"2026-03-01-daily.html\"]");
}

// Each of these, including an invalid UTF-8 byte and a different file name, gives one announcement
// and a rewrite, and none is reported as an error.
TEST_F(FeedZyklusTest, UnbrauchbareStatusdateienGeltenAlsNichtsAngekuendigt) {
    const std::string faelle[] = {"{}",
                                  "{\"letzte_datei\": null}",
                                  "",
                                  "{kaputt",
                                  "\xEF\xBB\xBF{}",
                                  "5",
                                  "{\"letzte_datei\": \"\xFF\"}",
                                  "{\n  \"letzte_datei\": \"alt.html\"\n}"};
    for (const auto& text : faelle) {
        status_schreiben(text);
        benachrichtiger_.notizen.clear();
        zyklus();
        EXPECT_EQ(benachrichtiger_.notizen.size(), 1u) << text;
        EXPECT_EQ(lesen(pfad_), kStatusDaily) << text;
    }
    EXPECT_EQ(fehler_.str(), "");
}

// Only a regular file is read: a named pipe in its place would hold the watcher for good. The
// write then puts a real status file there.
TEST_F(FeedZyklusTest, NichtRegulaereStatusdateiGiltAlsNichtsAngekuendigt) {
    fs::create_directories(pfad_.parent_path());
    ASSERT_EQ(::mkfifo(pfad_.c_str(), 0600), 0);
    // Runs on another thread with a ten-second limit, so a read that blocks on the pipe shows as a
    // failure.
    auto lauf = std::async(std::launch::async, [this] { zyklus(); });
    if (lauf.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the blocked reader go, so the test ends with its failure instead of hanging.
        const int w = ::open(pfad_.c_str(), O_WRONLY | O_NONBLOCK);
        if (w >= 0) ::close(w);
        lauf.wait();
        FAIL() << "the status read waited on a named pipe";
    }
    EXPECT_EQ(benachrichtiger_.notizen.size(), 1u);
    EXPECT_EQ(lesen(pfad_), kStatusDaily);

    // A folder in its place: announced, and again at the next full fetch, since it cannot be written.
    fs::remove(pfad_);
    fs::create_directory(pfad_);
    zyklus();
    zyklus();
    // One announcement from the pipe case plus one per cycle here, since each write fails and
    // leaves nothing recorded.
    EXPECT_EQ(benachrichtiger_.notizen.size(), 3u);
    EXPECT_EQ(fehler_.str(), "");
}

// What a write killed halfway left beside the status file goes at the next read.
TEST_F(FeedZyklusTest, VerwaisteTempStatusdateienWerdenEntfernt) {
    // The child exits at once and is reaped, so a temporary file named after its pid belongs to no
    // running process.
    const pid_t kind = ::fork();
    if (kind == 0) ::_exit(0);
    ::waitpid(kind, nullptr, 0);
    const fs::path rest = pfad_.string() + ".tmp-" + std::to_string(kind) + "-0";
    status_schreiben(kStatusDaily);
    std::ofstream(rest) << "{\n  \"letzte";
    zyklus();
    // The status is intact and names the current file, so nothing is announced, yet the leftover
    // is removed.
    EXPECT_TRUE(benachrichtiger_.notizen.empty());
    EXPECT_FALSE(fs::exists(rest));
    EXPECT_EQ(lesen(pfad_), kStatusDaily);
}

// The name holds a quote, a backslash and a newline and must survive the round trip, so the second
// cycle stays silent. Without a headline, the date text is announced.
TEST_F(FeedZyklusTest, DateiMitEscapesWirdEinmalAngekuendigt) {
    feed("{\"neuestes\":{\"edition\":\"weekly\",\"datei\":\"a\\\"b\\\\c\\nd\",\"datum_text\":\"1. März\"}}");
    zyklus();
    zyklus();
    ASSERT_EQ(benachrichtiger_.notizen.size(), 1u);
    EXPECT_EQ(benachrichtiger_.notizen[0].titel, "Neues Weekly");
    EXPECT_EQ(benachrichtiger_.notizen[0].text, "1. März");
    EXPECT_EQ(lesen(pfad_), "{\n  \"letzte_datei\": \"a\\\"b\\\\c\\nd\"\n}");
}

// A failing notifier is reported once, yet the status is still written, so the second cycle does
// not announce again.
TEST_F(FeedZyklusTest, BenachrichtigungsfehlerSchreibtDieDateiTrotzdem) {
    benachrichtiger_.fehler = "org.freedesktop.DBus.Error.ServiceUnknown";
    zyklus();
    zyklus();
    EXPECT_EQ(fehler_.str(), "Benachrichtigung fehlgeschlagen: org.freedesktop.DBus.Error.ServiceUnknown\n");
    EXPECT_EQ(benachrichtiger_.notizen.size(), 1u);
    EXPECT_EQ(lesen(pfad_), kStatusDaily);
}

// With no status path, or when a plain file stands where its folder should be, every full fetch
// announces again and nothing is reported.
TEST_F(FeedZyklusTest, NichtSchreibbarerStatusKuendigtBeiJedemVollenAbrufAn) {
    // No configuration folder at all, then a status path whose folder is a plain file.
    pfad_da_ = false;
    zyklus();
    zyklus();
    EXPECT_EQ(benachrichtiger_.notizen.size(), 2u);
    pfad_da_ = true;
    fs::create_directories(ordner_);
    std::ofstream(ordner_ / "org.quorvalent.app") << "kein Ordner";
    zyklus();
    zyklus();
    EXPECT_EQ(benachrichtiger_.notizen.size(), 4u);
    EXPECT_EQ(fehler_.str(), "");
    // A 304 is no full fetch: nothing is announced and the status is not even looked at.
    feed(kFeedDaily, {"ETag: \"v\""}, true);
    // No ETag is stored yet, so this cycle gets a full 200 with ETag v and makes the fifth
    // announcement. The next two cycles send If-None-Match and get 304.
    zyklus();
    const int abfragen = pfad_abfragen_;
    zyklus();
    zyklus();
    EXPECT_EQ(benachrichtiger_.notizen.size(), 5u);
    EXPECT_EQ(pfad_abfragen_, abfragen);
}

// With no newest entry (an empty feed, an explicit null, or the key in another case), nothing is
// announced and no status file appears.
TEST_F(FeedZyklusTest, OhneEintragBleibtDerStatusUnberuehrt) {
    for (const char* text : {"{}", "{\"neuestes\":null,\"eintraege\":[{\"edition\":\"daily\",\"datei\":\"x\"}]}",
                             "{\"Neuestes\":{\"edition\":\"daily\",\"datei\":\"x\"}}"}) {
        feed(text);
        zyklus();
    }
    EXPECT_TRUE(benachrichtiger_.notizen.empty());
    EXPECT_EQ(pfad_abfragen_, 0);
    EXPECT_FALSE(fs::exists(pfad_));
    EXPECT_EQ(fehler_.str(), "");
}

// Each refused text gives one line with the client's decoding message. No answer carries an ETag,
// so every cycle fetches in full.
TEST_F(FeedZyklusTest, AbgelehnteDokumenteGebenDieDekodierzeile) {
    // The whole body is read: what follows a NUL byte counts, and the byte itself is no JSON.
    const std::string faelle[] = {"{\"neuestes\":{\"edition\":\"daily\"}}",
                                  "{\"neuestes\":{\"edition\":1,\"datei\":\"x\"}}",
                                  "{\"neuestes\":null,\"neuestes\":null}",
                                  "[]",
                                  "\xEF\xBB\xBF{}",
                                  "",
                                  kFeedDaily + std::string(1, '\0') + " garbage {{{{"};
    for (const auto& text : faelle) {
        feed(text);
        zyklus();
    }
    std::string erwartet;
    for (std::size_t i = 0; i < std::size(faelle); ++i) erwartet += "Feed-Abruf: error decoding response body\n";
    EXPECT_EQ(fehler_.str(), erwartet);
    EXPECT_TRUE(benachrichtiger_.notizen.empty());
    EXPECT_EQ(pfad_abfragen_, 0);
}

// The first cycle gets the broken body with ETag kaputt and reports it. The ETag is kept despite
// the error, so later cycles get 304 and stay silent.
TEST_F(FeedZyklusTest, FehlerhafteFassungWirdEinmalGemeldetSolangeSieUnveraendertBleibt) {
    feed("{\"neuestes\":", {"ETag: \"kaputt\""}, true);
    zyklus();
    zyklus();
    zyklus();
    EXPECT_EQ(fehler_.str(), "Feed-Abruf: error decoding response body\n");
}

// Replaces the fixture's server with one that always answers 503, and takes the URL from the new
// server.
TEST_F(FeedZyklusTest, ServerfehlerGebenIhreZeile) {
    server_ = std::make_unique<SkriptServer>([](int, const std::string&, int s) {
        testnetz::alles_senden(s, testnetz::antwort(503, "Service Unavailable", {}, ""));
    });
    zustand_.url = server_->url("/daten/feed.json");
    zyklus();
    EXPECT_EQ(fehler_.str(), "Feed-Abruf: HTTP 503 Service Unavailable\n");
}

// ---- The watcher's loop and its wait ------------------------------------------------------

TEST(FeedUeberwachen, WartezeitIstBegrenztUndFolgtJedemZyklus) {
    // feed_wartezeit clamps the poll interval to 30..3600 seconds, and UINT64_MAX also lands on
    // 3600. The wait callback logs the requested seconds with the fetch count so far, returns true
    // once and then false. So each run must be fetch, wait, fetch, wait, stop.
    std::atomic<int> abrufe{0};
    SkriptServer server([&](int, const std::string&, int s) {
        ++abrufe;
        testnetz::alles_senden(s, testnetz::antwort(200, "OK", {}, "{}"));
    });
    const std::pair<std::uint64_t, std::int64_t> faelle[] = {{0, 30},      {29, 30},     {30, 30},          {31, 31},
                                                             {3600, 3600}, {3601, 3600}, {UINT64_MAX, 3600}};
    for (const auto& [poll, sekunden] : faelle) {
        FakeBenachrichtiger b;
        std::ostringstream fehler;
        std::vector<std::pair<std::int64_t, int>> warten;  // requested seconds, fetches so far
        abrufe = 0;
        qv::FeedUmgebung u{b, [] { return std::optional<fs::path>(); },
                           [&](std::chrono::seconds s) {
                               warten.emplace_back(s.count(), abrufe.load());
                               return warten.size() < 2;
                           },
                           fehler};
        qv::feed_ueberwachen("http://127.0.0.1:" + std::to_string(server.port()), poll, u);
        const std::vector<std::pair<std::int64_t, int>> erwartet = {{sekunden, 1}, {sekunden, 2}};
        EXPECT_EQ(warten, erwartet) << poll;
        EXPECT_EQ(abrufe, 2);
        EXPECT_EQ(fehler.str(), "");
    }
    EXPECT_EQ(qv::feed_wartezeit(UINT64_MAX), 3600u);
}

}  // namespace
