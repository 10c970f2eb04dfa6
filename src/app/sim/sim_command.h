#pragma once
// `tiletrio sim`: plays levels headless and prints one JSON line per level and a summary.
//   tiletrio sim --levels A-B [--seed N] [--bot greedy|random] [--helps none|undo|all]
//                [--log FILE] [--assets DIR]
#include <ostream>
#include <string>
#include <vector>

namespace app {

// `args` are the words after "sim". Returns the process exit code: 0 when every level was
// played, 2 for a bad command line (a level outside the table included), 1 when the content
// cannot be read.
int RunSimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
