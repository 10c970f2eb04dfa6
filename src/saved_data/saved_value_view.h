#pragma once
// What every view of persisted values shares: while enabled it follows `OnDataChanged` of each
// of its sources, and it shows their current values once right after subscribing, so values
// changed while it was disabled are caught up; while disabled it is silent. A view adds its
// bound events and how it shows the values; `SavedTargetView` is the view of one value.
#include <utility>
#include <vector>

#include "engine/component.h"

namespace Packs {

template <class Source>
class SavedValueView : public engine::Component {
  protected:
    using Value = decltype(std::declval<Source&>().Value());

    // The persisted values shown, in order.
    virtual std::vector<Source*> Sources() const = 0;
    // Shows the sources' current values.
    virtual void UpdateView() = 0;
    // A change of any one source redraws everything from the current values; a view that
    // shows the value carried by the event overrides this.
    virtual void TargetOnOnDataChanged(Value) { UpdateView(); }

    void OnEnable() override {
        for (Source* source : Sources())
            source->OnDataChanged.Subscribe(this, &SavedValueView::TargetOnOnDataChanged);
        UpdateView();
    }
    void OnDisable() override {
        for (Source* source : Sources())
            source->OnDataChanged.Unsubscribe(this, &SavedValueView::TargetOnOnDataChanged);
    }
};

template <class Source>
class SavedTargetView : public SavedValueView<Source> {
  public:
    Source* target = nullptr;

  protected:
    std::vector<Source*> Sources() const override { return {target}; }
};

}  // namespace Packs
