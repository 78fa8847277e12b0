/*
 * Parses strict semantic-version text and ranks two versions. semver_lesen checks and drops build
 * metadata after the first "+". It then cuts the pre-release at the first "-" of what remains and
 * requires exactly three numeric core parts. semver_vergleichen compares the core numbers as a
 * tuple before walking the pre-release identifiers.
 */
#include "core/semver.hpp"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace qv {
namespace {

bool nur_ziffern(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool bezeichner_zeichen(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

std::optional<std::uint64_t> zahl(std::string_view s) {
    // "0" passes but "01" does not; from_chars reports values above 2^64-1 as out of range, so
    // those are refused too.
    if (!nur_ziffern(s) || (s.size() > 1 && s.front() == '0')) return std::nullopt;
    std::uint64_t wert = 0;
    const auto [ende, fehler] = std::from_chars(s.data(), s.data() + s.size(), wert);
    if (fehler != std::errc{} || ende != s.data() + s.size()) return std::nullopt;
    return wert;
}

// Empty parts are kept, so "1..2" gives "1", "", "2" and the empty one later fails its check.
std::vector<std::string_view> teilen(std::string_view s, char trenner) {
    std::vector<std::string_view> teile;
    for (;;) {
        const auto pos = s.find(trenner);
        teile.push_back(s.substr(0, pos));
        if (pos == std::string_view::npos) return teile;
        s.remove_prefix(pos + 1);
    }
}

}  // namespace

std::optional<SemVer> semver_lesen(std::string_view text) {
    // Build metadata is removed first so that a "-" inside it, as in "1.0.0+a-b", is not taken for
    // a pre-release.
    if (const auto plus = text.find('+'); plus != std::string_view::npos) {
        for (const auto b : teilen(text.substr(plus + 1), '.'))
            if (!bezeichner_zeichen(b)) return std::nullopt;
        text = text.substr(0, plus);
    }
    std::string_view vorab;
    bool hat_vorab = false;
    // Only the first "-" separates, so "1.0.0-rc-1" keeps "rc-1" as one identifier.
    if (const auto minus = text.find('-'); minus != std::string_view::npos) {
        vorab = text.substr(minus + 1);
        hat_vorab = true;
        text = text.substr(0, minus);
    }
    const auto kern = teilen(text, '.');
    if (kern.size() != 3) return std::nullopt;
    SemVer v;
    const auto ma = zahl(kern[0]), mi = zahl(kern[1]), pa = zahl(kern[2]);
    if (!ma || !mi || !pa) return std::nullopt;
    v.major = *ma;
    v.minor = *mi;
    v.patch = *pa;
    if (hat_vorab) {
        for (const auto b : teilen(vorab, '.')) {
            if (!bezeichner_zeichen(b)) return std::nullopt;
            if (nur_ziffern(b) && !zahl(b)) return std::nullopt;  // numeric with a leading zero
            v.vorab.emplace_back(b);
        }
    }
    return v;
}

std::strong_ordering semver_vergleichen(const SemVer& a, const SemVer& b) {
    if (const auto c = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch); c != 0) return c;
    // A release ranks above its pre-releases: 1.0.0 > 1.0.0-rc.1.
    if (a.vorab.empty() != b.vorab.empty())
        return a.vorab.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    const auto n = std::min(a.vorab.size(), b.vorab.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto& x = a.vorab[i];
        const auto& y = b.vorab[i];
        const bool xz = nur_ziffern(x), yz = nur_ziffern(y);
        if (xz && yz) {
            // Compared as numbers without parsing: no leading zeros, so longer means larger.
            if (const auto c = x.size() <=> y.size(); c != 0) return c;
            if (const auto c = x.compare(y) <=> 0; c != 0) return c;
        } else if (xz != yz) {
            // Numeric identifiers rank below alphanumeric ones: "1" < "alpha".
            return xz ? std::strong_ordering::less : std::strong_ordering::greater;
        } else if (const auto c = x.compare(y) <=> 0; c != 0) {
            return c;
        }
    }
    // With an equal prefix the longer list wins: 1.0.0-alpha < 1.0.0-alpha.1.
    return a.vorab.size() <=> b.vorab.size();
}

}  // namespace qv
