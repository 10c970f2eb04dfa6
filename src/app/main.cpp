// tiletrio: the game and its tools behind one command line.
#include <iostream>
#include <string>
#include <vector>

#include "app/reminders_command.h"
#include "app/sim/sim_command.h"
#include "app/tool_commands.h"
#ifdef TT_HAVE_SDL
#include "app/window/play_window.h"
#include "backend/sdl/text_meter.h"
#endif

namespace {

// The usage texts are printed either alone or one straight after another by Usage, so each must
// end with its own newline.
const char* const kPlayUsage =
    "usage: tiletrio [play] [--level N | --daily [--date YYYY-MM-DD]] [--window WxH]\n"
    "                       [--data-dir DIR] [--server URL] [--seed N] [--assets DIR]\n"
    "                       [--clock TIME] [--verbose] [--software]\n"
    "  The game in a window. --level plays level N and never lowers your saved level;\n"
    "  --daily plays the board of the day (today in UTC, or --date), the same for everyone;\n"
    "  --clock starts the game's wall clock at a local date and time (for the reminders);\n"
    "  --verbose prints the game's whole log (by default only warnings and errors).\n"
    "  Keys: Esc pause or back, Enter the dialog's main button, Ctrl+Z undo, H hint,\n"
    "        F11 or Alt+Enter full screen, Ctrl+Q save and quit.\n"
    "  --set SECTION.KEY=VALUE[,...] changes a setting of assets/config/game.json for the run.\n"
    "  For automation: --frames N, --capture FILE, --debug-state FILE, --hidden,\n"
    "    --text-backdrops FILE (on SIGUSR1: the next frame's texts and what is behind them).\n";
const char* const kSimUsage =
    "usage: tiletrio sim --levels A-B [--seed N] [--bot greedy|random]\n"
    "                    [--helps none|undo|all] [--log FILE]\n"
    "  Plays levels headless and prints one JSON line per level and a summary.\n";
const char* const kLevelsUsage =
    "usage: tiletrio levels check [--levels FILE] [--maps DIR] [--icons FILE]\n"
    "  Reads the level table and every map and reports each problem.\n";
const char* const kTextsUsage =
    "usage: tiletrio texts check [--texts DIR]\n"
    "  Checks the text tables in every language and measures every label in each.\n";
const char* const kRemindersUsage =
    "usage: tiletrio reminders --once|--daemon [--data-dir DIR] [--now TIME]\n"
    "  Delivers the daily reminders that are due.\n";
const char* const kSaveUsage =
    "usage: tiletrio save dump FILE\n"
    "  Prints a binary or JSON save file as JSON.\n";

// Prints the usage of all six commands and hands `code` back, so main can end with `return
// Usage(...)`. Asked-for help goes to standard output with 0; a wrong command goes to the error
// stream with 2.
int Usage(std::ostream& out, int code) {
    out << kPlayUsage << kSimUsage << kLevelsUsage << kTextsUsage << kSaveUsage << kRemindersUsage;
    return code;
}

// Matches whole arguments at any position, so `sim --levels 1-5 -h` counts as asking for help. The
// value of an option is compared too.
bool AsksForHelp(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--help" || a == "-h")
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Skips the program's own name, leaving just what the user typed.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string command = "play";
    // A first word that does not begin with "--" is the command and is taken out, so the handlers
    // see just their options. `tiletrio sim --seed 4` gives "sim" with {--seed, 4}; `tiletrio
    // --level 3` stays "play" with both arguments kept.
    if (!args.empty() && args[0].rfind("--", 0) != 0) {
        command = args[0];
        args.erase(args.begin());
    }
    // A lone -h has one dash, so the step above has made it the command.
    if (command == "help" || command == "--help" || command == "-h")
        return Usage(std::cout, 0);
    // Asked before any command runs, so a help flag among the options keeps the command from doing
    // its work.
    if (AsksForHelp(args)) {
        const char* usage = command == "play"        ? kPlayUsage
                            : command == "sim"       ? kSimUsage
                            : command == "levels"    ? kLevelsUsage
                            : command == "texts"     ? kTextsUsage
                            : command == "save"      ? kSaveUsage
                            : command == "reminders" ? kRemindersUsage
                                                     : nullptr;
        // An unknown command has no usage here and falls through to the error at the end, even
        // with a help flag.
        if (usage) {
            std::cout << usage;
            return 0;
        }
    }
    // From here the first match returns its handler's result as the exit code of the process.
    if (command == "levels")
        return app::RunLevelsCommand(args, std::cout, std::cerr);
    if (command == "texts") {
#ifdef TT_HAVE_SDL
        // Measured with the window's own fonts, so a label that fits here fits on screen.
        backend::TextMeter meter;
        // The meter is held by reference, so it must live until RunTextsCommand returns; as a
        // local of this block it does.
        auto measure = [&meter](const std::string& text, int px, bool bold, int wrap) {
            // MeasuredText is filled by position, so these values must stay in the order of its
            // fields.
            const backend::TextMeter::Size s = meter.Measure(text, px, bold, wrap);
            return Packs::MeasuredText{s.width, s.height, s.widestWord, s.missingGlyphs,
                                       s.measured};
        };
        return app::RunTextsCommand(args, std::cout, std::cerr, measure);
#else
        // Without SDL there are no window fonts to measure with, so the command runs without a
        // measuring function.
        return app::RunTextsCommand(args, std::cout, std::cerr);
#endif
    }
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
        // The command is known but cannot run in this build, so it gives 1 and no usage, unlike
        // the 2 of an unknown command.
        std::cerr << "tiletrio: this build has no window (SDL was not found)\n";
        return 1;
#endif
    }
    // The bad name comes first, then every usage, all on the error stream, so standard output
    // stays empty for scripts.
    std::cerr << "tiletrio: unknown command '" << command << "'\n";
    return Usage(std::cerr, 2);
}
