#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server::leaderboard {

struct PlayerRecord {
    int64_t id = 0;
    std::string app;
    std::string name;
    int64_t score = 0;
    std::string publicData;
    std::string privateData;
    int64_t scoreAt = 0;  // when the score was reached; the creation time before any rise
};

// One row of a table; rank 1 is the best, 0 means "not in this table".
struct RankedRecord {
    int64_t id = 0;
    std::string name;
    int64_t score = 0;
    int64_t rank = 0;
    std::string publicData;
    std::string privateData;  // only ever filled for the requesting player's own row
};

// The members an update may carry; absent ones are left as they are.
struct RecordUpdate {
    std::optional<int64_t> score;
    std::optional<std::string> name;
    std::optional<std::string> publicData;
    std::optional<std::string> privateData;
};

enum class Period { Today, Week, All };
enum class TopMode { Normal, Around };

struct TopList {
    RankedRecord currentUser;
    std::vector<RankedRecord> top;
};

}  // namespace server::leaderboard
