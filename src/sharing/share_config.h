#pragma once
// Sharing the game through the device's share sheet: the store link, under a subject, with
// or without a picture of the screen. What the sheet reports is logged and announced on
// `onShareResult`, whatever it was; a share that went through is also announced on `onShared`.
#include <filesystem>
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/world.h"
#include "platform/share_sheet.h"

namespace Packs {

// The host of the screenshot task. It lives in the scene: gone with it, made again when next
// needed.
class ShareConfigHelper : public engine::Component {};

class ShareConfig : public engine::Asset {
  public:
    static constexpr const char* kPictureName = "Image.png";

    std::string subject;
    std::string storeHost;
    engine::BoundEvent<> onShared;
    // The sheet's every answer and the target's name ("" when the player chose none).
    engine::BoundEvent<platform::ShareResult, std::string> onShareResult;

    void Share();
    // Waits for the end of the frame, captures the screen and shares it with the link.
    void ShareWithScreenShoot();

  private:
    std::string GetLink() const;
    ShareConfigHelper* Helper();
    engine::Task IeShareWithScreenShoot();
    void Open(std::filesystem::path image);
    void OnShareResult(platform::ShareResult result, const std::string& target);

    engine::Ref<ShareConfigHelper> _shareConfigHelper;
};

}  // namespace Packs
