#pragma once
// `tiletrio play`: the game in a desktop window.
#include <ostream>
#include <string>
#include <vector>

namespace app {

int RunPlayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
