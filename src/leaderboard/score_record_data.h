#pragma once
// Rows of the server's tables and the answer to a top-list request.
#include <cstdint>
#include <string>
#include <vector>

namespace Packs {

enum class TimeSpanType : std::int32_t { Today = 0, Week = 1, All = 2 };
enum class TopScoreType : std::int32_t { TopScore = 0, PlayerCentered = 1 };

const char* EnumName(TimeSpanType type);
const char* EnumName(TopScoreType type);

class ScoreRecordData {
  public:
    std::string name;
    std::int32_t score = 0;
    // 1 for the best of the requested table; 0 in the record read from a login reply.
    std::int32_t rank = 0;
    std::string id;
    // The owner's public data in its JSON form, kept as text.
    std::string publicData;
    std::string privateData;

    ScoreRecordData Clone() const { return *this; }
};

class TopScoreData {
  public:
    ScoreRecordData userScore;
    std::vector<ScoreRecordData> topScore;

    TopScoreData Clone() const { return *this; }
};

}  // namespace Packs
