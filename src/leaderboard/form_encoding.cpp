/*
 * Builds query strings byte by byte, so a multi-byte UTF-8 character becomes several escapes: "é"
 * gives "%c3%a9".
 */
#include "leaderboard/form_encoding.h"

namespace Packs {
namespace {

constexpr std::string_view kReserved = "@&;:<>=?'/\\!#%+$,{}|^[]\"`";

}  // namespace

std::string FormEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, bytes above 0x7F would be negative and break both the range test
        // and the kHex index.
        const auto b = static_cast<unsigned char>(c);
        if (b == ' ') {
            out.push_back('+');
        } else if (b < 0x20 || b > 0x7E || kReserved.find(c) != std::string_view::npos) {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0x0F]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string BuildQuery(const std::vector<std::pair<std::string, std::string>>& parameters) {
    std::string query;
    for (const auto& [key, value] : parameters) {
        // After one pair the query holds at least "=", so this test still separates pairs when the
        // first key is empty.
        if (!query.empty())
            query.push_back('&');
        query += FormEncode(key);
        query.push_back('=');
        query += FormEncode(value);
    }
    return query;
}

}  // namespace Packs
