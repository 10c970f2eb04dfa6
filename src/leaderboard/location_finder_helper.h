#pragma once
// The hidden host of the country lookup's frame tasks.
#include "engine/hidden_task_host.h"

namespace Packs {

class LocationFinderHelper : public engine::HiddenTaskHost {};

}  // namespace Packs
