/*
 * Holds the application's fixed names and a development flag, whose starting value is set at
 * compile time and can be changed during the run.
 */
#include "platform/app_info.h"

namespace platform {

std::string_view ProductName() {
    return "Tile Trio";
}

std::string_view AppVersion() {
    return TT_APP_VERSION;
}

std::string_view AppIdentifier() {
    return "org.tiletrio.game";
}

namespace {
#ifdef TT_DEVELOPMENT_BUILD
bool developmentBuild = true;
#else
bool developmentBuild = false;
#endif
}  // namespace

bool IsDevelopmentBuild() {
    return developmentBuild;
}

void SetDevelopmentBuild(bool development) {
    developmentBuild = development;
}

}  // namespace platform
