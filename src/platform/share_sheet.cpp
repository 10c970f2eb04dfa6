/*
 * Holds the process-wide share sheet, link handler and clipboard behind plain getters and setters,
 * and names share results.
 */
#include "platform/share_sheet.h"

namespace platform {

namespace {
// Borrowed pointers: a setter neither copies nor deletes, so whoever installs an object keeps it
// alive and sets null before destroying it.
ShareSheet* g_sheet = nullptr;
LinkHandler* g_links = nullptr;
Clipboard* g_clipboard = nullptr;
}  // namespace

const char* EnumName(ShareResult result) {
    switch (result) {
        case ShareResult::Unknown:
            return "Unknown";
        case ShareResult::Shared:
            return "Shared";
        case ShareResult::NotShared:
            return "NotShared";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

ShareSheet* CurrentShareSheet() {
    return g_sheet;
}
void SetShareSheet(ShareSheet* sheet) {
    g_sheet = sheet;
}
LinkHandler* CurrentLinkHandler() {
    return g_links;
}
void SetLinkHandler(LinkHandler* handler) {
    g_links = handler;
}
Clipboard* CurrentClipboard() {
    return g_clipboard;
}
void SetClipboard(Clipboard* clipboard) {
    g_clipboard = clipboard;
}

}  // namespace platform
