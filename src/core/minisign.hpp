#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "system/ergebnis.hpp"

namespace qv {

// A minisign Ed25519 public key: the key id names it inside every signature it made.
struct MinisignSchluessel {
    std::array<std::uint8_t, 8> id{};
    std::array<std::uint8_t, 32> oeffentlich{};
};

// Reads the Base64 form of a minisign public-key file (comment line and key line).
Ergebnis<MinisignSchluessel> minisign_schluessel_lesen(std::string_view base64_datei);

// Checks a minisign signature file (as text) for `daten`: only the prehashed form (BLAKE2b-512),
// the key id of `schluessel`, the signature over the data, the global signature over the trusted
// comment, and a trusted comment that holds the token "version:<version>". The version token
// binds the signature to the offered version so that an older signed package cannot be
// re-offered under a newer number.
Status minisign_pruefen(const MinisignSchluessel& schluessel, std::string_view signaturdatei, std::string_view daten,
                        std::string_view version);

// Standard Base64 with padding, nothing else accepted.
Ergebnis<std::string> base64_entschluesseln(std::string_view text);

}  // namespace qv
