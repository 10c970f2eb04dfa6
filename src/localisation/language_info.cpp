/*
 * Answers with the device's language by passing the question to the platform layer.
 */
#include "localisation/language_info.h"

#include "platform/device_info.h"

namespace Packs {

std::string LanguageInfo::CurrentTwoLetterIsoLanguageName() {
    return platform::DeviceInfo::LanguageTwoLetter();
}

}  // namespace Packs
