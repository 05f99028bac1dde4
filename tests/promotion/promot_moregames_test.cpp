// The more-games window, the offer wall and the banner and store-page rules of the promotion manager, made from
// their templates against the fake promotion server's catalogue: lists that fill and page to the end, tab
// slides in the right directions, offer clicks recorded once and paid once, banner locks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main.h"
#include "engine/base/settings.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/testing/world.h"
#include "engine/tween/tween_manager.h"
#include "fake_promotion_server.h"
#include "platform/device/device.h"
#include "promot_fixture_games.h"
#include "promotion/promot_item.h"
#include "promotion/promot_moregames.h"
#include "promotion/promot_offer_wall.h"
#include "promotion/promot_platform.h"
#include "promotion/promot_player_prefs.h"
#include "promotion/promot_scroll_list.h"
#include "promotion/quillet_managers.h"
#include "promotion_test_support.h"

using namespace Quillet;
using promotion_test::FakePromotionServer;
using promotion_test::StepUntil;

namespace {

// Each test serves a catalogue from a fake server, starts the manager against it and steps the
// world until the answers have arrived, then presses buttons or calls the managers and reads their
// public state. Much of that state is static or process-wide: settings, the platform's package
// query, offer records and opened links. SetUp therefore puts its own values in place, and
// TearDown puts back the store address and resets the platform.
class PromotMoregamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        // The server must be running before the connector scope is made, because the scope takes
        // its address from Origin().
        server_ = std::make_unique<FakePromotionServer>();
        ASSERT_TRUE(server_->running());
        scope_ = std::make_unique<promotion_test::ConnectorScope>(server_->Origin(), FakePromotionServer::kKey,
                                                                  FakePromotionServer::kSecret);
        // The old address is kept because the setting outlives the test; TearDown writes it back.
        oldWeb_ = engine::Settings::GetString("device.storeWebAddress");
        engine::Settings::Set("device.storeWebAddress", "https://store.example.test/store/apps/");
        PromotPlatform::ResetForTests();
        // The query reads installed_ on each call, so a test can install a game halfway through by
        // assigning the vector. A test that has already asked about its packages must also clear
        // the cached answers.
        PromotPlatform::packageQuery = [this](std::string_view id) {
            return std::find(installed_.begin(), installed_.end(), std::string(id)) != installed_.end();
        };
    }
    // The scope goes before the server, since it was built on the server's address. The platform
    // reset comes while the fixture that the package query points to is still alive.
    void TearDown() override {
        engine::Settings::Set("device.storeWebAddress", oldWeb_);
        PromotPlatform::ResetForTests();
        scope_.reset();
        server_.reset();
    }
    // The catalogue is served before Init so that the manager's first requests find it. The call
    // returns once the manager holds as many games as the active list has, so tests can rely on
    // that list without waiting again.
    void Start(const promotion_test::FixtureCatalogue& c = {}) {
        promotion_test::ServeFixtureCatalogue(*server_, c);
        manager_ = QuilletManagers::Instance();
        ASSERT_NE(manager_, nullptr);
        manager_->Init("US", "English");
        ASSERT_TRUE(StepUntil(world_, [&] { return manager_->promotGamesCount() == c.active; }));
    }
    // Opens the window inside the game, which is what the argument false selects; true opens a
    // link instead, as the banner test shows. It uses EXPECT and a null return because a gtest
    // ASSERT can't be used in a function that returns a value, so callers check the pointer
    // themselves.
    PromotMoregames* Open() {
        EXPECT_TRUE(manager_->OpenPromotMoreGames(false));
        engine::GameObject* go = manager_->currentPromotMoregames.Get();
        EXPECT_NE(go, nullptr);
        if (!go) return nullptr;
        world_.Step();  // Start: the first tab is put in place
        return go->GetComponent<PromotMoregames>();
    }
    // Counts the cards that are really visible. Null and inactive entries of items are skipped, so
    // the result can be smaller than items.size().
    static int Shown(const PromotScrollList* list) {
        int n = 0;
        for (const auto& i : list->items)
            if (i && i->gameObject()->activeSelf()) ++n;
        return n;
    }
    // The condition is never true, so each call runs until its limit of 0.004 is used up. This
    // lets the world go on when there is no result to wait for.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) StepUntil(world_, [] { return false; }, 0.004);
    }

    engine::testing::World world_;
    std::unique_ptr<FakePromotionServer> server_;
    std::unique_ptr<promotion_test::ConnectorScope> scope_;
    // Not owned; null until Start or the test itself fetches the instance.
    QuilletManagers* manager_ = nullptr;
    // Package names that the fake device reports as installed; empty means that no offer can be
    // claimed.
    std::vector<std::string> installed_;
    std::string oldWeb_;
};

TEST_F(PromotMoregamesTest, TheWindowFillsBothTabsAndPagesToTheEnd) {
    // The first tab gets 6 games and the second 14, so the second needs three pages.
    Start({6, 14, 6, false});
    PromotMoregames* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->taps.size(), 2u);
    EXPECT_TRUE(manager_->InShowingPromotMoregames());
    auto* top = w->taps[0].scrollList.Get();
    auto* all = w->taps[1].scrollList.Get();
    ASSERT_TRUE(top && all);
    // The first tab loads without a click; the second stays hidden and is filled only after its
    // button is pressed.
    ASSERT_TRUE(StepUntil(world_, [&] { return top->infos.size() == 6u; }));
    EXPECT_EQ(Shown(top), 6);
    EXPECT_EQ(top->items[0]->gameName->text(), "Harbour Tug");
    // Six cards of 340 in a row with 24 between and 24 at each end.
    EXPECT_FLOAT_EQ(top->scrollRect->content->rect().width, 6 * 340 + 5 * 24 + 48);
    EXPECT_TRUE(w->taps[0].tapButton->isOn());
    EXPECT_FALSE(w->taps[1].tapButton->isOn());
    EXPECT_FALSE(w->taps[1].tapWindow->gameObject()->activeSelf());

    // ALL GAMES: the first page arrives, MORE GAMES asks for the next until the catalogue ends (6 + 6 + 2).
    w->taps[1].tapButton->InvokeClickEvent();
    ASSERT_TRUE(StepUntil(world_, [&] { return all->infos.size() == 6u; }));
    // Two more pages are needed here, 6 to 12 and 12 to 14. The limit of four rounds ends the test
    // with a failed check, not an endless loop, if the end flag is never set.
    for (int page = 0; page < 4 && !all->hasLoadAllContent; ++page) {
        // The size is taken before the request. The wait then ends on growth or on the end flag,
        // because a last request may add no game at all.
        const size_t before = all->infos.size();
        all->LoadNextPage();
        StepUntil(world_, [&] { return all->infos.size() > before || all->hasLoadAllContent; });
    }
    EXPECT_EQ(all->infos.size(), 14u);
    EXPECT_TRUE(all->hasLoadAllContent);
    EXPECT_EQ(Shown(all), 14);
    // The ids run on from the first tab: 6 + 14 games give fx0 to fx19, so the last id also shows
    // that the pages were appended in order.
    EXPECT_EQ(all->infos.back().game_id, "fx19");
    // Two rows of 112 to a line: 7 lines, 14 between, padding 12 + 12, the footer's 80.
    EXPECT_FLOAT_EQ(all->scrollRect->content->rect().height, 7 * 112 + 6 * 14 + 24 + 80);
    // One step lets the closing finish before the manager's handle is read as null.
    w->Close();
    world_.Step();
    EXPECT_FALSE(manager_->InShowingPromotMoregames());
    EXPECT_EQ(manager_->currentPromotMoregames.Get(), nullptr);
}

TEST_F(PromotMoregamesTest, TabsSlideInTheDirectionOfTheirOrder) {
    Start({3, 0, 6, false});
    PromotMoregames* w = Open();
    ASSERT_NE(w, nullptr);
    // The three resting places are read from the window's own marker transforms, so the checks
    // don't depend on layout numbers.
    const engine::Vector2 left = w->leftSideHideTransform->anchoredPosition();
    const engine::Vector2 right = w->rightSideHideTransform->anchoredPosition();
    const engine::Vector2 center = w->centerShowTransform->anchoredPosition();
    engine::ui::RectTransform* topWin = w->taps[0].tapWindow.Get();
    engine::ui::RectTransform* allWin = w->taps[1].tapWindow.Get();
    EXPECT_EQ(topWin->anchoredPosition(), center);
    // Clicking the tab shown changes nothing.
    w->taps[0].tapButton->InvokeClickEvent();
    EXPECT_TRUE(w->inTweeningTweens.empty());
    // Forward (0 -> 1): the new window comes from the right, the old one leaves to the left.
    w->taps[1].tapButton->InvokeClickEvent();
    EXPECT_EQ(allWin->anchoredPosition(), right);
    // One tween for each window, the one coming in and the one going out.
    EXPECT_EQ(w->inTweeningTweens.size(), 2u);
    // Stops in the middle of the slide, when both windows are off their resting places; the strict
    // comparisons below need that.
    world_.RunFor(0.1);
    EXPECT_LT(topWin->anchoredPosition().x, center.x);
    EXPECT_GT(allWin->anchoredPosition().x, center.x);
    // A click during the slide first completes it, then slides back: backward (1 -> 0), old one leaves right.
    w->taps[0].tapButton->InvokeClickEvent();
    // These are the end places of the first slide and also the start of the slide back: the top
    // window waits at the left, the other still stands in the centre. Without completing the first
    // slide, the second would start from wherever the windows happened to be.
    EXPECT_EQ(topWin->anchoredPosition(), left);
    EXPECT_EQ(allWin->anchoredPosition(), center);
    EXPECT_TRUE(w->taps[0].tapButton->isOn());
    // One second is longer than the slide, so the end places, the hiding and the emptied tween
    // list can be checked together.
    world_.RunFor(1);
    EXPECT_EQ(topWin->anchoredPosition(), center);
    EXPECT_EQ(allWin->anchoredPosition(), right);
    EXPECT_FALSE(allWin->gameObject()->activeSelf());  // hidden once out of sight
    EXPECT_TRUE(w->inTweeningTweens.empty());
}

TEST_F(PromotMoregamesTest, AnOfferIsRecordedOncePaidOnceAndClosesTheWall) {
    Start({6, 0, 6, true});
    ASSERT_TRUE(PromotOfferWallList::CheckAllowOfferWallButton());
    std::vector<int> paid;
    // The id is kept because the listener holds a reference to the local vector. It has to be
    // removed before the test ends, or a later payout would write to a dead object.
    const int listener = PromotOfferWallList::AddRewardListener([&](int v) { paid.push_back(v); });
    PromotOfferWallList::ShowOfferWall();
    PromotOfferWallList* wall = PromotOfferWallList::_instance.Get();
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(wall->IsInShowing());
    world_.Step();
    auto* list = wall->GetComponentInChildren<PromotScrollList>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(StepUntil(world_, [&] { return list->infos.size() == 2u; }));  // only the two that pay
    PromotDetailFillItem* first = list->items[0].Get();
    PromotDetailFillItem* second = list->items[1].Get();
    EXPECT_EQ(first->offerWallReward->text(), "150");
    // Two clicks on the first offer and one on the second must leave two records, not three.
    first->SendClickPromotEvent();
    first->SendClickPromotEvent();
    second->SendClickPromotEvent();
    ASSERT_EQ(PromotOfferWallList::offerWallClickHistory.size(), 2u);  // the second click of the same offer adds nothing
    // A click on the same game outside the wall is not an offer.
    auto* outside = engine::GameObject::Create("Outside")->AddComponent<PromotDetailFillItem>();
    // The outside card carries the same game as the second offer, so only its place outside the
    // wall tells the two clicks apart.
    outside->gameInfo = list->infos[1];
    // The second offer's record is taken out first. With it still there, the rule against
    // duplicates would keep the count at 2 and hide an outside click being recorded by mistake.
    PromotOfferWallList::offerWallClickHistory.erase(PromotOfferWallList::offerWallClickHistory.begin() + 1);
    outside->SendClickPromotEvent();
    EXPECT_EQ(PromotOfferWallList::offerWallClickHistory.size(), 1u);
    // The same game clicked inside the wall is recorded again, which shows that the outside click
    // was turned down for its place and not for its game.
    second->SendClickPromotEvent();
    ASSERT_EQ(PromotOfferWallList::offerWallClickHistory.size(), 2u);
    // Nothing is installed yet, so two waiting records don't make a claim.
    EXPECT_FALSE(PromotOfferWallList::CheckNeedClaimReward(true));
    // Both installed: one payout of 230, both records moved in click order, the open wall closes on focus.
    installed_ = {"com.example.fx0", "com.example.fx3"};
    // The check above has already asked about both packages, so the remembered answers must go
    // before the new installs can be seen.
    PromotPlatform::ClearCacheInstalledInfos();
    EXPECT_TRUE(PromotOfferWallList::CheckNeedClaimReward(true));
    // Plays the player's return from the store; the wall is gone after the next step.
    wall->OnApplicationFocus(true);
    world_.Step();
    EXPECT_EQ(PromotOfferWallList::_instance.Get(), nullptr);
    // Called twice on purpose: the first payout moves the records out of the click history, so the
    // second call has nothing left to pay. 150 for fx0 and 80 for fx3 make the single payout of
    // 230.
    PromotOfferWallList::TryClaimOfferWallReward();
    PromotOfferWallList::TryClaimOfferWallReward();
    ASSERT_EQ(paid, (std::vector<int>{230}));
    ASSERT_EQ(PromotOfferWallList::offerWallRewardHistory.size(), 2u);
    EXPECT_EQ(PromotOfferWallList::offerWallRewardHistory[0].gameId, "fx0");
    EXPECT_EQ(PromotOfferWallList::offerWallRewardHistory[1].gameId, "fx3");
    EXPECT_TRUE(PromotOfferWallList::offerWallClickHistory.empty());
    // A restart reads the moved records back: nothing is paid twice.
    PromotOfferWallList::initedRecordDatas = false;
    // With the flag cleared, this call loads the saved records again, as a new start of the game
    // would.
    PromotOfferWallList::CheckInitedCacheData();
    EXPECT_EQ(PromotOfferWallList::offerWallRewardHistory.size(), 2u);
    EXPECT_TRUE(PromotOfferWallList::offerWallClickHistory.empty());
    PromotOfferWallList::TryClaimOfferWallReward();
    EXPECT_EQ(paid.size(), 1u);
    PromotOfferWallList::RemoveRewardListener(listener);
}

TEST_F(PromotMoregamesTest, ClaimingWithoutAListenerKeepsTheClicksAndSumsAreClamped) {
    Start({6, 0, 6, true});
    using Record = PromotOfferWallList::OfferWallRecordData;
    // The saved records are loaded first, so that a later first load can't replace the ones set by
    // hand below.
    PromotOfferWallList::CheckInitedCacheData();
    // The two large rewards add up to 4000000000, more than an int can hold, so the payout must
    // stop at 2147483647 and not wrap to a negative number. The id in each address is the package
    // name that installed_ lists.
    PromotOfferWallList::offerWallClickHistory = {Record{"fx0", 2000000000, "https://store.example.test/store/apps/details?id=com.example.fx0"},
                                                  Record{"fx3", 2000000000, "https://store.example.test/store/apps/details?id=com.example.fx3"},
                                                  Record{"fx4", 0, "https://store.example.test/store/apps/details?id=com.example.fx4"}};
    // All three are installed, so fx4 stays behind only because of its reward of 0.
    installed_ = {"com.example.fx0", "com.example.fx3", "com.example.fx4"};
    PromotOfferWallList::TryClaimOfferWallReward();  // no listener: nothing moves
    EXPECT_EQ(PromotOfferWallList::offerWallClickHistory.size(), 3u);
    std::vector<int> paid;
    const int id = PromotOfferWallList::AddRewardListener([&](int v) { paid.push_back(v); });
    PromotOfferWallList::TryClaimOfferWallReward();
    EXPECT_EQ(paid, (std::vector<int>{2147483647}));
    ASSERT_EQ(PromotOfferWallList::offerWallClickHistory.size(), 1u);  // a record of 0 never counts as waiting
    EXPECT_EQ(PromotOfferWallList::offerWallClickHistory[0].gameId, "fx4");
    PromotOfferWallList::RemoveRewardListener(id);
}

TEST_F(PromotMoregamesTest, AClaimedOfferIsPaidIntoTheMoney) {
    Start({6, 0, 6, true});
    // Main is fetched before the claim because the test adds no listener of its own; with Main
    // present the payout reaches the money.
    Main* main = Main::Sington();
    ASSERT_TRUE(main->GetUserData());
    // The check works with the difference, so it holds for whatever amount the user data starts
    // with.
    const int before = main->GetUserData()->money.Get();
    using Record = PromotOfferWallList::OfferWallRecordData;
    PromotOfferWallList::CheckInitedCacheData();
    PromotOfferWallList::offerWallClickHistory = {
        Record{"fx0", 150, "https://store.example.test/store/apps/details?id=com.example.fx0"}};
    installed_ = {"com.example.fx0"};
    PromotOfferWallList::TryClaimOfferWallReward();
    EXPECT_EQ(main->GetUserData()->money.Get(), before + 150);
    // The record has left the click history, so a second claim leaves the money at before + 150.
    PromotOfferWallList::TryClaimOfferWallReward();
    EXPECT_EQ(main->GetUserData()->money.Get(), before + 150);
}

TEST_F(PromotMoregamesTest, BannerLocksWantAndStorePages) {
    Start({3, 0, 6, false});
    // The banner has to be ready first, because the checks after ShowBannerAd expect its object at
    // once.
    ASSERT_TRUE(StepUntil(world_, [&] { return manager_->IsPromotBannerReady(); }));
    engine::GameObject* dialog = engine::GameObject::Create("Dialog");
    QuilletManagers::LockBanner(dialog);
    // Locks are kept by owner, not counted: locking twice with the same dialog makes one entry,
    // and a single unlock releases it.
    QuilletManagers::LockBanner(dialog);
    EXPECT_EQ(manager_->lockBannerItems.size(), 1u);
    // Asking for the banner under a lock stores the options and the wish to show it. The unlock
    // later uses both without a second call.
    manager_->ShowBannerAd(PromotBannerShowOptions{PromotBannerPosition::Botton, ::PromotBannerType::Banner});
    engine::GameObject* banner = manager_->currentPromotBannerItem.Get();
    ASSERT_NE(banner, nullptr);  // made even while locked, and hidden at once
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_FALSE(QuilletManagers::IsInShowingBanner());
    QuilletManagers::UnLockBanner(dialog);
    EXPECT_TRUE(banner->activeSelf());  // the last lock released: shown with the remembered options
    EXPECT_EQ(QuilletManagers::preBannerShowOptions.Position, PromotBannerPosition::Botton);
    EXPECT_TRUE(QuilletManagers::IsInShowingBanner());
    // New options move it without hiding it.
    manager_->ShowBannerAd(PromotBannerShowOptions{PromotBannerPosition::Top, ::PromotBannerType::Banner});
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_EQ(banner->GetComponent<PromotBanner>()->nowPosition, PromotBannerPosition::Top);
    // A lock whose screen was destroyed stops locking at the next check.
    engine::GameObject* gone = engine::GameObject::Create("Gone");
    // A new lock hides a banner that is already showing, while the wish to show it remains.
    QuilletManagers::LockBanner(gone);
    EXPECT_FALSE(banner->activeSelf());
    engine::Destroy(gone);
    world_.Step();
    EXPECT_FALSE(manager_->CheckIsLockBanner());
    // Unlike a lock, hiding also clears the wish to show the banner.
    manager_->HideBannerAd();
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_FALSE(QuilletManagers::isBannerWantShowNow);

    // The list of opened links may already hold entries, so the checks count from its present
    // size, and index links is the first one opened here.
    const size_t links = platform::device::OpenedLinks().size();
    EXPECT_TRUE(manager_->OpenPromotMoreGames(true));
    EXPECT_TRUE(manager_->OpenGameMarketPage());
    ASSERT_EQ(platform::device::OpenedLinks().size(), links + 2);
    EXPECT_NE(platform::device::OpenedLinks()[links].find("developer?id=Example+Studio"), std::string::npos);
    // Without an account address the call returns false and opens no link.
    manager_->promotFlag.account_url.clear();
    EXPECT_FALSE(manager_->OpenPromotMoreGames(true));
    EXPECT_EQ(platform::device::OpenedLinks().size(), links + 2);
    manager_->DestroyBannerAd();
    world_.Step();
    EXPECT_EQ(manager_->currentPromotBannerItem.Get(), nullptr);
}

TEST_F(PromotMoregamesTest, HouseInterstitialsWaitForTheActiveList) {
    // Start isn't used here: it waits for the active list, which can't arrive while the server
    // answers with status 500. The fault is set before Init so that the first request already
    // meets it.
    promotion_test::ServeFixtureCatalogue(*server_, {3, 0, 6, false});
    server_->SetFault(ServerConnector::getPromotGameListAPI, FakePromotionServer::Fault::Status500);
    manager_ = QuilletManagers::Instance();
    manager_->Init("US", "English");
    Frames(20);
    manager_->ShowInterstitialAds();
    manager_->ShowFullScreenInterstitialAds();
    // Both calls must do nothing without a loaded list: no item is showing and none was made.
    EXPECT_FALSE(manager_->InShowingInterstitalTypePromotItem());
    EXPECT_EQ(manager_->currentPromotInterstital.Get(), nullptr);
}

}  // namespace
