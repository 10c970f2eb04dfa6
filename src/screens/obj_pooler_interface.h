#pragma once
// The element side of pooling: a view that a pool can hand out and take back. Showing is the
// owner's business, so it is not part of the interface.
#include "engine/entity.h"

namespace Packs {

enum class ObjPoolerStatus : int { DontKnow = 0, Active = 1, Inactive = 2 };
const char* EnumName(ObjPoolerStatus s);

class IObjPooler {
  public:
    virtual ~IObjPooler() = default;
    virtual void Inactive() = 0;
    virtual engine::Entity* GetEntity() = 0;
    virtual ObjPoolerStatus GetPoolerStatus() const = 0;
    virtual void SetPoolerStatus(ObjPoolerStatus status) = 0;
};

}  // namespace Packs
