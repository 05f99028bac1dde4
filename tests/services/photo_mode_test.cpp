// The photo mode: the fitted photo size, the logo stamp, photo names and the photo folder, the stored files, a
// capture through a camera with its preview (save, discard, the capture lock, the frozen game) and the browser
// (paging, looping, the page text, the spinner while a photo decodes, the list following the folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/time_manager.h"
#include "engine/base/settings.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/gfx/image_io.h"
#include "engine/gfx/image_loader.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_host.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/device/device.h"
#include "services/message_box.h"
#include "services/mobile_screenshot_auto_show.h"
#include "services/mobile_screenshot_brower_button.h"
#include "services/mobile_screenshot_demo.h"
#include "services/mobile_screenshot_element.h"
#include "services/mobile_screenshot_manager.h"
#include "services/mobile_screenshot_scroll_view.h"
#include "services/texture_utility.h"

namespace {

namespace fs = std::filesystem;
using engine::gfx::Color32;
using engine::gfx::Texture2D;

// A picture of one colour lets a test predict every pixel without caring about row order or
// filtering. The width is multiplied as int and then cast, which is enough for the few pixels used
// here.
std::shared_ptr<Texture2D> Flat(int w, int h, Color32 c) {
    auto t = std::make_shared<Texture2D>(w, h);
    t->SetPixels32(std::vector<Color32>(static_cast<size_t>(w * h), c));
    return t;
}

// The scale is 1920 over the long side, rounded down to a step of 0.05 and not raised above 1;
// then each side drops to a multiple of eight. For 2436 x 1125, 1920 / 2436 is 0.788, so the scale
// is 0.75, giving 1827 x 843.75 and finally 1824 x 840.
TEST(PhotoSize, FitsTheLongSideInStepsOfATwentiethAndCutsToMultiplesOfEight) {
    struct Case {
        int w, h;
        float outW, outH;
    };
    // The 1080 x 2340 row shows that the long side is measured against 1920 whichever way the
    // screen is held. 1280 x 720 stays as it is because small screens are not enlarged, and 1366
    // and 605 lose only their remainders over eight.
    for (const Case c : {Case{2340, 1080, 1872, 864}, Case{2400, 1080, 1920, 864}, Case{1080, 2340, 864, 1872},
                         Case{1920, 1080, 1920, 1080}, Case{2436, 1125, 1824, 840}, Case{1280, 720, 1280, 720},
                         Case{1366, 768, 1360, 768}, Case{1000, 605, 1000, 600}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const engine::Vector2 s = TextureUtility::FitScreenshotSize({1920, 1080}, c.w, c.h);
        EXPECT_EQ(s.x, c.outW);
        EXPECT_EQ(s.y, c.outH);
    }
}

TEST(LogoStamp, CoversTheRectangleAtEachAnchorAndClipsALogoLargerThanThePicture) {
    // A 4 x 3 black picture, a 2 x 1 white logo; rows counted from the bottom.
    struct Case {
        engine::TextAnchor anchor;
        int x, y;  // lower-left corner of the covered rectangle
    };
    using A = engine::TextAnchor;
    // The free space is 4 - 2 = 2 columns and 3 - 1 = 2 rows, so a centred logo starts at 1 and a
    // right or upper one at 2. Upper anchors have the larger y because rows count from the bottom.
    for (const Case c : {Case{A::UpperLeft, 0, 2}, Case{A::UpperCenter, 1, 2}, Case{A::UpperRight, 2, 2},
                         Case{A::MiddleLeft, 0, 1}, Case{A::MiddleCenter, 1, 1}, Case{A::MiddleRight, 2, 1},
                         Case{A::LowerLeft, 0, 0}, Case{A::LowerCenter, 1, 0}, Case{A::LowerRight, 2, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        auto picture = Flat(4, 3, {0, 0, 0, 255});
        auto out = TextureUtility::CombineTexture(picture, Flat(2, 1, {255, 255, 255, 255}), c.anchor, 1);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // The logo is two pixels wide and one high, so exactly two pixels of one row turn
                // white. Checking the other ten as well catches a stamp that spills over or
                // repeats.
                const bool covered = y == c.y && (x == c.x || x == c.x + 1);
                EXPECT_EQ(out->GetPixel32(x, y).r, covered ? 255 : 0) << x << "," << y;
            }
        EXPECT_EQ(picture->GetPixel32(c.x, c.y).r, 0);  // the source is left as it was
    }
    // The logo is three pixels larger than the picture in both directions, so its lower-right
    // placement would begin outside the picture. Both opposite corners must still turn white,
    // which shows that the overlap is drawn and the rest is cut off.
    auto big = TextureUtility::CombineTexture(Flat(2, 2, {0, 0, 0, 255}), Flat(5, 5, {255, 255, 255, 255}),
                                              engine::TextAnchor::LowerRight, 1);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->GetPixel32(0, 0).r, 255);
    EXPECT_EQ(big->GetPixel32(1, 1).r, 255);
    auto none = Flat(2, 2, {1, 2, 3, 255});
    // Comparing the shared pointers proves that a null logo hands back the very same picture, not
    // an equal copy.
    EXPECT_EQ(TextureUtility::CombineTexture(none, nullptr, engine::TextAnchor::LowerRight, 1), none);
}

// The red channel moves from the picture towards the logo by logo alpha times strength: 0.2 + (1 -
// 0.2) * 0.5 = 0.6. Half alpha at full strength and full alpha at half strength must therefore
// agree.
TEST(LogoStamp, BlendsByTheLogosAlphaTimesTheStrengthAndKeepsThePicturesAlpha) {
    struct Case {
        float logoAlpha, strength, red;
    };
    for (const Case c : {Case{0, 1, 0.2f}, Case{0.5f, 1, 0.6f}, Case{1, 1, 1.0f}, Case{1, 0.5f, 0.6f}}) {
        const engine::Color out = TextureUtility::CaculateCombineColor({0.2f, 0, 0, 0.7f}, {1, 1, 1, c.logoAlpha},
                                                                       c.strength);
        EXPECT_FLOAT_EQ(out.r, c.red);
        // Even a fully opaque logo leaves the picture's own alpha at 0.7; the logo's alpha acts as
        // a weight and is not written to the result.
        EXPECT_FLOAT_EQ(out.a, 0.7f);
    }
}

// Going from 8 to 5 columns gives a ratio of 1.6, so samples fall between source pixels. On a flat
// picture any filter whose weights add up to one returns the same colour, so an exact comparison
// is fair here, and a darkened edge would show.
TEST(ScaleTexture, AFlatPictureStaysFlatAtAnySize) {
    auto out = TextureUtility::ScaleTexture(Flat(8, 6, {10, 200, 30, 255}), 5, 3);
    ASSERT_EQ(out->width(), 5);
    ASSERT_EQ(out->height(), 3);
    for (const Color32& p : out->GetPixels32()) EXPECT_EQ(p, (Color32{10, 200, 30, 255}));
}

TEST(PhotoNames, TextTables) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Separators, colons, quotes and wildcards are dropped rather than replaced, so "a/b\\c:d"
    // shrinks to "abcd". Spaces inside a name stay.
    for (const Case c : {Case{"Park Sim", "Park Sim"}, Case{"a/b\\c:d", "abcd"}, Case{"\"Q\"*?|<>", "Q"}})
        EXPECT_EQ(MobileScreenshotManager::RemoveInvlidFileNameChar(c.in), c.out) << c.in;
    // The separator is chosen from the form of the path passed in, not from the platform the test
    // runs on, so both forms can be checked on one machine.
    EXPECT_EQ(MobileScreenshotManager::FolderSeparatedStr("/home/x"), "/");
    EXPECT_EQ(MobileScreenshotManager::FolderSeparatedStr("C:\\x"), "\\");
    EXPECT_EQ(MobileScreenshotManager::GetShortTypeName("Photo.Mode.MobileScreenshotManager"),
              "MobileScreenshotManager");
    EXPECT_EQ(ScreenshotData::Make("/a/b/20260101000000.jpg")->shotFileName(), "20260101000000.jpg");
    // A path without any separator is already a file name and must come back whole.
    EXPECT_EQ(ScreenshotData::Make("plain.jpg")->shotFileName(), "plain.jpg");
}

class PhotoFolderTest : public ::testing::Test {
protected:
    // The clock is pinned to one moment, 7 March 2026 at 09:05:01, so that generated names are
    // known in advance and two requests always fall in the same second.
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        engine::Clock::Set([] { return engine::Clock::Make(2026, 3, 7, 9, 5, 1); });
    }
    // The clock and the product name are process-wide settings that outlive the fixture. Putting
    // them back keeps a later test from seeing the pinned time or a changed folder name.
    void TearDown() override {
        engine::Clock::Set(nullptr);
        engine::Settings::Set("product.name", "ParkSim");
    }
    // The trailing slash matches what GetScreenshotFolder returns, so the tests can append a file
    // name directly to either.
    std::string Folder(const char* sub) const { return (platform::device::DataDir() / sub).string() + "/"; }
    engine::testing::World world;
};

TEST_F(PhotoFolderTest, NamesCarryTheLocalTimeAndNeverReplaceAPhoto) {
    const std::string folder = MobileScreenshotManager::GetScreenshotFolder();
    EXPECT_EQ(folder, Folder("ParkSim"));
    EXPECT_TRUE(world.log().Contains("ScreenShot Folder: " + folder));
    struct Case {
        const char* format;
        const char* name;
    };
    // An empty format falls back to jpg, while an unknown one such as bmp becomes png. The first
    // two rows expect the same name, which also shows that asking for a name does not reserve it
    // or create a file.
    for (const Case c : {Case{"jpg", "20260307090501.jpg"}, Case{"", "20260307090501.jpg"},
                         Case{"png", "20260307090501.png"}, Case{"bmp", "20260307090501.png"}})
        EXPECT_EQ(MobileScreenshotManager::GetFullFileName(c.format), folder + c.name) << c.format;
    // The name is checked against the files on disk, so a real file has to stand there before a
    // suffix appears. With the clock still, the suffix climbs from none to _1 and then _2 as each
    // name is taken.
    std::ofstream(folder + "20260307090501.jpg") << "x";
    EXPECT_EQ(MobileScreenshotManager::GetFullFileName("jpg"), folder + "20260307090501_1.jpg");
    std::ofstream(folder + "20260307090501_1.jpg") << "x";
    EXPECT_EQ(MobileScreenshotManager::GetFullFileName("jpg"), folder + "20260307090501_2.jpg");
}

TEST_F(PhotoFolderTest, TheProductNameLosesTheCharactersAFileNameCannotHold) {
    // The colon, both quotes and the slash go, but the space stays, so the folder is \"Park
    // Sim2\". A slash left in place would have made a nested folder.
    engine::Settings::Set("product.name", "Park: \"Sim\"/2");
    EXPECT_EQ(MobileScreenshotManager::GetScreenshotFolder(), Folder("Park Sim2"));
}

TEST_F(PhotoFolderTest, AnUnusableFolderFallsBackToAScreenshotsFolderOfItsOwn) {
    // A plain file with the folder's name makes it impossible to create or write the directory,
    // whatever rights the account running the test has.
    std::ofstream(platform::device::DataDir() / "ParkSim") << "a file where the folder should be";
    const std::string folder = MobileScreenshotManager::GetScreenshotFolder();
    EXPECT_EQ(folder, Folder("Screenshots"));
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error,
                                       "ScreenShot --> Save Folder:" + Folder("ParkSim") +
                                           " Access Denied! --> Use Self persistentDataPath Folder:" +
                                           platform::device::DataDir().string()));
    // The game's own files beside it are never listed or cleared.
    std::ofstream(platform::device::DataDir() / "prefs.jpg.bak") << "not a photo";
    std::ofstream(folder + "a.jpg") << "x";
    std::ofstream(folder + "b.PNG") << "x";
    std::ofstream(folder + "notes.txt") << "x";
    // The extension is matched without regard to case, so b.PNG is listed, and notes.txt is left
    // out. b comes before a because the order is descending by name.
    EXPECT_EQ(MobileScreenshotManager::LoadScreenshotPaths(), (std::vector<std::string>{folder + "b.PNG", folder + "a.jpg"}));
    MobileScreenshotManager::Instance()->ClearAllScreenshots();
    EXPECT_TRUE(MobileScreenshotManager::LoadScreenshotPaths().empty());
    // Clearing removes the photos it lists and not the folder's whole content, so a text file
    // beside them survives, as does the file that blocked the first folder.
    EXPECT_TRUE(fs::exists(folder + "notes.txt"));
    EXPECT_TRUE(fs::exists(platform::device::DataDir() / "ParkSim"));
}

TEST_F(PhotoFolderTest, TheListIsNewestFirstAndClearAllListsTheFolderAfresh) {
    const std::string folder = MobileScreenshotManager::GetScreenshotFolder();
    for (const char* n : {"20260101000000.jpg", "20260102000000.jpg", "20260102000000_1.jpg"})
        std::ofstream(folder + n) << "x";
    // Descending order of the names is newest first because they begin with year, month and day.
    // Within one second the suffixed name leads, as '_' sorts after '.', so the later photo also
    // comes first.
    EXPECT_EQ(MobileScreenshotManager::LoadScreenshotPaths(),
              (std::vector<std::string>{folder + "20260102000000_1.jpg", folder + "20260102000000.jpg",
                                        folder + "20260101000000.jpg"}));
    MobileScreenshotManager* m = MobileScreenshotManager::Instance();
    // Opening and closing the browser leaves the manager with a list of three photos. The fourth
    // file is written afterwards, so clearing from that remembered list would leave it behind.
    m->Show(0);
    m->Hide();
    std::ofstream(folder + "20260103000000.jpg") << "taken after the browser was last opened";
    m->ClearAllScreenshots();
    EXPECT_TRUE(MobileScreenshotManager::LoadScreenshotPaths().empty());
}

TEST_F(PhotoFolderTest, StoredPhotosDecodeBackPngExactlyJpgCloselyFormatByExtension) {
    const std::string folder = MobileScreenshotManager::GetScreenshotFolder();
    auto picture = Flat(16, 8, {200, 40, 90, 255});
    // One blue corner makes the picture asymmetric. If the writer and the reader disagreed about
    // whether rows run up or down, the blue would come back at the top.
    picture->SetPixel32(0, 0, {0, 0, 255, 255});  // lower-left
    struct Case {
        std::string path;
        bool png;
    };
    // The folder is called pngs but holds a .jpg, so a format test that searched the whole path
    // for \"png\" would choose the wrong encoder.
    fs::create_directories(folder + "pngs");
    for (const Case& c : {Case{folder + "a.png", true}, Case{folder + "a.jpg", false}, Case{folder + "pngs/b.jpg", false}}) {
        SCOPED_TRACE(c.path);
        auto data = MobileScreenshotManager::TextureToFile(picture, c.path);
        ASSERT_EQ(data->path, c.path);
        std::ifstream in(c.path, std::ios::binary);
        // The extra parentheses around the first iterator keep the compiler from reading this line
        // as a function declaration.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 4u);
        // The format is read from the leading bytes, 0x89 'P' for PNG and 0xFF 0xD8 for JPEG,
        // since the extension alone would not show which encoder ran. The size check above keeps
        // these reads in range.
        EXPECT_EQ(bytes[0] == 0x89 && bytes[1] == 'P', c.png);
        EXPECT_EQ(bytes[0] == 0xFF && bytes[1] == 0xD8, !c.png);
        auto back = ScreenshotData::LoadTextureByIO(c.path, {});
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width(), 16);
        const Color32 mid = back->GetPixel32(8, 4);
        // PNG is lossless, so its tolerance is zero; JPEG may shift a channel slightly. The sample
        // lies away from the blue corner, and the corner itself is compared for PNG alone.
        const int tol = c.png ? 0 : 6;
        EXPECT_NEAR(mid.r, 200, tol);
        EXPECT_NEAR(mid.g, 40, tol);
        EXPECT_NEAR(mid.b, 90, tol);
        if (c.png) {
            EXPECT_EQ(back->GetPixel32(0, 0), (Color32{0, 0, 255, 255}));
        }
    }
    // An empty path yields a result that IsNullOrEmpty accepts, plus a log line, so callers can
    // test the result instead of catching an error.
    EXPECT_TRUE(ScreenshotData::IsNullOrEmpty(MobileScreenshotManager::TextureToFile(picture, "")));
    EXPECT_TRUE(world.log().Contains("invalid file path"));
}

// A level-like stage: one camera that clears to a known colour, the manager from its template, a headless GL
// context of 320 x 180.
class PhotoCaptureTest : public ::testing::Test {
protected:
    // Headless rendering is switched on before the camera and the manager exist, because the
    // manager's target size depends on the 320 x 180 screen. The closing step gives the new
    // objects one frame before a test uses them.
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        ASSERT_TRUE(engine::RenderHost::EnableHeadless(320, 180));
        auto* go = engine::GameObject::Create("Camera");
        camera = go->AddComponent<engine::Camera>();
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.9f, 0.1f, 0.1f, 1};
        auto* b = engine::GameObject::Create("PhotoButton");
        button = b->AddComponent<engine::ui::Button>();
        manager = MobileScreenshotManager::Instance();
        ASSERT_NE(manager, nullptr);
        preview = manager->screenshotAutoShow.Get();
        ASSERT_NE(preview, nullptr);
        world.Step();
    }
    // Photos are decoded in the background. Waiting here lets pending work finish before the world
    // member, and the objects in it, are destroyed after TearDown.
    void TearDown() override { engine::gfx::ImageLoader::WaitUntilIdle(); }
    std::vector<engine::Ref<engine::Camera>> Cameras() const { return {engine::Ref<engine::Camera>(camera)}; }
    // Visibility is read through the whole parent chain, so a preview under an inactive parent
    // counts as closed too.
    bool PreviewOpen() const { return preview->gameObject()->activeInHierarchy(); }
    void RunUnscaled(double seconds) { world.RunFor(seconds); }
    engine::testing::World world;
    engine::Camera* camera = nullptr;
    engine::ui::Button* button = nullptr;
    MobileScreenshotManager* manager = nullptr;
    MobileScreenshotAutoShow* preview = nullptr;
};

TEST_F(PhotoCaptureTest, ACameraPhotoIsStampedStoredPreviewedAndLocksTheButtonUntilSaved) {
    // 320 is already a multiple of eight, but 180 is not: 22 * 8 = 176, so four rows are lost.
    EXPECT_EQ(manager->screenshotTargetSize, (engine::Vector2{320, 176}));
    auto data = manager->GetScreenshot(Cameras(), button);
    ASSERT_FALSE(ScreenshotData::IsNullOrEmpty(data));
    auto img = engine::gfx::LoadImageFile(data->path);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 320);
    EXPECT_EQ(img->height, 176);
    auto px = [&](int x, int y) {  // rows top-down
        // Four bytes per pixel, rows stored one after another: pixel (20, 20) begins at (20 * 320
        // + 20) * 4 = 25680. The alpha byte is replaced by 255 because these checks concern colour
        // alone.
        const size_t i = (static_cast<size_t>(y) * 320 + static_cast<size_t>(x)) * 4;
        return Color32{img->rgba[i], img->rgba[i + 1], img->rgba[i + 2], 255};
    };
    EXPECT_GT(px(20, 20).r, 200);  // the camera's red
    EXPECT_LT(px(20, 20).b, 60);
    // The logo is taken as a 96 pixel square in the corner, and 18 and 78 are measured from its
    // upper-left, which gives the pixel (242, 158). A changed logo size or picture needs a new
    // sample point.
    const Color32 logo = px(320 - 96 + 18, 176 - 96 + 78);  // the logo's blue, lower right
    EXPECT_GT(logo.b, logo.r + 60);
    EXPECT_TRUE(PreviewOpen());
    EXPECT_TRUE(TimeManager::IsTimeFreeze());
    EXPECT_FALSE(button->interactable);
    // The lock answers with a null pointer, unlike a failed save, which returns data with an empty
    // path. Callers have to handle both.
    EXPECT_EQ(manager->GetScreenshot(Cameras(), button), nullptr);  // a second press during the preview
    preview->SaveCurrentScreenshot();
    // Game time is frozen while the preview is up, so its animation must advance without it. The
    // count rises when the picture lands, not when saving is chosen: still 0 after 1.0 s and 1 by
    // 1.6 s.
    RunUnscaled(1.0);
    EXPECT_EQ(MobileScreenshotBrowerButton::elementCount, 0);  // still flying
    RunUnscaled(0.6);
    EXPECT_FALSE(PreviewOpen());
    EXPECT_EQ(MobileScreenshotBrowerButton::elementCount, 1);
    EXPECT_EQ(engine::Prefs::GetInt("MobileScreenshotBrowerButton_ElementCount"), 1);
    EXPECT_FALSE(TimeManager::IsTimeFreeze());
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(fs::exists(data->path));
}

TEST_F(PhotoCaptureTest, DiscardDeletesThePhotoAndCountsNothing) {
    auto data = manager->GetScreenshot(Cameras(), button);
    ASSERT_TRUE(data && fs::exists(data->path));
    preview->DiscardCurrentScreenshot();
    // The file is gone at once, before any time passes, while the preview itself still needs time
    // to close and release the lock.
    EXPECT_FALSE(fs::exists(data->path));
    RunUnscaled(1.2);
    EXPECT_FALSE(PreviewOpen());
    EXPECT_EQ(MobileScreenshotBrowerButton::elementCount, 0);
    EXPECT_TRUE(button->interactable);
    EXPECT_FALSE(TimeManager::IsTimeFreeze());
}

TEST_F(PhotoCaptureTest, WithoutThePreviewTheGameKeepsRunningAndTheButtonIsFreeAgain) {
    // The freeze and the lock belong to the preview, so switching it off must release both before
    // GetScreenshot returns.
    preview->enableAutoShow = false;
    auto data = manager->GetScreenshot(Cameras(), button);
    ASSERT_FALSE(ScreenshotData::IsNullOrEmpty(data));
    EXPECT_FALSE(TimeManager::IsTimeFreeze());
    EXPECT_TRUE(button->interactable);
    EXPECT_FALSE(manager->inProcess);
    // Two photos in the same second keep both files.
    auto second = manager->GetScreenshot(Cameras(), button);
    ASSERT_TRUE(second);
    EXPECT_NE(second->path, data->path);
    EXPECT_TRUE(fs::exists(data->path) && fs::exists(second->path));
}

TEST_F(PhotoCaptureTest, AnAutoHidingPreviewSavesByItselfAfterFourSeconds) {
    preview->autoHide = true;
    auto data = manager->GetScreenshot(Cameras(), button);
    ASSERT_TRUE(data);
    // 3.9 s is just short of the four-second wait. The further 2.0 s cover the closing and the
    // flight, after which the photo counts as saved without a call to SaveCurrentScreenshot.
    RunUnscaled(3.9);
    EXPECT_TRUE(PreviewOpen());
    RunUnscaled(2.0);
    EXPECT_FALSE(PreviewOpen());
    EXPECT_EQ(MobileScreenshotBrowerButton::elementCount, 1);
}

TEST_F(PhotoCaptureTest, ADelayedPreviewAppearsLaterWithItsPhotoAndANewPhotoOutlivesTheLastFlight) {
    preview->delayShow = 0.5f;
    auto first = manager->GetScreenshot(Cameras(), button);
    ASSERT_TRUE(first);
    // 0.3 s is before the 0.5 s delay and 0.6 s is past it. The photo must survive the wait, so
    // the element shown is compared with the one returned at capture.
    world.RunFor(0.3);
    EXPECT_FALSE(PreviewOpen());
    world.RunFor(0.3);
    EXPECT_TRUE(PreviewOpen());
    EXPECT_EQ(preview->showElement->data->path, first->path);

    // With autoHide the panel has faded out (and freed the camera) while the picture still flies; a photo taken
    // then keeps its own preview, and the first photo still counts.
    preview->delayShow = -1;
    // This closes the first preview so that its lock cannot refuse the next capture. It adds
    // nothing to the count, which is why the total below is 1 and not 2.
    preview->Hide(true);
    preview->autoHide = true;
    ASSERT_TRUE(manager->GetScreenshot(Cameras(), button));
    world.RunFor(4.7);
    EXPECT_FALSE(PreviewOpen());
    EXPECT_FALSE(manager->inProcess);
    // The capture is accepted because inProcess has been cleared, although the earlier picture is
    // still in flight. No time passes before the count is read, so that photo must be counted by
    // now and not when its flight would have ended.
    auto third = manager->GetScreenshot(Cameras(), button);
    ASSERT_TRUE(third);
    EXPECT_EQ(MobileScreenshotBrowerButton::elementCount, 1);
    world.RunFor(1.0);  // past the end of the first flight
    // When the old flight ends it must not close the panel or replace the element that now belong
    // to the third photo. One second is also well short of that photo's own four-second wait.
    EXPECT_TRUE(PreviewOpen());
    EXPECT_EQ(preview->showElement->data->path, third->path);
}

TEST_F(PhotoCaptureTest, TheFullScreenPhotoIsTakenAtTheEndOfTheFrame) {
    preview->enableAutoShow = false;
    std::shared_ptr<ScreenshotData> got;
    manager->GetScreenshot(nullptr, [&](std::shared_ptr<ScreenshotData> d) { got = d; });
    // The test accepts a capture still pending or one already delivered; what matters is that the
    // callback has run after one step and the lock is released.
    EXPECT_TRUE(manager->inProcess || got);
    world.Step();
    ASSERT_TRUE(got);
    ASSERT_FALSE(ScreenshotData::IsNullOrEmpty(got));
    EXPECT_TRUE(fs::exists(got->path));
    EXPECT_FALSE(manager->inProcess);
}

TEST_F(PhotoCaptureTest, TheFullScreenPhotoHoldsTheInterfaceTheCameraPhotoDoesNot) {
    preview->enableAutoShow = false;
    manager->addLogo = false;
    auto* canvasGo = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("Hud");
    canvasGo->AddComponent<engine::ui::Canvas>();
    auto* cover = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("Cover");
    cover->transform()->SetParent(canvasGo->transform(), false);
    auto* rt = static_cast<engine::ui::RectTransform*>(cover->transform());
    // Anchors at opposite corners with a zero size delta stretch the cover over the whole canvas,
    // so the sampled centre is certain to hit it.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    cover->AddComponent<engine::ui::Image>()->color = {0.1f, 0.8f, 0.2f, 1};
    world.Step();
    std::shared_ptr<ScreenshotData> full;
    manager->GetScreenshot(nullptr, [&](std::shared_ptr<ScreenshotData> d) { full = d; });
    world.Step();
    ASSERT_FALSE(ScreenshotData::IsNullOrEmpty(full));
    // This local hides the fixture's camera member, but Cameras() still uses the member. The photo
    // is taken through that camera alone, so the green cover must be absent from it.
    auto camera = manager->GetScreenshot(Cameras(), button);
    ASSERT_FALSE(ScreenshotData::IsNullOrEmpty(camera));
    // (160, 88) is the centre of the 320 x 176 photo. Green 0.8 is about 204 and red 0.9 about
    // 230, so the limits leave room for rounding.
    const Color32 ui = full->tex->GetPixel32(160, 88), scene = camera->tex->GetPixel32(160, 88);
    EXPECT_GT(ui.g, 150);
    EXPECT_LT(ui.r, 80);
    EXPECT_GT(scene.r, 200);
    EXPECT_LT(scene.g, 60);
}

TEST_F(PhotoCaptureTest, WhenNoFolderCanBeWrittenThePlayerIsToldAndNothingIsLocked) {
    // Plain files block both the product folder and the fallback, which leaves no place to store
    // the photo.
    std::ofstream(platform::device::DataDir() / "ParkSim") << "in the way";
    std::ofstream(platform::device::DataDir() / "Screenshots") << "in the way too";
    // A failed save still returns an object, with an empty path, and must undo the lock and the
    // freeze; otherwise the player would be stuck without a preview to close.
    EXPECT_EQ(manager->GetScreenshot(Cameras(), button)->path, "");
    EXPECT_FALSE(manager->inProcess);
    EXPECT_TRUE(button->interactable);
    EXPECT_FALSE(TimeManager::IsTimeFreeze());
    world.Step();
    MessageBox* box = MessageBox::Instance();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->messageText->text().find("could not be saved"), std::string::npos);
}

TEST_F(PhotoCaptureTest, TheBrowserFollowsTheFolderPagesLoopsAndShowsTheSpinnerUntilAPhotoIsDecoded) {
    MobileScreenshotScrollView* view = manager->scrollViewCanvas.Get();
    ASSERT_NE(view, nullptr);
    manager->Show(0);
    world.Step();
    EXPECT_EQ(view->pageIndexText->text(), "0 / 0");
    EXPECT_TRUE(view->emptyListTip->activeInHierarchy());
    EXPECT_FALSE(view->leftButton->gameObject()->activeInHierarchy());
    manager->Hide();

    const std::string folder = MobileScreenshotManager::GetScreenshotFolder();
    // The padded index fills the minute digits, so the names sort in the order of i. Newest first
    // then puts i = 11 at dataList[0] and i = 0 at dataList[11].
    for (int i = 0; i < 12; ++i)
        MobileScreenshotManager::TextureToFile(Flat(32, 18, {static_cast<std::uint8_t>(10 * i), 0, 0, 255}),
                                               folder + "2026010100" + (i < 10 ? "0" : "") + std::to_string(i) +
                                                   "00.jpg");
    // A count of three new photos is planted so that the zero below shows that opening the browser
    // clears it.
    MobileScreenshotBrowerButton::FreshElementCount(3);
    manager->Show(2);
    EXPECT_EQ(MobileScreenshotBrowerButton::elementCount, 0);
    // Three elements serve all twelve photos; they are reused as the strip moves, so an element's
    // index is not a photo's index.
    EXPECT_EQ(view->screenshotElementList.size(), 3u);
    EXPECT_EQ(view->screenshotElementList[1]->gameObject()->name(), "Element_1");
    world.Step();
    EXPECT_EQ(view->pageIndexText->text(), "03 / 12");
    EXPECT_EQ(view->loadingFlag->localScale(), (engine::Vector3{1, 1, 1}));  // decoding
    // Waiting for the loader finishes the decoding, and the frames that follow let the result
    // reach the view before the sprite and the spinner are checked.
    engine::gfx::ImageLoader::WaitUntilIdle();
    world.Step();
    world.Step();
    ASSERT_TRUE(view->currentElement()->image->sprite);
    EXPECT_EQ(view->currentData()->path, manager->dataList[2]->path);
    EXPECT_EQ(view->loadingFlag->localScale(), (engine::Vector3{0, 0, 0}));
    EXPECT_TRUE(manager->dataList[3]->tex);   // the neighbour page is decoded too
    EXPECT_FALSE(manager->dataList[6]->tex);  // pages out of sight are not
    // Back past the first photo: the strip loops to the last one; seven photos around it stay decoded.
    for (int i = 0; i < 3; ++i) view->PageStep(-1);
    world.RunFor(1.5);
    EXPECT_EQ(view->pageIndexText->text(), "12 / 12");
    EXPECT_FALSE(manager->dataList[3]->tex);
    EXPECT_TRUE(manager->dataList[2]->tex);
    // The list follows the folder by path: one photo gone, one new, same count.
    fs::remove(manager->dataList[5]->path);
    MobileScreenshotManager::TextureToFile(Flat(32, 18, {0, 0, 0, 255}), folder + "20270101000000.jpg");
    manager->Show(0);
    ASSERT_EQ(manager->dataList.size(), 12u);
    EXPECT_EQ(manager->dataList[0]->path, folder + "20270101000000.jpg");
    for (const auto& d : manager->dataList) EXPECT_TRUE(fs::exists(d->path)) << d->path;
    // Clearing with the browser open shows the empty list.
    manager->ClearAllScreenshots();
    world.Step();
    EXPECT_EQ(view->pageIndexText->text(), "0 / 0");
    EXPECT_TRUE(view->emptyListTip->activeInHierarchy());
    // The empty browser is still open, so time stays frozen until it is hidden.
    EXPECT_TRUE(TimeManager::IsTimeFreeze());
    manager->Hide();
    world.Step();
    EXPECT_FALSE(TimeManager::IsTimeFreeze());
}

TEST(PhotoBrowserPages, RoundingTextNamesAndThePreloadWindow) {
    struct Round {
        float position;
        int page;
    };
    engine::testing::World world;
    auto* go = engine::GameObject::Create("View");
    auto* view = go->AddComponent<MobileScreenshotScrollView>();
    view->pagesOffset = 100;  // no template: D = 100
    // Pages grow as the strip moves left, so the page is the negated position over 100, rounded.
    // Halves go towards zero: -150 gives 1, -250 gives 2 and 150 gives -1.
    for (const Round r : {Round{-150, 1}, Round{-160, 2}, Round{-140, 1}, Round{150, -1}, Round{-250, 2}, Round{0, 0}})
        EXPECT_EQ(view->CaculatePageIndex(r.position), r.page) << r.position;
    // The text adds one to a zero-based index, wraps an index outside the list, and pads to the
    // digits of the total: index 2 of 12 is \"03\", index 0 of 5 is \"1\". An empty list reads \"0
    // / 0\".
    EXPECT_EQ(MobileScreenshotScrollView::PageText(2, 12), "03 / 12");
    EXPECT_EQ(MobileScreenshotScrollView::PageText(-1, 12), "12 / 12");
    EXPECT_EQ(MobileScreenshotScrollView::PageText(0, 5), "1 / 5");
    EXPECT_EQ(MobileScreenshotScrollView::PageText(-1, 0), "0 / 0");
    EXPECT_EQ(MobileScreenshotScrollView::ElementName(1, 3), "Element_1");
    EXPECT_EQ(MobileScreenshotScrollView::ElementName(7, 11), "Element_07");
    EXPECT_EQ(MobileScreenshotScrollView::RepeatIndex(-1, 10), 9);
    // A length of zero must return 0 and not reach a division by zero.
    EXPECT_EQ(MobileScreenshotScrollView::RepeatIndex(3, 0), 0);
    struct Range {
        int i, t;
        bool in;
    };
    // Five decoded photos out of ten around the page shown, wrapping over the ends.
    for (const Range r : {Range{0, 0, true}, Range{2, 0, true}, Range{3, 0, false}, Range{8, 0, true},
                          Range{7, 0, false}, Range{1, 9, true}, Range{2, 9, false}, Range{6, 9, false}})
        EXPECT_EQ(MobileScreenshotScrollView::InPreloadRange(r.i, r.t, 5, 10), r.in) << r.i << " around " << r.t;
}

TEST_F(PhotoCaptureTest, ADragMovesTheStripAndSettlesOnTheNearestPage) {
    MobileScreenshotScrollView* view = manager->scrollViewCanvas.Get();
    std::vector<std::shared_ptr<ScreenshotData>> list;
    for (int i = 0; i < 4; ++i) list.push_back(ScreenshotData::Make("/nowhere/" + std::to_string(i) + ".jpg"));
    view->gameObject()->SetActive(true);
    view->Load(list, 0);
    world.Step();
    // 320 x 180 screen, canvas at a quarter scale: 160 screen pixels are 640 units, 0.8 of a page.
    const engine::Vector2 from{160, 92};
    // The press gets a frame of its own before the pointer moves, so the drag starts at this
    // point. The moves are then spread over frames as a real drag would be.
    engine::Input::InjectMousePosition(from);
    engine::Input::InjectMouseButton(0, true);
    world.Step();
    for (int i = 1; i <= 8; ++i) {
        engine::Input::InjectMousePosition({from.x - 20.0f * static_cast<float>(i), from.y});
        world.Step();
    }
    EXPECT_TRUE(view->onDraging);
    EXPECT_LT(view->PagePosition(), -300);
    // The page text follows the strip during the drag: 0.8 of a page already rounds to the second
    // photo, before the button is released.
    EXPECT_EQ(view->pageIndexText->text(), "2 / 4");
    engine::Input::InjectMouseButton(0, false);
    world.Step();
    EXPECT_FALSE(view->onDraging);
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(view->PagePosition(), -view->pageDistance());
    EXPECT_EQ(view->pageIndexText->text(), "2 / 4");
}

TEST_F(PhotoCaptureTest, PagingFiftyOneTimesOverTenPhotosShiftsTheStripBackAndWithoutLoopTheEndsLock) {
    MobileScreenshotScrollView* view = manager->scrollViewCanvas.Get();
    std::vector<std::shared_ptr<ScreenshotData>> list;
    for (int i = 0; i < 10; ++i) list.push_back(ScreenshotData::Make("/nowhere/" + std::to_string(i) + ".jpg"));
    view->gameObject()->SetActive(true);
    view->Load(list, 0);
    // Without the shift the strip would stand 51 pages out. 51 modulo 10 is 1, so it is moved back
    // by fifty pages, five full rounds, and shows the same photo at one page distance.
    for (int i = 0; i < 51; ++i) view->PageStep(1, true);
    EXPECT_EQ(view->TargetDataIndex(), 1);
    EXPECT_FLOAT_EQ(view->PagePosition(), -view->pageDistance());
    world.Step();
    EXPECT_EQ(view->pageIndexText->text(), "02 / 10");
    EXPECT_EQ(view->loadingFlag->localScale(), (engine::Vector3{1, 1, 1}));  // a missing file: spinner, grey view
    EXPECT_EQ(view->currentElement()->image->color, view->elementEmptyColor);

    view->loop = false;
    list.resize(5);
    view->Load(list, 0);
    // A step of zero keeps the page but brings the arrow buttons up to date with the new list and
    // the loop setting.
    view->PageStep(0, true);
    EXPECT_FALSE(view->leftButton->interactable);
    EXPECT_TRUE(view->rightButton->interactable);
    // Four steps lead from the first to the last of five photos. With looping off, the right
    // button locks there and the left one is free again.
    for (int i = 0; i < 4; ++i) view->PageStep(1, true);
    EXPECT_TRUE(view->leftButton->interactable);
    EXPECT_FALSE(view->rightButton->interactable);
}

}  // namespace

namespace {

TEST(PhotoPanel, TheTopBarsPhotosDialogOpensTheBrowserAndShowsTheCountOfNewPhotos) {
    engine::Prefs::OpenInMemory();
    engine::testing::World world;
    // The stored count is set before the panel is created, so the badge finds it when it starts.
    engine::Prefs::SetInt("MobileScreenshotBrowerButton_ElementCount", 4);
    auto tmpl = engine::Resources::Load<engine::Template>("UI/Panels/PhotoPanel");
    ASSERT_TRUE(tmpl);
    engine::GameObject* panel = engine::Instantiate(tmpl);
    ASSERT_NE(panel, nullptr);
    world.Step();
    auto* open = engine::GameObject::Find("PhotoPanel/Card/OpenButton");
    ASSERT_NE(open, nullptr);
    auto* badge = open->GetComponent<MobileScreenshotBrowerButton>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->targetElementCountText->text(), "4");
    // The dot is shown and hidden by its scale, not by its active state, so a check of
    // activeInHierarchy would not tell the two apart.
    EXPECT_EQ(badge->dotFlag->localScale(), (engine::Vector3{1, 1, 1}));
    open->GetComponent<engine::ui::Button>()->Press();
    world.Step();
    // The instance member is read directly, because Instance() would create a manager and hide a
    // press that had not done so.
    MobileScreenshotManager* m = MobileScreenshotManager::instance.Get();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->scrollViewCanvas->gameObject()->activeInHierarchy());
    EXPECT_EQ(MobileScreenshotBrowerButton::elementCount, 0);
    EXPECT_EQ(engine::Prefs::GetInt("MobileScreenshotBrowerButton_ElementCount"), 0);
    world.RunFor(0.5);
    EXPECT_EQ(badge->dotFlag->localScale(), (engine::Vector3{0, 0, 0}));
    // A fresh in-memory store drops the count written here, so that it does not reach the next
    // test.
    engine::Prefs::OpenInMemory();
}

}  // namespace

namespace {

TEST_F(PhotoCaptureTest, TheDeveloperComponentShowsTheTimeAndTakesPhotosOfItsCameras) {
    engine::Clock::Set([] { return engine::Clock::Make(2026, 3, 7, 9, 5, 1); });
    // With the preview on, the first photo would hold the capture lock and the later call would be
    // refused.
    preview->enableAutoShow = false;
    auto* go = engine::GameObject::Create("Demo");
    auto* text = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("Time")->AddComponent<engine::ui::Text>();
    auto* demo = go->AddComponent<MobileScreenshotDemo>();
    demo->timeText = text;
    demo->cameraList = Cameras();
    world.Step();
    // The clock part and two spaces take ten characters and three more follow. Those three are
    // checked by length alone.
    EXPECT_EQ(text->text().substr(0, 10), "09:05:01  ");
    EXPECT_EQ(text->text().size(), 13u);
    demo->GetScreenshotWithSingleCamera(0);
    demo->GetScreenshotWithSingleCamera(5);  // no such camera: nothing
    demo->GetScreenshotWithCameraList();
    // Two of the three calls take a photo, the one with index 5 none. The clock stands still, so
    // the second file gets a suffixed name instead of replacing the first.
    EXPECT_EQ(MobileScreenshotManager::LoadScreenshotPaths().size(), 2u);
    demo->ClearAllScreenshots();
    EXPECT_TRUE(MobileScreenshotManager::LoadScreenshotPaths().empty());
    // This fixture's TearDown does not touch the clock, so the test restores it itself.
    engine::Clock::Set(nullptr);
}

}  // namespace
