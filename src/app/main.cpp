// tiletrio: the game and its tools behind one command line.
#include <iostream>
#include <string>
#include <vector>

#include "app/reminders_command.h"
#include "app/sim/sim_command.h"
#include "app/tool_commands.h"
#ifdef TT_HAVE_SDL
#include "app/window/play_window.h"
#endif

namespace {

int Usage(std::ostream& out, int code) {
    out << "usage: tiletrio [play] [--data-dir DIR] [--server URL] [--level N] [--seed N]\n"
           "                       [--window WxH] [--clock TIME]\n"
           "       tiletrio sim --levels A-B [--seed N] [--bot greedy|random]\n"
           "                    [--helps none|undo|all] [--log FILE]\n"
           "       tiletrio levels check [--levels FILE] [--maps DIR]\n"
           "       tiletrio save dump FILE\n"
           "       tiletrio reminders --once|--daemon [--data-dir DIR] [--now TIME]\n";
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string command = "play";
    if (!args.empty() && args[0].rfind("--", 0) != 0) {
        command = args[0];
        args.erase(args.begin());
    }
    if (command == "help" || command == "--help" || command == "-h")
        return Usage(std::cout, 0);
    if (command == "levels")
        return app::RunLevelsCommand(args, std::cout, std::cerr);
    if (command == "save")
        return app::RunSaveCommand(args, std::cout, std::cerr);
    if (command == "reminders")
        return app::RunRemindersCommand(args, std::cout, std::cerr);
    if (command == "sim")
        return app::RunSimCommand(args, std::cout, std::cerr);
    if (command == "play") {
#ifdef TT_HAVE_SDL
        return app::RunPlayCommand(args, std::cout, std::cerr);
#else
        std::cerr << "tiletrio: this build has no window (SDL was not found)\n";
        return 1;
#endif
    }
    std::cerr << "tiletrio: unknown command '" << command << "'\n";
    return Usage(std::cerr, 2);
}
