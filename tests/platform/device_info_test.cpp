/*
 * Checks what the program learns about its device: language, region, a lasting identifier, the
 * system description and whether a network is reachable. The parsing and naming functions are
 * tested on plain strings first, then DeviceInfo on top of them with the locale variables under
 * control. The identifier tests use preference stores in temporary folders and reopen them,
 * because what counts is what survives on disk. Reachability is computed from route tables given
 * as text, apart from a forced value that replaces the real answer.
 */
#include "platform/device_info.h"

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "platform/preference_store.h"
#include "platform/region_names.h"
#include "test_support.h"

namespace {

using platform::DeviceInfo;
using platform::SystemLanguage;

TEST(ParseLocaleName, SplitsLanguageAndRegion) {
    struct Case {
        const char* name;
        const char* language;
        const char* region;
    };
    // Both '_' and '-' separate the parts, a suffix from '.' or '@' on is dropped, and letter case
    // is normalised: "EN_us" gives "en" and "US". A numeric region is dropped while its language
    // stays, as in "es_419". Without a usable language both parts are empty.
    const Case cases[] = {
        {"en_US.UTF-8", "en", "US"},
        {"de_DE", "de", "DE"},
        {"pt-BR", "pt", "BR"},
        {"sr_RS@latin", "sr", "RS"},
        {"fr", "fr", ""},
        {"es_419.UTF-8", "es", ""},
        {"C", "", ""},
        {"C.UTF-8", "", ""},
        {"POSIX", "", ""},
        {"", "", ""},
        {"12_34", "", ""},
        {"EN_us", "en", "US"},
    };
    for (const Case& c : cases) {
        const auto parts = platform::ParseLocaleName(c.name);
        EXPECT_EQ(parts.language, c.language) << c.name;
        EXPECT_EQ(parts.region, c.region) << c.name;
    }
}

TEST(SystemLanguage, FollowsTheCodeAndForChineseTheRegion) {
    struct Case {
        const char* language;
        const char* region;
        SystemLanguage expected;
    };
    // An unknown code gives Unknown here, not English; falling back to English when no locale is
    // set happens in DeviceInfo. Several codes may share one value, so the code cannot be
    // recovered from it: "hr" becomes SerboCroatian.
    const Case cases[] = {
        {"en", "US", SystemLanguage::English},
        {"zh", "CN", SystemLanguage::ChineseSimplified},
        {"zh", "TW", SystemLanguage::ChineseTraditional},
        {"zh", "HK", SystemLanguage::ChineseTraditional},
        {"nb", "NO", SystemLanguage::Norwegian},
        {"hr", "HR", SystemLanguage::SerboCroatian},
        {"vi", "VN", SystemLanguage::Vietnamese},
        {"xx", "", SystemLanguage::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::SystemLanguageFromCode(c.language, c.region), c.expected)
            << c.language << "_" << c.region;
    }
    // The numbers are fixed as well as the names, so inserting or reordering enumerators ahead of
    // these two fails here.
    EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
    EXPECT_EQ(platform::SystemLanguageName(SystemLanguage::SerboCroatian), "SerboCroatian");
    EXPECT_EQ(platform::SystemLanguageName(SystemLanguage::ChineseTraditional),
              "ChineseTraditional");
}

TEST(RegionEnglishName, NamesKnownCodesOnly) {
    EXPECT_EQ(platform::RegionEnglishName("US"), "United States");
    EXPECT_EQ(platform::RegionEnglishName("AD"), "Andorra");
    EXPECT_EQ(platform::RegionEnglishName("ZW"), "Zimbabwe");
    // An unknown code gives an empty string, the same answer as an empty code, so callers cannot
    // tell the two apart.
    EXPECT_EQ(platform::RegionEnglishName("ZZ"), "");
    EXPECT_EQ(platform::RegionEnglishName(""), "");
}

// Sets the locale variables for one test and puts the old ones back.
class DeviceLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // The value is copied before the variable is unset, because the pointer from getenv
            // need not stay valid after that. Unsetting all three keeps the locale of the machine
            // running the tests out of the results.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            // A variable that was unset before is unset again, not set to "", so later tests see
            // the environment as it was.
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        }
    }

    static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DeviceLocale, ReadsTheFirstLocaleVariableSet) {
    ::setenv("LANG", "es_ES.UTF-8", 1);
    // The variables are added from the weakest to the strongest and none is removed: LC_MESSAGES
    // has to win over LANG, and then LC_ALL over both.
    EXPECT_EQ(DeviceInfo::LanguageTwoLetter(), "es");
    EXPECT_EQ(DeviceInfo::Language(), SystemLanguage::Spanish);
    EXPECT_EQ(DeviceInfo::RegionCode(), "ES");
    EXPECT_EQ(DeviceInfo::RegionEnglishName(), "Spain");

    ::setenv("LC_MESSAGES", "fr_CA.UTF-8", 1);
    EXPECT_EQ(DeviceInfo::Language(), SystemLanguage::French);
    EXPECT_EQ(DeviceInfo::RegionEnglishName(), "Canada");

    ::setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(DeviceInfo::LanguageTwoLetter(), "en") << "C overrides and means English";
    // The region stays empty too: it is not taken from LC_MESSAGES, which still says fr_CA.
    // Language and region come from the same variable.
    EXPECT_EQ(DeviceInfo::RegionCode(), "");
}

TEST_F(DeviceLocale, NoLocaleMeansEnglish) {
    EXPECT_EQ(DeviceInfo::Language(), SystemLanguage::English);
    EXPECT_EQ(DeviceInfo::RegionEnglishName(), "");
}

TEST(DeviceInfo, IdentifierIsMadeOnceAndKeptInAFileOfItsOwn) {
    platform_test::TempFolder folder;
    const auto file = folder.Path() / "preferences.json";
    std::string id;
    {
        // Store and device live in a block of their own, so both are gone before the files are
        // read and everything below comes from disk.
        platform::PreferenceStore store(file);
        DeviceInfo device(store);
        id = device.DeviceUniqueIdentifier();
        // The identifier is 32 lower-case hexadecimal digits; the file holds the same digits
        // followed by a line feed.
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        EXPECT_EQ(device.DeviceUniqueIdentifier(), id);
        EXPECT_EQ(device.IdentityFile(), folder.Path() / "device_id");
    }
    EXPECT_EQ(platform::ReadFileBytes(folder.Path() / "device_id"), id + "\n");
    platform::PreferenceStore reloaded(file);
    // The identifier is kept in the file next to the preferences and not under its key in them, so
    // losing the preferences does not lose it.
    EXPECT_FALSE(reloaded.HasKey(DeviceInfo::kDeviceIdKey));
    EXPECT_EQ(DeviceInfo(reloaded).DeviceUniqueIdentifier(), id);

    platform_test::TempFolder otherFolder;
    platform::PreferenceStore otherDevice(otherFolder.Path() / "preferences.json");
    // A second folder on the same machine gets another identifier, so it cannot be derived from
    // the machine's properties alone.
    EXPECT_NE(DeviceInfo(otherDevice).DeviceUniqueIdentifier(), id);
}

// The identity ties the player to their leaderboard account: whatever happens to the
// preferences, the same device logs in as the same player.
TEST(DeviceInfo, IdentitySurvivesDamagedPreferencesAndMovesOutOfThem) {
    // This has the form of a real identifier, 32 lower-case hexadecimal digits, so that it can be
    // taken over unchanged.
    const std::string legacy = "0123456789abcdef0123456789abcdef";
    struct Case {
        const char* name;
        // With this set, the identifier must be adopted from the preferences; otherwise a new one
        // is made.
        bool keptInPreferences;    // as earlier versions kept it
        const char* identityFile;  // nullptr: none yet
    };
    const Case cases[] = {
        {"made by this version", false, nullptr},
        {"kept by an earlier version", true, nullptr},
        {"kept by an earlier version, identity file damaged", true, "not an id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform_test::TempFolder folder;
        const auto prefs = folder.Path() / "preferences.json";
        const auto idFile = folder.Path() / "device_id";
        if (c.identityFile != nullptr) {
            ASSERT_TRUE(platform::AtomicWriteFile(idFile, c.identityFile));
        }
        std::string id;
        {
            platform::PreferenceStore store(prefs);
            if (c.keptInPreferences) {
                ASSERT_TRUE(store.SetString(DeviceInfo::kDeviceIdKey, legacy));
            }
            // Stored in all three cases so that the preferences have content to lose; its absence
            // after the cut proves that they could not be read.
            store.SetInt("IsFirstOpen", 1);
            // Capturing starts after the store has been opened and filled, so the count covers the
            // identifier lookup. A missing identity file is normal and logs nothing; an unreadable
            // one logs one error.
            platform_test::LogCapture log;
            id = DeviceInfo(store).DeviceUniqueIdentifier();
            EXPECT_EQ(log.Count(core::LogLevel::Error), c.identityFile != nullptr ? 1u : 0u);
        }
        if (c.keptInPreferences) {
            EXPECT_EQ(id, legacy);
        }
        if (c.identityFile != nullptr) {
            // The damaged file is set aside under a new name with its bytes intact, not
            // overwritten, and the good identifier takes its old place.
            EXPECT_EQ(platform::ReadFileBytes(folder.Path() / "device_id.corrupt-1"),
                      c.identityFile);
        }

        // Cut the preference file short, as a full disk or a crash of the file system might.
        const std::string text = platform::ReadFileBytes(prefs).value_or("");
        ASSERT_TRUE(platform::AtomicWriteFile(prefs, text.substr(0, text.size() / 2)));
        platform::PreferenceStore damaged(prefs);
        EXPECT_FALSE(damaged.HasKey("IsFirstOpen")) << "the damage is real";
        // The preferences can no longer supply the old identifier, so it has to come from the
        // identity file. That works only because the first call wrote it there, even when it was
        // found in the preferences.
        EXPECT_EQ(DeviceInfo(damaged).DeviceUniqueIdentifier(), id);
        EXPECT_EQ(platform::ReadFileBytes(idFile), id + "\n");
    }
}

TEST(DeviceInfo, DescribesTheMachine) {
    EXPECT_FALSE(DeviceInfo::DeviceModel().empty());
    // rfind with position 0 can match only at the very start, which makes this a test for the
    // prefix.
    EXPECT_EQ(DeviceInfo::OperatingSystem().rfind("Linux ", 0), 0u)
        << DeviceInfo::OperatingSystem();
}

TEST(DeviceInfo, ReachabilityNeedsAnInterfaceUpWithARouteAndCanBeForced) {
    using platform::NetworkReachability;
    // The header matches the tab-separated layout of the Linux IPv4 route table. The two tables
    // below differ only in the flags, 0003 against 0002: the lowest bit marks a route as up.
    const std::string v4Header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    const std::string v4Default =
        v4Header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string v4Down =
        v4Header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
    // Builds one line of an IPv6 route table. The parameters are the columns the cases vary; the
    // next hop, metric and counters in between stay fixed.
    auto v6 = [](const char* destination, int prefix, const char* flags, const char* iface) {
        return std::string(destination) + " " + std::to_string(prefix) +
               " 00000000000000000000000000000000 00 00000000000000000000000000000000 00000100 "
               "00000001 00000000 " +
               flags + " " + iface + "\n";
    };
    struct Case {
        // Contents of the two route tables, followed by the names of the interfaces that are up. A
        // usable route counts only when its interface is among those names.
        std::string v4, v6;
        std::vector<std::string> up;
        NetworkReachability want;
        const char* what;
    };
    // Neighbouring cases change one condition at a time: the first two share a table and differ in
    // whether eth0 is up. The IPv6 cases use an IPv4 table with nothing but its header, so their
    // result rests on the IPv6 line. A route to a private network is enough there, while
    // link-local and rejecting routes are not, even on an interface that is up.
    const Case cases[] = {
        {v4Default,
         "",
         {"eth0"},
         NetworkReachability::ReachableViaLocalAreaNetwork,
         "a default route"},
        {v4Default, "", {}, NetworkReachability::NotReachable, "its interface is down"},
        {v4Down, "", {"eth0"}, NetworkReachability::NotReachable, "a route that is not up"},
        {v4Header, "", {"eth0"}, NetworkReachability::NotReachable, "no route at all"},
        {v4Header + "lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n",
         "",
         {"eth0"},
         NetworkReachability::NotReachable,
         "loopback only"},
        {v4Header,
         v6("fd000000000000000000000000000000", 64, "00000001", "wlan0"),
         {"wlan0"},
         NetworkReachability::ReachableViaLocalAreaNetwork,
         "an IPv6 route"},
        {v4Header,
         v6("fe800000000000000000000000000000", 64, "00000001", "eth0"),
         {"eth0"},
         NetworkReachability::NotReachable,
         "link-local only"},
        {v4Header,
         v6("00000000000000000000000000000000", 0, "00200200", "eth0"),
         {"eth0"},
         NetworkReachability::NotReachable,
         "a rejecting route"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceInfo::ReachabilityFrom(c.v4, c.v6, c.up), c.want) << c.what;

    // Both values are forced in turn, so at least one of them differs from the real state of the
    // machine and must come from the override.
    DeviceInfo::SetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(DeviceInfo::Reachability(), NetworkReachability::NotReachable);
    DeviceInfo::SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(DeviceInfo::Reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    // The forced value is static and would outlast this test; nullopt returns to the real check.
    DeviceInfo::SetReachability(std::nullopt);
}

}  // namespace
