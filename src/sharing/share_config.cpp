/*
 * Hands the store link to the current share sheet and passes its answer on as events. Both entry
 * points end in Open: Share goes there directly with an empty path, ShareWithScreenShoot from a
 * task on the helper component, after the capture.
 */
#include "sharing/share_config.h"

#include "core/log.h"
#include "engine/entity.h"
#include "engine/screen_capture.h"
#include "platform/data_folder.h"
#include "sharing/store_link.h"

namespace Packs {

std::string ShareConfig::GetLink() const {
    return StoreLink(storeHost);
}

ShareConfigHelper* ShareConfig::Helper() {
    if (!_shareConfigHelper) {
        engine::Entity* entity = world().CreateEntity("ShareConfigHelper");
        _shareConfigHelper = entity->AddComponent<ShareConfigHelper>();
    }
    return _shareConfigHelper.Get();
}

void ShareConfig::Share() {
    Open({});
}

void ShareConfig::ShareWithScreenShoot() {
    Helper()->StartTask(IeShareWithScreenShoot());
}

engine::Task ShareConfig::IeShareWithScreenShoot() {
    co_await engine::EndOfFrame{};
    // Into the game's own folder: the working directory may be anywhere, or not writable.
    std::filesystem::path picture = platform::DataFolder() / kPictureName;
    engine::ScreenCapture* capture = engine::CurrentScreenCapture();
    if (!capture || !capture->CapturePng(picture.string())) {
        core::Log::Warning("Cannot capture the screen: sharing without the picture");
        // An empty path tells the sheet that there is no picture, so a file left by an earlier
        // capture is not shared.
        picture.clear();
    }
    Open(picture);
}

void ShareConfig::Open(std::filesystem::path image) {
    platform::ShareSheet* sheet = platform::CurrentShareSheet();
    // Without a sheet nothing is shared and no result is announced.
    if (!sheet)
        return;
    // The callback holds this, so the asset must outlive the request.
    sheet->Share({subject, GetLink(), std::move(image)},
                 [this](platform::ShareResult result, const std::string& target) {
                     OnShareResult(result, target);
                 });
}

void ShareConfig::OnShareResult(platform::ShareResult result, const std::string& target) {
    // On success onShared fires first, then onShareResult.
    if (result == platform::ShareResult::Shared)
        onShared.Invoke();
    core::Log::Info("Share result: {0}, selected app: {1}", result, target);
    onShareResult.Invoke(result, target);
}

}  // namespace Packs
