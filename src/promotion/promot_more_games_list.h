#pragma once
// The more-games list: a full-screen list of the publisher's promoted games shown in place of an interstitial
// (after the splash, when an interstitial is due and the server lets the list stand in, and from the more-games
// buttons). One persistent object "PromotMoreGamesList". It reports to its caller through a success or a fail
// callback when it closes.
//
// The list is ready only once the promotion manager holds an active game list. With promotion off (no server
// configured) that never happens: every show request closes at once with the fail callback, so the splash never
// waits for it. The game tiles, the splash-ad wait and the time-out rules of a live list are not built here yet.
#include <string>

#include "engine/core/component.h"
#include "services/labelled_action.h"

namespace Quillet {

class PromotMoreGamesList : public engine::Component {
    ENGINE_TYPE(PromotMoreGamesList)

    bool allowEscapeToClose = false;
    bool destroyToClose = true;
    float defaultMaxTimeout = 10;
    float currentMaxTimeout = 0;
    float startCheckTime = 0;
    bool inCheckShowTimeoutCondition = true;
    bool waitForOtherAction = true;
    bool needCheckAllowMoreGameInsterstitial = false;
    bool needCheckAllowSplashAd = false;
    LabelledAction showSuccessCallback;
    LabelledAction showFailCallback;

    static inline engine::Ref<PromotMoreGamesList> instance;
    // Once readiness was seen in a run it stays (until promotion is found off or without games).
    static inline bool cachePreReadyToShow = false;

    // The live list; else one made from the template "PromotMoreGamesList", or a plain object with the list.
    static PromotMoreGamesList* Instance();

    void Awake() override;
    void OnDestroy() override;

    // Readiness: the manager holds an active game list (false at once while promotion is off).
    bool readyToShow();
    // Arms the start-up wait (seconds; defaultMaxTimeout without an argument).
    void InitWithCheckTimeout(float seconds);
    void InitWithCheckTimeout() { InitWithCheckTimeout(defaultMaxTimeout); }

    void ShowAndCheck(LabelledAction successCallback, LabelledAction failCallback, bool forceTimeOut,
                      bool checkAllowMoregameInterstitial, bool checkSpalshAd);
    void ShowAndCheckAfterTimeout(LabelledAction successCallback, LabelledAction failCallback,
                                  bool checkAllowMoregameInterstitial, bool checkSpalshAd) {
        ShowAndCheck(std::move(successCallback), std::move(failCallback), false, checkAllowMoregameInterstitial,
                     checkSpalshAd);
    }
    void ShowAndCheckRightNow(LabelledAction successCallback, LabelledAction failCallback,
                              bool checkAllowMoregameInterstitial) {
        ShowAndCheck(std::move(successCallback), std::move(failCallback), true, checkAllowMoregameInterstitial, false);
    }
    // The list object and its content are shown.
    bool InShowingPromotMoregameList() const;
    bool IsInShowing() const { return InShowingPromotMoregameList(); }
    // Closes the list and runs one callback: success when it was ready and allowed, else fail.
    void CloseGameList();

private:
    bool shown_ = false;
};

}  // namespace Quillet
