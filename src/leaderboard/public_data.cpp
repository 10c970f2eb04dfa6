/*
 * Holds an avatar id, a VIP flag and a country, signals changes and converts them to and from
 * JSON. The setters raise OnDataChanged only when the value differs; CopyFrom raises it every
 * time, once all three fields are copied.
 */
#include "leaderboard/public_data.h"

#include "core/json_read.h"

namespace Packs {

void PublicData::SetAvatar(int id) {
    if (id == _avatarId)
        return;
    _avatarId = id;
    OnDataChanged.Raise();
}

void PublicData::SetCountry(const std::string& country) {
    if (country == _country)
        return;
    _country = country;
    OnDataChanged.Raise();
}

void PublicData::CopyFrom(const PublicData& data) {
    _avatarId = data._avatarId;
    _isVip = data._isVip;
    _country = data._country;
    OnDataChanged.Raise();
}

std::string PublicData::ToJson() const {
    core::json_read::OrderedJson json;
    json["avatarId"] = _avatarId;
    json["isVip"] = _isVip;
    json["country"] = _country;
    // With the replace handler, invalid UTF-8 in the country becomes U+FFFD instead of making dump
    // throw.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

PublicData PublicData::FromJson(const std::string& json) {
    PublicData data;
    if (json.empty())
        return data;
    const auto parsed = core::json_read::OrderedJson::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return data;
    // Fields are checked one by one, so a missing or mistyped one keeps its default while the
    // others are still read.
    if (auto it = parsed.find("avatarId"); it != parsed.end() && it->is_number()) {
        data._avatarId = core::json_read::RoundToInt32(it->get<double>());
    }
    if (auto it = parsed.find("isVip"); it != parsed.end() && it->is_boolean()) {
        data._isVip = it->get<bool>();
    }
    if (auto it = parsed.find("country"); it != parsed.end() && it->is_string()) {
        data._country = it->get<std::string>();
    }
    return data;
}

}  // namespace Packs
