/*
 * Verifies minisign signatures with libsodium. A public key arrives as Base64 of the whole key
 * file, is split into lines, and its key line is decoded into key id and Ed25519 key.
 * minisign_pruefen decodes the signature line and the global-signature line, checks the algorithm
 * tag and the key id, and verifies the BLAKE2b-512 hash of the data. It then verifies the global
 * signature over signature and trusted comment, and finally looks for the version token. Every
 * libsodium call is preceded by sodium_bereit, so initialization happens once, on first use.
 */
#include "core/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace qv {
namespace {

constexpr std::string_view kUnvertraut = "untrusted comment: ";
constexpr std::string_view kVertraut = "trusted comment: ";

bool sodium_bereit() {
    // sodium_init returns 0 on first success and 1 when already initialized, so both count as
    // ready; the static caches a failure as well.
    static const bool bereit = sodium_init() >= 0;
    return bereit;
}

// Lines as minisign reads them: split at "\n", a trailing "\r" dropped.
std::vector<std::string_view> zeilen(std::string_view text) {
    std::vector<std::string_view> z;
    while (!text.empty()) {
        const auto pos = text.find('\n');
        auto zeile = text.substr(0, pos);
        // A text ending in "\n" yields no empty last line, since the loop stops on empty input:
        // "a\n\nb\n" gives "a", "", "b".
        if (!zeile.empty() && zeile.back() == '\r') zeile.remove_suffix(1);
        z.push_back(zeile);
        if (pos == std::string_view::npos) break;
        text.remove_prefix(pos + 1);
    }
    return z;
}

Fehler signaturfehler(std::string_view was) { return Fehler{"Signaturprüfung: " + std::string(was)}; }

}  // namespace

Ergebnis<std::string> base64_entschluesseln(std::string_view text) {
    if (!sodium_bereit()) return Fehler{"libsodium nicht verfügbar"};
    // Four Base64 characters give at most three bytes; the extra three cover a final group without
    // padding, e.g. 8 characters get room for 9 bytes.
    std::string bin(text.size() / 4 * 3 + 3, '\0');
    std::size_t laenge = 0;
    const char* ende = nullptr;
    // With no characters to ignore, decoding stops at any stray byte such as a space; checking
    // `ende` turns such trailing text into a failure instead of a silent cut.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bin.data()), bin.size(), text.data(), text.size(), nullptr,
                          &laenge, &ende, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        ende != text.data() + text.size())
        return Fehler{"kein gültiges Base64"};
    bin.resize(laenge);
    return bin;
}

Ergebnis<MinisignSchluessel> minisign_schluessel_lesen(std::string_view base64_datei) {
    const Fehler unlesbar{"Öffentlicher Schlüssel nicht lesbar"};
    const auto datei = base64_entschluesseln(base64_datei);
    if (!datei) return unlesbar;
    const auto z = zeilen(datei.wert());
    if (z.size() < 2 || !z[0].starts_with(kUnvertraut)) return unlesbar;
    const auto roh = base64_entschluesseln(z[1]);
    // 42 bytes: the two-byte algorithm tag, the 8-byte key id, the 32-byte public key.
    if (!roh || roh.wert().size() != 2 + 8 + 32 || !roh.wert().starts_with("Ed")) return unlesbar;
    MinisignSchluessel s;
    std::memcpy(s.id.data(), roh.wert().data() + 2, 8);
    std::memcpy(s.oeffentlich.data(), roh.wert().data() + 10, 32);
    return s;
}

Status minisign_pruefen(const MinisignSchluessel& schluessel, std::string_view signaturdatei, std::string_view daten,
                        std::string_view version) {
    if (!sodium_bereit()) return Fehler{"libsodium nicht verfügbar"};
    const auto z = zeilen(signaturdatei);
    if (z.size() < 4 || !z[0].starts_with(kUnvertraut) || !z[2].starts_with(kVertraut))
        return signaturfehler("Signaturdatei nicht lesbar");
    const auto roh = base64_entschluesseln(z[1]);
    const auto global = base64_entschluesseln(z[3]);
    // crypto_sign_BYTES is 64, so the signature line must decode to 74 bytes and the global line
    // to 64.
    if (!roh || roh.wert().size() != 2 + 8 + crypto_sign_BYTES || !global || global.wert().size() != crypto_sign_BYTES)
        return signaturfehler("Signaturdatei nicht lesbar");
    const std::string_view sig = roh.wert();
    // "Ed" signs the raw data, which minisign itself deprecates; only the prehashed form is taken.
    if (sig.substr(0, 2) != "ED") return signaturfehler("nur vorab gehashte Signaturen (ED) werden angenommen");
    if (std::memcmp(sig.data() + 2, schluessel.id.data(), 8) != 0)
        return signaturfehler("Signatur stammt von einem anderen Schlüssel");

    const auto* signatur = reinterpret_cast<const unsigned char*>(sig.data() + 10);
    // crypto_generichash_BYTES_MAX is 64, which makes this the 512-bit BLAKE2b hash that the "ED"
    // form signs.
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(daten.data()), daten.size(), nullptr,
                       0);
    if (crypto_sign_verify_detached(signatur, hash, sizeof hash, schluessel.oeffentlich.data()) != 0)
        return signaturfehler("Signatur passt nicht zum Paket");

    const std::string_view kommentar = z[2].substr(kVertraut.size());
    // The global signature covers the 64 raw signature bytes followed by the comment text after
    // its prefix, so the comment cannot be swapped onto another signature.
    std::string global_nachricht(sig.substr(10));
    global_nachricht.append(kommentar);
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global.wert().data()),
                                    reinterpret_cast<const unsigned char*>(global_nachricht.data()),
                                    global_nachricht.size(), schluessel.oeffentlich.data()) != 0)
        return signaturfehler("vertrauenswürdiger Kommentar nicht signiert");

    const std::string token = "version:" + std::string(version);
    bool gefunden = false;
    std::size_t start = 0;
    // Words are cut at spaces and tabs and compared whole: in "file:x version:1.2.3" the second
    // word matches version "1.2.3", while "version:1.2.30" would not.
    while (start <= kommentar.size() && !gefunden) {
        const auto ende = kommentar.find_first_of(" \t", start);
        gefunden =
            kommentar.substr(start, ende == std::string_view::npos ? std::string_view::npos : ende - start) == token;
        if (ende == std::string_view::npos) break;
        start = ende + 1;
    }
    if (!gefunden) return signaturfehler("Signatur gilt nicht für Version " + std::string(version));
    return Status::erfolg();
}

}  // namespace qv
