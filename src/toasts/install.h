#pragma once
// Short self-hiding messages: the channel every subsystem asks through, and the place on
// screen where they appear, above every popup.
#include <nlohmann/json.hpp>

#include "engine/installer.h"
#include "toasts/toast_event.h"
#include "toasts/toast_view.h"

namespace Packs {

struct ToastsConfig {
    float showTime = 2.5f;  // seconds a message stays

    void Read(const nlohmann::json& section);
};

struct ToastsAssets {
    ToastEvent* toastEvent = nullptr;
    ToastView* toastView = nullptr;  // made by Wire
};

class ToastsInstaller : public engine::Installer {
  public:
    ToastsConfig config;
    ToastsAssets assets;

    void Create(engine::Installation& installation) override;
    void Wire(engine::Installation& installation, const engine::SceneSlots& slots) override;
};

}  // namespace Packs
