#pragma once
// Resume: the level in play is kept in the player's storage after every move (a tile in
// flight counts in the tray it is flying to), and the first board of a run of the game
// carries on from it. A snapshot that cannot be read, or that belongs to another level or
// board, gives way to a fresh deal of the level, with a log line.
#include <string>

#include "board/map_view.h"
#include "engine/component.h"
#include "flow/level_generator.h"
#include "flow/level_generator_instance.h"
#include "saved_data/data_storage.h"
#include "saved_data/saved_data_object.h"

namespace resume {

class LevelSnapshot : public engine::Component {
  public:
    GameComponents::LevelGeneratorInstance* levelGenerator = nullptr;
    Packs::SavedDataIntObject* levelIndex = nullptr;
    Packs::SavedDataBoolObject* revived = nullptr;
    Packs::SavedDataStringObject* snapshot = nullptr;
    Packs::IDataStorage* storage = nullptr;  // written at once, so a killed game loses nothing

    // A board was built: the first one of a run is restored from the snapshot when it fits.
    // Returns whether it was.
    bool OnBoardStarted();
    bool Resumed() const { return _resumed; }

    static std::string Encode(int level, const GameComponents::MapView::Position& position,
                              bool revived);
    // False when `text` is not a snapshot.
    static bool Decode(const std::string& text, int& level,
                       GameComponents::MapView::Position& position, bool& revived);

  protected:
    void Update() override;

  private:
    GameComponents::MapView* Map() const;

    int _boardsThisRun = 0;
    bool _resumed = false;
    int _boardLevel = -1;  // the level the board in play was built for
    std::size_t _lastSignature = 0;
    std::string _lastSaved;
};

}  // namespace resume
