/*
 * Defines the strict JSON shapes of the feed document and the status file, builds their readers
 * and the status writer, and picks the notification text for a feed entry. Each reader binds a
 * strikt::Satz of fields to a local struct and passes it, with the text, to strikt::lesen. The
 * filled struct is returned only when that call succeeds; otherwise the reader's error text is
 * passed on.
 */
#include "core/feed.hpp"

namespace qv {
namespace {

strikt::Satz eintrag_satz(FeedEintrag& e) {
    strikt::Satz satz{"struct FeedEintrag",
                      {strikt::feld("edition", e.edition, true), strikt::feld("datei", e.datei, true),
                       strikt::feld("schlagzeile", e.schlagzeile), strikt::feld("datum_text", e.datum_text)}};
    // In array form, the entry must list exactly its four fields, in the order given above.
    satz.array_regel = strikt::ArrayRegel::genau;
    return satz;
}

// Unlike the settings, feed and status records must name every field in their array form and
// may nest only so deep.
strikt::Satz satz_fuer_feed_und_status(std::string name, std::vector<strikt::Feld> felder) {
    strikt::Satz satz{std::move(name), std::move(felder)};
    satz.array_regel = strikt::ArrayRegel::genau;
    satz.max_tiefe = kFeedMaxTiefe;
    return satz;
}

}  // namespace

strikt::Feld feed_eintrag_lesen(std::optional<FeedEintrag>& ziel) {
    return strikt::unter(
        "neuestes", [&ziel] { return eintrag_satz(ziel.emplace()); }, [&ziel] { ziel.reset(); });
}

Ergebnis<Feed> feed_lesen(std::string_view text) {
    Feed feed;
    const auto satz = satz_fuer_feed_und_status("struct Feed", {feed_eintrag_lesen(feed.neuestes)});
    if (Status s = strikt::lesen(text, satz); !s) return Fehler{s.fehler()};
    return feed;
}

Ergebnis<AppStatus> app_status_lesen(std::string_view text) {
    AppStatus status;
    const auto satz =
        satz_fuer_feed_und_status("struct AppStatus", {strikt::feld("letzte_datei", status.letzte_datei)});
    if (Status s = strikt::lesen(text, satz); !s) return Fehler{s.fehler()};
    return status;
}

std::string app_status_text(std::string_view letzte_datei) {
    // The value is written as a JSON string by als_json_text inside a two-space indented object
    // with the single key letzte_datei, which app_status_lesen reads back.
    return "{\n  \"letzte_datei\": " + strikt::als_json_text(letzte_datei) + "\n}";
}

std::string_view ankuendigung_titel(std::string_view edition) {
    if (edition == "daily") return "Neues Daily Briefing";
    if (edition == "weekly") return "Neues Weekly";
    if (edition == "hotstocks") return "Neue Hot Stocks";
    return "Neues Briefing";
}

std::string ankuendigung_text(const FeedEintrag& eintrag) {
    // The headline comes first, then the date text, then a fixed fallback; a headline that is
    // present but empty is still used.
    if (eintrag.schlagzeile) return *eintrag.schlagzeile;
    if (eintrag.datum_text) return *eintrag.datum_text;
    return "Jetzt in der App lesen.";
}

}  // namespace qv
