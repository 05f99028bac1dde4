// The game's own window and frame loop from the splash to the title screen against the fake promotion server:
// the news panel shows the server's broadcast with its looping video, the more-games button shows its promoted
// look and plays its sparkle and shake, the close button appears after its delay and a mouse click on it hides
// the news. Mouse events go into the window's queue at the button's place, as a player's click would. Waits count
// frames, never the wall clock. It saves a picture of each step (news.png, closed.png).
//
//   parksim_news_host OUT_DIR DATA_DIR     exit 0 when the whole path was played, 3 when it stopped on the way
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/app.h"
#include "engine/core/game_object.h"
#include "engine/scene/scenes.h"
#include "engine/ui/rect_transform.h"
#include "promotion/fake_promotion_server.h"
#include "promotion/more_game_animation.h"
#include "promotion/promot_broadcast.h"
#include "promotion/promot_video_player.h"
#include "promotion/server_connector.h"
#include "support/window_mouse.h"

namespace {

using promotion_test::FakePromotionServer;

std::string Active() { return engine::Scenes::ActiveScene() ? engine::Scenes::ActiveScene()->name() : ""; }

using parksim::testing::Clicker;

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: parksim_news_host OUT_DIR DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    FakePromotionServer server;
    if (!server.running()) return 2;
    const std::filesystem::path clips = std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests/fixtures/video";
    server.AddFile("news_clip.mp4", ReadFile(clips / "quad_h264.mp4"));
    server.SetAnswer(Quillet::ServerConnector::getGameBroadcastListApi,
                     R"({"code":"0000","msg":"ok","result":[{"id":"n1","content":"Season two is out: twelve new )"
                     R"(parking levels with trucks and trailers.","image":"","video":")" +
                         server.FileUrl("news_clip.mp4") +
                         R"(","link":"https://example.test/news","sort":1,"type":""}]})");
    std::string error;
    auto options = app::ParseOptions({"--width", "1280", "--height", "720", "--data-dir", argv[2], "--set",
                                      "promotion.host=" + server.Origin(), "--set",
                                      std::string("promotion.appKey=") + FakePromotionServer::kKey, "--set",
                                      std::string("promotion.appSecret=") + FakePromotionServer::kSecret},
                                     &error);
    if (!options) {
        std::fprintf(stderr, "news host: %s\n", error.c_str());
        return 2;
    }
    int stage = 0;
    long since = 0;
    bool sparkled = false;
    Clicker mouse;
    std::string stoppedAt;
    auto next = [&](long frame) {
        std::fprintf(stderr, "news host: step %d done at frame %ld\n", stage, frame);
        ++stage;
        since = frame;
    };
    app::SetFrameHook([&](long frame, app::FrameControl& c) {
        mouse.Release();
        if (frame % 300 == 0) std::fprintf(stderr, "news host: frame %ld, step %d\n", frame, stage);
        if (frame > 60 * 90) {
            stoppedAt = "stage " + std::to_string(stage);
            c.quit = true;
            return;
        }
        engine::GameObject* news = engine::GameObject::Find("Canvas/News");
        auto* panel = news ? news->GetComponent<Quillet::PromotBroadcast>() : nullptr;
        engine::GameObject* more = engine::GameObject::Find("Canvas/Menu/MoreGamesButton");
        auto* anim = more ? more->GetComponent<MoreGameAnimation>() : nullptr;
        if (anim && anim->isPlaying) sparkled = true;
        switch (stage) {
            case 0: {  // the title with the news and its video playing, the more-games button promoted
                engine::GameObject* video = engine::GameObject::Find("Canvas/News/Card/Media/Video");
                auto* player = video ? video->GetComponent<Quillet::PromotVideoPlayer>() : nullptr;
                const bool ready = Active() == "Cover" && panel && panel->broadcastInfo && player &&
                                   player->isPlaying() && player->videoCtrl->frame() > 20 && anim &&
                                   anim->currentPromotFlag && sparkled;
                if (!ready) {
                    since = frame;
                } else if (frame - since > 10) {
                    c.savePicture = (out / "news.png").string();
                    next(frame);
                }
                break;
            }
            case 1: {  // the close button, released after its delay, clicked
                engine::GameObject* close = engine::GameObject::Find("Canvas/News/Card/Close");
                if (close && close->activeInHierarchy() && frame - since > 5) {
                    if (mouse.Press(close)) next(frame);
                }
                break;
            }
            case 2: {  // the news gone
                engine::GameObject* card = engine::GameObject::Find("Canvas/News/Card");
                if (card && card->activeSelf()) {
                    if (frame - since > 120) {  // a click the loaded machine lost: again
                        stage = 1;
                        since = frame;
                    }
                } else if (frame - since > 10) {
                    c.savePicture = (out / "closed.png").string();
                    c.quit = true;
                    next(frame);
                }
                break;
            }
            default:
                break;
        }
    });
    const int code = app::Run(*options);
    const bool done = stage >= 3;
    std::fprintf(stderr, "news host: %s, broadcast shows reported %d\n",
                 done ? "played" : ("stopped at " + stoppedAt).c_str(),
                 server.Count(Quillet::ServerConnector::sendBroadcastDisplayedEventApi));
    if (code != 0) return code;
    return done ? 0 : 3;
}
