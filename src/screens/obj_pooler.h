#pragma once
// The ready-made element of pooling, from which every poolable view derives.
#include "engine/component.h"
#include "engine/entity.h"
#include "screens/obj_pooler_interface.h"

namespace Packs {

class ObjPooler : public engine::Component, public IObjPooler {
  public:
    ObjPoolerStatus PoolerStatus = ObjPoolerStatus::DontKnow;

    void Inactive() override;
    virtual void Active();
    engine::Entity* GetEntity() override { return entity(); }
    ObjPoolerStatus GetPoolerStatus() const override { return PoolerStatus; }
    void SetPoolerStatus(ObjPoolerStatus status) override { PoolerStatus = status; }
};

}  // namespace Packs
