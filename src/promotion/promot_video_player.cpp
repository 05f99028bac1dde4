/*
 * Turns a video path into a looping picture on a raw image. SetVideoFilePath swaps the path for a
 * cached copy where it can, then PlayVideo sets the player up if needed and starts it. FreshState
 * runs each frame and chooses between the player's texture and the black one, with videoFilePath
 * as the state that both steps share. The aspect component works apart from this: each frame it
 * measures the limit area and the source, and resizes the picture when the result differs.
 */
#include "promotion/promot_video_player.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/core/type_registry.h"
#include "engine/scene/resources.h"
#include "platform/device/device.h"
#include "promotion/promot_cache.h"
#include "promotion/promot_debug.h"
#include "promotion/promot_detail_fill_item.h"
#include "ui/color_animation.h"

namespace fs = std::filesystem;

namespace Quillet {

ENGINE_COMPONENT(PromotVideoPlayerStates, engine::Component)

void PromotVideoPlayerStates::Describe(engine::TypeBuilder<PromotVideoPlayerStates>& t) {
    t.Field("availableBehaviours", &PromotVideoPlayerStates::availableBehaviours);
    t.Field("unAvailableBehaviours", &PromotVideoPlayerStates::unAvailableBehaviours);
    t.Field("availableItems", &PromotVideoPlayerStates::availableItems);
    t.Field("unAvailableItems", &PromotVideoPlayerStates::unAvailableItems);
}

// Drives the two groups in opposite directions, so one flag switches the whole view. An entry
// listed on both sides is handled twice, the second time with the opposite flag.
void PromotVideoPlayerStates::SetTargetState(bool available) {
    auto enable = [](const std::vector<engine::Ref<engine::Component>>& list, bool on) {
        for (const auto& r : list) PromotDetailFillItem::SetEnable(r.Get(), on);
    };
    enable(availableBehaviours, available);
    enable(unAvailableBehaviours, !available);
    PromotDetailFillItem::SetActive(availableItems, available);
    PromotDetailFillItem::SetActive(unAvailableItems, !available);
}

ENGINE_COMPONENT(PromotVideoPlayer, engine::Component)

void PromotVideoPlayer::Describe(engine::TypeBuilder<PromotVideoPlayer>& t) {
    // preVideoFilePath and created_ are not registered: they are working state that PlayVideo and
    // Create fill at run time.
    t.Field("_mute", &PromotVideoPlayer::_mute);
    t.Field("videoFilePath", &PromotVideoPlayer::videoFilePath);
    t.Field("loadFaceAnimation", &PromotVideoPlayer::loadFaceAnimation);
    t.Field("videoRawImage", &PromotVideoPlayer::videoRawImage);
    t.Field("videoCtrl", &PromotVideoPlayer::videoCtrl);
    t.Field("playerState", &PromotVideoPlayer::playerState);
    t.Field("empty_VideoTexture", &PromotVideoPlayer::empty_VideoTexture);
    t.Method("SetVideoFilePath", &PromotVideoPlayer::SetVideoFilePath);
    t.Method("PlayVideo", &PromotVideoPlayer::PlayVideo);
    t.Method("FreshState", &PromotVideoPlayer::FreshState);
    t.Method("FreshMuteState", &PromotVideoPlayer::FreshMuteState);
}

namespace {
// A mode beyond the name table is printed as its number, so the log line never indexes out of
// range.
std::string ModeName(engine::VideoAudioOutputMode m) {
    const auto names = engine::EnumNames<engine::VideoAudioOutputMode>::Names();
    const auto i = static_cast<std::size_t>(m);
    return i < names.size() ? names[i] : std::to_string(i);
}

// Empty stays empty, because a lone "/" would turn "no folder" into the root. The slash also makes
// later prefix tests match whole folder names: "/tmp/app/" does not match "/tmp/app2/clip.mp4".
std::string WithSlash(std::string s) {
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}
}  // namespace

const std::shared_ptr<engine::gfx::Texture2D>& PromotVideoPlayer::BlackTexture() {
    // Built on the first call and then shared by every player that has no empty texture of its
    // own.
    static const std::shared_ptr<engine::gfx::Texture2D> black = [] {
        auto t = std::make_shared<engine::gfx::Texture2D>(1, 1);
        t->name = "black";
        t->SetPixel32(0, 0, {0, 0, 0, 255});
        t->Apply();
        return t;
    }();
    return black;
}

std::string PromotVideoPlayer::TemporaryCachePath() {
    // The PromotCache hook, when set, wins over the device folder. It is asked on each call, so a
    // hook set later still takes effect.
    const fs::path base = PromotCache::temporaryCachePath ? PromotCache::temporaryCachePath()
                                                          : platform::device::CacheDir();
    return base.empty() ? std::string() : WithSlash(base.string());
}

std::string PromotVideoPlayer::VideoCacheFolder() {
    const std::string base = TemporaryCachePath();
    // The folder name must bring its own trailing slash, since GetInnerCacheFilePath appends the
    // file name directly.
    return base.empty() ? std::string() : base + PromotCache::kFolderName;
}

std::string PromotVideoPlayer::StreamingAssetsPath() {
    const fs::path& root = engine::Resources::Root();
    return root.empty() ? std::string() : WithSlash(root.string());
}

// Keeps just the last path component: "/a/b/clip.mp4" becomes the cache folder plus "clip.mp4".
// Two sources with the same file name therefore share one place in the cache. An empty result
// means there is no place to copy to.
std::string PromotVideoPlayer::GetInnerCacheFilePath(const std::string& originPath) {
    if (originPath.empty()) return {};
    const std::string name = fs::path(originPath).filename().string();
    const std::string folder = VideoCacheFolder();
    // "." and ".." would name the folder itself or its parent, and a path ending in "/" has no
    // file name.
    if (name.empty() || name == "." || name == ".." || folder.empty()) return {};
    return folder + name;
}

std::string PromotVideoPlayer::CheckCopyVideoFile(const std::string& originPath) {
    if (originPath.empty()) return {};
    const std::string dest = GetInnerCacheFilePath(originPath);
    std::error_code ec;
    const bool exists = fs::is_regular_file(originPath, ec);
    // Anything that is not an existing regular file goes back unchanged and is left for the player
    // to open.
    if (!exists) return originPath;
    if (dest.empty()) return originPath;
    // Both paths are resolved first, so a file already in the cache is recognised through links or
    // ".." and is not copied onto itself.
    const bool samePath = fs::weakly_canonical(originPath, ec) == fs::weakly_canonical(dest, ec);
    if (!samePath) {
        // A copy is kept only while it is the same file: same size and same modification time.
        bool fresh = false;
        if (fs::exists(dest, ec)) {
            std::error_code e1, e2, e3, e4;
            // Each call has its own error code because a later success would clear an earlier
            // failure. The codes must be checked as well as the values: two failed size queries
            // return the same number and would compare equal.
            fresh = fs::file_size(dest, e1) == fs::file_size(originPath, e2) && !e1 && !e2 &&
                    fs::last_write_time(dest, e3) == fs::last_write_time(originPath, e4) && !e3 && !e4;
        }
        if (!fresh) {
            std::error_code err;
            const fs::path target(dest);
            fs::create_directories(target.parent_path(), err);
            // The copy grows under a name such as "clip.mp4.copying" in the target's own folder,
            // so a half-written file never bears the final name. A leftover from an interrupted
            // copy is overwritten.
            const fs::path temp = target.string() + ".copying";
            if (!err) fs::copy_file(originPath, temp, fs::copy_options::overwrite_existing, err);
            // The copy takes the source's time before it gets its final name. Without this the
            // time comparison above would fail on the next call and the file would be copied
            // again.
            if (!err) fs::last_write_time(temp, fs::last_write_time(originPath, err), err);
            if (!err) fs::rename(temp, target, err);
            if (err) {
                // A separate code keeps the clean-up from overwriting the error that is logged
                // next.
                std::error_code ignore;
                fs::remove(temp, ignore);
                PromotDebug::LogError("PromotCache --> Copy File from " + originPath + " To InnerCache :" + dest +
                                      " Error. -> " + err.message());
            }
        }
    }
    return dest;
}

// Muting works through the audio sources of the controlled tracks, so other output modes are
// logged and left alone. Tracks without a source are skipped.
void PromotVideoPlayer::SetMute(engine::VideoPlayer* player, bool flag) {
    if (!player) {
        PromotDebug::LogError(" -> Null videoCtrl gameobject ");
        return;
    }
    const auto mode = player->audioOutputMode;
    if (mode != engine::VideoAudioOutputMode::None && mode != engine::VideoAudioOutputMode::AudioSource) {
        PromotDebug::LogError(player->gameObject()->name() + " -> Error videoCtrl.audioOutputMode of " +
                              ModeName(mode));
        return;
    }
    for (int i = 0; i < player->controlledAudioTrackCount; ++i) {
        engine::AudioSource* a = player->GetTargetAudioSource(i);
        if (a && a->mute != flag) a->mute = flag;
    }
}

bool PromotVideoPlayer::GetMute(engine::VideoPlayer* player) {
    if (!player) {
        PromotDebug::LogError(" -> Null videoCtrl gameobject ");
        return false;
    }
    const auto mode = player->audioOutputMode;
    if (mode != engine::VideoAudioOutputMode::None && mode != engine::VideoAudioOutputMode::AudioSource) {
        PromotDebug::LogError(player->gameObject()->name() + " -> Error videoCtrl.audioOutputMode of " +
                              ModeName(mode));
        return false;
    }
    // The first track that has a source answers for all, which fits SetMute giving them all the
    // same flag. False is also the answer when there is no player or no source.
    for (int i = 0; i < player->controlledAudioTrackCount; ++i)
        if (engine::AudioSource* a = player->GetTargetAudioSource(i)) return a->mute;
    return false;
}

void PromotVideoPlayer::mute(bool value) {
    // The flag is stored first, so a value given before the player exists is still applied at the
    // end of Create.
    _mute = value;
    SetMute(videoCtrl.Get(), _mute);
}

bool PromotVideoPlayer::isPlaying() const {
    const engine::VideoPlayer* p = videoCtrl.Get();
    return p && p->isPlaying();
}

// Awake, OnEnable and PlayVideo all call this, and whichever comes first does the set-up. An
// assigned player is preferred, then one found among the children, and a new one is added last.
void PromotVideoPlayer::Create() {
    if (created_) return;
    created_ = true;
    engine::VideoPlayer* p = videoCtrl.Get();
    if (!p) p = GetComponentInChildren<engine::VideoPlayer>(true);
    if (!p) p = gameObject()->AddComponent<engine::VideoPlayer>();
    videoCtrl = p;
    // PlayVideo hands over a url, so the source must be Url. The AudioSource mode is one that
    // SetMute accepts, and APIOnly leaves it to FreshState to put the texture on the image.
    p->source = engine::VideoSource::Url;
    p->playOnAwake = false;
    p->waitForFirstFrame = true;
    p->isLooping = true;
    p->audioOutputMode = engine::VideoAudioOutputMode::AudioSource;
    p->renderMode = engine::VideoRenderMode::APIOnly;
    // A player that reports no tracks gets one source bound to track 0. The count of 1 is what
    // lets the SetMute loop reach it.
    if (p->audioTrackCount() == 0) {
        engine::AudioSource* a = GetComponent<engine::AudioSource>();
        if (!a) a = gameObject()->AddComponent<engine::AudioSource>();
        a->playOnAwake = false;
        p->SetTargetAudioSource(0, a);
        p->controlledAudioTrackCount = 1;
    }
    // Comes last because it walks the tracks bound above.
    SetMute(p, _mute);
}

void PromotVideoPlayer::Awake() { Create(); }

void PromotVideoPlayer::OnEnable() {
    Create();
    // Create switches this off, but only on its single run, so it stays on from the first enable.
    if (engine::VideoPlayer* p = videoCtrl.Get()) p->playOnAwake = true;
    FreshState();
}

void PromotVideoPlayer::Update() { FreshState(); }

void PromotVideoPlayer::SetTexture(const std::shared_ptr<engine::gfx::Texture2D>& texture) {
    engine::ui::RawImage* img = videoRawImage.Get();
    // Called every frame, so the image is written only when the texture really changes.
    if (img && img->texture != texture) img->texture = texture;
}

void PromotVideoPlayer::SetTargetState(bool available) {
    for (const auto& s : playerState)
        if (PromotVideoPlayerStates* st = s.Get()) st->SetTargetState(available);
}

void PromotVideoPlayer::FreshState() {
    // A texture assigned beforehand is kept; black is the fallback.
    if (!empty_VideoTexture) empty_VideoTexture = BlackTexture();
    engine::VideoPlayer* p = videoCtrl.Get();
    // All four conditions must hold, so a cleared path shows the empty texture even if the player
    // is still running. A video that has no texture yet shows it too, until a later frame finds
    // one.
    const bool live = !videoFilePath.empty() && p && p->isPlaying() && p->texture();
    SetTexture(live ? p->texture() : empty_VideoTexture);
    // Availability follows the path alone: a video that is still loading already counts as
    // available.
    SetTargetState(!videoFilePath.empty());
}

void PromotVideoPlayer::SetVideoFilePath(std::string path) {
    // The copy step tests real files on disk, so it must see the path before any prefix is added.
    path = CheckCopyVideoFile(path);
    videoFilePath = path;
    if (!videoFilePath.empty()) {
        const std::string temp = TemporaryCachePath();
        const std::string shipped = StreamingAssetsPath();
        // rfind at position 0 is a "starts with" test. The check for empty is needed because every
        // string starts with an empty one.
        const bool inTemp = !temp.empty() && videoFilePath.rfind(temp, 0) == 0;
        const bool inShipped = !shipped.empty() && videoFilePath.rfind(shipped, 0) == 0;
        if (!inTemp && !inShipped) videoFilePath = PromotCache::filePathHead + videoFilePath;
    }
    PlayVideo();
}

void PromotVideoPlayer::PlayVideo() {
    Create();
    // Also fills empty_VideoTexture, which the lines below rely on.
    FreshState();
    engine::VideoPlayer* p = videoCtrl.Get();
    if (videoFilePath.empty()) {
        preVideoFilePath = videoFilePath;
        if (p) p->Stop();
        SetTexture(empty_VideoTexture);
        return;
    }
    // The same path is ignored only while it is playing; after a stop, the same call starts it
    // again.
    if (videoFilePath == preVideoFilePath && p && p->isPlaying()) return;
    if (ColorAnimation* a = loadFaceAnimation.Get()) a->StartTween();
    // FreshState above may just have shown the previous video's texture, so it is covered until
    // the new one plays.
    SetTexture(empty_VideoTexture);
    if (p) {
        p->url = videoFilePath;
        p->Play();
    }
    preVideoFilePath = videoFilePath;
}

// ---------------------------------------------------------------- aspect

}  // namespace Quillet

ENGINE_COMPONENT(PromotVideoAspectAdjust, engine::Component)

void PromotVideoAspectAdjust::Describe(engine::TypeBuilder<PromotVideoAspectAdjust>& t) {
    t.Field("adjustType", &PromotVideoAspectAdjust::adjustType);
    t.Field("limitAreaSize", &PromotVideoAspectAdjust::limitAreaSize);
    t.Field("videoSourceSize", &PromotVideoAspectAdjust::videoSourceSize);
    t.Field("limitAreaRect", &PromotVideoAspectAdjust::limitAreaRect);
    t.Field("videoPlayer", &PromotVideoAspectAdjust::videoPlayer);
    t.Field("videoImage", &PromotVideoAspectAdjust::videoImage);
    t.Field("spriteImage", &PromotVideoAspectAdjust::spriteImage);
    t.Method("FreshImageSize", &PromotVideoAspectAdjust::FreshImageSize);
}

// For a 1920 x 1080 source in a 960 x 960 area, sx is 0.5 and sy about 0.889. FitInside gives 960
// x 540, FitOutside about 1707 x 960, and the mean of both scales about 1333 x 750. NoScaling
// stretches to the area itself, 960 x 960, and so does not keep the aspect ratio.
engine::Vector2 PromotVideoAspectAdjust::FitSize(AspectAdjustType type, engine::Vector2 source, engine::Vector2 limit,
                                                 engine::Vector3& scale) {
    // A source side of 0 gives scale 0 instead of a division by zero.
    const float sx = source.x != 0 ? limit.x / source.x : 0;
    const float sy = source.y != 0 ? limit.y / source.y : 0;
    scale = {sx, sy, 1};
    float s = 1;
    switch (type) {
        // Returns early, so scale.z keeps the 1 set above.
        case AspectAdjustType::NoScaling: return {source.x * sx, source.y * sy};
        case AspectAdjustType::FitVertically: s = sy; break;
        case AspectAdjustType::FitHorizontally: s = sx; break;
        case AspectAdjustType::FitInside: s = std::min(sx, sy); break;
        case AspectAdjustType::FitOutside: s = std::max(sx, sy); break;
        default: s = (sx + sy) / 2; break;
    }
    scale.z = s;
    return {source.x * s, source.y * s};
}

engine::ui::RectTransform* PromotVideoAspectAdjust::adjustTargetRect() {
    // The rectangle is looked up once and kept, so images assigned later do not change it. While
    // none is found, each call tries again; the video image goes before the sprite.
    if (!_adjustTargetRect) {
        if (auto* img = videoImage.Get()) _adjustTargetRect = img->GetComponent<engine::ui::RectTransform>();
        else if (auto* sp = spriteImage.Get()) _adjustTargetRect = sp->GetComponent<engine::ui::RectTransform>();
    }
    return _adjustTargetRect.Get();
}

void PromotVideoAspectAdjust::Awake() {
    // First set-up: the limit area is the own rectangle, the pictures are on the first child.
    if (!limitAreaRect) limitAreaRect = GetComponent<engine::ui::RectTransform>();
    // One assigned picture is enough to skip the search, and the other then stays as it is.
    if (!videoImage && !spriteImage && transform()->childCount() > 0) {
        engine::GameObject* first = transform()->GetChild(0)->gameObject();
        videoImage = first->GetComponent<engine::ui::RawImage>();
        spriteImage = first->GetComponent<engine::ui::Image>();
    }
}

void PromotVideoAspectAdjust::FreshImageSize() {
    if (auto* limit = limitAreaRect.Get()) {
        const engine::Rect r = limit->rect();
        limitAreaSize = {r.width, r.height};
    }
    const engine::gfx::Texture2D* source = nullptr;
    // The choice goes by which component is present, not by which has a texture. A player without
    // a texture yet leaves source null, and the last known size, at first 100 x 100, stays in use.
    if (auto* p = videoPlayer.Get()) source = p->texture().get();
    else if (auto* img = videoImage.Get()) source = img->texture.get();
    else if (auto* sp = spriteImage.Get(); sp && sp->sprite) source = sp->sprite->texture().get();
    if (source) videoSourceSize = {static_cast<float>(source->width()), static_cast<float>(source->height())};
    const engine::Vector2 size = FitSize(adjustType, videoSourceSize, limitAreaSize, sizeScale);
    // Rounded up to whole units; a float's last-bit noise (100.00001 for 100) is not a unit more.
    targetSize = {std::ceil(size.x - 1e-3f), std::ceil(size.y - 1e-3f)};
    if (auto* rt = adjustTargetRect()) {
        const engine::Rect now = rt->rect();
        // Runs every frame, so each side is set only when it differs from the target.
        if (now.width != targetSize.x) rt->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, targetSize.x);
        if (now.height != targetSize.y) rt->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, targetSize.y);
    }
}
