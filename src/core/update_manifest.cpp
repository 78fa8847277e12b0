/*
 * Turns an update manifest text into an UpdateManifest, or an error prefixed "Manifest fehlerhaft:
 * ". The text passes through strikt::nlohmann_eingabe, so an embedded NUL cannot end parsing
 * early. nlohmann then builds a tree, and text_lesen takes version, notes, pub_date and each
 * platform entry from it.
 */
#include "core/update_manifest.hpp"

#include <nlohmann/json.hpp>

#include "core/strikt_json.hpp"

namespace qv {
namespace {

Fehler manifestfehler(const std::string& was) { return Fehler{"Manifest fehlerhaft: " + was}; }

// A text field; a missing or null optional field stays empty.
bool text_lesen(const nlohmann::json& objekt, const char* schluessel, std::string& ziel, bool pflicht) {
    const auto it = objekt.find(schluessel);
    // An absent and a null field count alike: a required field fails, while an optional one
    // succeeds and leaves the target untouched.
    if (it == objekt.end() || it->is_null()) return !pflicht;
    if (!it->is_string()) return false;
    ziel = it->get<std::string>();
    return true;
}

}  // namespace

Ergebnis<UpdateManifest> update_manifest_lesen(std::string_view json) {
    nlohmann::json wurzel;
    std::string kopie;
    try {
        wurzel = nlohmann::json::parse(strikt::nlohmann_eingabe(json, kopie));
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte counts from 1, so the faulty byte is json[e.byte - 1]; the range check keeps that
        // index inside the text.
        std::string was = e.what();
        // The echo of what was read last ends with the fault: name a NUL that stood there as such.
        if (e.byte >= 1 && e.byte <= json.size() && json[e.byte - 1] == '\0')
            if (const auto p = was.rfind("<U+0001>"); p != std::string::npos) was.replace(p, 8, "<U+0000>");
        return manifestfehler(was);
    } catch (const nlohmann::json::exception& e) {
        // Any other nlohmann exception from parsing becomes a manifest error too, instead of
        // leaving the function.
        return manifestfehler(e.what());
    }
    if (!wurzel.is_object()) return manifestfehler("kein JSON-Objekt");
    UpdateManifest m;
    if (!text_lesen(wurzel, "version", m.version, true)) return manifestfehler("„version“ fehlt oder ist kein Text");
    if (!text_lesen(wurzel, "notes", m.notes, false)) return manifestfehler("„notes“ ist kein Text");
    if (!text_lesen(wurzel, "pub_date", m.pub_date, false)) return manifestfehler("„pub_date“ ist kein Text");
    const auto plattformen = wurzel.find("platforms");
    if (plattformen == wurzel.end() || !plattformen->is_object())
        return manifestfehler("„platforms“ fehlt oder ist kein Objekt");
    // The first entry that is not an object with text url and signature ends reading, and its key
    // is named in the message.
    for (const auto& [name, eintrag] : plattformen->items()) {
        UpdatePaket p;
        if (!eintrag.is_object() || !text_lesen(eintrag, "url", p.url, true) ||
            !text_lesen(eintrag, "signature", p.signatur, true))
            return manifestfehler("Eintrag „" + name + "“ braucht „url“ und „signature“ als Text");
        m.platforms.emplace(name, std::move(p));
    }
    return m;
}

}  // namespace qv
