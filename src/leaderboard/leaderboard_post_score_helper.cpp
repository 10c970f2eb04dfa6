/*
 * Reads a score as text from its source, turns it into an int and posts it through the leaderboard
 * manager. PostScore raises the start event and goes through WhenLoggedIn, which leads either to
 * PostValue or to the failure event. The _lastAction handle is passed to the login step, set by
 * the posting step, and used by StopLastAction to stop a task that is still running.
 */
#include "leaderboard/leaderboard_post_score_helper.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/log.h"

namespace Packs {
namespace {

// The text as a number in the device's number format, rounded half to even; empty when it is
// not a number or no int32 can hold it.
std::optional<int> ParseScore(const std::string& text) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    if (*begin == '\0')
        return std::nullopt;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so a stale ERANGE would reject a
    // good number.
    errno = 0;
    const double value = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE)
        return std::nullopt;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || !std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value);
    // Tested after rounding: 2147483647.4 becomes 2147483647 and passes, 2147483647.5 becomes
    // 2147483648 and is refused. Casting an out-of-range double to int is undefined.
    if (rounded < -2147483648.0 || rounded > 2147483647.0)
        return std::nullopt;
    return static_cast<int>(rounded);
}

}  // namespace

void LeaderboardPostScoreHelper::SetScore(IEventDataObject* target) {
    score.SetValue(dynamic_cast<engine::Object*>(target));
}

void LeaderboardPostScoreHelper::PostScore() {
    onStartPostScore.Invoke();
    leaderboardManager->WhenLoggedIn(
        this, [](LeaderboardPostScoreHelper* self) { self->PostValue(); },
        [](LeaderboardPostScoreHelper* self) { self->onFailedToPostScore.Invoke(); }, _lastAction);
}

void LeaderboardPostScoreHelper::PostValue() {
    IEventDataObject* source = score.Value();
    const std::string text = source != nullptr ? source->GetValueString() : std::string();
    const std::optional<int> value = ParseScore(text);
    if (!value) {
        core::Log::Error("Cannot Parse: {0} to Score Parameter Of LeaderboardManager Post Method",
                         text);
        return;
    }
    // The answer may come after this component is gone, so the callback tests the Ref before
    // raising an event.
    engine::Ref<LeaderboardPostScoreHelper> self(this);
    _lastAction = leaderboardManager->PostScore(*value, [self](bool ok) {
        if (!self)
            return;
        if (ok) {
            self->onPostedScore.Invoke();
        } else {
            self->onFailedToPostScore.Invoke();
        }
    });
}

void LeaderboardPostScoreHelper::StopLastAction() {
    if (_lastAction.IsRunning())
        leaderboardManager->StopFrameTask(_lastAction);
}

}  // namespace Packs
