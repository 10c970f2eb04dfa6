#pragma once
// One board tile: a quad showing one icon, tinted by whether it is free, animated on touch,
// asking the board to collect it on a press and release inside its touch area.
#include <optional>

#include "board/board_interfaces.h"
#include "board/cell_data.h"
#include "board/material_cache.h"
#include "board/position_converter.h"
#include "board/rect_touch_helper.h"
#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "icons/icon_store.h"
#include "screens/obj_pooler.h"

namespace GameComponents {

class IconCellView : public Packs::ObjPooler, public IIconCellView {
  public:
    static constexpr int DefaultSizeIcon = 256;

    engine::ParticleSystem* ps = nullptr;
    engine::Animator* cellAnim = nullptr;
    MaterialCache* materialCache = nullptr;
    engine::MeshRenderer* view = nullptr;
    IconManager* iconManager = nullptr;
    int iconIndex = 0;
    float highLightBrightness = 0;
    float normalBrightness = 0;
    RectTouchHelper* rectTouchHelper = nullptr;
    engine::Color colorActive{};
    engine::Color colorInactive{};

    // IHaveIcon
    int IconIndex() const override { return iconIndex; }
    void SetIconIndex(int value) override;
    // INeedSetup, INeedCamera
    void Setup() override { UpdateView(); }
    void SetupCamera(engine::Camera* camera) override { _camera = camera; }
    // ICellView
    void Hide() override { Inactive(); }
    void Show() override { Active(); }
    bool Showing() const override;
    engine::Event<>& OnShownChanged() override { return _onShownChanged; }
    engine::Vec3 LocalPosition() const override;
    void SetLocalPosition(engine::Vec3 value) override;
    engine::Vec3 GetWorldPosition() const override;
    bool CanCollect() const override { return _canCollect; }
    void SetCanCollect(bool value) override;
    engine::Transform& Transform() override;
    // IClickable
    engine::Event<>& OnRequestCollect() override { return _onRequestCollect; }
    void ClearEventOnTouch() override;
    // IIconCellView
    engine::MaterialPropertyBlock& Mpb() override;
    engine::Material* SharedMaterial() const override;
    void SetColorAsActive() override { SetColor(colorActive, true); }

    void Active() override;
    void SetHighLight(bool highLightOn);
    void SetClickable(bool clickable, bool changeColor);
    bool Clickable() const;
    void PlayAnimFadeIn();
    float DownScaleFactor() const;
    IconCellData GetData(const PositionConverter& converter) const;

    // Touch entry points, bound to the touch area by the tile template.
    void OnTouch();
    void OnReleaseInsideButton();
    void OnReleaseOutsideButton();

    bool Touching() const { return _touching; }

  protected:
    void OnEnable() override { _onShownChanged.Raise(); }
    void OnDisable() override { _onShownChanged.Raise(); }

  private:
    void UpdateView();
    void SetColor(engine::Color color, bool applyImmediately);
    void HoldingOn();
    void HoldingOff();
    // The colour fades toward the tile's state only while it fades: a change starts the
    // fade, which ends once no change is left.
    void MarkColorPending();
    engine::Task IeUpdateColor(bool waitAFrame);

    engine::Event<> _onRequestCollect;
    engine::Event<> OnCanCollectChanged;
    engine::Event<> _onShownChanged;
    std::optional<engine::MaterialPropertyBlock> _mpb;
    bool _touching = false;
    bool _canCollect = false;
    bool _colorPending = false;
    engine::Color _shownColor = engine::Color::White();
    engine::TaskHandle _colorFade;
    bool _viewHasBlock = false;  // the view's block is `_mpb` as it stands
    engine::Camera* _camera = nullptr;
};

}  // namespace GameComponents
