#pragma once
// What the device offers for sharing: a sheet that shares a subject and a text, optionally
// with one picture file, and tells which target the player chose and how it went; the
// handler for web links; and the clipboard. A desktop has no native share sheet: the game
// provides one of its own and installs it here.
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

enum class ShareResult { Unknown, Shared, NotShared };
const char* EnumName(ShareResult result);

struct ShareRequest {
    std::string subject;
    std::string text;
    std::filesystem::path image;  // empty: no picture
};

// Called once per request: the outcome and the name of the target chosen ("" for none).
using ShareCallback = std::function<void(ShareResult result, const std::string& target)>;

class ShareSheet {
  public:
    virtual ~ShareSheet() = default;
    // Shows the sheet; a request still open is answered NotShared first.
    virtual void Share(const ShareRequest& request, ShareCallback done) = 0;
};

class LinkHandler {
  public:
    virtual ~LinkHandler() = default;
    // Opens a web link with the desktop's handler (the browser); false when none would.
    virtual bool OpenUrl(const std::string& url) = 0;
};

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual bool SetText(const std::string& text) = 0;
    virtual std::string GetText() = 0;
};

// What is installed now, or null (headless runs have none of them).
ShareSheet* CurrentShareSheet();
void SetShareSheet(ShareSheet* sheet);
LinkHandler* CurrentLinkHandler();
void SetLinkHandler(LinkHandler* handler);
Clipboard* CurrentClipboard();
void SetClipboard(Clipboard* clipboard);

}  // namespace platform
