/*
 * Fills the database with made-up players whose name, avatar, country and score depend on nothing
 * but their index, while the time a score was reached also depends on the moment passed in.
 * SyntheticPlayerAt draws each property from Mix with a purpose number of its own, so the
 * properties vary independently. SeedSyntheticPlayers runs under one lock and one transaction: it
 * stores the player, reads back the row id, then enters the score in each table whose period key
 * matches the time it was reached.
 */
#include "server/leaderboard/synthetic_players.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "server/leaderboard/name_filter.h"
#include "server/leaderboard/periods.h"

namespace server::leaderboard {
namespace {

constexpr int64_t kDay = 24 * 3600 * 1000;

// Latin with accents, Cyrillic, Greek, Nordic letters, a double-struck name (characters
// beyond the first 65,536, two UTF-16 units each) and a smiley: what a world-wide table holds
// and what the game's font can draw.
constexpr std::string_view kFirstNames[] = {
    "Anna",
    "Zoë",
    "Jürgen",
    "Ольга",
    "Νίκος",
    "Søren",
    "Łukasz",
    "José",
    "Chloé",
    "Иван",
    "Ελένη",
    "Björk",
    "François",
    "Ingrid",
    "Mateo",
    "Siobhán",
    "Þórdís",
    "Dvořák",
    "İlkay",
    "Núria",
    "Ζωή",
    "Дмитрий",
    "Ágnes",
    "Mia \xF0\x9F\x98\x80",
    "\xF0\x9D\x95\x84\xF0\x9D\x95\x92\xF0\x9D\x95\xA9",
    "Kwame",
    "Priya",
    "Hiroshi",
    "Aroha",
    "Leilani",
    "Omar",
    "Yusuf",
    "Camille",
    "Mårten",
};
constexpr std::string_view kLastNames[] = {
    "K.",     "Novák",      "Ødegaard", "Petrova", "Παππάς",   "García",
    "Müller", "Wiśniewska", "Lefèvre",  "Smirnov", "O'Brien",  "Åberg",
    "Costa",  "Nakamura",   "Mensah",   "Ruiz",    "Kowalski", "Ηλίας",
};
constexpr std::string_view kCountries[] = {
    "Germany",     "France",  "Greece",  "Russia",  "Spain",   "Poland",
    "Denmark",     "Iceland", "Brazil",  "Japan",   "Ghana",   "India",
    "New Zealand", "Mexico",  "Czechia", "Türkiye", "Ireland", "Sweden",
    "Chile",       "Canada",  "",  // some players never told
};

// A well-mixed number per (index, purpose), so every player is the same on every start.
uint64_t Mix(int64_t index, uint64_t purpose) {
    // The cast to unsigned makes the multiplication wrap on overflow, which signed arithmetic does
    // not allow. Changing a constant or a purpose number gives every index different properties.
    uint64_t z = static_cast<uint64_t>(index) * 0x9E3779B97F4A7C15ull + purpose;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

template <class T, size_t N>
const T& Pick(const T (&list)[N], uint64_t r) {
    // The result refers into the list itself, so nothing is copied. Adding or moving entries
    // changes which one an index gets.
    return list[r % N];
}

std::string JsonText(std::string_view s) {
    std::string out;
    for (char c : s) {
        // Only quotes and backslashes are escaped, so the text must hold no control characters.
        // Accented and non-Latin letters pass through whole, since the bytes of a multi-byte UTF-8
        // character never equal either of the two.
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

int64_t StartOfDay(int64_t millis) {
    // The remainder is made non-negative so that times before 1970 also round down: for -1 it is
    // kDay - 1, which gives -kDay, the midnight before.
    return millis - ((millis % kDay) + kDay) % kDay;
}

// The Monday 00:00 UTC that starts the ISO week of `millis` (1970-01-01 was a Thursday).
int64_t StartOfWeek(int64_t millis) {
    const int64_t day = StartOfDay(millis) / kDay;
    // Day 0, a Thursday, gives 3, so its week starts at day -3; day 4, a Monday, gives 0. Adding 7
    // keeps days before 1970 in the range 0 to 6.
    const int64_t weekday = ((day + 3) % 7 + 7) % 7;  // 0 for Monday
    return (day - weekday) * kDay;
}

}  // namespace

SyntheticPlayer SyntheticPlayerAt(int64_t index, int64_t nowMillis) {
    SyntheticPlayer p;
    // The lists allow 34 × 18 = 612 pairs, so a large table repeats names; the device hash, not
    // the name, tells players apart.
    const std::string raw = std::string(Pick(kFirstNames, Mix(index, 1))) + " " +
                            std::string(Pick(kLastNames, Mix(index, 2)));
    p.name = CleanName(raw).value_or("Player");
    p.publicData = "{\"avatarId\":" + std::to_string(Mix(index, 3) % kSyntheticAvatars) +
                   ",\"isVip\":false,\"country\":\"" + JsonText(Pick(kCountries, Mix(index, 4))) +
                   "\"}";
    // Many modest scores and a few high ones, as real tables look.
    const uint64_t r = Mix(index, 5) % 1000;
    // Squaring r crowds the scores towards the low end: r = 100 adds 400, r = 500 adds 10000 and r
    // = 999 adds 39920. With the last term of 0 to 96, scores run from 20 to 40036.
    p.score = 20 + static_cast<int64_t>(r * r / 25) + static_cast<int64_t>(Mix(index, 6) % 97);
    const int64_t today = StartOfDay(nowMillis);
    const int64_t week = StartOfWeek(nowMillis);
    const uint64_t when = Mix(index, 7);
    switch (index % 3) {
        case 0:  // today
            // The time falls before nowMillis. At midnight exactly the span is 0, and max() keeps
            // the modulo from dividing by zero.
            p.reachedAt =
                today + static_cast<int64_t>(
                            when % static_cast<uint64_t>(std::max<int64_t>(1, nowMillis - today)));
            break;
        case 1:  // earlier this week
            // On a Monday week equals today and there is no earlier day to choose, so the score
            // counts as reached at midnight; the test also avoids a modulo by zero.
            p.reachedAt =
                week < today
                    ? week + static_cast<int64_t>(when % static_cast<uint64_t>(today - week))
                    : today;
            break;
        default:  // weeks before
            // The latest possible time is a full day before this week's Monday, and the earliest
            // just under 60 days before that.
            p.reachedAt = week - kDay - static_cast<int64_t>(when % (60 * kDay));
            break;
    }
    return p;
}

bool SeedSyntheticPlayers(Database& db, const ServerSecret& secret, const std::string& app,
                          int64_t count, int64_t nowMillis, std::string& error) {
    auto lock = db.Lock();
    // Declared after the lock, so the transaction ends before the lock is released. Each early
    // return below skips Commit, which keeps players already handled in this run from being
    // stored.
    Transaction tx(db);
    if (!tx.Ok()) {
        error = db.LastError();
        return false;
    }
    const PeriodKeys keys = PeriodKeysAt(nowMillis);
    for (int64_t i = 0; i < count; ++i) {
        const SyntheticPlayer p = SyntheticPlayerAt(i, nowMillis);
        const std::string device = SyntheticDeviceHash(secret, i);
        // A player found again keeps its name, public data and creation time; only the score and
        // its time move. Parameter 6 is bound once and fills all four time columns.
        Statement put = db.Prepare(
            "INSERT INTO players (app, device_hash, name, public_data, score, score_at, "
            "created_at, "
            "updated_at, last_login_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?6, ?6) "
            "ON CONFLICT (app, device_hash) DO UPDATE SET score = excluded.score, "
            "score_at = excluded.score_at");
        if (!put.Bind(1, app)
                 .Bind(2, device)
                 .Bind(3, p.name)
                 .Bind(4, p.publicData)
                 .Bind(5, p.score)
                 .Bind(6, p.reachedAt)
                 .Run()) {
            error = db.LastError();
            return false;
        }
        // The id is looked up because an upsert that takes the update branch does not set SQLite's
        // last insert row id.
        Statement find = db.Prepare("SELECT id FROM players WHERE app = ?1 AND device_hash = ?2");
        find.Bind(1, app).Bind(2, device);
        if (find.Step() != SQLITE_ROW) {
            error = db.LastError();
            return false;
        }
        const int64_t id = find.Int64At(0);
        std::vector<std::string> tables{kAllTimePeriod};
        const PeriodKeys at = PeriodKeysAt(p.reachedAt);
        // The keys decide here, not the index, so a score reached today enters the week's table as
        // well as the day's.
        if (at.week == keys.week)
            tables.push_back(keys.week);
        if (at.day == keys.day)
            tables.push_back(keys.day);
        for (const std::string& period : tables) {
            // A run on a later day overwrites the all-time row but adds rows under the new day or
            // week key; those under older keys stay as they are.
            Statement enter = db.Prepare(
                "INSERT INTO scores (app, period, player_id, score, reached_at) "
                "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (app, period, player_id) "
                "DO UPDATE SET score = excluded.score, reached_at = excluded.reached_at");
            if (!enter.Bind(1, app)
                     .Bind(2, period)
                     .Bind(3, id)
                     .Bind(4, p.score)
                     .Bind(5, p.reachedAt)
                     .Run()) {
                error = db.LastError();
                return false;
            }
        }
    }
    if (!tx.Commit()) {
        error = db.LastError();
        return false;
    }
    return true;
}

}  // namespace server::leaderboard
