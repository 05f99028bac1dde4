#pragma once
// A publisher's catalogue for the fake promotion server: active (promoted) games with an icon and a picture,
// inactive games with an icon answered page by page, some offering coins on the offer wall. The pictures come
// from tests/fixtures/promotion/games (see gen_game_pictures.py there).
#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "fake_promotion_server.h"
#include "promotion/server_connector.h"

namespace promotion_test {

struct FixtureCatalogue {
    int active = 6;      // at most 6 (pictures)
    int inactive = 14;   // at most 16 - active icons are reused beyond that
    int pageSize = 6;
    bool offerWall = true;
};

inline std::string ReadFixtureFile(const std::string& relative) {
    std::ifstream in(std::string(PARKSIM_SOURCE_DIR) + "/tests/fixtures/promotion/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline const char* FixtureGameName(int i) {
    static const char* const names[] = {"Harbour Tug",    "Sky Courier",   "Tractor Valley", "City Taxi Rush",
                                        "Ferry Captain",  "Snow Plough",   "Crane Master",   "Fire Truck 911",
                                        "Rally Kart",     "Bus Depot",     "Garbage Day",    "Tow Truck Hero",
                                        "Forklift Pro",   "Airport Ops",   "Pizza Scooter",  "Racing Lines"};
    return names[i % 16];
}

// One game record. Game 1 is paid; games 0 and 3 offer coins on the offer wall (when asked).
inline std::string FixtureGame(const FakePromotionServer& s, int i, bool active, bool offerWall) {
    const std::string id = "fx" + std::to_string(i);
    std::string res = R"({"resource_id":")" + id + R"(_icon","resource_type":0,"name":"icon.png","md5":"","url":")" +
                      s.FileUrl("icon_" + std::to_string(i % 16) + ".png") + R"("})";
    if (active)
        res += R"(,{"resource_id":")" + id + R"(_pic","resource_type":1,"name":"pic.png","md5":"","url":")" +
               s.FileUrl("pic_" + std::to_string(i % 6) + ".png") + R"("})";
    const bool pays = offerWall && (i == 0 || i == 3);
    const char* installs[] = {"10000-50000", "1000000-5000000", "500000-1000000", "100000-500000"};
    return std::string(R"({"name":")") + FixtureGameName(i) + R"(","game_id":")" + id + R"(","price":")" +
           (i == 1 ? "$1.99" : "") + R"(","rating_value":)" + std::to_string(3.6 + (i % 5) * 0.3).substr(0, 3) +
           R"(,"rating_count":"1200","install":")" + installs[i % 4] + R"(","interstitial":true,)" +
           (pays ? std::string(R"("gtoken":")") + (i == 0 ? "150" : "80") + R"(","gtoken_desc":")" +
                       (i == 0 ? "Install and finish the first harbour" : "Install and deliver three parcels") + R"(",)"
                 : std::string()) +
           R"("url":"https://store.example.test/store/apps/details?id=com.example.)" + id + R"(","resources":[)" + res +
           "]}";
}

// Serves the flag (offer wall on when asked), the active list, the inactive list page by page and every picture.
inline void ServeFixtureCatalogue(FakePromotionServer& s, const FixtureCatalogue& c) {
    for (int i = 0; i < 16; ++i)
        s.AddFile("icon_" + std::to_string(i) + ".png", ReadFixtureFile("games/icon_" + std::to_string(i) + ".png"));
    for (int i = 0; i < 6; ++i)
        s.AddFile("pic_" + std::to_string(i) + ".png", ReadFixtureFile("games/pic_" + std::to_string(i) + ".png"));
    std::string flag = ReadFixtureFile("flag.json");
    if (c.offerWall) flag = std::regex_replace(flag, std::regex(R"("enable_offerwall":"off")"), R"("enable_offerwall":"on")");
    s.SetAnswer(Quillet::ServerConnector::getGamePromotFlagAPI, flag);
    std::string list;
    for (int i = 0; i < c.active; ++i) list += (i ? "," : "") + FixtureGame(s, i, true, c.offerWall);
    s.SetAnswer(Quillet::ServerConnector::getPromotGameListAPI,
                R"({"code":"0000","msg":"ok","special_games":[],"inner_games":[)" + list + R"(],"ext_games":[]})");
    const FakePromotionServer* server = &s;
    s.SetAnswerFunction(Quillet::ServerConnector::getUnPromotGameListAPI, [server, c](const std::string& body) {
        std::smatch m;
        int page = 1;
        if (std::regex_search(body, m, std::regex(R"("page"\s*:\s*"?(\d+))"))) page = std::stoi(m[1]);
        std::string games;
        const int from = c.active + (page - 1) * c.pageSize;
        const int to = std::min(c.active + c.inactive, from + c.pageSize);
        for (int i = from; i < to; ++i) games += (i > from ? "," : "") + FixtureGame(*server, i, false, false);
        return R"({"code":"0000","msg":"ok","page":")" + std::to_string(page) + R"(","games":[)" + games + "]}";
    });
}

}  // namespace promotion_test
