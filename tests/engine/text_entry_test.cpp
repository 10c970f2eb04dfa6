/*
 * Feeds text, composition, keys and pointer presses to a TextEntry and checks its text and status.
 * While an entry is open it takes the input before the game sees it. Escape, Return, a press
 * outside the field or a second entry ends it, each leaving a status that tells how. The
 * shared_ptr returned by Open lets a test read text and status after the end.
 */
#include <gtest/gtest.h>

#include "engine/entity.h"
#include "engine/text_entry.h"
#include "engine/ui.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

using TextEntryTest = testing_support::EngineTest;

std::shared_ptr<TextEntry> OpenWithLimit(World& world, int limit) {
    TextEntryOptions o;
    o.characterLimit = limit;
    return TextEntry::Open(world, o);
}

TEST_F(TextEntryTest, TypedTextIsCleanedAndCutAtTheLimitInUtf16Units) {
    struct Case {
        const char* typed;
        int limit;
        const char* kept;
    };
    const Case cases[] = {
        {"Anna", 0, "Anna"},
        {"Anna Karenina", 5, "Anna "},
        {"ab\xF0\x9F\x98\x80", 3, "ab"},  // the emoji needs two units, one is left
        {"ab\xF0\x9F\x98\x80", 4, "ab\xF0\x9F\x98\x80"},
        {"\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t"},  // é is one unit
        {"a\tb\nc\x7F"
         "d\xC2\x85"
         "e",
         0, "abcde"},                     // control characters go
        {"li\xE2\x80\xA8ne", 0, "line"},  // so does a line separator
        {"x\xFFy\xC3", 0, "xy"},          // broken bytes go too
        {"\xED\xA0\x80z", 0, "z"},        // an encoded surrogate is not text
    };
    for (const Case& c : cases) {
        // Each case opens its own entry, so no text is left from the one before. A limit of 0
        // means no limit, as "Anna" is kept whole.
        auto entry = OpenWithLimit(world, c.limit);
        DeliverText(world, c.typed);
        EXPECT_EQ(entry->text(), c.kept) << c.typed;
    }
    // Two letters, two units for the emoji and one for é make 5, though the string has 8 bytes.
    EXPECT_EQ(Utf16Length("ab\xF0\x9F\x98\x80\xC3\xA9"), 5);
}

TEST_F(TextEntryTest, KeysEndTheEntryOrEditItAndNeverReachTheGameMeanwhile) {
    auto entry = OpenWithLimit(world, 0);
    DeliverText(world, "Zo\xC3\xAB");
    // The last character is two bytes in UTF-8, so removing a single byte would leave broken text.
    DeliverKey(world, KeyCode::Backspace);
    EXPECT_EQ(entry->text(), "Zo") << "backspace takes the whole last character";
    DeliverKey(world, KeyCode::Escape);
    EXPECT_EQ(entry->status(), TextEntryStatus::Canceled);
    EXPECT_FALSE(world.input.GetKeyDown(KeyCode::Escape)) << "the entry took the key";
    DeliverKey(world, KeyCode::Escape);
    EXPECT_TRUE(world.input.GetKeyDown(KeyCode::Escape)) << "with no entry open the game has it";
    // A frame passes so that the Escape press is over before the next entry opens.
    backend.Step();

    entry = OpenWithLimit(world, 0);
    // The composed character is not part of the text yet. Return must not end the entry here, and
    // the text delivered next replaces the composition.
    DeliverComposition(world, "\xE3\x81\x8B", 1);
    DeliverKey(world, KeyCode::Return);
    EXPECT_TRUE(entry->visible()) << "while composing, Return belongs to the input method";
    EXPECT_EQ(entry->composition(), "\xE3\x81\x8B");
    DeliverText(world, "\xE6\x9C\xA8");
    EXPECT_EQ(entry->composition(), "");
    DeliverKey(world, KeyCode::Return);
    EXPECT_EQ(entry->status(), TextEntryStatus::Done);
    EXPECT_EQ(entry->text(), "\xE6\x9C\xA8");
    DeliverText(world, "late");
    EXPECT_EQ(entry->text(), "\xE6\x9C\xA8") << "an ended entry takes nothing more";
}

class Clicks : public Component, public IPointerClickHandler {
  public:
    int clicks = 0;
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
};

TEST_F(TextEntryTest, APressOutsideTheFieldLosesFocusAndNoPressReachesTheGame) {
    Entity* canvas = world.CreateEntity("Canvas");
    canvas->AddComponent<Canvas>();
    world.CreateEntity("EventSystem")->AddComponent<EventSystem>();
    Entity* button = world.CreateEntity("Button", canvas);
    // Stretched over the canvas, the button lies under both tap points, so its count shows whether
    // a press got through.
    button->AddComponent<RectTransform>()->Stretch();
    button->AddComponent<Image>();
    auto* clicks = button->AddComponent<Clicks>();
    backend.Step();

    auto entry = OpenWithLimit(world, 0);
    Rect field = TextEntry::FieldRect(world.screen.width, world.screen.height);
    backend.Tap(field.Center());
    EXPECT_TRUE(entry->visible()) << "a press on the field keeps it";
    backend.Tap({10, 10});
    EXPECT_EQ(entry->status(), TextEntryStatus::LostFocus);
    EXPECT_EQ(clicks->clicks, 0) << "the press that closed the field did not click below it";
    backend.Tap({10, 10});
    EXPECT_EQ(clicks->clicks, 1) << "the next one does";

    // Opening the second entry ends the first with the same status as a press outside.
    auto first = OpenWithLimit(world, 0);
    auto second = OpenWithLimit(world, 0);
    EXPECT_EQ(first->status(), TextEntryStatus::LostFocus) << "one field at a time";
    EXPECT_EQ(TextEntry::Visible(world), second.get());
}

}  // namespace
