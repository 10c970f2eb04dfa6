/*
 * Deals each level several times on the game's own board and lets the solver judge each deal
 * within a node limit. For every deal the random generator is seeded, the board started, its tiles
 * copied into a solver::Deal, the solver run and the board ended, in that order. The counts are
 * printed as one JSON line per level and also summed into bands of ten levels, which form the
 * table at the end.
 */
#include "app/sim/solve_command.h"

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/sim/level_simulator.h"
#include "core/asset_paths.h"
#include "core/log.h"
#include "core/random.h"
#include "solver/deal_solver.h"

namespace app {

namespace {

constexpr const char* kUsage =
    "usage: tiletrio levels solve [--levels A-B] [--deals N] [--seed S] [--nodes N]\n";

int Fail(std::ostream& err, const std::string& message) {
    err << "tiletrio levels solve: " << message << '\n' << kUsage;
    return 2;
}

// The board the game has just dealt, as the solver sees it.
solver::Deal DealOf(const GameComponents::MapView& map) {
    // The two lists run in parallel: entry i of both describes the same cell, so they must be
    // filled together.
    solver::Deal deal;
    for (GameComponents::IIconCellView* cell : map.FindAllIconCellView(false)) {
        deal.positions.push_back(cell->GetWorldPosition());
        deal.icons.push_back(cell->IconIndex());
    }
    return deal;
}

}  // namespace

int RunSolveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    auto flags = Flags::Parse(args, {"levels", "deals", "seed", "nodes", "assets"}, {}, error);
    if (!flags)
        return Fail(err, error);
    if (!flags->positional().empty())
        return Fail(err, "unexpected argument '" + flags->positional().front() + "'");
    long long deals = 10, seed = 1, nodes = 2'000'000;
    if (!flags->GetInt("deals", deals, error) || !flags->GetInt("seed", seed, error) ||
        !flags->GetInt("nodes", nodes, error))
        return Fail(err, error);
    // At least one deal is required, which also keeps the divisions by band.deals below from
    // dividing by zero.
    if (deals < 1 || seed < 0 || nodes < 1)
        return Fail(err, "--deals and --nodes count from 1, --seed from 0");

    // Bot and helps keep their defaults, because this command never calls Play: it drives
    // StartBoard and EndBoard itself.
    sim::SimOptions options;
    options.assetsDir = flags->Get("assets", core::AssetPaths::Default().root);
    core::Log::SetEnabled(false);
    sim::LevelSimulator simulator(options);
    if (!simulator.Load(error)) {
        core::Log::SetEnabled(true);
        err << "tiletrio levels solve: " << error << '\n';
        return 1;
    }
    // Without --levels the whole table is solved. The count is known only after Load, so the range
    // is parsed and checked here and not with the other flags.
    int first = 1, last = simulator.LevelCount();
    if (flags->Has("levels") && !ParseRange(flags->Get("levels"), first, last))
        return Fail(err, "--levels needs A-B or A, not '" + flags->Get("levels") + "'");
    if (last > simulator.LevelCount())
        return Fail(err, "the level table has levels 1-" + std::to_string(simulator.LevelCount()));

    struct Band {
        int deals = 0, winnable = 0, unknown = 0;
        double ms = 0;
    };
    std::map<int, Band> bands;
    for (int level = first; level <= last; ++level) {
        int winnable = 0, unwinnable = 0, unknown = 0, tiles = 0;
        long long totalNodes = 0;
        double ms = 0;
        for (long long d = 0; d < deals; ++d) {
            // The seed must be set before StartBoard deals. Run seeds count up from --seed: with
            // --seed 5 --deals 3 each level is dealt from 5, 6 and 7, so runs with overlapping
            // seeds share deals.
            core::Random::Seed(sim::LevelSeed(static_cast<unsigned>(seed + d), level));
            GameComponents::MapView* map = simulator.StartBoard(level);
            solver::Deal deal = DealOf(*map);
            tiles = static_cast<int>(deal.positions.size());
            // Only the solver is timed; starting the board and copying the deal stay outside the
            // clock.
            const auto start = std::chrono::steady_clock::now();
            solver::Solution s = solver::DealSolver(deal).Solve(nodes);
            ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                      .count();
            // The conditional below yields one of the three counters itself, which ++ then raises.
            // Each deal lands in exactly one, so they add up to `deals`, and a verdict that is
            // neither winnable nor unwinnable counts as unknown.
            totalNodes += s.nodes;
            (s.verdict == solver::Verdict::Winnable     ? winnable
             : s.verdict == solver::Verdict::Unwinnable ? unwinnable
                                                        : unknown)++;
            simulator.EndBoard();
        }
        // ordered_json keeps the keys in the order written here, where plain json would sort them
        // by name.
        nlohmann::ordered_json line = {{"level", level},   {"tiles", tiles},
                                       {"deals", deals},   {"winnable", winnable},
                                       {"unwinnable", unwinnable}, {"unknown", unknown},
                                       {"nodes", totalNodes},      {"ms", std::round(ms)}};
        out << line.dump() << '\n';
        // Levels are 1-based, hence the - 1: levels 1 to 10 fall in band 0 and level 11 opens band
        // 1.
        Band& band = bands[(level - 1) / 10];
        band.deals += static_cast<int>(deals);
        band.winnable += winnable;
        band.unknown += unknown;
        band.ms += ms;
    }
    out << "levels   winnable  unknown  ms per deal\n";
    for (const auto& [index, band] : bands) {
        // Shares are of the deals made, not of levels. With 10 deals each for levels 5-7, the row
        // labelled 1-10 rests on 30 deals; what the two shares leave of 100% is proven unwinnable.
        const double share = 100.0 * band.winnable / band.deals;
        const double unknownShare = 100.0 * band.unknown / band.deals;
        char row[96];
        std::snprintf(row, sizeof row, "%3d-%-3d  %6.1f%%  %6.1f%%  %8.1f\n", index * 10 + 1,
                      index * 10 + 10, share, unknownShare, band.ms / band.deals);
        out << row;
    }
    core::Log::SetEnabled(true);
    return 0;
}

}  // namespace app
