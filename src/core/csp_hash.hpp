#pragma once

#include <sodium.h>

#include <string>
#include <string_view>

namespace qv {

// The SHA-256 of a script in content-security-policy source form: 'sha256-' + Base64 + '.
// Shared by the build-time asset packer and the tests that check what it computed.
inline std::string csp_hash(std::string_view skript) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(skript.data()), skript.size());
    char b64[sodium_base64_ENCODED_LEN(sizeof digest, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
    return std::string("'sha256-") + b64 + "'";
}

}  // namespace qv
