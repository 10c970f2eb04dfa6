/*
 * Holds the maintenance commands for levels, texts and saves. Each one checks its subcommand word,
 * answers a bad command line with code 2, and leaves the real work to the board, localisation or
 * storage code. The exception is the check that texts fit, which is done here: it builds the
 * game's scenes in a world that never runs a frame, then gathers problems from the labels on
 * screen, the toast texts, a rank row and the name field into one list. That list decides the exit
 * code.
 */
#include "app/tool_commands.h"

#include "core/asset_paths.h"

#include "app/command_line.h"
#include "app/game_config.h"
#include "app/installers.h"
#include "app/scenes/game_scene.h"
#include "app/scenes/startup_scene.h"
#include "app/sim/solve_command.h"
#include "board/levels_check.h"
#include "core/log.h"
#include "engine/installer.h"
#include "engine/text_entry.h"
#include "engine/ui.h"
#include "flow/install.h"
#include "localisation/install.h"
#include "localisation/texts_check.h"
#include "saved_data/storage_dump.h"
#include "toasts/install.h"

namespace app {

int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Tested before the check below, which would answer "solve" with the usage. The word itself is
    // dropped, so the solver command sees only its own flags.
    if (!args.empty() && args[0] == "solve")
        return RunSolveCommand({args.begin() + 1, args.end()}, out, err);
    if (args.empty() || args[0] != "check") {
        err << "usage: tiletrio levels check [--levels FILE] [--maps DIR] [--icons FILE]\n";
        return 2;
    }
    std::string error;
    auto flags =
        Flags::Parse({args.begin() + 1, args.end()}, {"levels", "maps", "icons"}, {}, error);
    // `error` is printed only when parsing failed; stray words are found after a successful parse
    // and need a message of their own.
    if (!flags || !flags->positional().empty()) {
        err << "tiletrio levels check: " << (flags ? "unexpected argument" : error) << "\n";
        return 2;
    }
    const core::AssetPaths assets = core::AssetPaths::Default();
    const std::string levels = flags->Get("levels", assets.LevelTable());
    const std::string maps = flags->Get("maps", assets.MapsFolder());
    const std::string icons = flags->Get("icons", assets.IconAtlas());
    // A negative count stands for an unreadable atlas. That is only a warning: the count is passed
    // on as it is and the levels are still checked.
    int iconCount = GameComponents::IconCountOfAtlasFile(icons);
    if (iconCount < 0)
        err << icons << ": icon atlas cannot be read; difficulty not checked\n";
    return GameComponents::RunLevelsCheck(levels, maps, out, iconCount);
}

namespace {

// Builds the game's screens without a window or a step, on memory storages, and measures every
// localised label in every shipped language at its place.
int CheckShippedTextsFit(const std::string& textsFolder, const Packs::TextMeasure& measure,
                         std::ostream& out, std::ostream& err) {
    const core::AssetPaths paths = core::AssetPaths::Default();
    nlohmann::json config;
    std::string error;
    if (!LoadGameConfig(paths.GameConfig(), config, error)) {
        err << "tiletrio texts check: " << error << "\n";
        return 1;
    }
    // Both settings must be in the config before the installation is built from it. The second
    // makes the screens use the folder given by --texts, so the labels are measured with the same
    // texts the table check has read.
    config["storage"]["inMemory"] = true;
    config["localisation"]["textsFolder"] = textsFolder;
    // Building the screens would otherwise log into the command's run; the earlier setting returns
    // once both scenes are loaded. The failing return above comes before the switch and has
    // nothing to restore.
    const bool logging = core::Log::Enabled();
    core::Log::SetEnabled(false);
    engine::World world;
    engine::Installation installation(world, config, paths);
    InstallGame(installation);
    // The game scene is registered first because the startup builder needs its index, although
    // startup is loaded first. Both builders capture by reference, so `installation` and `game`
    // must still be alive when LoadScene runs them.
    const int game =
        world.RegisterScene("Game", [&](engine::Scene&) { BuildGameScene(installation); });
    const int startup = world.RegisterScene(
        "Startup", [&](engine::Scene&) { BuildStartupScene(installation, game); });
    world.LoadScene(startup);
    world.LoadScene(game);
    core::Log::SetEnabled(logging);

    std::vector<engine::Entity*> roots;
    for (engine::Scene* scene : world.loadedScenes())
        for (engine::Entity* e : scene->GetRootEntities())
            roots.push_back(e);
    // With no frame to do it, the canvases are laid out by hand; this has to happen before the
    // labels are measured, as their room depends on it.
    for (engine::Canvas* canvas : engine::Canvas::AllSorted(world))
        canvas->Layout();
    const auto& languages =
        installation.Get<Packs::LocalisationInstaller>().assets.texts->languages;
    // Running total for the closing line: CheckTextFit sets it and each check below adds its
    // share.
    int labels = 0;
    std::vector<std::string> problems = Packs::CheckTextFit(roots, languages, measure, &labels);
    // Toasts get their words from code: every text of the toast table is tried in the
    // message's label.
    const Packs::TextCatalog& texts =
        *installation.Get<Packs::LocalisationInstaller>().assets.texts;
    std::vector<Packs::TextLocalizeData*> toastTexts;
    // Toast texts are recognised by the file they come from, so a toast text kept in another table
    // would not be tried here.
    for (const auto& [key, source] : texts.sources)
        if (source.file == "toasts.json")
            toastTexts.push_back(texts.Find(key));
    if (Packs::ToastView* view = installation.Get<Packs::ToastsInstaller>().assets.toastView)
        if (view->toastMessageView && view->toastMessageView->textView) {
            for (std::string& line : Packs::CheckTextsFitLabel(*view->toastMessageView->textView,
                                                               toastTexts, languages, measure))
                problems.push_back(std::move(line));
            // Counts texts, not labels: 12 toast texts tried in the one message label add 12.
            labels += static_cast<int>(toastTexts.size());
        }
    // The rank area's rows get the player's "You", the placeholder's words and a nameless
    // rival's from code: each is tried in a row's name label.
    if (engine::Button* rankArea =
            installation.Get<GameComponents::FlowInstaller>().assets.rankAreaButton) {
        // The row and its label are found by entity name, which must match what the rank area
        // builds. If either is absent, these texts are neither tried nor counted.
        engine::Entity* row = rankArea->entity()->FindChild("Higher");
        engine::Entity* name = row ? row->FindChild("Name") : nullptr;
        if (engine::Text* label = name ? name->GetComponent<engine::Text>() : nullptr) {
            for (std::string& line : Packs::CheckTextsFitLabel(
                     *label,
                     {texts.Find("LeaderboardYou"), texts.Find("RankAreaLoading"),
                      texts.Find("LeaderboardNoName")},
                     languages, measure))
                problems.push_back(std::move(line));
            // Unlike the toasts, the three texts tried in this label count as one.
            ++labels;
        }
    }
    // The name field is drawn by the window itself, not by a label: its placeholder and the
    // words naming its keys are measured as the window draws them in its narrowest shape.
    const int windowWidth = 540, windowHeight = 960;
    const engine::Rect field = engine::TextEntry::FieldRect(windowWidth, windowHeight);
    // Sizes follow from the field's height. At a height of 60 the placeholder is 30 px high and
    // loses 18 px of room on each side, and the key hints are 20 px high with the whole window
    // width as room. At a height of 12 both sizes are held at the minimum of 8.
    const int fieldPx = std::max(8, static_cast<int>(field.height * 0.5f));
    const struct {
        const char* key;
        int pixelSize;
        float room;
    } entryTexts[] = {
        {"LeaderboardNamePlaceholder", fieldPx, field.width - 2 * field.height * 0.3f},
        {"TextEntryKeys", std::max(8, fieldPx * 2 / 3), static_cast<float>(windowWidth)},
    };
    for (const auto& entry : entryTexts) {
        const Packs::TextLocalizeData* text = texts.Find(entry.key);
        // A key the catalogue lacks is passed over before the count, so the total covers only
        // texts that were found.
        if (!text)
            continue;
        ++labels;
        for (const Packs::LanguageInfo* language : languages) {
            const std::string words = text->GetText(language->twoLetterIsoLanguageName);
            // The width is compared only when the result says it was measured. Missing glyphs are
            // tested separately, so one text can give two problems in the same language.
            const Packs::MeasuredText size = measure(words, entry.pixelSize, false, 0);
            if (size.measured && static_cast<float>(size.width) > entry.room)
                problems.push_back("name field (" + std::string(entry.key) + ") [" +
                                   language->twoLetterIsoLanguageName + "] \"" + words +
                                   "\": takes " + std::to_string(size.width) + " px, the room is " +
                                   std::to_string(static_cast<int>(entry.room)) + " px in a " +
                                   std::to_string(windowWidth) + " x " +
                                   std::to_string(windowHeight) + " window");
            if (size.missingGlyphs)
                problems.push_back("name field (" + std::string(entry.key) + ") [" +
                                   language->twoLetterIsoLanguageName + "] \"" + words +
                                   "\": the font cannot draw every character");
        }
    }
    for (const std::string& line : problems)
        out << "fit: " << line << "\n";
    out << "fit: " << labels << " labels in " << languages.size() << " languages, "
        << problems.size() << (problems.size() == 1 ? " problem" : " problems") << "\n";
    // One problem of any kind is enough for code 1, whichever check found it.
    return problems.empty() ? 0 : 1;
}

}  // namespace

int RunTextsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const Packs::TextMeasure& measure) {
    if (args.empty() || args[0] != "check") {
        err << "usage: tiletrio texts check [--texts DIR]\n";
        return 2;
    }
    std::string error;
    auto flags = Flags::Parse({args.begin() + 1, args.end()}, {"texts"}, {}, error);
    if (!flags || !flags->positional().empty()) {
        err << "tiletrio texts check: " << (flags ? "unexpected argument" : error) << "\n";
        return 2;
    }
    const std::string folder = flags->Get("texts", core::AssetPaths::Default().TextsFolder());
    // The table check runs first and its result is kept, so a fault in the tables does not stop
    // the fit check from reporting too.
    const int tables = Packs::RunTextsCheck(folder, out);
    // An empty measure function means there is nothing to measure with; the table check alone then
    // decides the exit code.
    if (!measure) {
        out << "fit: not checked (this build has no window to measure texts with)\n";
        return tables;
    }
    const int fit = CheckShippedTextsFit(folder, measure, out, err);
    // A failing table check wins: the fit result is returned only when the tables gave 0.
    return tables != 0 ? tables : fit;
}

int RunSaveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Exactly two words are accepted, so args[1] below is sure to exist.
    if (args.size() != 2 || args[0] != "dump") {
        err << "usage: tiletrio save dump FILE\n";
        return 2;
    }
    std::string error;
    // The dump is complete before anything is printed, so on failure `out` stays empty and only
    // `err` gets a line.
    auto dump = Packs::DumpStorageFile(args[1], error);
    if (!dump) {
        err << error << "\n";
        return 1;
    }
    out << *dump;
    return 0;
}

}  // namespace app
