/*
 * Builds the leaderboard dialog once, as a tree of entities and components, and joins its pieces
 * with listeners. After that, events drive everything: a tab press gives the period to the group,
 * which sets it on the fetcher and asks for data. The fetcher's start, success and failure events
 * switch between the loading words, the table and the failure panel. Fetched data is split into
 * the rows of the list and the player's own record. The table rows and the own line share one face
 * builder, so they look alike. The listeners hold plain pointers, so the pieces they name must
 * live as long as the dialog.
 */
#include "leaderboard/leaderboard_popup.h"

#include <limits>
#include <memory>
#include <vector>

#include "engine/animator.h"
#include "engine/scroll_area.h"
#include "engine/ui.h"
#include "leaderboard/item_view.h"
#include "leaderboard/rank_view.h"
#include "leaderboard/score_record_view.h"
#include "leaderboard/server_leaderboard_smart_view.h"
#include "leaderboard/tab_views.h"
#include "leaderboard/top_score_data_view.h"
#include "leaderboard/util.h"
#include "localisation/localized_ui.h"
#include "screens/popup_frame.h"

namespace Packs {

namespace {

using engine::Color;
using engine::Entity;
using engine::Vec2;

// The panel's children are placed from its centre, so its top and bottom edges lie at y = 850 and
// y = -850.
constexpr Vec2 kPanel{1000, 1700};
constexpr Vec2 kRow{940, 128};
constexpr float kRowGap = 10;
constexpr float kListHeight = 1060;
constexpr Color kRowNormal{1, 1, 1, 0.92f};
// Used both for the player's row in the table and for the own line below it, so the two match.
constexpr Color kRowPlayer{1.0f, 0.90f, 0.58f, 1};

// Left to right: rank or medal, avatar, name over country, score.
struct RowParts {
    engine::Text* rank = nullptr;
    engine::Image* avatar = nullptr;
    engine::Text* name = nullptr;
    engine::Text* country = nullptr;
    engine::Text* score = nullptr;
    // In rank order: index 0 is the first place's medal, so users index with rank - 1.
    std::vector<Entity*> medals;
    engine::Animator* anim = nullptr;
};

// Adds the visible parts to a row and returns pointers to them for the caller to wire. Medal and
// rank number share the centre x = 75, since a row shows one or the other. Nothing here depends on
// the kind of row, so table rows and the own line can both use it.
RowParts BuildRowFace(UiKit& ui, Entity* row, engine::Sprite* const medals[3]) {
    RowParts p;
    Entity* badges =
        ui.Rect(row, "Medals", {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {110, 110}, {75, 0}})->entity();
    for (int i = 0; i < 3; ++i) {
        // The names Medal1 to Medal3 are what the bindings of TopRankClip look for; change both
        // together.
        engine::Image* medal = ui.Panel(badges, "Medal" + std::to_string(i + 1), Anchors::Fill(),
                                        Color::White(), false);
        medal->SetSprite(medals[i]);
        medal->SetPreserveAspect(true);
        medal->entity()->SetActive(false);
        p.medals.push_back(medal->entity());
    }
    // The animator sits on the medals' parent, because the clip names the medals as its children.
    p.anim = badges->AddComponent<engine::Animator>();
    p.anim->AddClip(TopRankClip());
    // Stays off until a row turns out to hold a medal rank; RankView switches it on for the own
    // line.
    p.anim->SetEnabled(false);
    p.rank = ui.Label(row, "Rank", {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {140, 100}, {75, 0}}, "",
                      44, ui.style().darkText, true);
    p.avatar = ui.Panel(row, "Avatar", {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {100, 100}, {205, 0}},
                        Color::White(), false);
    // The pivot is on the left, so the text starts at x = 270, which is 15 past the avatar's right
    // edge at 205 + 50 = 255.
    p.name = ui.Label(row, "Name", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {430, 60}, {270, 22}}, "", 40,
                      ui.style().darkText, true);
    p.name->SetAlignment(engine::TextAnchor::MiddleLeft);
    p.country = ui.Label(row, "Country", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {430, 46}, {270, -30}},
                         "", 30, ui.style().mutedText);
    p.country->SetAlignment(engine::TextAnchor::MiddleLeft);
    // Hangs from the right edge, so scores of different lengths end at the same place, 25 inside
    // the row.
    p.score = ui.Label(row, "Score", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {240, 80}, {-25, 0}}, "", 42,
                       ui.style().darkText, true);
    p.score->SetAlignment(engine::TextAnchor::MiddleRight);
    for (engine::Text* t : {p.rank, p.name, p.country, p.score})
        t->SetWrap(false);
    return p;
}

// Wraps the making of a row in a recipe, so that each run creates a fresh row whose listeners
// point at that row's own labels. The needs are copied into it because a recipe may outlive the
// caller's struct; the objects they point to, and the kit, are only borrowed.
std::shared_ptr<const engine::Recipe> ItemViewRecipe(UiKit* ui, const LeaderboardPopupNeeds needs,
                                                     int nameCharacterCount) {
    return std::make_shared<const engine::Recipe>([ui, needs, nameCharacterCount](
                                                      engine::World& world, Entity* parent) {
        Entity* root = world.CreateEntity("Row", parent);
        // Configured before anything wakes; the list shows copies as they come into view.
        root->SetActive(false);
        auto* rt = root->AddComponent<engine::RectTransform>();
        // Anchored to the top centre of the content, from which the list counts positions
        // downwards.
        rt->anchorMin = rt->anchorMax = {0.5f, 1};
        rt->sizeDelta = kRow;
        // Takes presses, so a drag that starts on a row scrolls the list.
        root->AddComponent<engine::Image>()->SetColor(Color::Clear());
        auto* item = root->AddComponent<ItemView>();
        item->leaderboardManager = needs.leaderboard;
        item->avatarGetter = needs.avatars;
        item->nameCharacterCount = nameCharacterCount;
        if (needs.texts) {
            item->noNameText = needs.texts->Text("LeaderboardNoName");
            item->youPrefixText = needs.texts->Text("LeaderboardYouPrefix");
        }
        item->groupNormal = {
            ui->Panel(root, "Normal", Anchors::Fill(), kRowNormal, false)->entity()};
        item->groupPlayer = {
            ui->Panel(root, "Player", Anchors::Fill(), kRowPlayer, false)->entity()};
        RowParts p = BuildRowFace(*ui, root, needs.medals);
        item->top3RankView = p.medals;
        item->animTopRank = p.anim;
        // The label pointer is captured by value: the local parts are gone when the event fires,
        // while the label lives on in the row.
        item->actionSetRankText.AddListener([t = p.rank](std::string s) { t->SetText(s); });
        item->actionSetNameText.AddListener([t = p.name](std::string s) { t->SetText(s); });
        item->actionSetCountryText.AddListener([t = p.country](std::string s) { t->SetText(s); });
        item->actionSetScoreText.AddListener([t = p.score](std::string s) { t->SetText(s); });
        item->actionSetAvatar.AddListener([i = p.avatar](engine::Sprite* s) { i->SetSprite(s); });
        return root;
    });
}

}  // namespace

// One looping clip of two seconds drives all three medals: they swell during the first second and
// wiggle during the second.
engine::AnimationClip TopRankClip() {
    engine::AnimationClip clip;
    clip.name = ItemView::kTopRankAnim;
    clip.length = 2;
    clip.loop = true;
    // Grows to 1.12 at half a second, is back to 1 at one second and rests there. Equal first and
    // last keys keep the loop from jumping.
    const engine::AnimationCurve scale(
        {{0, 1, 0, 0}, {0.5f, 1.12f, 0, 0}, {1, 1, 0, 0}, {2, 1, 0, 0}});
    // Still for the first second, then -12 at 1.3, 10 at 1.6 and back to 0 at the end, where the
    // loop begins again.
    const engine::AnimationCurve turn(
        {{0, 0, 0, 0}, {1, 0, 0, 0}, {1.3f, -12, 0, 0}, {1.6f, 10, 0, 0}, {2, 0, 0, 0}});
    for (const char* medal : {"Medal1", "Medal2", "Medal3"}) {
        clip.bindings.push_back({medal, engine::AnimatedProperty::Scale, scale});
        clip.bindings.push_back({medal, engine::AnimatedProperty::Rotation, turn});
    }
    return clip;
}

// Creates the pieces first and connects them at the end, because the listeners capture pointers to
// pieces that must already exist. The loading words, the failure panel and the own line start
// hidden and are shown by later events. The returned struct only points into the tree.
LeaderboardPopupParts BuildLeaderboardPopup(UiKit& ui, Entity* popups,
                                            const LeaderboardPopupNeeds& needs,
                                            const LeaderboardPopupConfig& config) {
    LeaderboardPopupParts parts;
    // A label keeps its English words when there are no tables (tests of the popup alone).
    auto localize = [&needs](engine::Text* label, const char* key) {
        // Returns the label, so that a call can wrap the creation of a label and still hand it on.
        if (needs.texts)
            Localize(label, needs.texts->Text(key));
        return label;
    };
    PopupFrame f;
    parts.popup = MakePopup<PopupLeaderboard>(ui, popups, "PopupLeaderboard", kPanel, "Leaderboard",
                                              needs.closeSeconds, f);
    localize(f.title, "Leaderboard");
    Entity* panel = f.panel;
    // Heights below are written as distances from the top edge: the tabs, for example, lie at 850
    // - 207 = 643.
    const float top = kPanel.y / 2;

    // The fetcher of the chosen period's table.
    parts.getTop = panel->AddComponent<LeaderboardGetTopHelper>();
    parts.getTop->leaderboardManager = needs.leaderboard;
    parts.getTop->topScoreType = TopScoreType::TopScore;
    parts.getTop->recordCount = config.recordCount;
    // The range from 1 to the largest integer leaves the rank open, so the record count is what
    // bounds the request.
    parts.getTop->minRank = 1;
    parts.getTop->maxRank = std::numeric_limits<std::int32_t>::max();

    // Period tabs: rounded tabs in a sunken track, the chosen one raised in the colour of
    // other choices, the rest flat words on the track.
    const Style& style = ui.style();
    // Three tabs and two gaps of 10 take 3 * 304 + 20 = 932 of the track's 960, leaving 14 at each
    // end.
    constexpr Vec2 kTrack{960, 100}, kTab{304, 76};
    engine::Image* track =
        ui.Panel(panel, "Tabs", Anchors::Centered(kTrack, {0, top - 207}), style.inset, false);
    track->SetShape(style.Rounded(kTrack.y / 2));
    // A copy of the shape: the shade takes effect only when the copy is set back.
    engine::Shape trackShape = track->shape();
    trackShape.shade = -0.12f;  // sunken
    track->SetShape(trackShape);
    auto* tabs = track->entity()->AddComponent<ButtonsTabView>();
    parts.group = panel->AddComponent<GroupLeaderboardView>();
    parts.group->leaderboardManager = needs.leaderboard;
    // The store is held as an engine object, so the interface pointer is cast across. Settings
    // that are null or not an engine object give null here.
    parts.group->dataStore.SetValue(dynamic_cast<engine::Object*>(needs.settings));
    const struct {
        TimeSpanType type;
        const char* name;
        const char* label;
        const char* key;
    } periods[] = {{TimeSpanType::Today, "TabToday", "Today", "LeaderboardToday"},
                   {TimeSpanType::Week, "TabWeek", "This Week", "LeaderboardWeek"},
                   {TimeSpanType::All, "TabAll", "All Time", "LeaderboardAllTime"}};
    // Puts the tab centres at -314, 0 and 314.
    float x = -(kTab.x + 10);
    for (const auto& period : periods) {
        GroupLeaderboardView* group = parts.group;
        // The button itself is clear and has no words; its two child panels give it its looks, and
        // it only takes the press.
        engine::Button* button = ui.Button(track->entity(), period.name,
                                           Anchors::Centered(kTab, {x, 3}), "", Color::Clear(), {});
        x += kTab.x + 10;
        auto* face = button->entity()->GetComponent<engine::Image>();
        face->SetShape(style.Rounded(kTab.y / 2));
        auto* span = button->entity()->AddComponent<ButtonTimeSpan>();
        span->type = period.type;
        // The press passes through the span component, which knows its period, so the group needs
        // no knowledge of the button.
        span->actionClick.AddListener([group](TimeSpanType t) { group->Show(t); });
        button->onClick.AddListener([span] { span->TriggerClick(); });
        auto* tab = button->entity()->AddComponent<ButtonTabView>();
        engine::Image* on =
            ui.Panel(button->entity(), "On", Anchors::Fill(), style.secondary, false);
        on->SetShape(style.ButtonShape());
        engine::Shape onShape = on->shape();
        onShape.cornerRadius = kTab.y / 2;
        onShape.lip = style.buttonLip * 0.6f;
        on->SetShape(onShape);
        // Stretched over the tab but 24 narrower, which leaves 12 free on each side of the words.
        localize(ui.Label(on->entity(), "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-24, 0}, {0, 0}},
                          period.label, 42, style.text, true),
                 period.key);
        engine::Image* off =
            ui.Panel(button->entity(), "Off", Anchors::Fill(), Color::Clear(), false);
        localize(ui.Label(off->entity(), "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-24, 0}, {0, 0}},
                          period.label, 42, style.darkText, true),
                 period.key);
        // Both faces carry the same words in different colours, and the tab view gets both so it
        // can swap them.
        tab->groupActive = on->entity();
        tab->groupInactive = off->entity();
        // No tab starts as chosen; the group's focus event picks one later.
        tab->SetActive(false);
        tabs->buttonTabViews.push_back(tab);
        parts.group->buttons.push_back(span);
    }

    // The table: a masked viewport whose content hangs from its top edge.
    const float listCentre = top - 270 - kListHeight / 2;
    engine::Image* viewImage =
        ui.Panel(panel, "List", Anchors::Centered({kRow.x, kListHeight}, {0, listCentre}),
                 style.inset, true);
    Entity* view = viewImage->entity();
    auto* viewport = view->GetComponent<engine::RectTransform>();
    // Moving the pivot to the top edge would shift the rectangle, so the position moves up by half
    // the height as well: 50 + 530 = 580, and the view still spans -480 to 580.
    viewport->pivot = {0.5f, 1};
    viewport->anchoredPosition.y = listCentre + kListHeight / 2;
    view->AddComponent<engine::RectMask>();
    auto* content =
        ui.Rect(view, "Content", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {kRow.x, 0}, {0, 0}});
    auto* area = view->AddComponent<engine::ScrollArea>();
    area->content = content;
    // Two rows with their gaps for each unit of scroll: 2 * 138 = 276.
    area->scrollSensitivity = 2 * (kRow.y + kRowGap);
    parts.list = view->AddComponent<SmartListView>();
    parts.list->contentView = content;
    parts.list->viewport = viewport;
    // Rows are centred on their positions: the first one starts a gap below the top edge,
    // and the paddings leave the same gap under the last one.
    parts.list->layoutConfig.paddingTop = -(kRowGap + kRow.y / 2);
    // Comes to 3 * 10 + 64 = 94, against 74 at the top.
    parts.list->layoutConfig.paddingBottom = 3 * kRowGap + kRow.y / 2;
    parts.list->layoutConfig.spacing = {0, kRowGap};
    parts.list->layoutConfig.contentDirection = {0, -1};
    // Rows repeat every 138, so a view 1060 high touches nine at most, counting cut ones; twelve
    // leaves some to spare.
    parts.list->activeItemCount = 12;
    Entity* row =
        ui.world().Build(ItemViewRecipe(&ui, needs, config.nameCharacterCount), content->entity());
    auto* itemTemplate = row->GetComponent<ItemView>();
    parts.list->itemTemplate.SetValue(itemTemplate);
    SmartListView* list = parts.list;
    // A virtualised list must hear of every move, or scrolling would not bring new rows into view.
    area->onMoved.AddListener([list](Vec2) { list->OnMoved(); });
    auto* smart = view->AddComponent<ServerLeaderboardSmartView>();
    smart->smartListView = list;

    engine::Text* loading =
        localize(ui.Label(panel, "Loading", Anchors::Centered({800, 100}, {0, listCentre}),
                          "Loading...", 48, style.mutedText),
                 "Loading");
    loading->entity()->SetActive(false);

    // The failure panel over the table.
    engine::Image* failedPanel =
        ui.Panel(panel, "Failed", Anchors::Centered({kRow.x, kListHeight}, {0, listCentre}),
                 style.inset, true);
    parts.failed = failedPanel->entity()->AddComponent<FailedToLoadView>();
    parts.failed->serverFailedView =
        localize(
            ui.Label(failedPanel->entity(), "ServerFailed", Anchors::Centered({860, 300}, {0, 140}),
                     "The leaderboard server\ndid not answer.\nPlease try again later.", 44,
                     ui.style().darkText),
            "LeaderboardServerFailed")
            ->entity();
    parts.failed->noInternetView =
        localize(
            ui.Label(failedPanel->entity(), "NoInternet", Anchors::Centered({860, 240}, {0, 120}),
                     "No internet connection.\nConnect, then try again.", 44, ui.style().darkText),
            "LeaderboardNoInternet")
            ->entity();
    // Retry goes through the group rather than the fetcher, since the group is what knows the
    // chosen period.
    GroupLeaderboardView* group = parts.group;
    engine::Button* retry = ui.Button(
        failedPanel->entity(), "Retry", Anchors::Centered({400, 110}, {0, -120}), "Retry",
        ui.style().secondary, [group] { group->RefreshView(); }, 52);
    localize(retry->entity()->FindChild("Label")->GetComponent<engine::Text>(), "LeaderboardRetry");
    failedPanel->entity()->SetActive(false);

    // The player's own record under the table.
    engine::Image* mine =
        ui.Panel(panel, "PlayerRecord", Anchors::Centered(kRow, {0, top - 1350 - kRow.y / 2}),
                 kRowPlayer, true);
    auto* record = mine->entity()->AddComponent<ScoreRecordView>();
    record->avatarGetter = needs.avatars;
    // With the default of 18 characters, 13 remain for the name itself.
    record->nameLength = config.nameCharacterCount - 5;  // room for "(You)"
    RowParts p = BuildRowFace(ui, mine->entity(), needs.medals);
    // Turns the record's rank into a medal or a number, using the same label and medals as the
    // face built above.
    auto* rank = mine->entity()->AddComponent<RankView>();
    rank->top3RankView = p.medals;
    rank->animTopRank = p.anim;
    rank->manualRankTextView = p.rank;
    record->actionSetRank.AddListener([rank](int r) { rank->Setup(r); });
    // The player's own line reads like the player's row in the table.
    TextLocalizeData* noName = needs.texts ? needs.texts->Text("LeaderboardNoName") : nullptr;
    TextLocalizeData* you = needs.texts ? needs.texts->Text("LeaderboardYouPrefix") : nullptr;
    // The player's own name, as the player's row in the table writes it.
    auto ownName = [noName, you](const std::string& s) {
        return (you ? you->GetText() : std::string("(You)")) + (!s.empty() ? s
                                                                : noName   ? noName->GetText()
                                                                         : std::string("No Name"));
    };
    record->actionSetName.AddListener(
        [t = p.name, ownName](std::string s) { t->SetText(ownName(s)); });
    record->actionSetCountryText.AddListener([t = p.country](std::string s) { t->SetText(s); });
    record->actionSetScoreText.AddListener([t = p.score](std::string s) { t->SetText(s); });
    record->actionSetAvatar.AddListener([i = p.avatar](engine::Sprite* s) { i->SetSprite(s); });
    // Hidden so that no empty line shows before a record arrives.
    mine->entity()->SetActive(false);

    // Renaming.
    parts.editName = panel->AddComponent<EditNameView>();
    parts.editName->leaderboardManager = needs.leaderboard;
    // By default 16 characters may be typed but the own line has room for 13, so a valid name can
    // still be cut there.
    parts.editName->characterLimit = config.nameCharacterLimit;
    if (needs.texts) {
        parts.editName->placeholderText = needs.texts->Text("LeaderboardNamePlaceholder");
        parts.editName->keysHintText = needs.texts->Text("TextEntryKeys");
    }
    EditNameView* edit = parts.editName;
    engine::Button* rename = ui.Button(
        panel, "Rename", Anchors::Centered({420, 110}, {-235, top - 1610}), "Rename",
        ui.style().confirm, [edit] { edit->TriggerShowEdit(); }, 52);
    localize(rename->entity()->FindChild("Label")->GetComponent<engine::Text>(),
             "LeaderboardRename");
    PopupLeaderboard* popup = parts.popup;
    popup->defaultButton = ui.Button(
        panel, "Close", Anchors::Centered({420, 110}, {235, top - 1610}), "Close",
        ui.style().primary, [popup] { popup->Close(); }, 52);
    popup->closeOnBack = true;
    localize(popup->defaultButton->entity()->FindChild("Label")->GetComponent<engine::Text>(),
             "Close");
    AddCloseButton(ui, f, [popup] { popup->Close(); });

    // The chain: period → fetch → split → list and own record; failures → the panel.
    LeaderboardGetTopHelper* getTop = parts.getTop;
    auto* split = panel->AddComponent<TopScoreDataView>();
    Entity* failed = failedPanel->entity();
    int nameLength = config.nameCharacterCount;
    // The fetch call takes no period, so the group must raise this event before the one that gets
    // the data.
    parts.group->actionSetTimeSpan.AddListener(
        [getTop](TimeSpanType t) { getTop->SetTimeSpanType(t); });
    parts.group->actionGetData.AddListener([getTop] { getTop->GetData(); });
    parts.group->actionFocusButton.AddListener(
        [tabs](engine::Transform* t) { tabs->FocusButton(t); });
    // Clears the table, the own line and an earlier failure, so nothing of the previous period
    // stays beside the loading words.
    getTop->onStartGetData.AddListener([list, record, loading, failed] {
        list->InactiveAll();
        record->Hide();
        failed->SetActive(false);
        loading->entity()->SetActive(true);
    });
    getTop->onGotData.AddListener([split, loading](TopScoreData data) {
        loading->entity()->SetActive(false);
        split->Setup(data);
    });
    // The panel says what went wrong; the toast, that the player's score is not lost.
    ToastEvent* toasts = needs.toasts;
    TextLocalizeData* offlineToast =
        needs.texts ? needs.texts->Text("ToastLeaderboardOffline") : nullptr;
    TextLocalizeData* serverToast =
        needs.texts ? needs.texts->Text("ToastLeaderboardServerFailed") : nullptr;
    // The connection is checked when the failure arrives, not when the dialog is built, so the
    // toast fits the moment.
    getTop->onFailed.AddListener([loading, failed, toasts, offlineToast, serverToast] {
        loading->entity()->SetActive(false);
        failed->SetActive(true);
        if (toasts)
            toasts->InvokeEventShowToastLocalize(FailedToLoadView::Offline() ? offlineToast
                                                                             : serverToast);
    });
    // The same record goes to the table and to the line beneath it, so that both describe the
    // player alike.
    split->actionSetPlayerScoreRecord.AddListener([smart, record](ScoreRecordData r) {
        smart->SetPlayerRecord(r);
        record->Setup(r);
    });
    split->actionSetTopScoreRecord.AddListener(
        [smart](std::vector<ScoreRecordData> rows) { smart->Show(rows); });
    // Shows the new name without another fetch: once through the row template for the table, once
    // directly on the own line. This path bypasses the record view, so the default text, the
    // prefix and the cut to 13 characters are applied here.
    edit->onChangedName.AddListener(
        [itemTemplate, name = p.name, nameLength, noName, you](std::string s) {
            itemTemplate->UpdateCurrentPlayerName(s);
            const std::string shown = !s.empty() ? s : noName ? noName->GetText() : "No Name";
            name->SetText((you ? you->GetText() : std::string("(You)")) +
                          Util::TruncateName(shown, nameLength - 5));
        });
    // The old name stays on the player's line; a toast says why the new one is not there.
    TextLocalizeData* renameFailed = needs.texts ? needs.texts->Text("ToastRenameFailed") : nullptr;
    edit->onFailedChangeName.AddListener([toasts, renameFailed](std::string) {
        if (toasts)
            toasts->InvokeEventShowToastLocalize(renameFailed);
    });
    return parts;
}

}  // namespace Packs
