/*
 * Computes hashes, keyed hashes and random values with OpenSSL and returns them as hex text. The
 * plain hashes differ only in the algorithm they pass to DigestHex, and every successful result
 * goes through ToHex, so it has two characters per raw byte. A failure inside OpenSSL shows only
 * as an empty string, which callers have to check for.
 */
#include "server/core/digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <vector>

namespace server {
namespace {

std::string ToHex(const unsigned char* data, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // High half first: the byte 0x3f becomes "3" and then "f".
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 0x0f]);
    }
    return out;
}

std::string DigestHex(std::string_view bytes, const EVP_MD* md) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, md, nullptr) != 1) {
        return {};
    }
    // Only the first `size` bytes are the digest; the array has room for the longest one OpenSSL
    // supports.
    return ToHex(digest.data(), size);
}

}  // namespace

std::string Md5Hex(std::string_view bytes) {
    return DigestHex(bytes, EVP_md5());
}

std::string Sha256Hex(std::string_view bytes) {
    return DigestHex(bytes, EVP_sha256());
}

std::string Sha1Hex(std::string_view bytes) {
    return DigestHex(bytes, EVP_sha1());
}

std::string HmacSha256Hex(std::string_view key, std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int size = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), mac.data(),
             &size) == nullptr) {
        return {};
    }
    return ToHex(mac.data(), size);
}

std::string RandomHex(size_t byteCount) {
    std::vector<unsigned char> raw(byteCount);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) {
        return {};
    }
    return ToHex(raw.data(), raw.size());
}

}  // namespace server
