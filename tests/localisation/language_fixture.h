/*
 * Swaps process-wide state, the data folder, the shared preference store and the locale variables,
 * for the length of one test and then puts the variables back. The shared store is dropped after
 * the folder changes, so its next use loads from the new place. Helpers build language and text
 * assets in the test's world.
 */
#pragma once
// A world whose preference store lives in a fresh folder and whose device locale the test
// chooses, so the current language starts from nothing stored.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "localisation/language_info.h"
#include "localisation/text_localize_data.h"
#include "platform/data_folder.h"
#include "platform/preference_store.h"
#include "support/engine_fixture.h"

namespace testing_support {

class LanguageTest : public EngineTest {
  protected:
    LanguageTest() {
        // mkdtemp writes the final name over the X characters, so the pattern must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/tiletrio-l10n-XXXXXX";
        folder_ = mkdtemp(pattern);
        platform::SetDataFolder(folder_);
        platform::PreferenceStore::ResetShared();
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANG"}) {
            const char* value = std::getenv(name);
            // An unset variable is recorded as nullopt, apart from an empty one, so the destructor
            // can unset it again. The value is copied before unsetenv, which may invalidate the
            // pointer.
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(name);
        }
        SetDeviceLocale("en_US.UTF-8");
    }
    ~LanguageTest() override {
        platform::PreferenceStore::ResetShared();
        platform::SetDataFolder({});
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // With an error code, remove_all reports a file system failure without throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // Only LANG is set, so LC_ALL or LC_MESSAGES still win if a test has set them.
    static void SetDeviceLocale(const char* lang) { setenv("LANG", lang, 1); }
    std::filesystem::path PreferenceFile() const { return folder_ / "preferences.json"; }

    Packs::LanguageInfo* Language(const std::string& code, const std::string& native = "") {
        auto* l = world.CreateAsset<Packs::LanguageInfo>(code);
        l->twoLetterIsoLanguageName = code;
        l->englishName = code;
        l->nativeName = native.empty() ? code : native;
        return l;
    }
    Packs::TextLocalizeData* Text(
        std::initializer_list<std::pair<Packs::LanguageInfo*, std::string>> entries,
        Packs::LanguageInfo* defaultLanguage) {
        auto* t = world.CreateAsset<Packs::TextLocalizeData>("text");
        for (const auto& [language, text] : entries)
            t->data.push_back({language, text});
        t->defaultLanguage = defaultLanguage;
        return t;
    }

  private:
    std::filesystem::path folder_;
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace testing_support
