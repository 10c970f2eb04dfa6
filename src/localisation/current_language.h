#pragma once
// The language the game shows, for the whole process. It follows the device's locale until the
// player picks one; from then on it is kept in the preference store.
#include <string>
#include <string_view>

#include "engine/event.h"

namespace Packs {

class CurrentLanguage {
  public:
    static constexpr std::string_view kPreferenceKey = "CurrentLanguageTwoLetterISO";

    // Raised with the new code on every set, even when the code did not change, so a set
    // always refreshes every view that listens.
    static engine::Event<std::string>& OnChangedLanguage();

    // The stored code, or the device's language when nothing is stored (nothing is written).
    static std::string SelectedLanguage();
    static void SetSelectedLanguage(const std::string& code);
};

}  // namespace Packs
