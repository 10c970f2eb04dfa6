/*
 * Answers what the game asks about its device from the operating system: a lasting random
 * identifier, the locale, the machine and system names, and network reachability. Only the
 * identifier uses the disk and the preference store; the other public answers are static and cache
 * nothing. The language and region getters all go through Locale(), so they share its fallback to
 * English. Two function-local statics hold process-wide state, a forced reachability answer and
 * the identifiers that could not be written; neither has a lock, so callers must not change one
 * while another thread uses it.
 */
#include "platform/device_info.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#endif
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include <fmt/format.h>

#include "core/log.h"
#include "platform/file_io.h"
#include "platform/preference_store.h"
#include "platform/region_names.h"

namespace platform {
namespace {

std::optional<NetworkReachability>& ReachabilitySlot() {
    static std::optional<NetworkReachability> forced;
    return forced;
}

#ifndef __EMSCRIPTEN__
// A file that cannot be opened gives an empty string, so a system without an IPv6 route table
// simply reads as having no IPv6 routes. The text is read to its end because files under /proc
// report no useful size.
std::string ReadWhole(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> UpInterfaces() {
    std::vector<std::string> names;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return names;
    for (ifaddrs* at = list; at; at = at->ifa_next) {
        const unsigned flags = at->ifa_flags;
        // IFF_UP says the interface is switched on, IFF_RUNNING that it is operational; an
        // unplugged cable can leave the first set without the second, so both are required.
        if (!at->ifa_name || (flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING))
            continue;
        // getifaddrs gives one entry per address, so an interface with both IPv4 and IPv6 turns up
        // more than once. The name is copied because freeifaddrs releases the list it points into.
        if (std::find(names.begin(), names.end(), at->ifa_name) == names.end())
            names.emplace_back(at->ifa_name);
    }
    freeifaddrs(list);
    return names;
}
#endif

// Bits of the flags column in both route tables. A route counts when the first is set and the
// second clear: 0003 passes, 0201 does not.
constexpr unsigned long kRouteUp = 0x1;
constexpr unsigned long kRouteReject = 0x200;

// The empty check is needed because all_of is true for an empty range. The cast matters too:
// isalpha is undefined for negative char values.
bool IsAlpha(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) != 0;
    });
}

std::string Cased(std::string_view text, bool upper) {
    std::string out(text);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        c = static_cast<char>(upper ? std::toupper(u) : std::tolower(u));
    }
    return out;
}

std::string NewDeviceId() {
    std::array<unsigned char, 16> bytes{};
    // The kernel's random source (in the browser, crypto.getRandomValues).
    const bool secure = getentropy(bytes.data(), bytes.size()) == 0;
    if (!secure) {
        // Uniqueness matters here, secrecy does not.
        core::Log::Write(core::LogLevel::Warning,
                         "Secure random source failed; using std::random_device");
        std::random_device device;
        for (auto& byte : bytes) {
            byte = static_cast<unsigned char>(device());
        }
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char byte : bytes) {
        // High half first, so the byte 0xa7 becomes "a7" and 16 bytes give the 32 digits
        // IsDeviceId expects.
        id.push_back(kHex[byte >> 4]);
        id.push_back(kHex[byte & 0x0f]);
    }
    return id;
}

bool IsDeviceId(std::string_view id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Identifiers that could not be written, so a run keeps the one it made.
std::map<std::filesystem::path, std::string>& UnsavedIds() {
    static std::map<std::filesystem::path, std::string> ids;
    return ids;
}

}  // namespace

// "sr_RS@latin" is cut at '@' to "sr_RS", then split at '_' into "sr" and "RS". The C and POSIX
// names are tested first because "C" would otherwise pass as a one-letter language.
LocaleParts ParseLocaleName(std::string_view name) {
    if (name == "C" || name.starts_with("C.") || name == "POSIX") {
        return {};
    }
    name = name.substr(0, name.find_first_of(".@"));
    const size_t split = name.find_first_of("_-");
    const std::string_view language = name.substr(0, split);
    const std::string_view region =
        split == std::string_view::npos ? std::string_view{} : name.substr(split + 1);
    LocaleParts parts;
    if (IsAlpha(language) && language.size() <= 3) {
        parts.language = Cased(language, false);
        // A region that is not exactly two letters is dropped and the language kept: "es_419"
        // gives "es" with no region.
        if (IsAlpha(region) && region.size() == 2) {
            parts.region = Cased(region, true);
        }
    }
    return parts;
}

DeviceInfo::DeviceInfo(PreferenceStore& store) : store_(store) {}

std::filesystem::path DeviceInfo::IdentityFile() const {
    return store_.File().parent_path() / kIdentityFileName;
}

// Sources are tried in order: an identifier this run could not write, the identity file, the
// preference store, then a new random one. The last two are written to the file before returning,
// so the next call finds them there.
std::string DeviceInfo::DeviceUniqueIdentifier() const {
    const std::filesystem::path file = IdentityFile();
    if (const auto unsaved = UnsavedIds().find(file); unsaved != UnsavedIds().end()) {
        return unsaved->second;
    }
    RemoveStaleTempFiles(file);
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        // A file that exists but cannot be read becomes an empty string, fails IsDeviceId and is
        // handled like a damaged one.
        std::string text = ReadFileBytes(file).value_or("");
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        if (IsDeviceId(text)) {
            return text;
        }
        const std::filesystem::path aside = SetAside(file);
        core::Log::Write(core::LogLevel::Error,
                         fmt::format("Device identity file {} is damaged; {}", file.string(),
                                     aside.empty() ? std::string("could not move it aside")
                                                   : "kept as " + aside.string()));
    }
    // Players of earlier versions keep their account: their identifier moves to the file.
    std::string id = store_.GetString(kDeviceIdKey);
    if (!IsDeviceId(id)) {
        id = NewDeviceId();
    }
    std::string error;
    if (!AtomicWriteFile(file, id + "\n", &error)) {
        core::Log::Write(
            core::LogLevel::Error,
            fmt::format("Cannot keep the device identity: {}; it holds for this run only", error));
        // Keyed by path, so stores in different folders keep separate identifiers. Once an entry
        // is here, later calls return it without trying the write again.
        UnsavedIds()[file] = id;
    }
    return id;
}

LocaleParts DeviceInfo::Locale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || value[0] == '\0') {
            continue;
        }
        // The first variable set decides, as it does for the C library.
        LocaleParts parts = ParseLocaleName(value);
        if (parts.language.empty()) {
            // Stops rather than trying the next variable: LC_ALL=C with LANG=de_DE.UTF-8 gives
            // English, not German.
            break;
        }
        return parts;
    }
    return {"en", ""};
}

std::string DeviceInfo::LanguageTwoLetter() {
    return Locale().language;
}

SystemLanguage DeviceInfo::Language() {
    const LocaleParts parts = Locale();
    return SystemLanguageFromCode(parts.language, parts.region);
}

std::string DeviceInfo::RegionCode() {
    return Locale().region;
}

std::string DeviceInfo::RegionEnglishName() {
    // The platform:: prefix is needed: the bare name would find this member function instead of
    // the free one.
    return std::string(platform::RegionEnglishName(Locale().region));
}

std::string DeviceInfo::DeviceModel() {
    utsname info{};
    return ::uname(&info) == 0 ? std::string(info.machine) : std::string("Unknown");
}

std::string DeviceInfo::OperatingSystem() {
    utsname info{};
    if (::uname(&info) != 0) {
        return "Unknown";
    }
    return std::string(info.sysname) + " " + info.release;
}

#ifdef __EMSCRIPTEN__
std::string_view DeviceInfo::PlatformName() {
    return "Web";
}

NetworkReachability DeviceInfo::Reachability() {
    if (ReachabilitySlot())
        return *ReachabilitySlot();
    // The browser knows whether it is offline; it says online on any network at all.
    const bool online = EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
    return online ? NetworkReachability::ReachableViaLocalAreaNetwork
                  : NetworkReachability::NotReachable;
}
#else
std::string_view DeviceInfo::PlatformName() {
    return "Linux";
}

NetworkReachability DeviceInfo::Reachability() {
    if (ReachabilitySlot())
        return *ReachabilitySlot();
    return ReachabilityFrom(ReadWhole("/proc/net/route"), ReadWhole("/proc/net/ipv6_route"),
                            UpInterfaces());
}
#endif

void DeviceInfo::SetReachability(std::optional<NetworkReachability> reachability) {
    ReachabilitySlot() = reachability;
}

// Looks for one usable route on an interface in `upInterfaces`, IPv4 first, and stops at the first
// match. The answer is only ever local network or not reachable, never the carrier network.
NetworkReachability DeviceInfo::ReachabilityFrom(std::string_view ipv4Routes,
                                                 std::string_view ipv6Routes,
                                                 const std::vector<std::string>& upInterfaces) {
    auto isUp = [&](const std::string& name) {
        return std::find(upInterfaces.begin(), upInterfaces.end(), name) != upInterfaces.end();
    };
    auto usable = [](const std::string& flagsHex) {
        // The column is hexadecimal without a prefix. Text that does not parse gives 0, which
        // lacks the up bit, so the route is not used.
        unsigned long flags = std::strtoul(flagsHex.c_str(), nullptr, 16);
        return (flags & kRouteUp) && !(flags & kRouteReject);
    };
    // Iface Destination Gateway Flags ..., after a header line.
    std::istringstream v4{std::string(ipv4Routes)};
    std::string line;
    std::getline(v4, line);
    while (std::getline(v4, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags;
        if (fields >> iface >> destination >> gateway >> flags && isUp(iface) && usable(flags))
            return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    // Destination, its prefix length, source, its prefix, next hop, metric, use, refs,
    // flags, interface; no header.
    std::istringstream v6{std::string(ipv6Routes)};
    while (std::getline(v6, line)) {
        std::istringstream fields(line);
        std::string col[10];
        int n = 0;
        while (n < 10 && fields >> col[n])
            ++n;
        // A line with fewer than ten columns is skipped before its flags (ninth) and interface
        // (tenth) are looked at.
        if (n < 10 || !isUp(col[9]) || !usable(col[8]))
            continue;
        const std::string& destination = col[0];
        // Addresses here are 32 hex digits without colons. Link-local is fe80::/10, whose ten
        // fixed bits leave two free in the third digit, hence 8, 9, a or b.
        const bool linkLocal = destination.rfind("fe8", 0) == 0 ||
                               destination.rfind("fe9", 0) == 0 ||
                               destination.rfind("fea", 0) == 0 || destination.rfind("feb", 0) == 0;
        const bool multicast = destination.rfind("ff", 0) == 0;
        if (!linkLocal && !multicast)
            return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return NetworkReachability::NotReachable;
}

}  // namespace platform
