/*
 * Drives the popup share sheet by calling its methods directly. A request goes in through the
 * platform's current sheet, a choice is made on the popup, and the answer comes back through a
 * callback into a list. The fixture points the home and configuration folders at a test folder, so
 * lookups through those variables do not depend on the machine. The fake desktop decides whether
 * the clipboard and the browser succeed.
 */
#include "sharing/popup_share_sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "platform/data_folder.h"
#include "sharing/sharing_fakes.h"
#include "support/engine_fixture.h"
#include "support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::ShareResult;

class ShareSheetTest : public testing_support::EngineTest {
  protected:
    ShareSheetTest() {
        folder = testing_support::TestFolder("share-sheet");
        fs::remove_all(folder);
        // This also creates the parent folder, without which the stream that writes Image.png
        // below would fail silently.
        fs::create_directories(folder / "home");
        platform::SetDataFolder(folder / "data");
        // getenv returns null for an unset variable, and a std::string must not be built from
        // null.
        oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", (folder / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "home").c_str(), 1);
        engine::Entity* e = world.CreateEntity("PopupShareSheet");
        sheet = e->AddComponent<Packs::PopupShareSheet>();
        sheet->savePictureButton = world.CreateEntity("SavePicture", e);
        sheet->Init();
        // From here on the popup is inactive yet already registered as the device's sheet, which
        // the first test checks before any request.
        e->SetActive(false);
        picture = folder / "Image.png";
        std::ofstream(picture) << "PNG";
    }
    ~ShareSheetTest() override {
        setenv("HOME", oldHome.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        platform::SetDataFolder({});
    }
    // Goes through CurrentShareSheet and not the sheet field, so the registration is exercised
    // too. The pointer is not checked, so the popup must still exist. An empty image stands for a
    // share without a picture.
    void Request(fs::path image = {}) {
        platform::CurrentShareSheet()->Share(
            {"Tile Trio", "https://store.example.org/x", std::move(image)},
            [this](ShareResult r, const std::string& t) {
                answers.push_back({r, t});
            });
    }

    fs::path folder, picture;
    std::string oldHome;
    Packs::PopupShareSheet* sheet = nullptr;
    // As a member it is registered before the constructor's body runs and stays so for the whole
    // test.
    testing_support::FakeDesktop desktop;
    std::vector<std::pair<ShareResult, std::string>> answers;
};

TEST_F(ShareSheetTest, TheSheetIsTheDevicesOnceSetUp) {
    EXPECT_EQ(platform::CurrentShareSheet(), sheet);
    Request();
    EXPECT_TRUE(sheet->Showing());
    EXPECT_FALSE(sheet->savePictureButton->activeSelf()) << "no picture to save";
    Request(picture);
    EXPECT_TRUE(sheet->savePictureButton->activeSelf());
    world.Destroy(sheet->entity());
    // Destroying the popup must also clear the registration, or later shares would go through a
    // dangling pointer.
    EXPECT_EQ(platform::CurrentShareSheet(), nullptr);
}

TEST_F(ShareSheetTest, EachTargetReportsItsNameAndHowItWent) {
    struct Case {
        std::function<void(Packs::PopupShareSheet*)> pick;
        const char* target;
        bool needsDesktop;
    };
    const Case cases[] = {
        {[](Packs::PopupShareSheet* s) { s->CopyLink(); }, "Copy link", true},
        {[](Packs::PopupShareSheet* s) { s->OpenInBrowser(); }, "Open in browser", true},
        {[](Packs::PopupShareSheet* s) { s->SavePicture(); }, "Save picture", false},
    };
    for (const Case& c : cases) {
        for (bool works : {true, false}) {
            answers.clear();
            desktop.works = works;
            Request(picture);
            c.pick(sheet);
            backend.RunFrames(2);
            ASSERT_EQ(answers.size(), 1u) << c.target;
            // Saving a picture only writes a file, so it succeeds with a broken desktop: false ||
            // !false is true. Copying the link then gives false || !true, which is false, and
            // NotShared is expected.
            bool expectShared = works || !c.needsDesktop;
            EXPECT_EQ(answers[0].first, expectShared ? ShareResult::Shared : ShareResult::NotShared)
                << c.target;
            EXPECT_EQ(answers[0].second, c.target);
            EXPECT_FALSE(sheet->Showing()) << "the sheet closes after a choice";
        }
    }
    // The fake notes the text and the address even when it reports failure, so both are there
    // although the last round for each target had works set to false.
    EXPECT_EQ(desktop.clipboard, "https://store.example.org/x");
    ASSERT_FALSE(desktop.opened.empty());
    EXPECT_EQ(desktop.opened.back(), "https://store.example.org/x");
}

TEST_F(ShareSheetTest, APictureIsSavedWithoutOverwritingAnEarlierOne) {
    // The desktop names no pictures folder here: the data folder takes them.
    Request(picture);
    sheet->SavePicture();
    // Copied now, because the second save changes what savedPicture returns.
    fs::path first = sheet->savedPicture();
    Request(picture);
    sheet->SavePicture();
    fs::path second = sheet->savedPicture();
    EXPECT_EQ(first.parent_path(), folder / "data");
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    answers.clear();
    Request();
    sheet->SavePicture();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, ShareResult::NotShared) << "nothing to save";
}

TEST_F(ShareSheetTest, ClosingWithoutAChoiceOrAskingAgainAnswersNotShared) {
    Request();
    sheet->Dismiss();
    Request();
    // This request replaces the one before it, which is answered NotShared. With the dismissed one
    // that makes two answers, and this one stays open until CopyLink brings the third. The last
    // CopyLink finds no request left to answer.
    Request();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], std::make_pair(ShareResult::NotShared, std::string()));
    EXPECT_EQ(answers[1], std::make_pair(ShareResult::NotShared, std::string()));
    sheet->CopyLink();
    EXPECT_EQ(answers.size(), 3u) << "every request is answered once";
    sheet->CopyLink();
    EXPECT_EQ(answers.size(), 3u);
}

}  // namespace
