/*
 * Takes photos, stores them and keeps the browser's list in step with the photo folder. Both
 * capture paths take the lock, turn pixels into a texture, pass it through DealScreenShot and
 * TextureToFile, and end in CheckAutoShowScreenshotElement, which leaves the lock held if the
 * preview accepts and releases it if not. Camera captures finish within the call; screen captures
 * finish in a routine at the end of the frame. The folder is the source of truth: Show and
 * ClearAllScreenshots list it afresh, and dataList only carries records over from one opening to
 * the next.
 */
#include "services/mobile_screenshot_manager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/time_manager.h"
#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/gfx/image_io.h"
#include "engine/render/camera.h"
#include "engine/render/render_host.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/ui/button.h"
#include "platform/device/device.h"
#include "services/message_box.h"
#include "services/mobile_screenshot_auto_show.h"
#include "services/mobile_screenshot_brower_button.h"
#include "services/mobile_screenshot_element.h"
#include "services/mobile_screenshot_scroll_view.h"
#include "services/texture_utility.h"

ENGINE_COMPONENT(MobileScreenshotManager, engine::Component)

void MobileScreenshotManager::Describe(engine::TypeBuilder<MobileScreenshotManager>& t) {
    t.Field("screenshotAutoShow", &MobileScreenshotManager::screenshotAutoShow);
    t.Field("screenshotLogo", &MobileScreenshotManager::screenshotLogo);
    t.Field("screenshotLogoAlpha", &MobileScreenshotManager::screenshotLogoAlpha);
    t.Field("screenshotLogotAnchor", &MobileScreenshotManager::screenshotLogotAnchor);
    t.Field("addLogo", &MobileScreenshotManager::addLogo);
    t.Field("limitScreenshotSize", &MobileScreenshotManager::limitScreenshotSize);
    t.Field("screenshotTargetSize", &MobileScreenshotManager::screenshotTargetSize);
    t.Field("scrollViewCanvas", &MobileScreenshotManager::scrollViewCanvas);
    t.Field("pictureFormat", &MobileScreenshotManager::pictureFormat);
    t.Method("Hide", &MobileScreenshotManager::Hide);
    t.Method("ClearAllScreenshots", &MobileScreenshotManager::ClearAllScreenshots);
}

namespace fs = std::filesystem;

namespace {
// Statics outlive an engine, so the manager reference and the resolved folder are dropped here;
// the next GetScreenshotFolder then works the folder out again.
void ResetStatics(engine::Engine&) {
    MobileScreenshotManager::instance = nullptr;
    MobileScreenshotManager::targetSaveFolderPath.clear();
}
const engine::EngineModuleRegistrar kScreenshotReset({"services photo mode", 66, ResetStatics, ResetStatics});

std::string ProductName() { return engine::Settings::GetString("product.name", "ParkSim"); }
std::string PersistentDataPath() { return platform::device::DataDir().string(); }

// Creates the folder when missing and lists it, the test that photos can be kept there.
bool FolderUsable(const std::string& folder, std::string* why) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        *why = ec.message();
        return false;
    }
    // Creating a folder that exists already succeeds even if it cannot be read, so opening a
    // listing is tested as well.
    fs::directory_iterator it(folder, ec);
    if (ec) {
        *why = ec.message();
        return false;
    }
    return true;
}
}  // namespace

const std::vector<std::string>& MobileScreenshotManager::invalidCharList() {
    static const std::vector<std::string> list = {"\\", "/", ":", "*", "?", "\"", "|", "<", ">"};
    return list;
}

// Tries the cheapest source first: the stored reference, then a search, then a new object. A
// manager waiting for destruction is passed over in both lookups, so callers don't get one that is
// about to go. Returns null when no engine is current, which callers have to check.
MobileScreenshotManager* MobileScreenshotManager::Instance() {
    if (MobileScreenshotManager* live = instance.Get(); live && !live->IsDestroyPending()) return live;
    if (!engine::Engine::Current()) return nullptr;
    if (auto* found = engine::FindObjectOfType<MobileScreenshotManager>(); found && !found->IsDestroyPending()) {
        instance = found;
        return found;
    }
    auto tmpl = engine::Resources::Exists<engine::Template>("MobileScreenshotManager")
                    ? engine::Resources::Load<engine::Template>("MobileScreenshotManager")
                    : nullptr;
    engine::GameObject* go = tmpl ? engine::Instantiate(tmpl) : nullptr;
    MobileScreenshotManager* m = go ? go->GetComponent<MobileScreenshotManager>() : nullptr;
    // The bare component has no preview, browser or logo. Photos are still stored with it, and
    // each capture releases its lock at once because there is no preview to accept the photo.
    if (!m) {
        engine::LogError("MobileScreenshotManager: no template \"MobileScreenshotManager\"");
        m = engine::GameObject::Create("MobileScreenshotManager")->AddComponent<MobileScreenshotManager>();
    }
    // Assigned here even though Awake does it too: Awake fills only an empty reference, so one
    // that still points to an outgoing manager would stay.
    instance = m;
    m->Init();
    return m;
}

void MobileScreenshotManager::Awake() {
    if (!instance) instance = this;
    Init();
}

// Called from Awake and again from Instance for a manager it makes, so whatever is added here must
// bear running twice. The second run fits the size the first one left in screenshotTargetSize.
void MobileScreenshotManager::Init() {
    if (auto* view = scrollViewCanvas.Get()) view->gameObject()->SetActive(false);
    if (auto* preview = screenshotAutoShow.Get()) preview->gameObject()->SetActive(false);
    screenshotTargetSize = TextureUtility::GetFitScreenshotSize(screenshotTargetSize);
}

// Both switches of the preview must be on; without a preview the game is never frozen for a photo.
bool MobileScreenshotManager::PreviewFreezesTime() const {
    const MobileScreenshotAutoShow* p = screenshotAutoShow.Get();
    return p && p->enableAutoShow && p->setTimeScale;
}

// Runs from lock to preview within the call. The two failures differ: null means the request was
// refused because a capture is running, while a photo that could not be read back or stored comes
// back as an empty record.
MobileScreenshotManager::Data MobileScreenshotManager::GetScreenshot(
    const std::vector<engine::Ref<engine::Camera>>& cameras, engine::ui::Button* button) {
    if (inProcess) return nullptr;
    LockScreenshotProcess(button);
    currnetScreenshotData = CaptureCameraScreenshot(cameras, GetFullFileName(pictureFormat));
    // An earlier screen capture whose photo the preview accepted leaves this flag true. Without
    // the reset, a refusal here would set the time scale to 1 although this capture froze nothing.
    frozeForCapture_ = false;
    CheckAutoShowScreenshotElement(currnetScreenshotData);
    // The game freezes only for a photo the preview shows: a refused one leaves it running.
    if (inProcess && PreviewFreezesTime()) TimeManager::SetScale(0);
    return currnetScreenshotData;
}

MobileScreenshotManager::Data MobileScreenshotManager::GetScreenshot(engine::Camera* camera,
                                                                     engine::ui::Button* button) {
    // Checked before the lock is taken, so a missing camera neither disables the button nor starts
    // a capture.
    if (!camera) return nullptr;
    return GetScreenshot(std::vector<engine::Ref<engine::Camera>>{engine::Ref<engine::Camera>(camera)}, button);
}

void MobileScreenshotManager::GetScreenshot(engine::ui::Button* button, std::function<void(Data)> callback) {
    if (inProcess) return;
    LockScreenshotProcess(button);
    // Replaced on every screen request, also by an empty callback, so a callback from an earlier
    // request is not called for this photo. Camera captures leave it alone and don't call it.
    getScreenshotCallbackAction = std::move(callback);
    // The picture is read only at the end of the frame, so time stops now rather than after the
    // photo. The flag remembers this, so that a refusal by the preview can undo it.
    frozeForCapture_ = PreviewFreezesTime();
    if (frozeForCapture_) TimeManager::SetScale(0);
    // The routine ends after this call has returned, so the callback holds a reference and asks it
    // again instead of relying on this.
    engine::Ref<MobileScreenshotManager> self(this);
    StartRoutine(RenderScreenToTexture([self](Data d) {
        if (auto* m = self.Get()) m->GetScreenshotResult(std::move(d));
    }));
}

// The preview comes first, so by the time the callback runs the lock has been released if the
// photo was refused. The callback is also called for a failed capture, with an empty record.
void MobileScreenshotManager::GetScreenshotResult(Data data) {
    CheckAutoShowScreenshotElement(data);
    if (getScreenshotCallbackAction) getScreenshotCallbackAction(data);
}

// On acceptance it returns with inProcess still true, which the camera capture reads afterwards to
// decide whether to freeze the game. Every capture has to pass through here, failed ones too, or
// the lock and the button would stay blocked.
void MobileScreenshotManager::CheckAutoShowScreenshotElement(Data data) {
    MobileScreenshotAutoShow* preview = screenshotAutoShow.Get();
    if (preview && preview->ShowWithCheck(data)) return;
    UnlockScreenshotProcess();
    // Sets the scale to 1, not to the value it had before the capture.
    if (frozeForCapture_) TimeManager::SetScale(1);
    frozeForCapture_ = false;
}

// A null button is allowed. It is stored as well, so that the unlock does not touch the button of
// an earlier capture.
void MobileScreenshotManager::LockScreenshotProcess(engine::ui::Button* button) {
    screenshotButton = button;
    if (button) button->interactable = false;
    inProcess = true;
}

void MobileScreenshotManager::UnlockScreenshotProcess() {
    if (auto* b = screenshotButton.Get()) b->interactable = true;
    inProcess = false;
}

// Rebuilds the list from the folder before the browser is filled. If it held A and B and the
// folder now has C and B, the new list is a fresh record for C and the old one for B, and A is
// disposed.
void MobileScreenshotManager::Show(int index) {
    MobileScreenshotBrowerButton::FreshElementCount(0);
    screenshotFilePathList = LoadScreenshotPaths();
    // The list follows the folder by path: records of vanished files go (their pictures freed), new files come in
    // at their place, surviving records keep their decoded pictures.
    std::vector<Data> next;
    next.reserve(screenshotFilePathList.size());
    for (const std::string& p : screenshotFilePathList) {
        auto it = std::find_if(dataList.begin(), dataList.end(), [&](const Data& d) { return d && d->path == p; });
        next.push_back(it != dataList.end() ? *it : ScreenshotData::Make(p));
    }
    // Compares the pointers, not the paths: a record carried over is the same object in both lists
    // and must keep its picture. This has to run before the move below, which takes the contents
    // of next.
    for (const Data& d : dataList)
        if (d && std::none_of(next.begin(), next.end(), [&](const Data& n) { return n == d; })) d->Dispose();
    dataList = std::move(next);
    if (auto* view = scrollViewCanvas.Get()) {
        view->gameObject()->SetActive(true);
        view->Load(dataList, index);
    }
}

void MobileScreenshotManager::Hide() {
    auto* view = scrollViewCanvas.Get();
    if (!view) return;
    view->gameObject()->SetActive(false);
    // Time runs again only if the browser is set to control it, so closing any other browser
    // leaves the scale alone.
    if (view->setTimeScale) TimeManager::SetScale(1);
}

void MobileScreenshotManager::ClearAllScreenshots() {
    for (const std::string& p : LoadScreenshotPaths()) {
        std::error_code ec;
        // A file that has vanished since the listing is not an error for this overload, so it does
        // not stop the loop.
        fs::remove(p, ec);
        if (ec) {
            engine::LogError("Clear Screenshot Error : " + ec.message());
            break;
        }
    }
    // Only an open browser is emptied at once. With a closed one the old records stay in dataList
    // until the next Show, which disposes those whose files are gone.
    if (auto* view = scrollViewCanvas.Get(); view && view->gameObject()->activeInHierarchy()) {
        for (const Data& d : dataList)
            if (d) d->Dispose();
        dataList.clear();
        view->Load(dataList, -1);
    }
    MobileScreenshotBrowerButton::FreshElementCount(0);
}

// Compares with ScreenshotData::Equal, not by pointer; empty references are skipped, and an empty
// list gives false.
bool MobileScreenshotManager::CheckPreloadScreenshotFlag(const std::vector<engine::Ref<MobileScreenshotElement>>& elements,
                                                         const Data& data) const {
    return std::any_of(elements.begin(), elements.end(), [&](const engine::Ref<MobileScreenshotElement>& e) {
        const MobileScreenshotElement* el = e.Get();
        return el && ScreenshotData::Equal(el->data, data);
    });
}

std::vector<std::string> MobileScreenshotManager::LoadScreenshotPaths() {
    std::vector<std::string> out;
    const std::string folder = GetScreenshotFolder();
    try {
        // Listing a missing folder throws, so it is created first. If listing fails midway, the
        // error is logged and the paths found so far are still sorted and returned.
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string p = entry.path().string();
            if (entry.is_regular_file() && ScreenshotData::IsPhotoFile(p)) out.push_back(p);
        }
    } catch (const fs::filesystem_error& e) {
        engine::LogError(std::string("Search screenshots path error :") + e.what());
    }
    // Names begin with the time from year down to second at fixed width, so text order is time
    // order. Within one second "_1.jpg" comes ahead of the plain ".jpg", because "_" sorts above
    // ".", which again puts the later photo first.
    std::sort(out.begin(), out.end(), std::greater<>());
    return out;
}

// The first call decides and the result is kept, the fallback included, so later calls don't touch
// the disk. The result ends with a separator, and callers append file names directly.
std::string MobileScreenshotManager::GetScreenshotFolder() {
    if (!targetSaveFolderPath.empty()) return targetSaveFolderPath;
    const std::string p = PersistentDataPath();
    const std::string sep = FolderSeparatedStr(p);
    std::string folder = p;
    // Adds the separator only when it is missing: "/data/app" and "/data/app/" both become
    // "/data/app/". The length test comes first because the subtraction would wrap around for a
    // shorter string.
    if (folder.size() < sep.size() || folder.compare(folder.size() - sep.size(), sep.size(), sep) != 0) folder += sep;
    const std::string base = folder;
    folder += RemoveInvlidFileNameChar(ProductName()) + sep;
    std::string why;
    if (!FolderUsable(folder, &why)) {
        engine::LogError("ScreenShot --> Save Folder:" + folder + " Access Denied! --> Use Self persistentDataPath Folder:" + p);
        // A folder of its own inside the data folder, so listing and clearing photos never touch the game's files.
        folder = base + "Screenshots" + sep;
        if (!FolderUsable(folder, &why))
            engine::LogError("ScreenShot --> Save Folder:" + folder + " Access Denied! (" + why + ")");
    }
    engine::Log("ScreenShot Folder: " + folder);
    targetSaveFolderPath = folder;
    return folder;
}

// At 9:05:03 the time part is "090503"; the zero padding keeps names equally long, which the
// sorting in LoadScreenshotPaths relies on. Any format other than "" and "jpg" gives ".png".
std::string MobileScreenshotManager::GetFullFileName(const std::string& format) {
    const std::string ext = format.empty() || format == "jpg" ? ".jpg" : ".png";
    const engine::WallTime now = engine::Clock::Now();
    const auto FormatD = [](int v, int digits) { return engine::text::Format(v, "D" + std::to_string(digits)); };
    const std::string stem = GetScreenshotFolder() + FormatD(now.year, 4) + FormatD(now.month, 2) +
                             FormatD(now.day, 2) + FormatD(now.hour, 2) + FormatD(now.minute, 2) +
                             FormatD(now.second, 2);
    std::string name = stem + ext;
    std::error_code ec;
    // Counts up until a name is free. If the check itself fails, exists returns false and the loop
    // ends with the current name.
    for (int n = 1; fs::exists(name, ec); ++n) name = stem + "_" + std::to_string(n) + ext;
    return name;
}

// After an erase the search goes on at the same index, since the next character has moved there:
// "a::b" becomes "a:b" and then "ab". Starting one further would miss the second of a pair.
std::string MobileScreenshotManager::RemoveInvlidFileNameChar(std::string name) {
    for (const std::string& bad : invalidCharList())
        for (auto at = name.find(bad); at != std::string::npos; at = name.find(bad, at)) name.erase(at, bad.size());
    return name;
}

// One "/" anywhere in the path decides for "/"; otherwise a backslash is used, also for a path
// with no separator at all. An empty path is judged by the data folder instead.
std::string MobileScreenshotManager::FolderSeparatedStr(const std::string& path) {
    const std::string& p = path.empty() ? PersistentDataPath() : path;
    return p.find('/') != std::string::npos ? "/" : "\\";
}

// The record stays empty until the file is completely written, so a caller that gets a path also
// has a finished file behind it. The texture and sprite are attached directly, so a new photo need
// not be read back from disk.
MobileScreenshotManager::Data MobileScreenshotManager::TextureToFile(const Texture& texture, const std::string& path) {
    Data data = ScreenshotData::Empty();
    if (path.empty()) {
        engine::Log("invalid file path");
        return data;
    }
    if (!texture) {
        engine::LogError("Save Screenshot failed: no picture for " + path);
        return data;
    }
    std::error_code ec;
    fs::remove(path, ec);
    const auto rgba = texture->ToRgbaTopDown();
    // The format follows the extension, so a "png" elsewhere in the path never puts PNG bytes in a ".jpg".
    const bool png = path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    const auto bytes = png ? engine::gfx::EncodePng(texture->width(), texture->height(), rgba)
                           : engine::gfx::EncodeJpg(texture->width(), texture->height(), rgba, 100);
    const auto cut = path.find_last_of("/\\");
    bool ok = !bytes.empty();
    if (ok && cut != std::string::npos) {
        fs::create_directories(path.substr(0, cut), ec);
        // An error is forgiven if the folder is there all the same; what matters is that the file
        // can be placed in it.
        ok = !ec || fs::is_directory(path.substr(0, cut));
    }
    if (ok) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        ok = out && out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes may reach the disk only on closing, so a full disk can show up here
        // first. That is why the stream is tested again after it.
        out.close();
        ok = ok && !out.fail();
    }
    if (!ok) {
        engine::LogError("Save Screenshot failed: " + path + " cannot be written");
        // Removes a partly written file, which LoadScreenshotPaths would otherwise list as a
        // photo.
        fs::remove(path, ec);
        MessageBox::ShowTip("The photo could not be saved: its folder cannot be written.", "OK", nullptr);
        return data;
    }
    engine::Log("Save Screenshot " + path);
    data->path = path;
    data->tex = texture;
    data->sprite = engine::ui::Sprite::Create(texture);
    return data;
}

// Shrinks the screen size to the given width and keeps its proportions: a 2400 x 1080 screen with
// a width of 1920 gives a factor of 0.8 and 1920 x 864. A screen no wider than that is returned
// unchanged, and the given height plays no part.
engine::Vector2 MobileScreenshotManager::GetFitScreenSize(engine::Vector2 initSize) {
    const float w = static_cast<float>(engine::RenderHost::ScreenWidth());
    const float h = static_cast<float>(engine::RenderHost::ScreenHeight());
    if (w > initSize.x) return {w * (initSize.x / w), h * (initSize.x / w)};
    return {w, h};
}

// Keeps what follows the last dot: "a.b.Photo" gives "Photo", a name without a dot comes back
// whole, and one ending in a dot gives an empty string.
std::string MobileScreenshotManager::GetShortTypeName(const std::string& fullName) {
    const auto at = fullName.rfind('.');
    return at == std::string::npos ? fullName : fullName.substr(at + 1);
}

MobileScreenshotManager::Data MobileScreenshotManager::CaptureCameraScreenshot(
    const std::vector<engine::Ref<engine::Camera>>& cameras, const std::string& path) {
    return CaptureCameraScreenshot(cameras, engine::RenderHost::ScreenWidth(), engine::RenderHost::ScreenHeight(), path);
}

MobileScreenshotManager::Data MobileScreenshotManager::CaptureCameraScreenshot(
    const std::vector<engine::Ref<engine::Camera>>& cameras, int width, int height, const std::string& path) {
    // All cameras draw into this one target in list order, so the order of the list matters for
    // the picture. Empty references are skipped.
    auto target = std::make_shared<engine::gfx::RenderTexture>(width, height, true);
    for (const auto& ref : cameras)
        if (engine::Camera* cam = ref.Get()) {
            cam->targetTexture = target;
            cam->Render();
        }
    std::vector<std::uint8_t> rgba = engine::RenderHost::ReadRenderTexture(*target);
    // The target is taken off only after the pixels are read. Left in place, it would keep the
    // cameras drawing into the photo's texture instead of the screen. Each camera ends with no
    // target, whatever it had before.
    for (const auto& ref : cameras)
        if (engine::Camera* cam = ref.Get()) cam->targetTexture = nullptr;
    Texture shot = engine::gfx::Texture2D::FromRgbaTopDown(width, height, rgba);
    if (!shot) {
        engine::LogError("ScreenShot: the cameras could not be read back (no renderer)");
        return ScreenshotData::Empty();
    }
    shot->Apply();
    return TextureToFile(DealScreenShot(shot), path);
}

// The callback is taken by value because the routine outlives the call that started it; a
// reference could dangle after the wait.
engine::Routine MobileScreenshotManager::RenderScreenToTexture(std::function<void(Data)> callback) {
    // Waits until the frame is drawn, so the pixels include the UI. The screen size is read after
    // the wait, to match the pixels.
    co_await engine::EndOfFrame{};
    const int w = engine::RenderHost::ScreenWidth(), h = engine::RenderHost::ScreenHeight();
    std::vector<std::uint8_t> rgba = engine::RenderHost::ReadScreenPixels();
    Texture shot = engine::gfx::Texture2D::FromRgbaTopDown(w, h, rgba);
    Data data = ScreenshotData::Empty();
    if (shot) {
        shot->Apply();
        data = TextureToFile(DealScreenShot(shot), GetFullFileName(pictureFormat));
    } else {
        engine::LogError("ScreenShot: the screen could not be read back (no renderer)");
    }
    currnetScreenshotData = data;
    // Called on failure as well, with the empty record, because the manager's lock is released
    // through this callback.
    if (callback) callback(data);
}

// Scaling comes before the logo, so the stamp goes onto the final picture and is not resized with
// it. Fractions of the target size are cut off: 864.9 becomes 864. With both options off the given
// texture itself is returned, not a copy.
MobileScreenshotManager::Texture MobileScreenshotManager::DealScreenShot(const Texture& texture) const {
    Texture t = texture;
    if (limitScreenshotSize)
        t = TextureUtility::ScaleTexture(t, static_cast<int>(screenshotTargetSize.x),
                                         static_cast<int>(screenshotTargetSize.y));
    if (addLogo && screenshotLogo) t = TextureUtility::CombineTexture(t, screenshotLogo, screenshotLogotAnchor, screenshotLogoAlpha);
    return t;
}
