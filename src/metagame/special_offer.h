#pragma once
// Timed offers. SpecialOfferScroll rotates the rows of "SpecialOffer": a showing phase (the offer's banner and
// countdown, showDuration seconds) and a waiting phase (normalWaitTime, or purchaseWaitTime after the offer was
// taken), on the unscaled time of the running process; every new process starts with a showing phase. The phase
// is stored under "SpecialOfferTimerShowFlag", the target time under "futureTime_30min", the last offer shown
// under "PreShowOffsetIndex". A sold-out offer is skipped for good (its available flag is stored false). Taking
// an offer through its unlock widget grants every item with FirstPurchaseControl::RewardItem and moves on.
// SpecialOfferLayoutW is an offer tab in a tabbed panel that exists only while an offer shows. SpecialOfferTime
// is a second, self-contained timer on real-time stamps (seconds of the year); a build places one of the two.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "metagame/first_purchase_control.h"
#include "services/analytics_event.h"
#include "ui/widget.h"

namespace engine {
struct WallTime;
namespace ui {
class Text;
}
}  // namespace engine
namespace Varnel::Widget {
class CompositieWidget;
}
class SpecialOfferRecord;
class UnlockTypePanel;

namespace offers {
// Negative times count as 0; below 3,600 s "mm:ss", else "hh:mm:ss" (hours wrap at 24).
std::string GetTimeString(float seconds);
// Seconds from now until a seconds-of-the-year stamp, taking a stamp of the previous year (later day than
// today and more than a day ahead) back across the turn of the year.
double UntilStamp(double stamp, const engine::WallTime& now);
}  // namespace offers

class SpecialOfferScroll : public AnalyticsEvent {
    ENGINE_TYPE(SpecialOfferScroll)

    static inline engine::Ref<SpecialOfferScroll> _instance;
    static inline bool hasInit = false;
    std::string PreShowOffrerIndexPrefsKey = "PreShowOffsetIndex";
    float waitTime = 180, showTime = 180;
    float currentTime = 0, nextTargetTime = 0;
    std::string _lastRemainTime;
    engine::Ref<engine::ui::Text> waitingTimeRemain;
    std::vector<engine::Ref<engine::ui::Text>> showingTimeRemains;
    bool _inShowingItems = false;
    engine::Ref<engine::GameObject> specialTimerRoot;
    engine::Ref<engine::GameObject> specialItemsPanelRoot;
    engine::Ref<UnlockTypePanel> unlockPanel;
    std::shared_ptr<SpecialOfferRecord> currentOffsetData;
    std::vector<std::shared_ptr<SpecialOfferRecord>> specialOfferList;
    std::vector<SpecialOfferItemsLayout> layouts;

    static constexpr const char* kShowFlagKey = "SpecialOfferTimerShowFlag";
    static constexpr const char* kTargetKey = "futureTime_30min";

    static SpecialOfferScroll* Instance() { return _instance.Get(); }
    static SpecialOfferScroll* instance() { return Instance(); }
    bool inShowingTimer() const;
    void SetInShowingTimer(bool on);
    bool inShowingItems() const { return _inShowingItems; }
    static int preShowOffrerIndex();
    static void SetPreShowOffrerIndex(int index);
    // Forgets that the rotation ran in this process (a new process starts with a showing phase).
    static void ResetProcessForTests() { hasInit = false; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void hideSpecialOfferItems(bool withoutTween = false);
    void hideSpecialOfferItemsBound() { hideSpecialOfferItems(false); }
    void showSpecialOfferItems();
    void ToggleSpecialOfferTimer(bool flag);
    bool CheckAvailable(const std::shared_ptr<SpecialOfferRecord>& offer);
    std::shared_ptr<SpecialOfferRecord> GetNextAvailableData(int preIndex);
    std::shared_ptr<SpecialOfferRecord> GetNextAvailableData();
    void ChangeToNextOfferData(bool normalScrollTime = true);
    void SetTargetOfferData(const std::shared_ptr<SpecialOfferRecord>& offer, bool normalScrollTime);
    void SetItemLayout(const std::shared_ptr<SpecialOfferRecord>& offer);
    static void SetItemLayout(std::vector<SpecialOfferItemsLayout>& list,
                              const std::shared_ptr<SpecialOfferRecord>& offer);
    void OnBuySpecialOfferSuccess();
    void PurchaseRewardEvent();
    static float NowTime();

private:
    void ToggleShowingAndWaiting(bool showing, bool resetNextTarget);
    int IndexOf(const std::shared_ptr<SpecialOfferRecord>& offer) const;
};

class SpecialOfferLayoutW : public Varnel::Widget::Widget {
    ENGINE_TYPE(SpecialOfferLayoutW)

    engine::Ref<Varnel::Widget::CompositieWidget> parentCompositieWidget;
    std::vector<engine::Ref<engine::ui::Text>> remainTimeText;
    engine::Ref<SpecialOfferScroll> offerScroll;
    engine::Ref<UnlockTypePanel> unlockPanel;
    bool initedState = false, nowOfferState = false, preStateShowState = false;
    std::shared_ptr<SpecialOfferRecord> currentOffer;
    std::vector<SpecialOfferItemsLayout> layouts;

    void Start() override;
    void UpdateWidget() override;
    void DestroyWidget() override;
    void OnDestroy() override;
    void SetItemLayout(const std::shared_ptr<SpecialOfferRecord>& offer);

private:
    void TakeRotation();
    void DetachTexts();
};

class SpecialOfferTime : public engine::Component {
    ENGINE_TYPE(SpecialOfferTime)

    float waitTime = 3600, showTime = 1800;
    std::string _lastRemainTime, futureTime_24Hour;
    double lastRemainTime = 0;
    std::string futureTime_30min = "futureTime_30min";
    std::string SpecialOfferTimerShowFlag = "SpecialOfferTimerShowFlag";
    engine::Ref<engine::ui::Text> remainTime, remainTime2, remainShowTime;
    engine::Ref<engine::GameObject> special;

    static constexpr const char* kLastRemainKey = "lastRemainTime";
    static constexpr const char* kFirstStartKey = "fristStart_SpecialOffer";

    static void SetTime(const std::vector<engine::Ref<engine::ui::Text>>& texts, float seconds);
    static void SetTime(engine::ui::Text* text, float seconds);
    static std::string GetTimeString(float seconds) { return offers::GetTimeString(seconds); }
    static long long TotalSecondFormTimeStart();

    void Start() override;
    void Update() override;
    void OnShow();
    void OnClose();
    bool showing() const;

private:
    void SetShown(bool on);
};
