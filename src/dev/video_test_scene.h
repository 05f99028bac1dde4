#pragma once
// The developer scene "VideoPlayerTest": MedaiPlayerTestDemo lists the video files of a folder (the promotion
// cache folder at first, or the packaged content folder) on numbered buttons, plays the chosen one through the
// promotion video player and offers loop, speed, pause, stop and mute controls with a live state line.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class VideoPlayer;
}
namespace engine::ui {
class Button;
class Text;
class Toggle;
}  // namespace engine::ui
namespace Quillet {
class PromotVideoPlayer;
}

namespace devkit {

class InputField;

class MedaiPlayerTestDemo : public engine::Component {
    ENGINE_TYPE(MedaiPlayerTestDemo)
public:
    engine::Ref<InputField> folderInputField;
    std::vector<std::string> videoFormats{"mp4"};
    std::string videoFolder;  // empty: the promotion cache folder
    bool isStreamAssetFileFolder = false;
    std::vector<engine::Ref<engine::ui::Button>> buttons;
    std::vector<std::string> videoFiles;
    std::vector<std::string> streamAssetVideoFiles;
    engine::Ref<engine::ui::Text> infoText;
    engine::Ref<engine::ui::Toggle> videoSoundMute;
    float currentSpeed = 1;
    std::vector<float> speedList{0.5f, 1, 2, 4};
    engine::Ref<InputField> videoFileInputField;
    std::string currentVideoName;
    engine::Ref<Quillet::PromotVideoPlayer> videoPlayer;
    engine::Ref<engine::VideoPlayer> scrMedia;  // empty: the promotion player's own
    engine::Ref<engine::ui::Text> stateInfoText;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ChangeToStreamFolder();
    void ChangeToCacheDir();
    void ScanStreamAssetVideoFiles();
    void ToggleInverseLoop();
    void NextSpeed();
    void NormalSpeed();
    void SetSpeed(float speed);
    void LoadVideo();
    void LoadVideo(const std::string& name);
    void UnLoad();
    void Play();
    void Pause();
    void Stop();
    void FoldEndEditor(const std::string& folder);
    void FileEndEditor(const std::string& file);
    void ChangeMuteState(bool flag);
    void OnPlayVideoButtonClick(engine::ui::Button* button);
    void OnEnd(engine::VideoPlayer& player);
    void ScanVideoFile(const std::string& folder, bool isStreemFolder);

    // The files below `folder` (every depth, sorted) whose extension, lower-cased, is one of `formats`, named
    // relative to the folder; a missing folder gives none, an unreadable one what could be read.
    static void ScanVideoFiles(std::vector<std::string>& list, std::string folder, const std::vector<std::string>& formats);
    // The speed after `current` in `list` (after the last, the first; the first when current is not listed).
    static float NextSpeedOf(const std::vector<float>& list, float current);
    static std::string StateLine(const engine::VideoPlayer* player);
    static std::string MuteLine(engine::VideoPlayer* player);

    engine::VideoPlayer* media() const;

private:
    void ShowButtons();
    void Refresh();
    int loopListener_ = 0;
    engine::Ref<engine::VideoPlayer> listenedMedia_;
};

}  // namespace devkit
