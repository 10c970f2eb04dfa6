/*
 * Turns the two request enums into fixed strings; a value cast from a number that matches no
 * enumerator falls out of the switch and gives "Unknown".
 */
#include "leaderboard/score_record_data.h"

namespace Packs {

const char* EnumName(TimeSpanType type) {
    switch (type) {
        case TimeSpanType::Today:
            return "Today";
        case TimeSpanType::Week:
            return "Week";
        case TimeSpanType::All:
            return "All";
    }
    return "Unknown";
}

const char* EnumName(TopScoreType type) {
    switch (type) {
        case TopScoreType::TopScore:
            return "TopScore";
        case TopScoreType::PlayerCentered:
            return "PlayerCentered";
    }
    return "Unknown";
}

}  // namespace Packs
