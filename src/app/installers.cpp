/*
 * Registers the game's subsystems with the engine's installation, one installer type for each.
 * Adding a subsystem takes its include above and one line in the list below.
 */
#include "app/installers.h"

#include "ads/install.h"
#include "analytics/install.h"
#include "board/install.h"
#include "daily/install.h"
#include "flow/install.h"
#include "leaderboard/install.h"
#include "localisation/install.h"
#include "net/install.h"
#include "reminders/install.h"
#include "remote_config/install.h"
#include "resume/install.h"
#include "saved_data/install.h"
#include "screens/install.h"
#include "sharing/install.h"
#include "solver/install.h"
#include "sound/install.h"
#include "stats/install.h"
#include "toasts/install.h"

namespace app {

// Saved data, network and screens are added ahead of the board, the leaderboard and the level
// flow, and the side features follow. Keep that order when adding a line, placing a new installer
// after those it builds on. No arguments are passed, so settings have to reach an installer by
// another way, such as its section of the configuration file.
void InstallGame(engine::Installation& installation) {
    installation.Add<Packs::SavedDataInstaller>();
    installation.Add<net::NetInstaller>();
    installation.Add<Packs::ScreensInstaller>();
    installation.Add<Packs::LocalisationInstaller>();
    installation.Add<Packs::ToastsInstaller>();
    installation.Add<GameComponents::BoardInstaller>();
    installation.Add<Packs::LeaderboardInstaller>();
    installation.Add<GameComponents::FlowInstaller>();
    installation.Add<Packs::AdsInstaller>();
    installation.Add<solver::SolverInstaller>();
    installation.Add<resume::ResumeInstaller>();
    installation.Add<stats::StatsInstaller>();
    installation.Add<daily::DailyInstaller>();
    installation.Add<Packs::AnalyticsInstaller>();
    installation.Add<Packs::RemoteConfigInstaller>();
    installation.Add<Packs::RemindersInstaller>();
    installation.Add<Packs::SoundInstaller>();
    installation.Add<Packs::SharingInstaller>();
}

}  // namespace app
