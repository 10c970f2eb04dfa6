/*
 * Builds a dictionary whose content depends only on the loop index, so each run and each format
 * gets equal data. The index modulo 8 picks the kind of value, which spreads 1,000 keys evenly:
 * 125 each of integers, floats, doubles, booleans, strings, enums, colour records and session
 * lists.
 */
#pragma once
// The sample the storage benchmarks save and load: 1,000 keys of the kinds a game storage
// holds, a few lists of sessions among them.
#include <string>

#include "saved_data/data_dict.h"

namespace Packs {

inline DataDict ThousandKeys() {
    DataDict dict;
    for (int i = 0; i < 1000; ++i) {
        const std::string key = "Key" + std::to_string(i);
        switch (i % 8) {
            case 0:
                dict.SetData(key, i);
                break;
            case 1:
                dict.SetData(key, static_cast<float>(i) / 7.0f);
                break;
            case 2:
                dict.SetData(key, static_cast<double>(i) / 3.0);
                break;
            case 3:
                // Mixes both values: key 3 gives true, keys 11 and 19 give false, key 27 gives
                // true again.
                dict.SetData(key, i % 3 == 0);
                break;
            case 4:
                dict.SetData(key, "Player name " + std::to_string(i));
                break;
            case 5:
                // The enum value cycles through 0 to 2, for example 2 for key 5, 1 for key 13 and
                // 0 for key 21.
                dict.SetData(key, EnumValue{"Packs.Leaderboard.TimeSpanType", i % 3});
                break;
            case 6:
                dict.SetData(key, MakeRecord("Packs.DataManager.BaseDataStorage.SerializedColor",
                                             std::pair{"r", StoredValue{0.1f}},
                                             std::pair{"g", StoredValue{0.2f}},
                                             std::pair{"b", StoredValue{0.3f}},
                                             std::pair{"a", StoredValue{1.0f}}));
                break;
            default: {
                auto list = MakeRecordList("Packs.DataManager.BaseDataStorage.SessionData");
                // Five records in each of 125 lists make 625 sessions. Within a list they differ
                // only by `s` added to the time.
                for (int s = 0; s < 5; ++s) {
                    list->items.push_back(
                        MakeRecord("Packs.DataManager.BaseDataStorage.SessionData",
                                   std::pair{"time", StoredValue{DateTime{639333666000000000 + s,
                                                                          DateTimeKind::Local}}},
                                   std::pair{"length", StoredValue{Duration{1800000000}}}));
                }
                dict.SetData(key, list);
            }
        }
    }
    return dict;
}

}  // namespace Packs
