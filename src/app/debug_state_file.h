#pragma once
// The file of `tiletrio play --debug-state FILE`, written only when a reader asks for it.
// Describing the screen walks every tile, which costs more than a whole frame while tiles
// fly, so nobody reading costs nothing: a reader writes a number into the pipe FILE.ask
// (see platform/ask_pipe.h) and the game answers at its next frame with the frame on screen:
//   {"frame":N,"answer":A,"presented":P,"seconds":S,"cpuSeconds":C, ...the description...}
// A is the number asked (the latest, when asks pile up), P the frames put on screen so far,
// S and C a steady clock and the CPU seconds of the whole process (all threads) taken
// together just after the last of those frames went on screen: a script that measures
// frames gets the moment the last one was shown, however long after it asks.
#include <chrono>
#include <functional>
#include <string>

namespace app {

class DebugStateFile {
  public:
    using Clock = std::chrono::steady_clock;

    explicit DebugStateFile(std::string path);

    // Once a frame, after it was drawn. `presented`: frames put on screen so far. The
    // clocks are read only when that number has moved.
    void Frame(long presented, Clock::time_point now);

    // Writes the file for ask `ask`. `describe` gives the description, a JSON object whose
    // first member is the frame number. False (and a warning) when it cannot be written.
    bool Answer(long long ask, const std::function<std::string()>& describe);

    // Files written, for measuring.
    long written() const { return written_; }

  private:
    std::string path_;
    long presented_ = -1;
    double seconds_ = 0;
    double cpuSeconds_ = 0;
    long written_ = 0;
};

}  // namespace app
