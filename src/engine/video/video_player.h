#pragma once
// Plays a local video file (MP4 with H.264, WebM with VP8/VP9) into a texture that code reads (`texture()`). The
// file is read and decoded on one worker thread of the player, a few frames ahead; the frame step shows the frame
// due on the player's clock (unscaled time × playbackSpeed, started at the first frame), so playback goes on
// while the game's time is frozen. With isLooping the video starts over at its end (loopPointReached is raised at
// each end either way; without looping the player stops there). Sound: with audioOutputMode AudioSource the first
// audio track is decoded whole and played, looping, by the target audio source of track 0 (its mute switch is the
// video's); None and Direct play no sound. A file that cannot be read gives one error line naming it and the
// reason and never reports playing. The worker is joined when the player stops, is disabled or destroyed.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/gfx/texture2d.h"
#include "engine/video/video_reader.h"

namespace engine {

using video::AudioTrack;
using video::VideoFrame;
using video::VideoReader;

enum class VideoSource { VideoClip, Url };
enum class VideoAudioOutputMode { None, AudioSource, Direct, APIOnly };
enum class VideoRenderMode { CameraFarPlane, CameraNearPlane, RenderTexture, MaterialOverride, APIOnly };

class VideoPlayer : public Component {
    ENGINE_TYPE(VideoPlayer)

public:
    VideoSource source = VideoSource::Url;
    std::string url;                 // a local path, or "file://" + path
    bool playOnAwake = true;         // play when enabled (with a url)
    bool waitForFirstFrame = true;   // the clock starts with the first frame shown
    bool isLooping = false;
    float playbackSpeed = 1;
    VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::AudioSource;
    VideoRenderMode renderMode = VideoRenderMode::APIOnly;
    int controlledAudioTrackCount = 0;

    ~VideoPlayer() override;

    // Opens the file and decodes ahead without showing (Play does it too).
    void Prepare();
    // Plays from the start, or resumes after Pause.
    void Play();
    void Pause();
    // Stops and ends the worker; the texture keeps its last frame.
    void Stop();

    // Frames are coming: started, not paused, the first frame shown (a file that cannot be read never plays).
    bool isPlaying() const { return playing_ && !paused_ && shownFirst_; }
    bool isPaused() const { return paused_; }
    bool isPrepared() const { return prepared_; }
    // The texture frames go to (made with the first frame; null before).
    const std::shared_ptr<gfx::Texture2D>& texture() const { return texture_; }
    int width() const { return width_; }
    int height() const { return height_; }
    long frame() const { return frame_; }            // frames shown since Play
    long frameCount() const { return frameCount_; }  // frames the file states (0: unknown)
    double time() const { return clock_; }
    // The number of audio tracks the file holds (known once prepared; 0 before).
    int audioTrackCount() const { return audioTrackCount_; }
    // The last error line (empty when none).
    const std::string& lastError() const { return lastError_; }

    void SetTargetAudioSource(int track, AudioSource* source);
    AudioSource* GetTargetAudioSource(int track) const;

    // Called at each end of the video.
    int AddLoopPointReached(std::function<void(VideoPlayer&)> listener);
    void RemoveLoopPointReached(int id);

    // The file path a url names ("file://" removed); empty for addresses of other schemes.
    static std::string LocalPath(const std::string& url);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    struct Shared;
    void StartWorker();
    void JoinWorker();
    static void Run(std::shared_ptr<Shared> shared, std::string path, bool loop, bool wantAudio);
    void Show(VideoFrame& f);
    void StartSound();

    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    std::shared_ptr<gfx::Texture2D> texture_;
    std::vector<Ref<AudioSource>> targets_;
    std::vector<std::pair<int, std::function<void(VideoPlayer&)>>> loopListeners_;
    int nextListener_ = 1;
    std::string openedUrl_;
    std::string lastError_;
    bool playing_ = false;
    bool paused_ = false;
    bool prepared_ = false;
    bool shownFirst_ = false;
    bool soundStarted_ = false;
    int width_ = 0, height_ = 0;
    long frame_ = 0, frameCount_ = 0;
    int audioTrackCount_ = 0;
    double clock_ = 0;
    int loopsSeen_ = 0;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::VideoSource, "VideoClip", "Url");
ENGINE_ENUM_NAMES(engine::VideoAudioOutputMode, "None", "AudioSource", "Direct", "APIOnly");
ENGINE_ENUM_NAMES(engine::VideoRenderMode, "CameraFarPlane", "CameraNearPlane", "RenderTexture", "MaterialOverride",
                  "APIOnly");
