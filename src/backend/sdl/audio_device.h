#pragma once

namespace backend {

// Whether a sound server or a sound device is there to be asked for audio. Looking for a
// card that is not there makes the sound library print a screenful to the console, so the
// game (and what measures it) asks only when this holds.
bool AudioDeviceLikely();

}  // namespace backend
