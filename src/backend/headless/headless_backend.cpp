#include "backend/headless/headless_backend.h"
