#pragma once
// The content and save tools behind `tiletrio levels check`, `tiletrio texts check` and
// `tiletrio save dump`.
#include <ostream>
#include <string>
#include <vector>

#include "localisation/text_fit.h"

namespace app {

int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// With a `measure`, every localised label of the game's screens is also measured in every
// language; without one (a build without a window) only the tables are checked.
int RunTextsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const Packs::TextMeasure& measure = {});
int RunSaveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
