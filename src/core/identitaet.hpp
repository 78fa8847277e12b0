#pragma once

#include <string>
#include <string_view>

namespace qv::identitaet {

inline constexpr std::string_view kProduktName = "Quorvalent";
inline constexpr std::string_view kVersion = "0.6.0";
inline constexpr std::string_view kIdentifier = "org.quorvalent.app";
inline constexpr std::string_view kBeschreibung = "Quorvalent \u2014 Finanz- und Geopolitik-Briefing als Desktop-App";
inline constexpr std::string_view kAutoren = "Quorvalent";
inline constexpr std::string_view kPaketname = "app_quorvalent";
// The configured update endpoint; the update check replaces it with the base + "/app/latest.json".
inline constexpr std::string_view kUpdateEndpoint = "https://quorvalent.example/app/latest.json";

// The page's own origin: the custom scheme the shell registers and its one host. The engine sends it
// as `Origin` on the page's cross-origin requests, and the local content server lets exactly this
// origin read what it serves.
inline constexpr std::string_view kAppSchema = "qv";
inline constexpr std::string_view kAppHost = "app";
inline std::string app_ursprung() { return std::string(kAppSchema) + "://" + std::string(kAppHost); }

}  // namespace qv::identitaet
