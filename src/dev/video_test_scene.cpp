/*
 * Drives a video player from a test panel. ScanVideoFile fills videoFiles from a folder and
 * ShowButtons puts the names on the buttons, so a button's position is also its index into
 * videoFiles. A click joins videoFolder and the file name and passes the path to LoadVideo;
 * playback is then controlled through media(), the player picked from scrMedia or videoPlayer.
 * Start makes the first scan and connects the listeners, Update redraws the two state lines each
 * frame, and OnDestroy removes the loop listener.
 */
#include "dev/video_test_scene.h"

#include <algorithm>
#include <filesystem>

#include "dev/input_field.h"
#include "dev/test_scene_kit.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/video/video_player.h"
#include "promotion/promot_cache.h"
#include "promotion/promot_video_player.h"
#include "services/message_box.h"

namespace devkit {

namespace fs = std::filesystem;

ENGINE_COMPONENT(MedaiPlayerTestDemo, engine::Component)

void MedaiPlayerTestDemo::Describe(engine::TypeBuilder<MedaiPlayerTestDemo>& t) {
    t.Field("folderInputField", &MedaiPlayerTestDemo::folderInputField);
    t.Field("videoFormats", &MedaiPlayerTestDemo::videoFormats);
    t.Field("videoFolder", &MedaiPlayerTestDemo::videoFolder);
    t.Field("isStreamAssetFileFolder", &MedaiPlayerTestDemo::isStreamAssetFileFolder);
    t.Field("buttons", &MedaiPlayerTestDemo::buttons);
    t.Field("videoFiles", &MedaiPlayerTestDemo::videoFiles);
    t.Field("streamAssetVideoFiles", &MedaiPlayerTestDemo::streamAssetVideoFiles);
    t.Field("infoText", &MedaiPlayerTestDemo::infoText);
    t.Field("videoSoundMute", &MedaiPlayerTestDemo::videoSoundMute);
    t.Field("currentSpeed", &MedaiPlayerTestDemo::currentSpeed);
    t.Field("speedList", &MedaiPlayerTestDemo::speedList);
    t.Field("videoFileInputField", &MedaiPlayerTestDemo::videoFileInputField);
    t.Field("currentVideoName", &MedaiPlayerTestDemo::currentVideoName);
    t.Field("videoPlayer", &MedaiPlayerTestDemo::videoPlayer);
    t.Field("scrMedia", &MedaiPlayerTestDemo::scrMedia);
    t.Field("stateInfoText", &MedaiPlayerTestDemo::stateInfoText);
    t.Method("ChangeToStreamFolder", &MedaiPlayerTestDemo::ChangeToStreamFolder);
    t.Method("ChangeToCacheDir", &MedaiPlayerTestDemo::ChangeToCacheDir);
    t.Method("ScanStreamAssetVideoFiles", &MedaiPlayerTestDemo::ScanStreamAssetVideoFiles);
    t.Method("ToggleInverseLoop", &MedaiPlayerTestDemo::ToggleInverseLoop);
    t.Method("NextSpeed", &MedaiPlayerTestDemo::NextSpeed);
    t.Method("NormalSpeed", &MedaiPlayerTestDemo::NormalSpeed);
    t.Method("SetSpeed", &MedaiPlayerTestDemo::SetSpeed);
    // The cast picks the overload without arguments, which takes its file from currentVideoName.
    t.Method("LoadVideo", static_cast<void (MedaiPlayerTestDemo::*)()>(&MedaiPlayerTestDemo::LoadVideo));
    t.Method("UnLoad", &MedaiPlayerTestDemo::UnLoad);
    t.Method("Play", &MedaiPlayerTestDemo::Play);
    t.Method("Pause", &MedaiPlayerTestDemo::Pause);
    t.Method("Stop", &MedaiPlayerTestDemo::Stop);
}

engine::VideoPlayer* MedaiPlayerTestDemo::media() const {
    // A directly assigned scrMedia takes precedence over the player inside videoPlayer. The result
    // can be null when neither is there, so callers must test it before using it. It is looked up
    // anew on each call, so a changed reference takes effect at once.
    if (scrMedia) return scrMedia.Get();
    return videoPlayer ? videoPlayer->videoCtrl.Get() : nullptr;
}

void MedaiPlayerTestDemo::Start() {
    engine::Ref<MedaiPlayerTestDemo> self(this);
    for (size_t i = 0; i < buttons.size(); ++i) {
        engine::ui::Button* b = buttons[i].Get();
        if (!b) continue;
        // The listener captures the button, not its index; OnPlayVideoButtonClick finds the
        // position when the click comes. Both Refs are needed because the component and the button
        // can go away separately.
        engine::Ref<engine::ui::Button> ref(b);
        b->onClick.AddListener([self, ref] {
            if (self) self->OnPlayVideoButtonClick(ref.Get());
        });
        // The number lasts only until the scan below, whose ShowButtons call writes a file name or
        // "Null" over it.
        if (auto* label = b->GetComponentInChildren<engine::ui::Text>()) label->SetText(engine::text::FormatInt(static_cast<long long>(i)));
    }
    // The folder scanned first: the promotion cache folder, unless the scene names another.
    ScanVideoFile(videoFolder.empty() ? Quillet::PromotCache::CachesDir() : videoFolder, false);
    if (engine::VideoPlayer* m = media()) {
        loopListener_ = m->AddLoopPointReached([self](engine::VideoPlayer& p) {
            if (self) self->OnEnd(p);
        });
        // Remembers which player got the listener, because media() may return another one by the
        // time OnDestroy runs and loopListener_ belongs to this one.
        listenedMedia_ = m;
    }
    if (auto* f = folderInputField.Get()) {
        // Runs after the scan, so the field starts with the folder that was really scanned,
        // trailing slashes removed.
        f->SetText(videoFolder);
        f->onEndEdit.AddListener([self](std::string s) { if (self) self->FoldEndEditor(s); });
    }
    if (auto* f = videoFileInputField.Get()) {
        f->SetText(currentVideoName);
        f->onEndEdit.AddListener([self](std::string s) { if (self) self->FileEndEditor(s); });
    }
    if (auto* t = videoSoundMute.Get()) {
        // Takes the player's present mute state into the toggle without raising a change, so
        // opening the panel does not alter the sound.
        if (engine::VideoPlayer* m = media()) t->SetIsOnWithoutNotify(Quillet::PromotVideoPlayer::GetMute(m));
        t->onValueChanged.AddListener([self](bool on) { if (self) self->ChangeMuteState(on); });
    }
}

void MedaiPlayerTestDemo::OnDestroy() {
    // Nothing is removed when Start found no player or the player has gone since; in both cases
    // the Ref yields null.
    if (engine::VideoPlayer* m = listenedMedia_.Get()) m->RemoveLoopPointReached(loopListener_);
}

void MedaiPlayerTestDemo::Update() {
    // The labels are polled, not driven by events, so the frame counter and the play state follow
    // the player.
    Refresh();
    if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) ExitGame::QuitGame();
}

void MedaiPlayerTestDemo::Refresh() {
    if (auto* t = infoText.Get()) t->SetText(MuteLine(media()));
    if (auto* t = stateInfoText.Get()) t->SetText(StateLine(media()));
}

std::string MedaiPlayerTestDemo::MuteLine(engine::VideoPlayer* player) {
    return " -> mute :" + TrueFalse(Quillet::PromotVideoPlayer::GetMute(player));
}

std::string MedaiPlayerTestDemo::StateLine(const engine::VideoPlayer* p) {
    // Must come first, since everything below reads from the player.
    if (!p) return " ->no player";
    const auto& tex = p->texture();
    // A player can exist without a texture, which is then shown as " null". A texture of 1280 by
    // 720 is shown as "1280.720".
    const std::string texSize = tex ? engine::text::FormatInt(tex->width()) + "." + engine::text::FormatInt(tex->height())
                                    : std::string(" null");
    return " ->loop " + TrueFalse(p->isLooping) + " ->Szie :(" + engine::text::FormatInt(p->width()) + " , " +
           engine::text::FormatInt(p->height()) + ")" + " -> texture size " + texSize + " ->Speed :" +
           engine::text::FormatFloat(p->playbackSpeed) + " ->Duration :(" + engine::text::FormatInt(p->frame()) + " / " +
           engine::text::FormatInt(p->frameCount()) + ")" + " \n->State :-> isPlaying " + TrueFalse(p->isPlaying()) +
           "-> isPaused " + TrueFalse(p->isPaused()) + "-> isPrepared " + TrueFalse(p->isPrepared());
}

void MedaiPlayerTestDemo::ScanVideoFiles(std::vector<std::string>& list, std::string folder,
                                         const std::vector<std::string>& formats) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Cleared before the folder test, so a missing or empty folder gives an empty list and not the
    // result of an earlier scan.
    list.clear();
    std::error_code ec;
    const fs::path root(folder);
    if (!folder.empty() && fs::is_directory(root, ec)) {
        // The error_code forms report trouble through ec instead of throwing. Folders that may not
        // be read are skipped and do not end the walk.
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
        while (!ec && it != end) {
            // Kept apart from ec so that one entry whose type cannot be read is passed over, while
            // an error in ec stops the loop.
            std::error_code fileEc;
            if (it->is_regular_file(fileEc)) {
                const std::string name = it->path().filename().string();
                const size_t dot = name.rfind('.');
                // Only the part after the last dot counts, in lower case: "clip.final.MP4" gives
                // "mp4", while "clip" and "clip." give nothing and are left out. The entries of
                // formats must therefore be lower case and without a dot.
                const std::string ext = dot == std::string::npos ? "" : engine::text::ToLowerInvariant(name.substr(dot + 1));
                // A match is stored relative to the scanned folder with forward slashes, such as
                // "sub/clip.mp4", so that joining folder, "/" and entry gives the path back.
                if (!ext.empty() && std::find(formats.begin(), formats.end(), ext) != formats.end())
                    list.push_back(it->path().lexically_relative(root).generic_string());
            }
            it.increment(ec);
        }
        // The files found before the error stay in the list.
        if (ec) engine::LogWarning("ScanVideoFile: " + folder + " could not be read whole: " + ec.message());
        // Directory order is unspecified; sorting gives the same files the same buttons on every
        // scan.
        std::sort(list.begin(), list.end());
    }
    engine::LogWarning("ScanVideoFile: " + engine::text::FormatInt(static_cast<long long>(list.size())) + " in Folder" +
                     folder + "->" + RealSeconds());
}

void MedaiPlayerTestDemo::ScanVideoFile(const std::string& folder, bool isStreemFolder) {
    engine::LogWarning("ScanVideoFile. isStreemFolder " + TrueFalse(isStreemFolder) + ", Path:(" + folder + ")", this);
    isStreamAssetFileFolder = isStreemFolder;
    // Later code joins with its own "/", so trailing slashes are cut below: "/videos//" becomes
    // "/videos", while a lone "/" stays.
    videoFolder = folder;
    while (videoFolder.size() > 1 && videoFolder.back() == '/') videoFolder.pop_back();
    // A list already filled, by the scene or by ScanStreamAssetVideoFiles, is used instead of
    // walking the folder. An empty one falls through to a real scan.
    if (isStreemFolder && !streamAssetVideoFiles.empty()) {
        engine::LogWarning("ScanVideoFile. use streamAssetVideoFiles , count:(" +
                             engine::text::FormatInt(static_cast<long long>(streamAssetVideoFiles.size())) + ")",
                         this);
        videoFiles = streamAssetVideoFiles;
    } else {
        ScanVideoFiles(videoFiles, videoFolder, videoFormats);
    }
    // Has to follow the change of videoFiles, or the labels would name other files than the clicks
    // load.
    ShowButtons();
    if (auto* f = folderInputField.Get()) f->SetText(videoFolder);
}

void MedaiPlayerTestDemo::ShowButtons() {
    for (size_t i = 0; i < buttons.size(); ++i) {
        engine::ui::Button* b = buttons[i].Get();
        auto* label = b ? b->GetComponentInChildren<engine::ui::Text>() : nullptr;
        // With 10 buttons and 3 files, buttons 0 to 2 get names and 3 to 9 show "Null". Files
        // beyond the last button get no label.
        if (label) label->SetText(i < videoFiles.size() ? videoFiles[i] : std::string("Null"));
    }
}

void MedaiPlayerTestDemo::ChangeToStreamFolder() { ScanVideoFile(Quillet::PromotVideoPlayer::StreamingAssetsPath(), true); }
void MedaiPlayerTestDemo::ChangeToCacheDir() { ScanVideoFile(Quillet::PromotCache::CachesDir(), false); }
void MedaiPlayerTestDemo::ScanStreamAssetVideoFiles() {
    // Refreshes only the stored list; the buttons change at the next ChangeToStreamFolder.
    ScanVideoFiles(streamAssetVideoFiles, Quillet::PromotVideoPlayer::StreamingAssetsPath(), videoFormats);
}

void MedaiPlayerTestDemo::ToggleInverseLoop() {
    if (engine::VideoPlayer* m = media()) m->isLooping = !m->isLooping;
}

float MedaiPlayerTestDemo::NextSpeedOf(const std::vector<float>& list, float current) {
    if (list.empty()) return current;
    // Exact comparison works because NextSpeed hands back values taken from the list itself. With
    // {0.5, 1, 2}, 0.5 leads to 1, 2 wraps to 0.5, and an unlisted 1.25 starts again at 0.5.
    // Entries should be distinct, as the search stops at the first match: {1, 2, 1, 3} never gets
    // to 3.
    auto it = std::find(list.begin(), list.end(), current);
    if (it == list.end()) return list.front();
    ++it;
    return it == list.end() ? list.front() : *it;
}

void MedaiPlayerTestDemo::NextSpeed() {
    if (speedList.empty()) return;
    SetSpeed(NextSpeedOf(speedList, currentSpeed));
}
void MedaiPlayerTestDemo::NormalSpeed() { SetSpeed(1); }
void MedaiPlayerTestDemo::SetSpeed(float speed) {
    // Stored even without a player, so NextSpeed keeps moving through the list.
    currentSpeed = speed;
    if (engine::VideoPlayer* m = media()) m->playbackSpeed = speed;
}

void MedaiPlayerTestDemo::LoadVideo() {
    if (currentVideoName.empty()) return;
    const fs::path p(currentVideoName);
    // A relative name is joined to the folder: "a.mp4" in "/videos" loads "/videos/a.mp4". The
    // overload stores that full path in currentVideoName, and being absolute it is used unchanged
    // the next time.
    LoadVideo(p.is_absolute() || videoFolder.empty() ? currentVideoName : videoFolder + "/" + currentVideoName);
}

void MedaiPlayerTestDemo::LoadVideo(const std::string& name) {
    currentVideoName = name;
    if (auto* f = videoFileInputField.Get()) f->SetText(name);
    engine::Log("LoadVideo:" + name + " -> " + RealSeconds(), this);
    if (auto* v = videoPlayer.Get()) v->SetVideoFilePath(name);
}

// Only stops playback; currentVideoName and the path given to videoPlayer are kept.
void MedaiPlayerTestDemo::UnLoad() { Stop(); }
void MedaiPlayerTestDemo::Stop() {
    if (engine::VideoPlayer* m = media()) m->Stop();
}
void MedaiPlayerTestDemo::Pause() {
    if (engine::VideoPlayer* m = media()) m->Pause();
}
void MedaiPlayerTestDemo::Play() {
    engine::VideoPlayer* m = media();
    if (!m) return;
    // A paused player is stopped first, so Play begins from the stopped state and not from the
    // paused one.
    if (m->isPaused() && !m->isPlaying()) m->Stop();
    m->Play();
}

// Only stores the typed text. No scan follows, so the button labels stay as they are until
// ScanVideoFile runs.
void MedaiPlayerTestDemo::FoldEndEditor(const std::string& folder) { videoFolder = folder; }
void MedaiPlayerTestDemo::FileEndEditor(const std::string& file) { currentVideoName = file; }

void MedaiPlayerTestDemo::ChangeMuteState(bool flag) {
    engine::Log("ChangeMuteState" + TrueFalse(flag) + " -> " + RealSeconds(), this);
    if (auto* v = videoPlayer.Get()) v->mute(flag);
    // Set on media() as well, because that may be scrMedia and not the player inside videoPlayer.
    Quillet::PromotVideoPlayer::SetMute(media(), flag);
    // Updates the mute line at once instead of at the next Update.
    Refresh();
}

void MedaiPlayerTestDemo::OnPlayVideoButtonClick(engine::ui::Button* button) {
    const auto it = std::find_if(buttons.begin(), buttons.end(), [button](const auto& r) { return r.Get() == button; });
    // A button that is not in the list gets -1 and ends in the log branch, as does a button beyond
    // the files: with 3 files, index 2 loads the third and index 5 only logs.
    const long long index = it == buttons.end() ? -1 : static_cast<long long>(it - buttons.begin());
    const std::string count = engine::text::FormatInt(static_cast<long long>(videoFiles.size()));
    if (index >= 0 && static_cast<size_t>(index) < videoFiles.size()) {
        const std::string& file = videoFiles[static_cast<size_t>(index)];
        engine::Log("OnPlayVideoButtonClick. Index:(" + engine::text::FormatInt(index) + "/" + count + "): (" + file +
                        "): TempError:(" + videoFolder + "/" + file + ")",
                    this);
        LoadVideo(videoFolder + "/" + file);
    } else {
        engine::Log("OnPlayVideoButtonClick. error button Index:(" + engine::text::FormatInt(index) + "/" + count + "): ",
                    this);
    }
}

void MedaiPlayerTestDemo::OnEnd(engine::VideoPlayer& player) {
    // Only logs; whether playback goes round again is up to the player's isLooping.
    engine::LogWarning("Play End: (" + player.url + ") -> " + RealSeconds(), this);
}

}  // namespace devkit
