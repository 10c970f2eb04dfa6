#pragma once
// The content and save tools behind `tiletrio levels check` and `tiletrio save dump`.
#include <ostream>
#include <string>
#include <vector>

namespace app {

int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunSaveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
