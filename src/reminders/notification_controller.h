#pragma once
// Settles the permission question at start-up and clears every pending reminder, so that the
// daily schedule starts from a clean slate when the game next goes to the background.
#include "engine/component.h"
#include "engine/task.h"
#include "reminders/notification_manager.h"
#include "saved_data/interface_object.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

class NotificationController : public engine::Component {
  public:
    InterfaceObject<INotificationManager> notificationManager;
    // Whether the game may ask now; none asks at once.
    SavedDataBoolObject* flagCanRequestPermission = nullptr;

  protected:
    void Awake() override;

  private:
    engine::Task IeRequestPermission(INotificationManager* manager);
};

}  // namespace Packs
