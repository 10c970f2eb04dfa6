#include "app/installers.h"  // a subsystem reaches into the app
