#include "platform/device_info.h"

#include <openssl/rand.h>
#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <random>

#include "core/log.h"
#include "platform/preference_store.h"
#include "platform/region_names.h"

namespace platform {
namespace {

NetworkReachability& ReachabilitySlot() {
    static NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    return reachability;
}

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
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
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
        id.push_back(kHex[byte >> 4]);
        id.push_back(kHex[byte & 0x0f]);
    }
    return id;
}

}  // namespace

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
        if (IsAlpha(region) && region.size() == 2) {
            parts.region = Cased(region, true);
        }
    }
    return parts;
}

DeviceInfo::DeviceInfo(PreferenceStore& store) : store_(store) {}

std::string DeviceInfo::DeviceUniqueIdentifier() const {
    std::string id = store_.GetString(kDeviceIdKey);
    if (id.empty()) {
        id = NewDeviceId();
        store_.SetString(kDeviceIdKey, id);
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

std::string_view DeviceInfo::PlatformName() {
    return "Linux";
}

NetworkReachability DeviceInfo::Reachability() {
    return ReachabilitySlot();
}

void DeviceInfo::SetReachability(NetworkReachability reachability) {
    ReachabilitySlot() = reachability;
}

}  // namespace platform
