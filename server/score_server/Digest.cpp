/*
 * Computes digests and random tokens with OpenSSL and returns them as lower-case hex, two
 * characters per byte. An OpenSSL failure comes back as an empty string, which callers must check
 * for.
 */
#include "score_server/Digest.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>

namespace score_server {
namespace {

std::string toHex(const unsigned char* data, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // The high half comes first, so 0xA7 becomes "a7".
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 0x0f]);
    }
    return out;
}

std::string digestHex(std::string_view bytes, const EVP_MD* md) {
    // The buffer has room for OpenSSL's largest digest; size then says how much was used, 16 bytes
    // for MD5.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, md, nullptr) != 1) {
        return {};
    }
    return toHex(digest.data(), size);
}

}  // namespace

std::string md5Hex(std::string_view bytes) {
    return digestHex(bytes, EVP_md5());
}

std::string sha256Hex(std::string_view bytes) {
    return digestHex(bytes, EVP_sha256());
}

std::string randomToken() {
    std::array<unsigned char, 32> raw{};
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) {
        return {};
    }
    return toHex(raw.data(), raw.size());
}

}  // namespace score_server
