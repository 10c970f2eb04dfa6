#pragma once
// Opens a link with the desktop's link handler (xdg-open, which follows $BROWSER), without a
// shell: the link is one argument, whatever it contains.
#include <string>

namespace platform {

// False when the handler could not be started. Only http, https and mailto links are opened.
bool OpenUrl(const std::string& url);

}  // namespace platform
