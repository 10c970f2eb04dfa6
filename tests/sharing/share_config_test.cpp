/*
 * Checks how a share request is built from its configuration asset, handed to the registered share
 * sheet, and turned into an event and a log line by the sheet's answer. The fixture makes one
 * asset with a subject, a store host and a counting listener. Tests then register the fakes they
 * need by constructing them, which has to happen before the call that should reach them. On the
 * screenshot path the backend must also be stepped, since the request is sent only after a frame
 * has run.
 */
#include "sharing/share_config.h"

#include <gtest/gtest.h>

#include "platform/data_folder.h"
#include "sharing/rate_config.h"
#include "sharing/sharing_fakes.h"
#include "sharing/store_link.h"
#include "support/engine_fixture.h"
#include "support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::ShareResult;

class ShareTest : public testing_support::EngineTest {
  protected:
    ShareTest() {
        folder = testing_support::TestFolder("share-config");
        // A picture left by an earlier run would let the check that Image.png exists pass without
        // any capture.
        fs::remove_all(folder);
        platform::SetDataFolder(folder);
        share = world.CreateAsset<Packs::ShareConfig>("ShareConfig");
        share->subject = "Tile Trio";
        share->storeHost = "store.example.org";
        share->onShared.AddListener([this] { ++shared; });
    }
    // The data folder is a global setting that outlives the fixture, so this test's path must not
    // stay in it.
    ~ShareTest() override { platform::SetDataFolder({}); }

    // Written out in full instead of being built with StoreLink, so a change in that function
    // shows up as a failure. The host here must match the storeHost set in the constructor.
    const std::string link =
        "https://store.example.org/store/apps/details?id=org.tiletrio.game"
        "&referrer=utm_source=in_app_share";
    fs::path folder;
    Packs::ShareConfig* share = nullptr;
    int shared = 0;
};

TEST(StoreLinkTest, TheHostIsConfigurationAndTheLinkIsTaggedAsShared) {
    for (const char* host : {"store.example.org", "localhost:8080"}) {
        std::string link = Packs::StoreLink(host);
        EXPECT_EQ(link, std::string("https://") + host +
                            "/store/apps/details?id=org.tiletrio.game"
                            "&referrer=utm_source=in_app_share");
        EXPECT_TRUE(link.ends_with("&referrer=utm_source=in_app_share"));
    }
}

TEST_F(ShareTest, TheSheetGetsTheSubjectAndTheLinkAndItsAnswerIsLogged) {
    testing_support::FakeShareSheet sheet;
    share->Share();
    ASSERT_EQ(sheet.requests.size(), 1u);
    EXPECT_EQ(sheet.requests[0].subject, "Tile Trio");
    EXPECT_EQ(sheet.requests[0].text, link);
    EXPECT_TRUE(sheet.requests[0].image.empty());

    sheet.Answer(ShareResult::Shared, "Copy link");
    EXPECT_EQ(shared, 1);
    EXPECT_TRUE(
        log->Contains(core::LogLevel::Info, "Share result: Shared, selected app: Copy link"));

    // Each request is answered before the next, as the fake holds one callback at a time. The log
    // gets a line for all three results, while the count stays at 1 through NotShared and Unknown.
    share->Share();
    sheet.Answer(ShareResult::NotShared, "");
    share->Share();
    sheet.Answer(ShareResult::Unknown, "E-mail");
    EXPECT_EQ(shared, 1) << "only a share that went through is announced";
    EXPECT_TRUE(log->Contains("Share result: NotShared, selected app: "));
    EXPECT_TRUE(log->Contains("Share result: Unknown, selected app: E-mail"));
}

TEST_F(ShareTest, WithoutASheetNothingHappens) {
    share->Share();
    share->ShareWithScreenShoot();
    // The screenshot path puts its work off to the end of the frame, so without this step that
    // half of the test would check nothing.
    backend.Step();
    EXPECT_EQ(shared, 0);
}

TEST_F(ShareTest, TheScreenshotIsTakenAtTheEndOfTheFrameIntoTheDataFolder) {
    testing_support::FakeShareSheet sheet;
    testing_support::FakeCapture capture;
    share->ShareWithScreenShoot();
    EXPECT_TRUE(sheet.requests.empty()) << "not before everything is drawn";
    backend.Step();
    ASSERT_EQ(sheet.requests.size(), 1u);
    EXPECT_EQ(sheet.requests[0].image, folder / "Image.png");
    // The fake capture really writes the file, so this shows that the capture ran and not just
    // that a path was passed on.
    EXPECT_TRUE(fs::exists(folder / "Image.png"));
    EXPECT_EQ(sheet.requests[0].text, link);
    sheet.Answer(ShareResult::Shared, "Save picture");
    EXPECT_EQ(shared, 1);
}

TEST_F(ShareTest, WithoutACaptureTheShareGoesOnWithoutThePicture) {
    testing_support::FakeShareSheet sheet;
    share->ShareWithScreenShoot();
    backend.Step();
    ASSERT_EQ(sheet.requests.size(), 1u);
    EXPECT_TRUE(sheet.requests[0].image.empty());
    EXPECT_TRUE(log->Contains(core::LogLevel::Warning,
                              "Cannot capture the screen: sharing without the picture"));
}

TEST_F(ShareTest, TheHelperLivesInTheSceneAndComesBackWhenGone) {
    testing_support::FakeShareSheet sheet;
    share->ShareWithScreenShoot();
    auto helper = world.FindObjectsOfType<Packs::ShareConfigHelper>();
    ASSERT_EQ(helper.size(), 1u);
    EXPECT_EQ(helper[0]->entity()->name, "ShareConfigHelper");
    EXPECT_FALSE(helper[0]->entity()->dontDestroyOnLoad());
    backend.Step();
    world.Destroy(helper[0]->entity());
    backend.Step();
    share->ShareWithScreenShoot();
    backend.Step();
    // One helper means the destroyed one was replaced and not added to; the two requests below
    // show that the replacement works as well.
    EXPECT_EQ(world.FindObjectsOfType<Packs::ShareConfigHelper>().size(), 1u);
    EXPECT_EQ(sheet.requests.size(), 2u);
}

TEST_F(ShareTest, TheRateLinkOpensWithTheDesktopHandler) {
    auto* rate = world.CreateAsset<Packs::RateConfig>("RateConfig");
    rate->storeHost = "store.example.org";
    int opened = 0;
    rate->onOpenRateLink.AddListener([&] { ++opened; });
    rate->OpenRateLink();
    EXPECT_EQ(opened, 1) << "even with no handler to open it";
    testing_support::FakeDesktop desktop;
    rate->OpenRateLink();
    // The list holds one link after two calls, because the first was made before this desktop was
    // registered.
    EXPECT_EQ(desktop.opened, std::vector<std::string>{link});
    EXPECT_EQ(opened, 2);
}

}  // namespace
