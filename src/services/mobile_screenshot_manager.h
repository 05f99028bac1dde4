#pragma once
// Photo mode: takes a picture of the running game (the listed cameras at once, or the whole screen with its UI at
// the end of the frame), scales it to the fitted size, stamps the logo, stores it as "yyyyMMddHHmmss.jpg" in the
// photo folder "<data folder>/<product>/" and hands it to the preview; opens and fills the photo browser. One
// capture at a time: while one runs (until the preview closes) new requests are ignored and the pressed button is
// disabled. The manager lives with its scene; Instance finds it or makes it from the template
// "MobileScreenshotManager".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/font/text_layout.h"
#include "engine/gfx/texture2d.h"
#include "services/screenshot_data.h"

namespace engine {
class Camera;
namespace ui {
class Button;
}
}  // namespace engine

class MobileScreenshotAutoShow;
class MobileScreenshotScrollView;
class MobileScreenshotElement;

class MobileScreenshotManager : public engine::Component {
    ENGINE_TYPE(MobileScreenshotManager)
    using Data = std::shared_ptr<ScreenshotData>;
    using Texture = std::shared_ptr<engine::gfx::Texture2D>;

    engine::Ref<MobileScreenshotAutoShow> screenshotAutoShow;  // the preview
    Texture screenshotLogo;                                    // stamped on every photo; none: no stamp
    float screenshotLogoAlpha = 1;
    engine::TextAnchor screenshotLogotAnchor = engine::TextAnchor::LowerRight;
    bool addLogo = true;
    bool limitScreenshotSize = true;
    engine::Vector2 screenshotTargetSize{1920, 1080};  // replaced by the fitted size in Init
    std::vector<std::string> screenshotFilePathList;   // the paths found at the last Show
    std::vector<Data> dataList;                        // the browser's photos, kept between openings
    engine::Ref<MobileScreenshotScrollView> scrollViewCanvas;  // the browser
    Data currnetScreenshotData = ScreenshotData::Empty();
    std::string pictureFormat = "jpg";
    bool inProcess = false;                            // a capture is running; new requests are ignored
    engine::Ref<engine::ui::Button> screenshotButton;  // the button that started the running capture
    std::function<void(Data)> getScreenshotCallbackAction;

    static inline engine::Ref<MobileScreenshotManager> instance;
    static inline std::string targetSaveFolderPath;  // resolved once per process
    static const std::vector<std::string>& invalidCharList();

    // The live manager; else the first in the loaded scenes; else one made from the template (Init run).
    static MobileScreenshotManager* Instance();

    void Awake() override;
    // Hides the browser and the preview and fits the photo size to the screen.
    void Init();

    // Camera capture, at once: the photo of what the cameras render (in list order), previewed. None while a
    // capture runs or when nothing could be stored.
    Data GetScreenshot(const std::vector<engine::Ref<engine::Camera>>& cameras, engine::ui::Button* button);
    Data GetScreenshot(engine::Camera* camera, engine::ui::Button* button);
    // Full-screen capture with the UI, at the end of this frame; the callback gets the photo.
    void GetScreenshot(engine::ui::Button* button, std::function<void(Data)> callback);
    void GetScreenshotResult(Data data);
    // Hands the photo to the preview; when it refuses, the capture lock is released at once (and the game time,
    // frozen for this capture, runs again).
    void CheckAutoShowScreenshotElement(Data data);
    void LockScreenshotProcess(engine::ui::Button* button);
    void UnlockScreenshotProcess();

    // Opens the browser at photo `index` with the folder's photos, newest first.
    void Show(int index);
    // Closes the browser (and lets game time run when the browser froze it).
    void Hide();
    // Deletes every photo (".jpg"/".png") of the folder, listed afresh; stops at the first failure.
    void ClearAllScreenshots();
    // Whether one of the views shows this photo.
    bool CheckPreloadScreenshotFlag(const std::vector<engine::Ref<MobileScreenshotElement>>& elements,
                                    const Data& data) const;

    // The photo files of the folder (".jpg"/".png"), newest first (descending ordinal order of the full path).
    static std::vector<std::string> LoadScreenshotPaths();
    // "<data folder>/<product>/", or "<data folder>/Screenshots/" when that cannot be used (logged).
    static std::string GetScreenshotFolder();
    // The folder and the local time "yyyyMMddHHmmss" with ".jpg" (format "" or "jpg") or ".png"; a name that
    // exists already gets "_1", "_2"... so no photo is replaced.
    static std::string GetFullFileName(const std::string& format);
    static std::string RemoveInvlidFileNameChar(std::string name);
    static std::string FolderSeparatedStr(const std::string& path);
    // Writes the picture (PNG for a ".png" path, else JPG at quality 100) and returns its record; an empty
    // record (logged, and a notice on screen) when it cannot be written.
    static Data TextureToFile(const Texture& texture, const std::string& path);
    static engine::Vector2 GetFitScreenSize(engine::Vector2 initSize);
    static std::string GetShortTypeName(const std::string& fullName);

    Data CaptureCameraScreenshot(const std::vector<engine::Ref<engine::Camera>>& cameras, const std::string& path);
    Data CaptureCameraScreenshot(const std::vector<engine::Ref<engine::Camera>>& cameras, int width, int height,
                                 const std::string& path);
    engine::Routine RenderScreenToTexture(std::function<void(Data)> callback);
    // Scales to the target size (limitScreenshotSize) and stamps the logo (addLogo).
    Texture DealScreenShot(const Texture& texture) const;

private:
    bool PreviewFreezesTime() const;
    bool frozeForCapture_ = false;
};
