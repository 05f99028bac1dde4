/*
 * Decodes a video on a worker thread and shows its frames in a texture from the frame step.
 * StartWorker resets the playback state and launches Run, which fills a bounded queue in Shared;
 * Update takes the entries due on clock_, shows the newest and hands the pixel buffers back for
 * reuse. The two threads meet only in Shared, under its mutex, and its condition variable wakes
 * the worker when a slot frees or a stop is asked for. JoinWorker has to come before StartWorker,
 * because assigning to a std::thread that is still joinable ends the program.
 */
#include "engine/video/video_player.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace engine {

ENGINE_COMPONENT(VideoPlayer, Component)

void VideoPlayer::Describe(TypeBuilder<VideoPlayer>& t) {
    t.Field("source", &VideoPlayer::source);
    t.Field("url", &VideoPlayer::url);
    t.Field("playOnAwake", &VideoPlayer::playOnAwake);
    t.Field("waitForFirstFrame", &VideoPlayer::waitForFirstFrame);
    t.Field("isLooping", &VideoPlayer::isLooping);
    t.Field("playbackSpeed", &VideoPlayer::playbackSpeed);
    t.Field("audioOutputMode", &VideoPlayer::audioOutputMode);
    t.Field("renderMode", &VideoPlayer::renderMode);
    t.Field("controlledAudioTrackCount", &VideoPlayer::controlledAudioTrackCount);
    t.Method("Play", &VideoPlayer::Play);
    t.Method("Pause", &VideoPlayer::Pause);
    t.Method("Stop", &VideoPlayer::Stop);
    t.Method("Prepare", &VideoPlayer::Prepare);
}

namespace {
// The worker sleeps once this many frames wait, which bounds memory: at 1920x1080 one RGBA frame
// takes 8,294,400 bytes, so the queue holds about 25 MB.
constexpr std::size_t kFramesAhead = 3;
}  // namespace

// What the worker and the frame step share, under its mutex.
struct VideoPlayer::Shared {
    std::mutex m;
    std::condition_variable cv;
    // Looked at only between frames, so a join waits for the opening, audio decode or frame decode
    // in progress.
    bool stop = false;
    bool opened = false;
    bool failed = false;
    // Set after the last frame was queued, so frames may still be waiting in `ready` when it turns
    // true.
    bool ended = false;
    std::string error;
    int width = 0, height = 0;
    long frameCount = 0;
    int audioTracks = 0;
    bool audioReady = false;
    AudioTrack audio;
    // Frames in presentation order; times run on across loops; `loop` counts the ends passed before the frame.
    struct Entry {
        VideoFrame frame;
        int loop = 0;
    };
    std::deque<Entry> ready;
    // Shown or skipped frames come back here so that the worker decodes into buffers already
    // allocated.
    std::vector<VideoFrame> spare;
};

// Destroying a std::thread that is still joinable calls std::terminate, so the worker has to be
// gone before the members are.
VideoPlayer::~VideoPlayer() { JoinWorker(); }

std::string VideoPlayer::LocalPath(const std::string& address) {
    constexpr std::string_view kFile = "file://";
    if (address.rfind(kFile, 0) == 0) {
        std::string p = address.substr(kFile.size());
        // "file:///" + an absolute path gives extra slashes; one is the path's own.
        const auto first = p.find_first_not_of('/');
        if (first == std::string::npos) return {};
        return first > 0 ? "/" + p.substr(first) : p;
    }
    if (address.find("://") != std::string::npos) return {};
    return address;
}

void VideoPlayer::SetTargetAudioSource(int track, AudioSource* target) {
    // A negative track would turn into a huge index in the casts below, and the upper bound limits
    // how far one call can grow the list.
    if (track < 0 || track > 63) return;
    if (static_cast<int>(targets_.size()) <= track) targets_.resize(static_cast<std::size_t>(track) + 1);
    targets_[static_cast<std::size_t>(track)] = target;
}

AudioSource* VideoPlayer::GetTargetAudioSource(int track) const {
    if (track < 0 || track >= static_cast<int>(targets_.size())) return nullptr;
    return targets_[static_cast<std::size_t>(track)].Get();
}

int VideoPlayer::AddLoopPointReached(std::function<void(VideoPlayer&)> listener) {
    loopListeners_.emplace_back(nextListener_, std::move(listener));
    // Ids only count up, so the id of a removed listener is not handed out again by this player.
    return nextListener_++;
}

void VideoPlayer::RemoveLoopPointReached(int id) {
    std::erase_if(loopListeners_, [id](const auto& l) { return l.first == id; });
}

void VideoPlayer::OnEnable() {
    // Without the url test, enabling a player that has no url would log StartWorker's error line.
    if (playOnAwake && !url.empty()) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::OnDestroy() { Stop(); }

void VideoPlayer::Prepare() {
    if (shared_ && openedUrl_ == url) return;
    JoinWorker();
    StartWorker();
}

void VideoPlayer::Play() {
    // Resuming keeps the worker, the queue and the clock, so playback goes on from the frame where
    // it paused; a changed url falls through to a fresh start.
    if (paused_ && shared_ && openedUrl_ == url) {
        paused_ = false;
        return;
    }
    if (!shared_ || openedUrl_ != url || !playing_) {
        JoinWorker();
        StartWorker();
    }
    // StartWorker leaves shared_ null when it refuses the url, so a refused start does not count
    // as playing.
    playing_ = shared_ != nullptr;
    paused_ = false;
}

void VideoPlayer::Pause() {
    if (playing_) paused_ = true;
}

void VideoPlayer::Stop() {
    JoinWorker();
    playing_ = paused_ = prepared_ = false;
    if (soundStarted_) {
        if (AudioSource* a = GetTargetAudioSource(0)) a->Stop();
        soundStarted_ = false;
    }
}

void VideoPlayer::StartWorker() {
    openedUrl_ = url;
    lastError_.clear();
    shownFirst_ = false;
    soundStarted_ = false;
    prepared_ = false;
    frame_ = 0;
    clock_ = 0;
    loopsSeen_ = 0;
    const std::string path = LocalPath(url);
    // Returning before Shared is made keeps shared_ null, which the other methods read as "no
    // worker".
    if (path.empty()) {
        lastError_ = "Video " + url + ": only local files are played";
        LogError(lastError_, gameObject());
        return;
    }
    shared_ = std::make_shared<Shared>();
    // The worker gets copies of the path, the loop flag and the audio choice, so changing those
    // fields during playback reaches it only at the next start.
    worker_ = std::thread(&VideoPlayer::Run, shared_, path, isLooping,
                          audioOutputMode == VideoAudioOutputMode::AudioSource);
}

void VideoPlayer::JoinWorker() {
    if (shared_) {
        {
            // Setting the flag under the mutex keeps the worker from missing the wake-up between
            // testing its condition and going to sleep.
            std::lock_guard lock(shared_->m);
            shared_->stop = true;
        }
        shared_->cv.notify_all();
    }
    if (worker_.joinable()) worker_.join();
    shared_.reset();
}

void VideoPlayer::Run(std::shared_ptr<Shared> s, std::string path, bool loop, bool wantAudio) {
    std::string error;
    auto reader = VideoReader::OpenFile(path, &error);
    auto fail = [&](std::string why) {
        std::lock_guard lock(s->m);
        s->failed = true;
        s->error = std::move(why);
    };
    if (!reader) return fail(error);
    AudioTrack audio;
    // The whole track is decoded before `opened` is set, so the first frame waits for it.
    const bool haveAudio = wantAudio && reader->hasAudio() && reader->ReadAudio(audio);
    {
        std::lock_guard lock(s->m);
        s->opened = true;
        s->width = reader->width();
        s->height = reader->height();
        s->frameCount = reader->frameCountHint();
        s->audioTracks = reader->hasAudio() ? 1 : 0;
        if (haveAudio) {
            s->audio = std::move(audio);
            s->audioReady = true;
        }
    }
    const double step = reader->frameRate() > 0 ? 1.0 / reader->frameRate() : 1.0 / 30;
    double base = 0, last = 0;
    int loopIndex = 0;
    long inPass = 0;
    for (;;) {
        VideoFrame f;
        {
            std::unique_lock lock(s->m);
            // The lock is held for the wait and for taking a buffer but not for decoding, so the
            // frame step is not held up by a slow frame.
            s->cv.wait(lock, [&] { return s->stop || s->ready.size() < kFramesAhead; });
            if (s->stop) return;
            if (!s->spare.empty()) {
                f = std::move(s->spare.back());
                s->spare.pop_back();
            }
        }
        if (reader->ReadFrame(f)) {
            ++inPass;
            last = f.time;
            f.time += base;
            std::lock_guard lock(s->m);
            s->ready.push_back({std::move(f), loopIndex});
            continue;
        }
        // ReadFrame returns false both at the end and on a fault; only the error text tells them
        // apart.
        if (!reader->error().empty()) return fail(reader->error());
        // A looping file that yields no frames would otherwise rewind for ever.
        if (inPass == 0) return fail("Video " + path + ": no frames");
        if (loopIndex == 0) {
            std::lock_guard lock(s->m);
            s->frameCount = inPass;  // counted, where the file only stated its length
        }
        if (!loop) {
            std::lock_guard lock(s->m);
            s->ended = true;
            return;
        }
        if (!reader->Rewind()) return fail(reader->error());
        // The last frame keeps its duration before the next pass begins: 30 frames at 15 fps end
        // at 29/15 = 1.933 s, and a step of 0.067 puts the next pass at 2.0 s.
        base += last + step;
        last = 0;
        inPass = 0;
        ++loopIndex;
    }
}

void VideoPlayer::Show(VideoFrame& f) {
    if (!texture_) {
        texture_ = std::make_shared<gfx::Texture2D>(f.width, f.height);
        texture_->name = "video " + gameObject()->name();
        texture_->SetWrapMode(gfx::WrapMode::Clamp);
    }
    if (texture_->width() != f.width || texture_->height() != f.height) texture_->Resize(f.width, f.height);
    texture_->SetPixelsRgba(f.rgba);
    texture_->Apply();
    ++frame_;
}

void VideoPlayer::StartSound() {
    // Set before the checks so that a missing target or a silent file is not tried again with each
    // frame.
    soundStarted_ = true;
    AudioSource* target = GetTargetAudioSource(0);
    if (!target || !shared_) return;
    std::shared_ptr<const audio::AudioClip> clip;
    {
        std::lock_guard lock(shared_->m);
        if (!shared_->audioReady) return;
        clip = audio::AudioClip::FromSamples("video " + openedUrl_, std::move(shared_->audio.interleaved),
                                             shared_->audio.channels, shared_->audio.sampleRate);
        shared_->audioReady = false;
    }
    if (!clip) return;
    target->clip = clip;
    target->loop = isLooping;
    target->Play();
}

void VideoPlayer::Update() {
    if (!shared_) return;
    Shared& s = *shared_;
    std::vector<Shared::Entry> due;
    bool failed = false, ended = false;
    std::string error;
    {
        std::lock_guard lock(s.m);
        if (s.opened) {
            width_ = s.width;
            height_ = s.height;
            frameCount_ = s.frameCount;
            audioTrackCount_ = s.audioTracks;
        }
        failed = s.failed;
        error = s.error;
        if (!failed && !s.ready.empty()) prepared_ = true;
        if (playing_ && !paused_ && !failed) {
            if (!shownFirst_) {
                if (!s.ready.empty()) {
                    // The clock starts at the first frame's own time, so the time spent opening
                    // and decoding is not counted as playback.
                    clock_ = s.ready.front().frame.time;
                    due.push_back(std::move(s.ready.front()));
                    s.ready.pop_front();
                }
            } else {
                // A negative speed counts as 0, so the clock does not run backwards.
                clock_ += Time::unscaledDeltaTime * std::max(0.0f, playbackSpeed);
                // A decoder that fell far behind is caught up with instead of racing through old frames.
                if (!s.ready.empty() && clock_ - s.ready.front().frame.time > 0.5) clock_ = s.ready.front().frame.time;
                while (!s.ready.empty() && s.ready.front().frame.time <= clock_ + 1e-6) {
                    due.push_back(std::move(s.ready.front()));
                    s.ready.pop_front();
                }
            }
            ended = s.ended && s.ready.empty();
        }
        // Only the newest due frame is shown; the others go back to the worker's spares.
        for (std::size_t i = 0; i + 1 < due.size(); ++i) s.spare.push_back(std::move(due[i].frame));
    }
    if (failed) {
        if (lastError_.empty()) {
            lastError_ = error;
            LogError(lastError_, gameObject());
        }
        // Called after the lock above is released, since JoinWorker takes the same mutex. It also
        // frees Shared, so `s` must not be used after it.
        JoinWorker();
        playing_ = paused_ = prepared_ = false;
        return;
    }
    if (!due.empty()) {
        Shared::Entry& e = due.back();
        Show(e.frame);
        shownFirst_ = true;
        if (!soundStarted_) StartSound();
        const int loops = e.loop;
        {
            std::lock_guard lock(s.m);
            s.spare.push_back(std::move(e.frame));
        }
        s.cv.notify_all();
        // One call per end passed, even if whole passes were skipped: with loopsSeen_ at 1 and a
        // frame of loop 3, the listeners run twice.
        while (loopsSeen_ < loops) {
            ++loopsSeen_;
            // Iterating over a copy lets a listener add or remove listeners while it is called.
            auto listeners = loopListeners_;
            for (auto& l : listeners) l.second(*this);
        }
    }
    if (ended) {
        auto listeners = loopListeners_;
        // The player is fully stopped before the listeners run, so one of them can call Play to
        // start again.
        JoinWorker();
        playing_ = paused_ = false;
        for (auto& l : listeners) l.second(*this);
    }
}

}  // namespace engine
