/*
 * Holds a libsodium Ed25519 key pair with a random 8-byte key id. It writes the public key in the
 * Base64 form the app takes and produces detached signatures in minisign's text layout. Optional
 * arguments change the algorithm tag and the key id written into a signature, so tests can build
 * signatures that must be refused.
 */
#pragma once

// Builds minisign keys and signatures during a test, byte for byte as the minisign tool writes them.

#include <sodium.h>

#include <array>
#include <string>
#include <string_view>

namespace qv::test {

// Standard Base64 with padding. The length from sodium_base64_ENCODED_LEN leaves room for the NUL
// that sodium_bin2base64 writes.
inline std::string b64(std::string_view bin) {
    std::string out(sodium_base64_ENCODED_LEN(bin.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bin.data()), bin.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

struct Schluesselpaar {
    std::string id = std::string(8, '\0');
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> pk{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> sk{};

    static Schluesselpaar neu() {
        // sodium_init must succeed before any other libsodium call; on failure the whole test run
        // aborts.
        if (sodium_init() < 0) std::abort();
        Schluesselpaar p;
        crypto_sign_keypair(p.pk.data(), p.sk.data());
        randombytes_buf(p.id.data(), p.id.size());
        return p;
    }

    // The public-key file as the app carries it: Base64 of the two-line text.
    std::string pubkey_base64() const {
        const std::string zeile = b64("Ed" + id + std::string(reinterpret_cast<const char*>(pk.data()), pk.size()));
        return b64("untrusted comment: minisign public key test\n" + zeile + "\n");
    }

    std::string signieren(std::string_view daten, std::string_view kommentar, std::string_view verfahren = "ED",
                          std::string_view id_in_signatur = {}) const {
        std::string nachricht(daten);
        // With "ED" the signature covers the 64-byte BLAKE2b hash of the data (crypto_generichash
        // at BYTES_MAX). With any other tag, such as "Ed", it covers the raw data.
        if (verfahren == "ED") {
            unsigned char h[crypto_generichash_BYTES_MAX];
            crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(daten.data()), daten.size(), nullptr,
                               0);
            nachricht.assign(reinterpret_cast<const char*>(h), sizeof h);
        }
        std::string sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(nachricht.data()), nachricht.size(), sk.data());
        // The global signature covers the data signature followed by the trusted comment, so
        // changing either of them breaks it.
        const std::string global_nachricht = sig + std::string(kommentar);
        std::string global(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(global.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(global_nachricht.data()), global_nachricht.size(),
                             sk.data());
        // An empty `id_in_signatur` writes the pair's own id.
        const std::string schluessel_id = id_in_signatur.empty() ? id : std::string(id_in_signatur);
        return "untrusted comment: signature from minisign secret key\n" +
               b64(std::string(verfahren) + schluessel_id + sig) + "\ntrusted comment: " + std::string(kommentar) +
               "\n" + b64(global) + "\n";
    }
};

}  // namespace qv::test
