#pragma once
// The slot through which configuration wiring reaches the live daily schedule.
#include "engine/object.h"
#include "engine/world.h"

namespace Packs {

class NotificationDailySchedule;

class NotificationDailyScheduleInstance : public engine::Asset {
  public:
    NotificationDailySchedule* Instance() const { return _instance.Get(); }
    void SetInstance(NotificationDailySchedule* value) { _instance.Reset(value); }

    // Forgets the learned play times.
    void ResetNotice();

  private:
    engine::Ref<NotificationDailySchedule> _instance;
};

}  // namespace Packs
