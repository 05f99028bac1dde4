#pragma once
// Fuel: a resource that refills over real time, also while the game is closed. OilAdder (a persistent singleton)
// owns the refill clock, stamped in the store as seconds of the year ("lastRemainTime_Oil", the moment the next
// unit is due; "lastRemainYear_Oil" the year of that stamp), and the drain routine; the amount is the user row's
// gameOil, between 0 and MaxOil. A clock set back (by the player or a daylight-saving fall-back) adds nothing and
// re-bases the stamp; a clock set forward adds what the time elapsed gives, at most a full tank. Units falling
// due inside the "ingame" scene are not added; in the free mode there the clock stands still.
// OiShowlPanel is the gauge (percent, time to the next refill, low-fuel warning), OilAddCanvas the add-fuel panel
// (a rewarded video or coins), OilUseCheck ties the throttle to the drain and switches itself off at start, so
// driving uses no fuel; FreeModeUI switches objects between the free mode and the other modes.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "services/sdk_component.h"

namespace engine {
class AudioSource;
struct WallTime;
namespace ui {
class AxisTouchButton;
class Image;
class Text;
}  // namespace ui
}  // namespace engine
class RewardWatchAdButton;

namespace fuel {
// Day of the year x 86,400 + seconds since local midnight.
double SecondsOfYear(const engine::WallTime& t);
// Days in a calendar year.
int YearLength(int year);

// One frame of the refill clock, without side effects.
struct ClockStep {
    int units = 0;          // units to add
    bool restamp = false;   // store a new stamp now + wait
    float remain = 0;       // time until the tank is full, for display
    bool setRemain = false; // remain was computed this frame
};
// stamp: seconds of the year of the next unit, stampYear: its year (0 unknown); wait: seconds per unit;
// missing: MaxOil - gameOil; canUpdate: the clock runs (not frozen, tank not full).
ClockStep Step(double stamp, int stampYear, const engine::WallTime& now, float wait, float missing, bool canUpdate);
// Below 3,600 s "mm:ss", else "hh:mm:ss" with the hours wrapping at 24; negative times show as 0.
std::string FormatTime(float seconds);
}  // namespace fuel

class OilAdder : public SDKComponent {
    ENGINE_TYPE(OilAdder)

    float remainAddoilTime = 0;
    double lastLifeTime = 0;
    float oneLifeWaitTime = 0;
    bool waitToAddOne = true;
    std::string lastRemainTime_Oil = "lastRemainTime_Oil";
    bool postOnBuyOil = true;
    bool showADsFlag = true;
    bool decreaseOil = false;
    float waitTimeToCheckDecreaseOil = 0.1f;
    float DecreaseOilPerSecond = 0;

    static constexpr const char* kFirstStartKey = "fristStart_Oil";
    static constexpr const char* kStampYearKey = "lastRemainYear_Oil";
    static inline engine::Ref<OilAdder> sington;

    // The singleton; the first call creates the persistent object "OilAdderSington".
    static OilAdder* GetSington();
    // The singleton when it exists (never creates one).
    static OilAdder* UnSafeSington() { return sington.Get(); }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Adds amount (capped at MaxOil) when the tank is not full.
    void WatchADsdPlayerLife(float amount);
    // The same, but only outside the "ingame" scene.
    void AddPlayerLife(float amount);
    // One drain step.
    void DecreasePLayerLife(float amount);
    bool CanAddOil() const;
    bool CanUpdateOil() const;
    bool OilIsFull() const;
    float OilPesent() const;
    static void SetTime(engine::ui::Text* text, float seconds);

    float gameOil() const;
    float maxOil() const;

private:
    void Restamp(const engine::WallTime& now);
    void SetGameOil(float value);
    bool started_ = false;
};

// The add-fuel panel: a rewarded video or coins add units and close it.
class OilAddCanvas : public SDKComponent {
    ENGINE_TYPE(OilAddCanvas)

    engine::Ref<RewardWatchAdButton> WatchReward;
    engine::Ref<engine::GameObject> watchADsMask, cashButtonMask;
    engine::Ref<engine::ui::Text> remainTime_OneLife;
    float watchAdAwardPesent = 50;
    float cashAddPesent = 50;
    engine::Ref<engine::ui::Text> watchAdAwardPesentText;
    engine::Ref<engine::GameObject> garageButton;

    static constexpr const char* kTemplate = "OilAddCanvas";
    // Creates the panel from its template.
    static engine::GameObject* Create();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void CheckBuyState();
    void OnClickWatchVideo(RewardWatchAdButton* button);
    void SuccessWatchADs();
    void OnCashBuy(int cash);
    void OnGarage();
    void OnClose();
};

// The gauge: percent, fill, time to the next unit and the warning below 5 %.
class OiShowlPanel : public engine::Component {
    ENGINE_TYPE(OiShowlPanel)

    engine::Ref<engine::ui::Text> pesentText;
    engine::Ref<engine::ui::Image> pesentImage;
    engine::Ref<engine::ui::Text> remainText;
    engine::Ref<engine::GameObject> warmingTip;
    engine::Ref<engine::AudioSource> warmingAudioSource;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void SetButtonState() {}
    void OnBuyOil();
    bool warningOn() const { return warning_; }

private:
    bool warning_ = false;
};

// Ties the throttle to the drain. It switches itself off at start, so throttle input never drains the tank.
class OilUseCheck : public engine::Component {
    ENGINE_TYPE(OilUseCheck)

    std::string oilAxis = "Vertical";
    std::string nameAxis = "nooil";
    engine::Ref<engine::Component> DpadAxis;
    bool useOil = true;
    bool isAxisTouchButton = false;
    engine::Ref<engine::ui::AxisTouchButton> axisTouchButton;
    bool isNameAxis = false;

    void Start() override;
    void Update() override;
    // One check of the throttle against the tank (what a frame runs while useOil is set).
    void CheckOil();
};

class FreeModeUI : public engine::Component {
    ENGINE_TYPE(FreeModeUI)

    std::vector<engine::Ref<engine::GameObject>> freeModeUI, nomalModeUI;

    void Start() override;
    void SetModeUI(bool freeMode);
};
