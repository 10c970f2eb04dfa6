/*
 * Holds one open request at a time and answers its callback at most once. Each target does its
 * work on that request and hands the outcome to Finish, which answers first and closes second; a
 * close, a teardown or a newer request answers NotShared directly.
 */
#include "sharing/popup_share_sheet.h"

#include <chrono>
#include <ctime>
#include <system_error>

#include "core/log.h"
#include "platform/desktop_programs.h"

namespace Packs {

namespace fs = std::filesystem;

namespace {

// A name that sorts by time and never overwrites an earlier picture.
fs::path FreePictureName(const fs::path& folder) {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::path path = folder / (std::string("tiletrio-") + stamp + ".png");
    // Numbering starts at 2, so a second picture within the same second gets the suffix -2 and a
    // third gets -3.
    for (int n = 2; fs::exists(path); ++n)
        path = folder / (std::string("tiletrio-") + stamp + "-" + std::to_string(n) + ".png");
    return path;
}

}  // namespace

PopupShareSheet::~PopupShareSheet() {
    // Another sheet may have taken the slot since; it must not be removed here.
    if (platform::CurrentShareSheet() == this)
        platform::SetShareSheet(nullptr);
}

void PopupShareSheet::Init() {
    platform::SetShareSheet(this);
}

void PopupShareSheet::OnDestroy() {
    if (platform::CurrentShareSheet() == this)
        platform::SetShareSheet(nullptr);
    // A request still open when the sheet goes is answered, so nobody waits for ever.
    Answer(platform::ShareResult::NotShared, "");
}

void PopupShareSheet::OnClose() {
    // A target answers before the sheet is gone; a sheet closed by a key answers here.
    Answer(platform::ShareResult::NotShared, "");
}

void PopupShareSheet::Share(const platform::ShareRequest& request, platform::ShareCallback done) {
    // A request still pending is answered before the new one replaces it, or its callback would be
    // lost.
    Answer(platform::ShareResult::NotShared, "");
    _request = request;
    _done = std::move(done);
    if (savePictureButton)
        savePictureButton->SetActive(!_request.image.empty());
    // A sheet already on screen simply carries on with the new request.
    if (!Showing())
        Open();
}

void PopupShareSheet::Answer(platform::ShareResult result, const std::string& target) {
    // Emptied before the call, so a callback that starts a new Share does not have its own _done
    // cleared afterwards, and a second Answer does nothing.
    platform::ShareCallback done = std::move(_done);
    _done = nullptr;
    if (done)
        done(result, target);
}

void PopupShareSheet::Finish(bool ok, const char* target) {
    // Answered before the close begins, so the close finds nothing left to answer.
    Answer(ok ? platform::ShareResult::Shared : platform::ShareResult::NotShared, target);
    if (Showing() && !closing())
        Close();
}

void PopupShareSheet::CopyLink() {
    platform::Clipboard* clipboard = platform::CurrentClipboard();
    Finish(clipboard && clipboard->SetText(_request.text), kCopyLink);
}

void PopupShareSheet::SavePicture() {
    bool ok = false;
    if (!_request.image.empty()) {
        fs::path target = FreePictureName(platform::PicturesFolder());
        std::error_code ec;
        // The error_code form reports failure without throwing. With no overwrite option given, a
        // file that appeared under this name meanwhile counts as an error and is kept.
        fs::copy_file(_request.image, target, ec);
        if (ec) {
            core::Log::Warning("Cannot save the picture to {0}: {1}", target.string(),
                               ec.message());
        } else {
            _savedPicture = target;
            ok = true;
        }
    }
    Finish(ok, kSavePicture);
}

void PopupShareSheet::Email() {
    bool ok = platform::ComposeMail(_request.subject, _request.text, _request.image);
    if (!ok)
        core::Log::Warning("Cannot start the mail program (xdg-email)");
    Finish(ok, kEmail);
}

void PopupShareSheet::OpenInBrowser() {
    platform::LinkHandler* links = platform::CurrentLinkHandler();
    Finish(links && links->OpenUrl(_request.text), kBrowser);
}

void PopupShareSheet::Dismiss() {
    Finish(false, "");
}

}  // namespace Packs
