#pragma once
// The desktop's link handler and clipboard through SDL (which hands links to xdg-open).
#include "platform/share_sheet.h"

namespace backend {

class SdlDesktop : public platform::LinkHandler, public platform::Clipboard {
  public:
    bool OpenUrl(const std::string& url) override;
    bool SetText(const std::string& text) override;
    std::string GetText() override;
};

}  // namespace backend
