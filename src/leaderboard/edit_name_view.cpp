/*
 * Opens the device's text entry, waits frame by frame until it closes, and sends a confirmed text
 * to the leaderboard manager as the new name. The reply ends in one of two events, both carrying
 * the requested name.
 */
#include "leaderboard/edit_name_view.h"

#include "core/log.h"

namespace Packs {

void EditNameView::TriggerShowEdit() {
    engine::TextEntryOptions options;
    options.layout = engine::KeyboardLayout::NamePhonePad;
    options.autocorrection = false;
    options.multiline = false;
    options.secure = false;
    options.alert = true;
    options.placeholder = placeholderText ? placeholderText->GetText() : kPlaceholder;
    if (keysHintText)
        options.keysHint = keysHintText->GetText();
    options.characterLimit = characterLimit;
    StartTask(IeWatchKeyboard(engine::TextEntry::Open(world(), options)));
}

engine::Task EditNameView::IeWatchKeyboard(std::shared_ptr<engine::TextEntry> keyboard) {
    while (keyboard->visible())
        co_await engine::NextFrame{};
    // Closing with a status other than Done sends no request and raises no event.
    if (keyboard->status() != engine::TextEntryStatus::Done)
        co_return;
    const std::string name = keyboard->text();
    // The answer may come after this view is gone, so the callback holds a checked reference and
    // its own copy of the name.
    engine::Ref<EditNameView> self(this);
    LeaderboardManager::ResultCallback onResult = [self, name](bool ok) {
        if (self)
            self->OnChangeNameResult(name, ok);
    };
    leaderboardManager->ChangeName(name, onResult);
}

void EditNameView::OnChangeNameResult(const std::string& name, bool ok) {
    if (ok) {
        onChangedName.Invoke(name);
        return;
    }
    core::Log::Warning("Cannot Change Name To: {0}", name);
    onFailedChangeName.Invoke(name);
}

}  // namespace Packs
