/*
 * Turns the configuration into a running score service: it settles the score bound, opens the
 * chosen store, fills it with synthetic players if asked, and puts four routes on one API object
 * working on that store. Every failure returns before the first route is registered, so a failed
 * start leaves no handler behind.
 */
#include "server/leaderboard/leaderboard_module.h"

#include "server/leaderboard/redis_score_store.h"

namespace server::leaderboard {

void LeaderboardModule::AddFlags(Flags& flags) {
    flags.Text("store",
               "where the leaderboard keeps its records: sqlite (the --db file) or a Redis "
               "shared by several servers, redis://HOST:PORT[/DB]",
               &config_.store);
    flags.TextList("app", "an app name the leaderboard keeps tables for", &config_.apps);
    flags.Text("country", "the answer of the country lookup", &config_.countryName);
    flags.Text("country-code", "the country code of the lookup", &config_.countryCode);
    flags.Integer("logins-per-minute", "logins from one client address per minute; 0: no limit",
                  &config_.loginsPerMinute, 0, 1'000'000'000);
    flags.Integer("accounts-per-minute",
                  "new players from one client address per minute; 0: no limit",
                  &config_.accountsPerMinute, 0, 1'000'000'000);
    flags.Duration("token-lifetime", "how long an access token stays valid",
                   &config_.tokenLifetime);
    flags.Integer("top-rows", "most rows one top list returns", &config_.topRows, 1, 1'000'000);
    flags.Integer("name-length", "longest name, in characters", &config_.nameLength, 1, 1000);
    flags.Text("level-table", "the game's level table, whose largest level bonus bounds scores",
               &config_.levelTable);
    // 0 is the value that makes Start read the level table instead.
    flags.Integer("level-bonus", "the largest level bonus; 0: read it from the level table",
                  &config_.levelBonus, 0, ScoreApi::kMaxScore);
    flags.Duration("shortest-level", "the least time a level takes to win", &config_.shortestLevel);
    flags.Integer("seed-players",
                  "synthetic players to put in every table at start, to try the game against a "
                  "full table; 0: none",
                  &config_.seedPlayers, 0, 1'000'000);
}

bool LeaderboardModule::Start(ModuleContext& context, std::string& error) {
    if (config_.apps.empty()) {
        error = "no app named";
        return false;
    }
    int64_t bonus = config_.levelBonus;
    // A configured bonus wins, and the level table is then not read at all, so its file need not
    // exist.
    if (bonus <= 0) {
        const auto largest = ScoreBound::LargestBonusIn(config_.levelTable, error);
        if (!largest) {
            return false;
        }
        bonus = *largest;
    }
    // Only this exact word selects the database file; any other value is taken for a Redis
    // address.
    if (config_.store == "sqlite") {
        store_ = std::make_unique<SqliteScoreStore>(context.Db(), config_);
    } else {
        const auto address = RedisAddress::Parse(config_.store, error);
        if (!address) {
            // Replaces the parser's message with one that names the flag and both accepted forms.
            error = "--store must be sqlite or redis://HOST:PORT[/DB], not " + config_.store;
            return false;
        }
        store_ = RedisScoreStore::Open(*address, config_, context, error);
        if (!store_) {
            return false;
        }
    }
    // Runs at each start while the number is above 0, once for each app, and before the routes
    // exist.
    if (config_.seedPlayers > 0) {
        for (const std::string& app : config_.apps) {
            if (!store_->Seed(context.Secret(), app, config_.seedPlayers, context.NowMillis(),
                              error)) {
                return false;
            }
            context.Log("seeded " + std::to_string(config_.seedPlayers) +
                        " synthetic players for " + app);
        }
    }
    // The store is declared before the API object in the class, so it outlives the object that was
    // given a reference to it.
    api_ = std::make_unique<ScoreApi>(*store_, config_, context,
                                      ScoreBound(bonus, config_.shortestLevel));
    // The handlers hold a reference to the object itself, not to the pointer, so api_ must not be
    // replaced while the routes can still be called.
    ScoreApi& api = *api_;
    context.Post("/login", [&api](const Request& req, Response& res) { api.Login(req, res); });
    context.Post("/update",
                 [&api](const Request& req, Response& res) { api.UpdateUser(req, res); });
    context.Get("/top", [&api](const Request& req, Response& res) { api.GetTop(req, res); });
    context.Get("/json", [&api](const Request& req, Response& res) { api.Country(req, res); });
    return true;
}

}  // namespace server::leaderboard
