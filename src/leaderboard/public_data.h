#pragma once
// What other players may see of the player besides name and score. Travels to the server as
// a JSON text inside the record's "publicData" member.
#include <cstdint>
#include <string>

#include "engine/event.h"

namespace Packs {

class PublicData {
  public:
    int AvatarId() const { return _avatarId; }
    bool IsVip() const { return _isVip; }
    const std::string& Country() const { return _country; }

    // Each raises OnDataChanged only when the value changed.
    void SetAvatar(int id);
    void SetCountry(const std::string& country);
    // Raises OnDataChanged every time, changed or not.
    void CopyFrom(const PublicData& data);

    // {"avatarId":0,"isVip":false,"country":""}, compact, members in that order.
    std::string ToJson() const;
    // Empty text: defaults. Members that are absent, or of another kind, keep their default;
    // a text that is not a JSON object gives the defaults too.
    static PublicData FromJson(const std::string& json);

    engine::Event<> OnDataChanged;

  private:
    std::int32_t _avatarId = 0;
    bool _isVip = false;
    std::string _country;
};

}  // namespace Packs
