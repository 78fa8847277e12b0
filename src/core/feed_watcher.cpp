/*
 * Polls the feed over HTTP and announces its newest entry as a desktop notification whenever its
 * `datei` differs from the one last recorded. feed_ueberwachen creates one client and runs cycles.
 * Each cycle sends a conditional GET with the stored ETag, parses a 2xx body strictly, and
 * compares the newest entry's `datei` with the status file. When they differ, it shows the
 * notification and rewrites the status file. The ETag lives in FeedZustand between cycles, while
 * the status file is re-read every cycle.
 */
#include "core/feed_watcher.hpp"

#include <algorithm>

#include "core/atomar.hpp"
#include "core/datei.hpp"

namespace qv {
namespace {

constexpr std::string_view kDekodierfehler = "error decoding response body";

bool etag_zulaessig(std::string_view wert) {
    return std::all_of(wert.begin(), wert.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        // Only printable ASCII and tab are accepted; an ETag containing any other byte is dropped
        // instead of being sent back in a request header.
        return (b >= 0x20 && b <= 0x7E) || b == '\t';
    });
}

std::string status_text(long status) {
    const auto grund = grundtext(status);
    return "HTTP " + std::to_string(status) + " " + (grund ? std::string(*grund) : "<unknown status code>");
}

// The last announced `datei`, or nothing for any reason at all.
std::optional<std::string> letzte_datei(const FeedUmgebung& umgebung) {
    const auto pfad = umgebung.status_pfad();
    if (!pfad) return std::nullopt;
    temp_reste_entfernen(*pfad);
    std::string text;
    // A status file that is missing, not UTF-8 or rejected by the strict reader counts as no
    // record, so the newest entry is announced again.
    if (datei_lesen(*pfad, text) != Lesestand::gelesen || !strikt::ist_utf8(text)) return std::nullopt;
    auto status = app_status_lesen(text);
    if (!status) return std::nullopt;
    return std::move(status).wert().letzte_datei;
}

// A failed write is not reported: the entry is simply announced again at the next full fetch.
void letzte_datei_schreiben(const FeedUmgebung& umgebung, const std::string& datei) {
    const auto pfad = umgebung.status_pfad();
    if (!pfad) return;
    std::error_code ignoriert;
    std::filesystem::create_directories(pfad->parent_path(), ignoriert);
    (void)atomar_schreiben(*pfad, app_status_text(datei));
}

void ankuendigen(const FeedEintrag& eintrag, FeedUmgebung& umgebung) {
    const Status s =
        umgebung.benachrichtiger.zeigen(std::string(ankuendigung_titel(eintrag.edition)), ankuendigung_text(eintrag));
    if (!s) umgebung.fehler << ("Benachrichtigung fehlgeschlagen: " + s.fehler() + '\n') << std::flush;
    // The status is written even when the notification failed, so a failing notifier does not show
    // the same entry again each cycle.
    letzte_datei_schreiben(umgebung, eintrag.datei);
}

}  // namespace

FeedAbruf feed_abrufen(HttpKlient& klient, const std::string& url, std::optional<std::string>& etag) {
    std::vector<std::string> kopf = {"Cache-Control: no-cache"};
    // libcurl drops a header whose value is empty unless it is written "Name;".
    if (etag) kopf.push_back(etag->empty() ? "If-None-Match;" : "If-None-Match: " + *etag);

    auto antwort = klient.get_mit_kopf(url, kopf);
    if (!antwort) return Fehler{antwort.fehler()};
    const HttpAntwort& a = antwort.wert();
    // A 304 leaves `etag` as it was, so the next request carries the same validator.
    if (a.status == 304) return NichtGeaendert{};
    if (a.status < 200 || a.status > 299) return Fehler{status_text(a.status)};

    const auto neu = erste_kopfzeile(a, "etag");
    // The ETag is replaced on every 2xx answer, even when the body then fails to decode; a missing
    // or rejected ETag clears it, so the next request is unconditional.
    etag = neu && etag_zulaessig(*neu) ? neu : std::nullopt;
    if (a.rumpf_fehler) return Fehler{std::string(kDekodierfehler)};
    auto feed = feed_lesen(a.rumpf);
    if (!feed) return Fehler{std::string(kDekodierfehler)};
    return std::move(feed).wert();
}

// For example, 10 becomes 30, 7200 becomes 3600, and 600 stays 600.
std::uint64_t feed_wartezeit(std::uint64_t poll_sekunden) { return std::clamp<std::uint64_t>(poll_sekunden, 30, 3600); }

void feed_zyklus(HttpKlient& klient, FeedZustand& zustand, FeedUmgebung& umgebung) {
    FeedAbruf abruf = feed_abrufen(klient, zustand.url, zustand.etag);
    if (const auto* f = std::get_if<Fehler>(&abruf)) {
        umgebung.fehler << ("Feed-Abruf: " + f->text + '\n') << std::flush;
        return;
    }
    const auto* feed = std::get_if<Feed>(&abruf);
    // A 304 or a feed whose newest entry is null ends the cycle without reading or writing the
    // status file.
    if (feed == nullptr || !feed->neuestes) return;
    const FeedEintrag& eintrag = *feed->neuestes;
    if (letzte_datei(umgebung) == eintrag.datei) return;
    ankuendigen(eintrag, umgebung);
}

HttpOptionen feed_klient_optionen() {
    HttpOptionen optionen;
    optionen.gesamt_timeout = std::chrono::seconds(10);
    optionen.max_umleitungen = 10;
    return optionen;
}

void feed_ueberwachen(const std::string& basis, std::uint64_t poll_sekunden, FeedUmgebung& umgebung,
                      const HttpOptionen& optionen) {
    auto klient = HttpKlient::erzeugen(optionen);
    if (!klient) {
        umgebung.fehler << ("HTTP-Klient nicht erzeugbar: " + klient.fehler() + '\n') << std::flush;
        return;
    }
    FeedZustand zustand{basis + "/daten/feed.json", std::nullopt};
    do {
        feed_zyklus(klient.wert(), zustand, umgebung);
    } while (umgebung.warten(std::chrono::seconds(feed_wartezeit(poll_sekunden))));
}

}  // namespace qv
