/*
 * Answers ad requests from a small fixed set of creatives and keeps the reported events in a
 * database table. A fill request is checked, given an outcome and a wait by NextOutcome, delayed,
 * and then answered. Outcomes queued through the script endpoint for a unit are used up first, and
 * random draws decide once that queue is empty. The generator, the queues and the served counter
 * are shared between requests under `mutex_`, while the event handlers use the database's own
 * lock. Flags have to be parsed before Start, which checks the latency range, seeds the generator
 * and registers the routes.
 */
#include "server/ads/ad_network_module.h"

#include <chrono>
#include <thread>

#include "server/core/statement.h"

namespace server::ads {

namespace {

struct Creative {
    const char* headline;
    const char* body;
    const char* color;
};

// Test creatives: obviously ads, obviously not real products.
constexpr Creative kCreatives[] = {
    {"Sample Ad: Garden Planner", "Plan a tiny garden in five minutes.", "#2f8f5b"},
    {"Sample Ad: Puzzle Weekly", "A new crossword every Monday.", "#7a4bc2"},
    {"Sample Ad: Star Maps", "Find the constellations above you tonight.", "#24508f"},
    {"Sample Ad: Bread at Home", "Three loaves, one bowl, no knead.", "#b5651d"},
};

bool KnownFormat(const std::string& f) {
    return f == "banner" || f == "interstitial" || f == "rewarded" ||
           f == "rewarded_interstitial" || f == "app_open";
}

bool KnownEvent(const std::string& e) {
    return e == "impression" || e == "click" || e == "dismiss" || e == "reward";
}

// Ids and units travel in URLs and rows: keep them short and plain.
bool PlainText(const std::string& text, std::size_t max) {
    // The length is counted in bytes. Empty text is refused too, so a missing parameter, read as
    // "", fails here without a check of its own.
    if (text.empty() || text.size() > max)
        return false;
    // The bytes are taken as unsigned because std::isalnum is undefined for negative values, which
    // a plain char can hold for non-ASCII text.
    for (unsigned char c : text)
        if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '/'))
            return false;
    return true;
}

}  // namespace

// Each flag is given the address of a field in `config_`, so parsed values land directly where
// Start and the handlers read them.
void AdNetworkModule::AddFlags(Flags& flags) {
    flags.Integer("ads-fill-rate", "percent of ad requests answered with an ad",
                  &config_.fillPercent, 0, 100);
    // This is a share of the unfilled requests, not of all: with a fill rate of 80 and an error
    // rate of 50, about 10 in 100 requests get an error and 10 get no fill.
    flags.Integer("ads-error-rate", "percent of unfilled ad requests answered with an error",
                  &config_.errorPercent, 0, 100);
    flags.Integer("ads-latency-min", "least wait before an ad answer, in milliseconds",
                  &config_.latencyMinMs, 0, 60'000);
    flags.Integer("ads-latency-max", "longest wait before an ad answer, in milliseconds",
                  &config_.latencyMaxMs, 0, 60'000);
    flags.Integer("ads-slow", "the wait of a scripted slow answer, in milliseconds",
                  &config_.slowMs, 0, 60'000);
    flags.Integer("ads-seed", "seed of the fill, error and latency draws", &config_.seed, 0,
                  INT64_MAX);
    flags.Integer("ads-watch-seconds", "how long a rewarded ad stays on screen before it pays",
                  &config_.watchSeconds, 0, 600);
}

// `id` is the row id SQLite assigns on insert, and ListEvents sorts by it. `at` holds the server's
// time in milliseconds.
std::vector<Migration> AdNetworkModule::Migrations() const {
    return {Migration::Sql("ad events",
                           "CREATE TABLE ad_events (id INTEGER PRIMARY KEY, ad TEXT NOT NULL, "
                           "unit TEXT NOT NULL, device TEXT NOT NULL, format TEXT NOT NULL, "
                           "event TEXT NOT NULL, at INTEGER NOT NULL)")};
}

bool AdNetworkModule::Start(ModuleContext& context, std::string& error) {
    // std::uniform_int_distribution needs its lower bound not to exceed its upper one, so a
    // reversed range must stop the start. Equal bounds are allowed and give a fixed wait.
    if (config_.latencyMaxMs < config_.latencyMinMs) {
        error = "--ads-latency-max is below --ads-latency-min";
        return false;
    }
    // The constructor seeded the generator before any flag was parsed. Seeding again makes the
    // configured seed count.
    random_.seed(static_cast<uint64_t>(config_.seed));
    // Only the pointer is kept, so the context has to outlive the handlers, which use it for the
    // database and the clock.
    context_ = &context;
    context.Get("/v1/fill", [this](const Request& q, Response& r) { Fill(q, r); });
    context.Post("/v1/events", [this](const Request& q, Response& r) { RecordEvent(q, r); });
    context.Get("/v1/events", [this](const Request& q, Response& r) { ListEvents(q, r); });
    context.Post("/v1/script", [this](const Request& q, Response& r) { Script(q, r); });
    return true;
}

// The lock covers both the generator and the queues, since handlers may run at the same time. The
// wait is drawn first for scripted and random outcomes alike, and only a scripted Slow replaces
// it.
AdNetworkModule::Outcome AdNetworkModule::NextOutcome(const std::string& unit, int64_t& waitMs) {
    std::lock_guard lock(mutex_);
    std::uniform_int_distribution<int64_t> latency(config_.latencyMinMs, config_.latencyMaxMs);
    waitMs = latency(random_);
    // Looking up with find avoids creating a queue for each unit that is merely requested. A queue
    // that has run empty stays in the map and falls through to the random draw.
    auto script = scripts_.find(unit);
    if (script != scripts_.end() && !script->second.empty()) {
        Outcome next = script->second.front();
        script->second.pop_front();
        if (next == Outcome::Slow)
            waitMs = config_.slowMs;
        return next;
    }
    // The draw runs from 0 to 99 and is compared with `<`, so a rate of 100 always fills and 0
    // never does. A rate of 80 fills on 0 to 79. The error rate gets a second draw of its own.
    std::uniform_int_distribution<int64_t> percent(0, 99);
    if (percent(random_) < config_.fillPercent)
        return Outcome::Fill;
    return percent(random_) < config_.errorPercent ? Outcome::Error : Outcome::NoFill;
}

void AdNetworkModule::Fill(const Request& req, Response& res) {
    const std::string format = req.Param("format").value_or("");
    const std::string unit = req.Param("unit").value_or("");
    if (!KnownFormat(format) || !PlainText(unit, 100)) {
        Fail(res, 400, "unknown format or bad unit");
        return;
    }
    int64_t waitMs = 0;
    const Outcome outcome = NextOutcome(unit, waitMs);
    // The sleep happens after NextOutcome has released the mutex, so a slow answer holds up its
    // own request and not the draws of others.
    if (waitMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    if (outcome == Outcome::NoFill) {
        res.status = 204;
        res.body.clear();
        return;
    }
    if (outcome == Outcome::Error) {
        Fail(res, 503, "the network could not serve an ad");
        return;
    }
    // Only Fill, Slow and ShowFail get this far, so refused and empty answers use up no ad number.
    int64_t n = 0;
    {
        std::lock_guard lock(mutex_);
        n = ++served_;
    }
    // The counter is raised before use, so the first ad is "ad-1" and shows the creative at index
    // 1. The fourth wraps around to index 0.
    const Creative& c = kCreatives[n % std::size(kCreatives)];
    const bool rewarded = format == "rewarded" || format == "rewarded_interstitial";
    // Both rewarded formats carry a watch time and a reward of one "help"; the others send zeros
    // and an empty type, so the fields are present in every ad. A scripted ShowFail still answers
    // 200 with a full ad, and only `failToShow` tells the client that showing it must fail.
    nlohmann::ordered_json ad = {
        {"id", "ad-" + std::to_string(n)},
        {"headline", c.headline},
        {"body", c.body},
        {"color", c.color},
        {"link", "https://ads.example.invalid/click?ad=" + std::to_string(n)},
        {"bannerHeight", 50},
        {"watchSeconds", rewarded ? config_.watchSeconds : 0},
        {"reward", {{"type", rewarded ? "help" : ""}, {"amount", rewarded ? 1 : 0}}},
        {"failToShow", outcome == Outcome::ShowFail},
    };
    ReplyJson(res, 200, ad);
}

void AdNetworkModule::RecordEvent(const Request& req, Response& res) {
    // With exceptions turned off, broken JSON parses to a discarded value. That is not an object,
    // so one check covers both cases.
    nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
    if (!body.is_object()) {
        Fail(res, 400, "not a JSON object");
        return;
    }
    // A missing or non-string field becomes "", which the checks below refuse, so all five fields
    // are required.
    auto text = [&](const char* key) {
        return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : "";
    };
    const std::string ad = text("ad"), unit = text("unit"), device = text("device"),
                      format = text("format"), event = text("event");
    if (!PlainText(ad, 100) || !PlainText(unit, 100) || !PlainText(device, 200) ||
        !KnownFormat(format) || !KnownEvent(event)) {
        Fail(res, 400, "bad event");
        return;
    }
    // Held until the handler returns. The statement is declared after the lock and is therefore
    // destroyed before the lock is released.
    auto lock = context_->Db().Lock();
    Statement insert = context_->Db().Prepare(
        "INSERT INTO ad_events (ad, unit, device, format, event, at) VALUES (?, ?, ?, ?, ?, ?)");
    // The positions follow the column list of the INSERT. The time is the server's own, so a
    // client cannot set it.
    insert.Bind(1, ad).Bind(2, unit).Bind(3, device).Bind(4, format).Bind(5, event).Bind(
        6, context_->NowMillis());
    if (!insert.Run()) {
        Fail(res, 500, "cannot record the event");
        return;
    }
    ReplyJson(res, 200, {{"success", true}});
}

void AdNetworkModule::ListEvents(const Request& req, Response& res) {
    const std::string unit = req.Param("unit").value_or("");
    const std::string device = req.Param("device").value_or("");
    auto lock = context_->Db().Lock();
    // An empty parameter switches its filter off, so a request with neither lists all events. The
    // numbered placeholders let one bound value serve both the test for empty and the comparison.
    Statement select = context_->Db().Prepare(
        "SELECT ad, unit, device, format, event FROM ad_events WHERE (?1 = '' OR unit = ?1) AND "
        "(?2 = '' OR device = ?2) ORDER BY id");
    select.Bind(1, unit).Bind(2, device);
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    while (select.Step() == SQLITE_ROW)
        events.push_back({{"ad", select.TextAt(0)},
                          {"unit", select.TextAt(1)},
                          {"device", select.TextAt(2)},
                          {"format", select.TextAt(3)},
                          {"event", select.TextAt(4)}});
    ReplyJson(res, 200, {{"events", events}});
}

void AdNetworkModule::Script(const Request& req, Response& res) {
    nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
    if (!body.is_object() || !body.contains("unit") || !body["unit"].is_string() ||
        !body.contains("outcomes") || !body["outcomes"].is_array()) {
        Fail(res, 400, "want {\"unit\":..,\"outcomes\":[..]}");
        return;
    }
    const std::string unit = body["unit"].get<std::string>();
    if (!PlainText(unit, 100)) {
        Fail(res, 400, "bad unit");
        return;
    }
    // The names are collected here first, so an unknown one rejects the whole request and leaves
    // the unit's queue as it was.
    std::deque<Outcome> outcomes;
    for (const auto& o : body["outcomes"]) {
        const std::string name = o.is_string() ? o.get<std::string>() : "";
        if (name == "fill")
            outcomes.push_back(Outcome::Fill);
        else if (name == "nofill")
            outcomes.push_back(Outcome::NoFill);
        else if (name == "error")
            outcomes.push_back(Outcome::Error);
        else if (name == "slow")
            outcomes.push_back(Outcome::Slow);
        else if (name == "showfail")
            outcomes.push_back(Outcome::ShowFail);
        else {
            Fail(res, 400, "unknown outcome: " + name);
            return;
        }
    }
    {
        // New outcomes go behind those still waiting: "nofill" sent first and "error" sent later
        // are served in that order. The `queued` count in the reply covers this request alone.
        std::lock_guard lock(mutex_);
        auto& queue = scripts_[unit];
        queue.insert(queue.end(), outcomes.begin(), outcomes.end());
    }
    ReplyJson(res, 200, {{"success", true}, {"queued", outcomes.size()}});
}

}  // namespace server::ads
