/*
 * Turns the words of the command line into SimOptions, plays the range of levels one by one and
 * reports on two streams. Results go to `out`, one line per level and a closing summary, while
 * errors and progress go to `err`, so the results can be piped on their own. Options are checked
 * before any content is read; only the upper end of the range has to wait until the level table is
 * loaded.
 */
#include "app/sim/sim_command.h"
#include "core/asset_paths.h"

#include <fstream>
#include <limits>
#include <memory>

#include "app/command_line.h"
#include "app/sim/level_log_sink.h"
#include "app/sim/level_simulator.h"
#include "core/log.h"

namespace app {

namespace {

using sim::BotKind;
using sim::HelpsMode;

constexpr const char* kUsage =
    "usage: tiletrio sim --levels A-B [--seed N] [--bot greedy|random] [--helps none|undo|all]\n"
    "                    [--log FILE] [--assets DIR] [--winnable]\n";

// The defaults suit a bad command line: code 2 with the usage text. Failures of files or content
// pass 1 and false, since the usage would not help there.
int Fail(std::ostream& err, const std::string& message, int code = 2, bool usage = true) {
    err << "tiletrio sim: " << message << '\n';
    if (usage)
        err << kUsage;
    return code;
}

// Stops at the first bad option and leaves `error` set; `options` may then be partly filled and
// must not be used.
bool ParseOptions(const Flags& flags, sim::SimOptions& options, std::string& error) {
    if (!flags.positional().empty()) {
        error = "unexpected argument '" + flags.positional().front() + "'";
        return false;
    }
    if (!flags.Has("levels")) {
        error = "--levels A-B is required";
        return false;
    }
    if (!ParseRange(flags.Get("levels"), options.firstLevel, options.lastLevel)) {
        error = "--levels needs A-B or A with 1 <= A <= B, not '" + flags.Get("levels") + "'";
        return false;
    }
    // Read into a wider type so that the range check sees the number as typed: cast straight to
    // unsigned, -1 would turn into the largest seed.
    long long seed = options.seed;
    if (!flags.GetInt("seed", seed, error))
        return false;
    if (seed < 0 || seed > std::numeric_limits<unsigned>::max()) {
        error = "--seed must lie in 0.." + std::to_string(std::numeric_limits<unsigned>::max());
        return false;
    }
    options.seed = static_cast<unsigned>(seed);

    options.winnable = flags.Has("winnable");
    std::string bot = flags.Get("bot", "greedy");
    if (bot == "greedy")
        options.bot = BotKind::Greedy;
    else if (bot == "random")
        options.bot = BotKind::Random;
    else {
        error = "--bot is greedy or random, not '" + bot + "'";
        return false;
    }
    std::string helps = flags.Get("helps", "none");
    if (helps == "none")
        options.helps = HelpsMode::None;
    else if (helps == "undo")
        options.helps = HelpsMode::Undo;
    else if (helps == "all")
        options.helps = HelpsMode::All;
    else {
        error = "--helps is none, undo or all, not '" + helps + "'";
        return false;
    }
    options.assetsDir = flags.Get("assets", core::AssetPaths::Default().root);
    options.logFile = flags.Get("log");
    return true;
}

// The game's log belongs to the run while it lasts: on and into the file with --log, off
// otherwise; the caller's setting comes back afterwards.
class LogCapture {
  public:
    // _wasEnabled is declared first and so is initialised first, which reads the caller's setting
    // before the body changes it. A null sink means the log is switched off.
    explicit LogCapture(std::shared_ptr<sim::LevelLogSink> sink)
        : _wasEnabled(core::Log::Enabled()), _sink(std::move(sink)) {
        core::Log::SetEnabled(_sink != nullptr);
        if (_sink)
            core::Log::AddSink(_sink);
    }
    // The same sink that was added is taken out again, so no later log line reaches a stream that
    // is about to close.
    ~LogCapture() {
        if (_sink)
            core::Log::RemoveSink(_sink);
        core::Log::SetEnabled(_wasEnabled);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

  private:
    bool _wasEnabled;
    std::shared_ptr<sim::LevelLogSink> _sink;
};

}  // namespace

int RunSimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<Flags> flags =
        Flags::Parse(args, {"levels", "seed", "bot", "helps", "log", "assets"}, {"winnable"}, error);
    sim::SimOptions options;
    if (!flags || !ParseOptions(*flags, options, error))
        return Fail(err, error);

    // The order of these locals matters: they are destroyed in reverse, so `capture` detaches the
    // sink before the sink and then the file go away.
    std::ofstream logFile;
    std::shared_ptr<sim::LevelLogSink> sink;
    if (!options.logFile.empty()) {
        logFile.open(options.logFile, std::ios::binary | std::ios::trunc);
        if (!logFile)
            return Fail(err, "cannot write the log file " + options.logFile, 1, false);
        sink = std::make_shared<sim::LevelLogSink>(logFile);
    }
    // Set up before Load, so the log setting covers loading as well as play, and each return below
    // restores it.
    LogCapture capture(sink);

    sim::LevelSimulator simulator(options);
    simulator.SetLogSink(sink.get());
    if (!simulator.Load(error))
        return Fail(err, error, 1, false);
    int count = simulator.LevelCount();
    // Names the first level of the request that is known to be outside. With a table of 100
    // levels, 90-120 reports 120 and 105-120 reports 105.
    if (options.lastLevel > count) {
        int outside = options.firstLevel > count ? options.firstLevel : options.lastLevel;
        return Fail(err,
                    "level " + std::to_string(outside) + " is outside the level table (1-" +
                        std::to_string(count) + ")",
                    2, false);
    }

    int total = options.lastLevel - options.firstLevel + 1;
    int played = 0, won = 0;
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        sim::LevelOutcome outcome = simulator.Play(level);
        ++played;
        won += outcome.won ? 1 : 0;
        out << sim::LevelLine(outcome) << '\n' << std::flush;
        // Short runs of fewer than 10 levels print no progress. A run of 25 reports after 10, 20
        // and 25 levels.
        if (total >= 10 && (played % 10 == 0 || played == total))
            err << "sim: " << played << "/" << total << " levels, " << won << " won\n"
                << std::flush;
    }
    // Lost levels do not change the exit code: 0 means the range was played, not that it was won.
    out << sim::SummaryLine(played, won) << '\n' << std::flush;
    return 0;
}

}  // namespace app
