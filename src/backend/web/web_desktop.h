#pragma once
// The page's link handler (a new tab) and clipboard (the browser's, written only: reading it
// asks the player's leave, so the page hands back what the game itself put there).
#include <string>

#include "platform/share_sheet.h"

namespace backend {

class WebDesktop : public platform::LinkHandler, public platform::Clipboard {
  public:
    bool OpenUrl(const std::string& url) override;
    bool SetText(const std::string& text) override;
    std::string GetText() override;

  private:
    std::string copied_;
};

}  // namespace backend
