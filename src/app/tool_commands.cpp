#include "app/tool_commands.h"

#include "core/asset_paths.h"

#include "app/command_line.h"
#include "app/sim/solve_command.h"
#include "board/levels_check.h"
#include "saved_data/storage_dump.h"

namespace app {

int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty() && args[0] == "solve")
        return RunSolveCommand({args.begin() + 1, args.end()}, out, err);
    if (args.empty() || args[0] != "check") {
        err << "usage: tiletrio levels check [--levels FILE] [--maps DIR] [--icons FILE]\n";
        return 2;
    }
    std::string error;
    auto flags =
        Flags::Parse({args.begin() + 1, args.end()}, {"levels", "maps", "icons"}, {}, error);
    if (!flags || !flags->positional().empty()) {
        err << "tiletrio levels check: " << (flags ? "unexpected argument" : error) << "\n";
        return 2;
    }
    const core::AssetPaths assets = core::AssetPaths::Default();
    const std::string levels = flags->Get("levels", assets.LevelTable());
    const std::string maps = flags->Get("maps", assets.MapsFolder());
    const std::string icons = flags->Get("icons", assets.IconAtlas());
    int iconCount = GameComponents::IconCountOfAtlasFile(icons);
    if (iconCount < 0)
        err << icons << ": icon atlas cannot be read; difficulty not checked\n";
    return GameComponents::RunLevelsCheck(levels, maps, out, iconCount);
}

int RunSaveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2 || args[0] != "dump") {
        err << "usage: tiletrio save dump FILE\n";
        return 2;
    }
    std::string error;
    auto dump = Packs::DumpStorageFile(args[1], error);
    if (!dump) {
        err << error << "\n";
        return 1;
    }
    out << *dump;
    return 0;
}

}  // namespace app
