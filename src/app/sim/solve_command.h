#pragma once
// `tiletrio levels solve`: how many random deals of each level can be cleared without helps,
// proven by the solver on the boards the game itself deals.
#include <ostream>
#include <string>
#include <vector>

namespace app {

int RunSolveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
