#pragma once
// Keeps the file of `tiletrio play --debug-state FILE` current at a cost a measurement can
// ignore. Describing the screen walks every tile, which costs more than a whole frame while
// tiles fly, so it is not done every frame: while pictures keep changing the file follows at
// most once an `interval`, and the first frame that shows nothing new describes at once, so
// a reader waiting for the screen to come to rest never waits long for it.
//
// Every write starts with counters taken at one instant, for scripts that measure frames:
//   {"frame":N,"presented":P,"seconds":S,"cpuSeconds":C, ...the description...}
// frames stepped, frames put on screen, seconds on a steady clock and CPU seconds of the
// whole process (all threads). A description that differs from the last one only in its
// frame number, with no frame put on screen since, is not written again: at rest the file
// holds the frame count of the moment the screen came to rest.
#include <chrono>
#include <functional>
#include <string>

namespace app {

class DebugStateFile {
  public:
    using Clock = std::chrono::steady_clock;

    DebugStateFile(std::string path, Clock::duration interval);

    // Once a frame, after it was drawn. `presented`: frames put on screen so far.
    // `describe` gives the description, a JSON object whose first member is the frame
    // number; it is called only when a description is due.
    void Frame(long presented, Clock::time_point now, const std::function<std::string()>& describe);

    // Descriptions asked for and files written, for measuring.
    long described() const { return described_; }
    long written() const { return written_; }

  private:
    std::string path_;
    Clock::duration interval_;
    bool describedOnce_ = false;
    Clock::time_point lastDescribed_;
    long lastPresented_ = -1;
    bool presentedSinceDescribed_ = false;
    std::string lastBody_;
    long lastWrittenPresented_ = -1;
    long described_ = 0;
    long written_ = 0;
};

}  // namespace app
