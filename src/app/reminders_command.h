#pragma once
// `tiletrio reminders --once|--daemon`: the agent that posts due reminders to the desktop's
// notification service, also while the game is not running.
#include <ostream>
#include <string>
#include <vector>

namespace app {

int RunRemindersCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
