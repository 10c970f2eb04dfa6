#pragma once
// The desktop's share sheet, drawn by the game: a dialog of the targets a desktop really
// has. Each target reports to the request's callback how it went and by which name.
//   "Copy link"        the text on the clipboard
//   "Save picture"     the picture into the pictures folder (only when there is one)
//   "E-mail"           a new mail in the mail program, the picture attached
//   "Open in browser"  the link in the browser
// Closing the dialog without a choice (its Close button, or Escape) reports NotShared with no
// target.
#include <filesystem>

#include "engine/entity.h"
#include "platform/share_sheet.h"
#include "screens/popup.h"

namespace Packs {

class PopupShareSheet : public Popup, public platform::ShareSheet {
  public:
    static constexpr const char* kCopyLink = "Copy link";
    static constexpr const char* kSavePicture = "Save picture";
    static constexpr const char* kEmail = "E-mail";
    static constexpr const char* kBrowser = "Open in browser";

    // Shown only when the request carries a picture.
    engine::Entity* savePictureButton = nullptr;

    // A world torn down destroys no component by lifecycle: the sheet leaves the device's
    // slot in its destructor too.
    ~PopupShareSheet() override;
    void Init() override;
    void Share(const platform::ShareRequest& request, platform::ShareCallback done) override;

    void CopyLink();
    void SavePicture();
    void Email();
    void OpenInBrowser();
    void Dismiss();

    const platform::ShareRequest& request() const { return _request; }
    // Where the last saved picture went.
    const std::filesystem::path& savedPicture() const { return _savedPicture; }

  protected:
    void OnClose() override;
    void OnDestroy() override;

  private:
    void Finish(bool ok, const char* target);
    void Answer(platform::ShareResult result, const std::string& target);

    platform::ShareRequest _request;
    platform::ShareCallback _done;
    std::filesystem::path _savedPicture;
};

}  // namespace Packs
