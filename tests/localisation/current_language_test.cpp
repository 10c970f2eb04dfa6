/*
 * Checks how the current language code is found, stored and announced. A stored choice comes
 * first; without one, the code is derived from the locale variables on each read, so a changed
 * variable shows at once. The fixture empties the store and clears those variables before each
 * test, which lets a test set only the ones it is about.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "localisation/current_language.h"
#include "localisation/current_language_object.h"
#include "localisation/language_fixture.h"

using namespace Packs;

namespace {

class CurrentLanguageTest : public testing_support::LanguageTest {};

TEST_F(CurrentLanguageTest, FollowsTheDeviceLocaleWithoutWritingAnything) {
    struct Case {
        const char* lang;
        const char* expected;
    };
    // Only the part before the underscore counts, so pt_BR.UTF-8 gives "pt". The C and POSIX
    // locales name no language and fall back to "en".
    const Case cases[] = {
        {"es_ES.UTF-8", "es"}, {"pt_BR.UTF-8", "pt"}, {"vi_VN", "vi"},
        {"C", "en"},           {"POSIX", "en"},       {"C.UTF-8", "en"},
    };
    for (const Case& c : cases) {
        SetDeviceLocale(c.lang);
        EXPECT_EQ(CurrentLanguage::SelectedLanguage(), c.expected) << c.lang;
    }
    EXPECT_FALSE(platform::PreferenceStore::Shared().HasKey(CurrentLanguage::kPreferenceKey));
    EXPECT_FALSE(std::filesystem::exists(PreferenceFile())) << "reading wrote the store";
}

TEST_F(CurrentLanguageTest, LcAllAndLcMessagesComeBeforeLang) {
    SetDeviceLocale("fr_FR.UTF-8");
    setenv("LC_MESSAGES", "it_IT.UTF-8", 1);
    EXPECT_EQ(CurrentLanguage::SelectedLanguage(), "it");
    // All three variables are set by now and each names another language, so the answer shows
    // which one wins.
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    EXPECT_EQ(CurrentLanguage::SelectedLanguage(), "ru");
}

TEST_F(CurrentLanguageTest, AChoiceIsStoredAndOutlivesTheDeviceLocaleAndARestart) {
    SetDeviceLocale("es_ES.UTF-8");
    CurrentLanguage::SetSelectedLanguage("de");
    SetDeviceLocale("fr_FR.UTF-8");
    EXPECT_EQ(CurrentLanguage::SelectedLanguage(), "de");
    platform::PreferenceStore::ResetShared();  // the next run reads the file again
    EXPECT_EQ(CurrentLanguage::SelectedLanguage(), "de");
    EXPECT_EQ(platform::PreferenceStore::Shared().GetString(CurrentLanguage::kPreferenceKey), "de");
}

TEST_F(CurrentLanguageTest, EverySetIsAnnouncedEvenWhenTheCodeDoesNotChange) {
    std::vector<std::string> heard;
    {
        // The subscription ends at the closing brace, which is why "de", set after it, is missing
        // from the list.
        engine::Subscription listening = CurrentLanguage::OnChangedLanguage().Subscribe(
            [&](std::string code) { heard.push_back(code); });
        CurrentLanguage::SetSelectedLanguage("fr");
        CurrentLanguage::SetSelectedLanguage("fr");
    }
    CurrentLanguage::SetSelectedLanguage("de");
    EXPECT_EQ(heard, (std::vector<std::string>{"fr", "fr"}));
}

TEST_F(CurrentLanguageTest, LanguageObjectSetsTheCodeOfALanguageAndReadsTheSelection) {
    auto* object = world.CreateAsset<CurrentLanguageObject>("CurrentLanguageObject");
    object->SetLanguage(Language("vi"));
    EXPECT_EQ(object->GetSelectedLanguage(), "vi");
    // A null language is ignored, and the earlier choice of "vi" stays.
    object->SetLanguage(nullptr);
    EXPECT_EQ(CurrentLanguage::SelectedLanguage(), "vi");
}

}  // namespace
