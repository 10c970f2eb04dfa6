#include "engine/entity.h"  // core climbs to the engine
