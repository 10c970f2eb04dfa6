/*
 * Shows a long list with only the rows in view, taken from a pool of copies of one template. Setup
 * stores the item count and the filler, sizes the content and places the first rows; after that
 * OnMoved hides rows that left the viewport and fills the indices that entered it.
 * _dictIndexByItem records which index each placed row stands for, and both passes rely on it. Row
 * positions are computed from the index and the template's size, so all rows share one size.
 */
#include "screens/smart_list_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "engine/entity.h"

namespace Packs {

using engine::Vec2;
using engine::Vec3;

// Zero when the template or its rectangle is absent, which leaves spacing alone to separate the
// rows.
Vec2 SmartListView::ItemSize() const {
    IObjPooler* templ = itemTemplate.Value();
    if (!templ)
        return {};
    auto* rt = templ->GetEntity()->GetComponent<engine::RectTransform>();
    if (!rt)
        return {};
    engine::Rect r = rt->rect();
    return {r.width, r.height};
}

Vec3 SmartListView::GetLocalPosition(int index) const {
    return GetLocalPosition(index, ItemSize());
}

// One step is the row size plus spacing, signed by the direction. With height 100, spacing 10,
// direction y of -1 and no padding, index 3 lies at y = -330. The axis whose direction is 0 stays
// at its padding.
Vec3 SmartListView::GetLocalPosition(int index, Vec2 size) const {
    const LayoutConfig& c = layoutConfig;
    auto i = static_cast<float>(index);
    return {i * static_cast<float>(c.contentDirection.x) * (size.x + c.spacing.x) + c.paddingLeft,
            i * static_cast<float>(c.contentDirection.y) * (size.y + c.spacing.y) + c.paddingTop,
            0};
}

// The inverse of GetLocalPosition: -330 / (110 * -1) gives 3. It rounds down, so -329.9 already
// gives 2. A horizontal direction takes precedence over a vertical one.
int SmartListView::GetIndexOfLocalPosition(Vec3 position) const {
    const LayoutConfig& c = layoutConfig;
    Vec2 size = ItemSize();
    if (c.contentDirection.x != 0)
        return static_cast<int>(
            std::floor((position.x - c.paddingLeft) /
                       ((size.x + c.spacing.x) * static_cast<float>(c.contentDirection.x))));
    return static_cast<int>(
        std::floor((position.y - c.paddingTop) /
                   ((size.y + c.spacing.y) * static_cast<float>(c.contentDirection.y))));
}

void SmartListView::UpdateContentSize() {
    const LayoutConfig& c = layoutConfig;
    Vec2 size = ItemSize();
    const auto n = static_cast<float>(_itemCount);
    // There is one gap fewer than there are rows, and none for an empty list. Three rows of 100
    // with spacing 10 and no padding need 300 + 20 = 320.
    const float gaps = _itemCount >= 2 ? static_cast<float>(_itemCount - 1) : 0.0f;
    float width, height;
    if (c.contentDirection.x == 0) {
        height = c.paddingTop + c.paddingBottom + size.y * n + c.spacing.y * gaps;
        width = viewport->sizeDelta.x;
    } else {
        width = c.paddingLeft + c.paddingRight + size.x * n + c.spacing.x * gaps;
        height = viewport->sizeDelta.y;
    }
    contentView->SetSizeWithCurrentAnchors(false, height);
    contentView->SetSizeWithCurrentAnchors(true, width);
}

// Expresses a world point as fractions of the viewport: 0 to 1 on both axes is inside, and values
// beyond that lie outside.
Vec2 SmartListView::GetViewport(Vec3 world) const {
    Vec3 local = viewport->transform().InverseTransformPoint(world);
    engine::Rect r = viewport->rect();
    return {(local.x - r.x) / r.width, (local.y - r.y) / r.height};
}

bool SmartListView::CheckItemPositionIsVisible(Vec3 position) const {
    return CheckItemPositionIsVisible(position, ItemSize());
}

// `position` is the row's centre in content space. Its two opposite corners are compared with the
// viewport, so a row that is only partly inside is visible: one spanning 0.9 to 1.15 counts.
bool SmartListView::CheckItemPositionIsVisible(Vec3 position, Vec2 size) const {
    Vec3 half{size.x / 2, size.y / 2, 0};
    const engine::Transform& content = contentView->transform();
    Vec2 lower = GetViewport(content.TransformPoint(position - half));
    Vec2 upper = GetViewport(content.TransformPoint(position + half));
    // Touching an edge still counts as in view.
    return !(lower.x > 1 || lower.y > 1 || upper.x < 0 || upper.y < 0);
}

void SmartListView::Setup(int itemCount, SetupItem actionSetupItem) {
    // Rows of the previous setup go first, as their indices and filler no longer hold. This also
    // turns OnMoved off, so a move reported while the content is being resized places nothing.
    InactiveAll();
    _itemCount = itemCount;
    _actionSetupItem = std::move(actionSetupItem);
    UpdateContentSize();
    contentView->anchoredPosition = {0, 0};
    contentView->Layout();
    _activeOnMove = true;
    OnMoved();
    // onSetup is raised one frame later, when the first rows have already been placed.
    StartTask(IeInvokeSetup());
}

engine::Task SmartListView::IeInvokeSetup() {
    co_await engine::NextFrame{};
    onSetup.Invoke();
}

void SmartListView::InactiveAll() {
    _activeOnMove = false;
    if (IObjPooler* templ = itemTemplate.Value())
        templ->Inactive();
    _pooler.InActiveAll();
    _dictIndexByItem.clear();
}

void SmartListView::OnMoved() {
    if (!_activeOnMove)
        return;
    // Hiding comes first, so that rows leaving the view are back in the pool when the new indices
    // ask for one.
    UpdateHideItem();
    UpdateShowItem();
}

void SmartListView::UpdateHideItem() {
    IObjPooler* templ = itemTemplate.Value();
    if (!templ)
        return;
    const Vec2 size = ItemSize();
    for (IObjPooler* item : _pooler.GetPooler(templ).ListActive().ToList()) {
        if (CheckItemPositionIsVisible(item->GetEntity()->transform().localPosition(), size))
            continue;
        item->Inactive();
        // Without this the index would still read as placed, and its row would not return when
        // scrolled back into view.
        _dictIndexByItem.erase(item);
    }
}

void SmartListView::UpdateShowItem() {
    IObjPooler* templ = itemTemplate.Value();
    if (!templ)
        return;
    const Vec2 size = ItemSize();
    std::vector<IObjPooler*> active = _pooler.GetPooler(templ).ListActive().ToList();
    int start = 0;
    if (!active.empty()) {
        // The index the row was placed for: recomputing it from the row's float position
        // can land one short and leave a row unplaced.
        auto found = _dictIndexByItem.find(active.front());
        start =
            found != _dictIndexByItem.end()
                ? found->second
                : GetIndexOfLocalPosition(active.front()->GetEntity()->transform().localPosition());
    } else {
        // With no row showing, the first visible index is searched from the top. If none is
        // visible, start stays 0 and both scans end at their first step.
        for (int i = 0; i < _itemCount; ++i) {
            if (CheckItemPositionIsVisible(GetLocalPosition(i, size), size)) {
                start = i;
                GenerateItem(i, size);
                break;
            }
        }
    }
    // The active list is in creation order, so its front row may stand anywhere in the view; both
    // directions must be scanned.
    ScanAndGenerate(start, 1, size);
    ScanAndGenerate(start, -1, size);
}

void SmartListView::ScanAndGenerate(int startIndex, int sign, Vec2 size) {
    // Starts at 1 because the start index is already dealt with. activeItemCount limits each
    // direction: with 10, a scan from index 4 reaches 13 at most.
    for (int k = 1; k < activeItemCount; ++k) {
        int index = startIndex + k * sign;
        if (index < 0 || index >= _itemCount)
            return;
        // Visible indices are contiguous, so the first one out of view ends the scan.
        if (!CheckItemPositionIsVisible(GetLocalPosition(index, size), size))
            return;
        bool placed = std::any_of(_dictIndexByItem.begin(), _dictIndexByItem.end(),
                                  [index](const auto& entry) { return entry.second == index; });
        if (!placed)
            GenerateItem(index, size);
    }
}

void SmartListView::GenerateItem(int index, Vec2 size) {
    IObjPooler* templ = itemTemplate.Value();
    if (!templ)
        return;
    IObjPooler* item = _pooler.GetObj<IObjPooler>(templ, templ->GetEntity()->parent());
    if (!item)
        return;
    engine::Entity* e = item->GetEntity();
    e->name = fmt::format("Item {0}", index);
    e->transform().SetLocalScale({1, 1, 1});
    e->transform().SetLocalRotation(0);
    Vec3 position = GetLocalPosition(index, size);
    if (auto* rt = e->GetComponent<engine::RectTransform>())
        rt->SetLocalPosition({position.x, position.y});
    e->transform().SetLocalPosition(position);
    _dictIndexByItem[item] = index;
    // The row is positioned and recorded before the filler runs. The pool hands it out hidden, so
    // the filler is what has to show it.
    if (_actionSetupItem)
        _actionSetupItem(index, item);
    // A row its filler left hidden is not placed: the pool hands it out again.
    if (item->GetPoolerStatus() != ObjPoolerStatus::Active)
        _dictIndexByItem.erase(item);
}

void SmartListView::FocusItem(int itemIndex) {
    if (itemIndex < 0 || itemIndex >= _itemCount) {
        core::Log::Error("Cannot Focus To Item Index: {0} In List Count {1}", itemIndex,
                         _itemCount);
        return;
    }
    StartTask(IeFocus(itemIndex));
}

// Moves the content by the negated row position: a row at y = -330 puts the content at y = 330.
// The rows are then refreshed a frame after the move, and onFocus follows one frame later, once
// they are placed.
engine::Task SmartListView::IeFocus(int itemIndex) {
    co_await engine::NextFrame{};
    Vec3 position = GetLocalPosition(itemIndex);
    // 0 − v rather than −v: a zero stays +0 and logs as 0.00.
    contentView->SetLocalPosition({0.0f - position.x, 0.0f - position.y});
    engine::Vec3 at = contentView->transform().localPosition();
    at.z = 0.0f - position.z;
    contentView->transform().SetLocalPosition(at);
    co_await engine::NextFrame{};
    OnMoved();
    co_await engine::NextFrame{};
    onFocus.Invoke();
    Vec3 now = contentView->transform().localPosition();
    core::Log::Info("Focused: {0}/{1}=>ContentLocalPosition:{2}", itemIndex, _itemCount,
                    fmt::format("({0:.2f}, {1:.2f}, {2:.2f})", now.x, now.y, now.z));
}

}  // namespace Packs
