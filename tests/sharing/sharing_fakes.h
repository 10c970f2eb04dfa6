/*
 * Each fake registers itself in its constructor and sets the service to null in its destructor, so
 * its lifetime decides when the code under test has a device to talk to. Keep only one of a kind
 * alive at a time, since the end of either clears the registration. A share waits for Answer to
 * supply its outcome, while links and the clipboard succeed or fail at once by the works field.
 */
#pragma once
// Stand-ins for the device's share services that write down what they were asked.
#include <string>
#include <vector>

#include "engine/screen_capture.h"
#include "platform/file_io.h"
#include "platform/share_sheet.h"

namespace testing_support {

class FakeShareSheet : public platform::ShareSheet {
  public:
    FakeShareSheet() { platform::SetShareSheet(this); }
    ~FakeShareSheet() override { platform::SetShareSheet(nullptr); }
    void Share(const platform::ShareRequest& request, platform::ShareCallback done) override {
        requests.push_back(request);
        pending = std::move(done);
    }
    void Answer(platform::ShareResult result, const std::string& target) {
        // Moved out before the call, so a callback that shares again can store its own successor.
        // A request must be pending when Answer is called.
        auto done = std::move(pending);
        done(result, target);
    }
    std::vector<platform::ShareRequest> requests;
    platform::ShareCallback pending;
};

class FakeDesktop : public platform::LinkHandler, public platform::Clipboard {
  public:
    FakeDesktop() {
        platform::SetLinkHandler(this);
        platform::SetClipboard(this);
    }
    ~FakeDesktop() override {
        platform::SetLinkHandler(nullptr);
        platform::SetClipboard(nullptr);
    }
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return works;
    }
    bool SetText(const std::string& text) override {
        clipboard = text;
        return works;
    }
    std::string GetText() override { return clipboard; }
    bool works = true;
    std::vector<std::string> opened;
    std::string clipboard;
};

// Writes a small file in place of a picture, and notes the frame phase it was asked in.
class FakeCapture : public engine::ScreenCapture {
  public:
    FakeCapture() { engine::SetScreenCapture(this); }
    ~FakeCapture() override { engine::SetScreenCapture(nullptr); }
    bool CapturePng(const std::string& path) override {
        paths.push_back(path);
        return platform::AtomicWriteFile(path, "PNG");
    }
    std::vector<std::string> paths;
};

}  // namespace testing_support
