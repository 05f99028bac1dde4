// The fake promotion server on its own, for playing the developer build's promotion test scene by hand: it serves
// the fixture catalogue on loopback, prints the --set options that point the game at it and one line per request
// it answered, and runs until its input closes.
//
//   parksim_promo_server        then: parksim-dev --scene PromotionTest <the printed --set options>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "promotion/promot_fixture_games.h"
#include "promotion/server_connector.h"

int main() {
    promotion_test::FakePromotionServer server;
    if (!server.running()) {
        std::fprintf(stderr, "promo server: the fake promotion server did not start\n");
        return 2;
    }
    promotion_test::ServeFixtureCatalogue(server, {6, 10, 6, true});
    std::printf("--set promotion.host=%s --set promotion.appKey=%s --set promotion.appSecret=%s\n",
                server.Origin().c_str(), promotion_test::FakePromotionServer::kKey,
                promotion_test::FakePromotionServer::kSecret);
    std::fflush(stdout);
    std::thread reporter([&server] {
        size_t seen = 0;
        for (;;) {
            const auto requests = server.Requests();
            for (; seen < requests.size(); ++seen)
                std::printf("request %zu: %s %s\n", seen + 1, requests[seen].path.c_str(),
                            requests[seen].body.substr(0, 160).c_str());
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    reporter.detach();
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
