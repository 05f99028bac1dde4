#pragma once
// A promoted game's short video inside a UI view. Given the local file of a downloaded video (the detail view's
// video entry tells it, or the developer's video test scene), it copies a file from elsewhere into the game's own
// cache ("cachePromot/" of the temporary cache folder; a copy whose size or time differ from the file is made
// again), plays it looping into a texture the raw image shows, shows a black texture while nothing plays,
// switches "available" and "unavailable" objects and behaviours with whether it has a path, and keeps the
// video's sound muted or not as asked. PromotVideoAspectAdjust sizes the picture that shows the video (or a
// sprite) inside a limit area by one of six rules.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/gfx/texture2d.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/video/video_player.h"

#include "ui/color_animation.h"

namespace Quillet {

class PromotVideoPlayerStates : public engine::Component {
    ENGINE_TYPE(PromotVideoPlayerStates)

public:
    std::vector<engine::Ref<engine::Component>> availableBehaviours;
    std::vector<engine::Ref<engine::Component>> unAvailableBehaviours;
    std::vector<engine::Ref<engine::GameObject>> availableItems;
    std::vector<engine::Ref<engine::GameObject>> unAvailableItems;

    void SetTargetState(bool available);
};

class PromotVideoPlayer : public engine::Component {
    ENGINE_TYPE(PromotVideoPlayer)

public:
    bool _mute = false;
    std::string preVideoFilePath;
    std::string videoFilePath;
    engine::Ref<ColorAnimation> loadFaceAnimation;
    engine::Ref<engine::ui::RawImage> videoRawImage;
    engine::Ref<engine::VideoPlayer> videoCtrl;
    std::vector<engine::Ref<PromotVideoPlayerStates>> playerState;
    std::shared_ptr<engine::gfx::Texture2D> empty_VideoTexture;

    bool mute() const { return _mute; }
    void mute(bool value);
    void FreshMuteState() { SetMute(videoCtrl.Get(), _mute); }
    bool isPlaying() const;

    void SetVideoFilePath(std::string path);
    void PlayVideo();
    void FreshState();
    void SetTexture(const std::shared_ptr<engine::gfx::Texture2D>& texture);
    void SetTargetState(bool available);

    static void SetMute(engine::VideoPlayer* player, bool flag);
    static bool GetMute(engine::VideoPlayer* player);
    // The path to play: `originPath` copied into the video cache folder when it lies elsewhere.
    static std::string CheckCopyVideoFile(const std::string& originPath);
    // The video cache folder joined with the file name of `originPath` (empty stays empty).
    static std::string GetInnerCacheFilePath(const std::string& originPath);
    // The application's temporary cache folder and the video cache folder in it, each with a trailing "/".
    static std::string TemporaryCachePath();
    static std::string VideoCacheFolder();
    // Where files shipped with the game lie (the content folder), with a trailing "/".
    static std::string StreamingAssetsPath();
    // The engine's black texture (1 x 1), shown while no video plays.
    static const std::shared_ptr<engine::gfx::Texture2D>& BlackTexture();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    bool created_ = false;
    void Create();
};

}  // namespace Quillet

enum class AspectAdjustType {
    NoScaling = 0,
    FitVertically = 1,
    FitHorizontally = 2,
    FitInside = 3,
    FitOutside = 4,
    FitBetweenInsideAndOutSide = 5,
};
ENGINE_ENUM_NAMES(AspectAdjustType, "NoScaling", "FitVertically", "FitHorizontally", "FitInside", "FitOutside",
                  "FitBetweenInsideAndOutSide");

class PromotVideoAspectAdjust : public engine::Component {
    ENGINE_TYPE(PromotVideoAspectAdjust)

public:
    AspectAdjustType adjustType = AspectAdjustType::NoScaling;
    engine::Vector2 limitAreaSize{96, 96};
    engine::Vector2 videoSourceSize{100, 100};
    engine::Vector3 sizeScale{1, 1, 1};
    engine::Vector2 targetSize{0, 0};
    engine::Ref<engine::ui::RectTransform> limitAreaRect;
    engine::Ref<engine::ui::RectTransform> _adjustTargetRect;
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::ui::RawImage> videoImage;
    engine::Ref<engine::ui::Image> spriteImage;

    // The target size for a source in a limit area by a rule (before rounding up); `scale` gets (sx, sy, s).
    static engine::Vector2 FitSize(AspectAdjustType type, engine::Vector2 source, engine::Vector2 limit,
                                   engine::Vector3& scale);
    void FreshImageSize();
    engine::ui::RectTransform* adjustTargetRect();

    void Awake() override;
    void Update() override { FreshImageSize(); }
};
