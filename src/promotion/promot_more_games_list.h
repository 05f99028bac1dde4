#pragma once
// The more-games list: a full-screen list of the publisher's promoted games shown in place of an interstitial
// (after the splash, when an interstitial is due and the server lets the list stand in, and from the more-games
// buttons). One persistent object "PromotMoreGamesList" made from its template. It decides when it may be shown
// (the active game list arrived and, when asked, enough games have their pictures on the device), waits a bounded
// time for that at start-up (armed by the splash screen, 10 s by default), shows itself and reports to its caller
// through a success or a fail callback when it closes; 0.5 s (real time) after a shown list closed it is
// destroyed, and the next request makes a new one.
//
// The start wait (minWaitForInit, 2 s) is counted at most once per frame, however many readers ask. Without a
// promotion server (none configured) no time-out runs: every request closes at once with the fail callback.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/record_registry.h"
#include "engine/ui/text.h"
#include "promotion/promot_canvas_orientation.h"
#include "promotion/promot_types.h"
#include "services/labelled_action.h"

class TimeFreezer;

namespace Quillet {

// A screen direction's need: at least min(gameCount, active games) games with all these kinds loaded.
struct ResourceReadyConfig {
    int gameCount = 0;
    std::vector<PromotResourceType> resourceTypes;
    static void Describe(engine::RecordBuilder<ResourceReadyConfig>& r);
};

class PromotMoreGamesList : public engine::Component {
    ENGINE_TYPE(PromotMoreGamesList)

public:
    std::vector<engine::Ref<engine::ui::Text>> gameTitles;
    bool allowEscapeToClose = false;
    bool destroyToClose = true;
    engine::Ref<TimeFreezer> timeFreezer;
    float hideItemDelay = 0.5f;
    engine::Ref<engine::GameObject> rootItem;
    engine::Ref<PromotCanvasOrientation> canvasOrientation;
    bool _readyToShow = false;
    LabelledAction showSuccessCallback;
    LabelledAction showFailCallback;
    bool needCheckAllowMoreGameInsterstitial = false;
    bool needCheckAllowSplashAd = false;
    int forceWaitSplashAdDelay = 1;
    float forceWaitSplashAdDuration = 0;
    float defaultMaxTimeout = 10;
    float currentMaxTimeout = 0;
    float startCheckTime = 0;
    float currentCheckTime = 0;
    bool requireResourceReady = false;
    bool inCheckShowTimeoutCondition = true;
    bool waitForOtherAction = true;
    std::vector<ResourceReadyConfig> landscapeResourceReadyConfig;
    std::vector<ResourceReadyConfig> portraitResourceReadyConfig;

    static inline engine::Ref<PromotMoreGamesList> instance;
    // Once readiness was seen in a run it stays (until promotion is found off or without games).
    static inline bool cachePreReadyToShow = false;
    static inline float minWaitForInit = 2;

    // The live list; else one made from the template "PromotMoreGamesList" (a plain object with the list when
    // the template is missing), its content hidden.
    static PromotMoreGamesList* Instance();
    // Real time since start-up.
    static float TimeValue();
    // Forgets the class-wide state (a new run).
    static void ResetStatics();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool readyToShow();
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
    void DisplayGameList();
    void HideItems();

private:
    // The start wait: true while it goes on (counted once per frame).
    static bool CheckWaitForInit();
    bool EvaluateReadiness();
    void SetRootActive(bool on);
    bool RootActive() const;
    bool rootShown_ = false;      // the content's state when the template names no root
    bool splashVetoed_ = false;   // closed unshown: the splash position is not allowed
    static inline long waitCountedFrame_ = -1;
    static inline bool waitGoesOn_ = false;
};

}  // namespace Quillet
