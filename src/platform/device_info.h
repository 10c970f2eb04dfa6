#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system_language.h"

namespace platform {

class PreferenceStore;

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

// Language and region of a POSIX locale name such as "en_US.UTF-8" or "sr_RS@latin"; both
// empty for "C", "POSIX" and names that cannot be read.
struct LocaleParts {
    std::string language;  // lower case, "en"; empty when the name has none
    std::string region;    // upper case, "US"; empty when the name has none
};
LocaleParts ParseLocaleName(std::string_view name);

// What the game asks about the device it runs on.
class DeviceInfo {
  public:
    // The identifier lives in a small file of its own beside `store`'s file, so that damage
    // to the preferences cannot take the player's leaderboard account with it. `store` is
    // read once, for an identifier that earlier versions kept there.
    explicit DeviceInfo(PreferenceStore& store);

    // 32 lower-case hex digits, random on first use and the same on every later run. Written
    // once, atomically; a damaged file is set aside. When it cannot be written the identifier
    // still holds for the rest of the run.
    std::string DeviceUniqueIdentifier() const;
    std::filesystem::path IdentityFile() const;

    // From the locale in LC_ALL, LC_MESSAGES or LANG (the first set). The C and POSIX
    // locales, an unreadable name and no locale at all read as English without a region.
    static LocaleParts Locale();
    static std::string LanguageTwoLetter();
    static SystemLanguage Language();
    static std::string RegionCode();
    // "United States" for en_US; empty when the region is unknown.
    static std::string RegionEnglishName();

    // From uname(): the machine ("x86_64") and the system with its release ("Linux 6.1.0").
    static std::string DeviceModel();
    static std::string OperatingSystem();
    // Name of the running platform, as the User-Agent carries it.
    static std::string_view PlatformName();

    // Read from the system on each call: reachable over the local network when an interface
    // other than loopback is up and carries a route; a forced answer wins (tests, a setting).
    static NetworkReachability Reachability();
    // Forces the answer; nullopt goes back to asking the system.
    static void SetReachability(std::optional<NetworkReachability> reachability);
    // The rule on the system's own tables: the route tables as /proc/net/route and
    // /proc/net/ipv6_route write them, and the names of the interfaces that are up and
    // running, loopback left out. Link-local and multicast routes alone reach nothing.
    static NetworkReachability ReachabilityFrom(std::string_view ipv4Routes,
                                                std::string_view ipv6Routes,
                                                const std::vector<std::string>& upInterfaces);

    // Where earlier versions kept the identifier, in the preference store.
    static constexpr std::string_view kDeviceIdKey = "DeviceUniqueIdentifier";
    static constexpr std::string_view kIdentityFileName = "device_id";

  private:
    PreferenceStore& store_;
};

}  // namespace platform
