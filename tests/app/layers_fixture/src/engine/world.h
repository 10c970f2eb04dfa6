#include "core/log.h"  // allowed: down a layer
