/*
 * Runs the garage screen, where the player pages through vehicles, unlocks, upgrades and repaints
 * them, and starts play. nowCar is the shared selection: paging goes through JumpToCar and
 * BuyCarDragEnd to FreashPage, which redraws the page from the car's record. currentState selects
 * the view, and ChangeState moves the camera, buttons and panels to it. Paint and wheel picks
 * arrive as notifications from list cells and stay temporary until the item is unlocked. Awake
 * must fill cars and carShows before Start draws the first page.
 */
#include "metagame/garage.h"
#include "metagame/gift_panel.h"
#include "metagame/unlock_all_items.h"

#include <algorithm>

#include "core/car_park_game_rule.h"
#include "core/car_record.h"
#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "core/item_record.h"
#include "core/main.h"
#include "core/notification_center.h"
#include "core/page_select.h"
#include "core/time_manager.h"
#include "core/unlock_item_record.h"
#include "core/user_data_record.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/scene/instantiate.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/loop_scroller.h"
#include "engine/ui/text.h"
#include "metagame/garage_camera.h"
#include "metagame/garage_lists.h"
#include "metagame/mode_info.h"
#include "metagame/multi_scene_manage.h"
#include "metagame/unlock_type_panel.h"
#include "metagame/watch_ad_unlock.h"
#include "services/sdk_manager.h"
#include "ui/property_displayer.h"
#include "ui/three_state_button.h"
#include "ui/toggle_item.h"
#include "ui/ui_animation.h"
#include "ui/ui_tween.h"
#include "ui/widget_manager.h"
#include "world/unlock_animate.h"

using Varnel::Widget::UITween;
using Varnel::Widget::WidgetManager;

namespace {
// The enum value serves as an index into the name list. A value outside it, including a negative
// one that turns huge in the cast, is logged as its number instead of reading past the end.
std::string StateName(GarageState s) {
    const auto names = engine::EnumNames<GarageState>::Names();
    const auto i = static_cast<std::size_t>(s);
    return i < names.size() ? names[i] : std::to_string(static_cast<int>(s));
}
std::string GameTimeText() { return engine::text::FormatFloat(static_cast<float>(engine::Time::time)); }
// Messages taken from CustomTypeConfig may be blank, so an empty name is quietly dropped, as is a
// post made while there is no notification center.
void Post(engine::Component* sender, std::string_view name) {
    if (name.empty()) return;
    if (NotificationCenter* bus = NotificationCenter::DefaultCenter()) bus->PostNotification(sender, name);
}
// A null item counts as not locked, so callers can pass an unset paint or wheel directly and skip
// their locked-item handling.
bool Locked(const std::shared_ptr<ItemRecord>& item) { return item && !item->isunlock.Get(); }
// Matches by Key rather than by pointer, so two record objects for the same row count as the same
// item. The result is -1 for a null or unlisted item, and callers that scroll to it raise that to
// 0.
int IndexOf(const std::vector<std::shared_ptr<ItemRecord>>& items, const std::shared_ptr<ItemRecord>& item) {
    if (!item) return -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->Key == item->Key) return static_cast<int>(i);
    return -1;
}
}  // namespace

// ---------------------------------------------------------------- CustomTypeConfig

ENGINE_RECORD(CustomTypeConfig)
void CustomTypeConfig::Describe(engine::RecordBuilder<CustomTypeConfig>& r) {
    r.Field("customType", &CustomTypeConfig::customType);
    r.Field("customButton", &CustomTypeConfig::customButton);
    r.Field("withoutTween", &CustomTypeConfig::withoutTween);
    r.Field("ignorePreState", &CustomTypeConfig::ignorePreState);
    r.Field("customPanelTweenId", &CustomTypeConfig::customPanelTweenId);
    r.Field("customButtonTweenId", &CustomTypeConfig::customButtonTweenId);
    r.Field("changeDataSoundEffect", &CustomTypeConfig::changeDataSoundEffect);
    r.Field("refreshDataMessage", &CustomTypeConfig::refreshDataMessage);
    r.Field("refreshTempDataMessage", &CustomTypeConfig::refreshTempDataMessage);
}

// Sorts every entry into the target's side or the other side in one pass, then applies both sides
// together. With PaintCustom as target, the paint panel is shown and its button chosen, while the
// wheel panel is hidden and the wheel button tween shown. If no entry has the target type, both
// flags stay false and every listed panel is hidden.
void CustomTypeConfig::ChangeToState(const std::vector<CustomTypeConfig>& configs, GarageState target) {
    engine::Log(" ChangeToState " + StateName(target) + " --> Time " + GameTimeText());
    bool withoutTween = false, ignorePreState = false;
    std::vector<engine::Ref<ThreeStateButton>> chosen, unchosen;
    std::vector<std::string> showList, hideList;
    for (const auto& c : configs) {
        const bool flag = c.customType == target;
        if (flag) {
            withoutTween = c.withoutTween;
            ignorePreState = c.ignorePreState;
        }
        if (c.customButton) (flag ? chosen : unchosen).push_back(c.customButton);
        if (!c.customPanelTweenId.empty()) (flag ? showList : hideList).push_back(c.customPanelTweenId);
        // Button tweens are shown for the types that are not the target. The target's own goes
        // into neither list, so this call leaves it as it was.
        if (!c.customButtonTweenId.empty() && !flag) showList.push_back(c.customButtonTweenId);
    }
    ThreeStateButton::SetChoosed(chosen, true);
    ThreeStateButton::SetChoosed(unchosen, false);
    auto join = [](const std::vector<std::string>& l) {
        std::string s;
        for (const auto& n : l) s += (s.empty() ? "" : ",") + n;
        return s;
    };
    engine::Log("show tweens: " + join(showList) + " hide tweens: " + join(hideList));
    // ignorePreState matters only in the second branch. Both flags come from the target's entry
    // but govern the tweens of all the entries.
    if (withoutTween) {
        UITween::SetTweenTarget(showList);
        UITween::SetTweenHide(hideList);
    } else {
        UITween::ShowTween(showList, ignorePreState);
        UITween::HideTween(hideList, ignorePreState);
    }
}

// The first matching entry wins. The pointer refers into the vector passed in, so it must not be
// kept across a change to that vector; null means the state has no entry.
const CustomTypeConfig* CustomTypeConfig::GetCustomConfig(const std::vector<CustomTypeConfig>& configs,
                                                          GarageState state) {
    for (const auto& c : configs)
        if (c.customType == state) return &c;
    return nullptr;
}

// ---------------------------------------------------------------- Garage

ENGINE_COMPONENT(Garage, SDKComponent)
void Garage::Describe(engine::TypeBuilder<Garage>& t) {
    t.Field("testInitWidget", &Garage::testInitWidget);
    t.Field("nowCar", &Garage::nowCar);
    t.Field("carShows", &Garage::carShows);
    t.Field("busSpace", &Garage::busSpace);
    t.Field("isnowPageLock", &Garage::isnowPageLock);
    t.Field("carPageSelect", &Garage::carPageSelect);
    t.Field("carNameShowText", &Garage::carNameShowText);
    t.Field("carIndexProperty", &Garage::carIndexProperty);
    t.Field("_UnlockAnimate", &Garage::_UnlockAnimate);
    t.Field("unlockPanel", &Garage::unlockPanel);
    t.Field("upgradeFullAnim", &Garage::upgradeFullAnim);
    t.Field("upgradeFullAnimAddition", &Garage::upgradeFullAnimAddition);
    t.Field("upgradePanel", &Garage::upgradePanel);
    t.Field("upgradeMaxLevel", &Garage::upgradeMaxLevel);
    t.Field("upgradeProperty", &Garage::upgradeProperty);
    t.Field("fullSpeedValue", &Garage::fullSpeedValue);
    t.Field("speedProperty", &Garage::speedProperty);
    t.Field("fullHandleValue", &Garage::fullHandleValue);
    t.Field("handleProperty", &Garage::handleProperty);
    t.Field("vehicleLevelProperty", &Garage::vehicleLevelProperty);
    t.Field("vehicleLevelStarProperty", &Garage::vehicleLevelStarProperty);
    t.Field("CarControl", &Garage::CarControl);
    t.Field("paintItemControl", &Garage::paintItemControl);
    t.Field("wheelControl", &Garage::wheelControl);
    t.Field("hideInDetailStateUI", &Garage::hideInDetailStateUI);
    t.Field("hideInCustomStateUI", &Garage::hideInCustomStateUI);
    t.Field("currentState", &Garage::currentState);
    t.Field("onCustomTypeOrder", &Garage::onCustomTypeOrder);
    t.Field("garageCamera", &Garage::garageCamera);
    t.Field("customItemTweeningTimeLeft", &Garage::customItemTweeningTimeLeft);
    t.Field("customItemTweeningDuration", &Garage::customItemTweeningDuration);
    t.Field("customTypeConfigs", &Garage::customTypeConfigs);
    t.Field("doubleClickMaxInterval", &Garage::doubleClickMaxInterval);
    t.Field("nextClickTimeLeft", &Garage::nextClickTimeLeft);
    t.Field("describleText", &Garage::describleText);
    t.Field("levelImg", &Garage::levelImg);
    t.Field("UiRoot", &Garage::UiRoot);
    t.Field("giftRoot", &Garage::giftRoot);
    t.Field("unlockAllDatas", &Garage::unlockAllDatas);
    t.Field("mainCamera", &Garage::mainCamera);
    t.Field("upgradeUnlockItemKey", &Garage::upgradeUnlockItemKey);
    t.Method("OnLeft", &Garage::OnLeft);
    t.Method("OnRight", &Garage::OnRight);
    t.Method("JumpToNowCar", &Garage::JumpToNowCar);
    t.Method("FreashPage", &Garage::FreashPage);
    t.Method("Play", &Garage::Play);
    t.Method("UnlockSuccessAndPlay", &Garage::UnlockSuccessAndPlay);
    t.Method("PlayWithoutUnlockCheck", &Garage::PlayWithoutUnlockCheck);
    // Start subscribes to these two names, but they are bound to the Post variants, which take a
    // notification and unpack the item from its sender. The plain ChangeColor and ChangeWheel take
    // a record and are called directly.
    t.Method("ChangeColor", &Garage::OnChangeColorPost);
    t.Method("ChangeWheel", &Garage::OnChangeWheelPost);
    t.Method("UnlockTempColorAndFreshView", &Garage::UnlockTempColorAndFreshView);
    t.Method("UnlockTempWheelAndFreshView", &Garage::UnlockTempWheelAndFreshView);
    t.Method("AreaClickDown", &Garage::AreaClickDown);
    t.Method("Detail", &Garage::Detail);
    t.Method("BuyCarClick", &Garage::BuyCarClick);
    t.Method("OnCustomClick", &Garage::OnCustomClick);
    t.Method("PaintClick", &Garage::PaintClick);
    t.Method("WheelClick", &Garage::WheelClick);
    t.Method("UpgradeClick", &Garage::UpgradeClick);
    t.Method("CustomMenu", &Garage::CustomMenu);
    t.Method("CustomMenuWithoutUnlockCheck", &Garage::CustomMenuWithoutUnlockCheck);
    t.Method("ShowClaimDialog", &Garage::ShowClaimDialog);
    t.Method("TestCheckInitWidget", &Garage::TestCheckInitWidget);
    t.Method("TestClaim", &Garage::TestClaim);
    t.Method("CloseClaimDiaglog", &Garage::CloseClaimDiaglog);
    t.Method("ChangeCarByStepOffset", &Garage::ChangeCarByStepOffset);
}

void Garage::Awake() {
    garage = this;
    TimeManager::SetScale(1);
    cars = Main::Sington()->GetAllCars();
    const std::string nowLoader = Main::Sington()->GetUserData()->nowLoader.Get();
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const std::string path = "ShowBus/" + cars[i]->toshow.Get();
        engine::GameObject* show = nullptr;
        if (engine::Resources::IsValidPath(path) && engine::Resources::Exists<engine::Template>(path))
            show = engine::Instantiate(engine::Resources::Load<engine::Template>(path),
                                       busSpace ? busSpace.Get() : nullptr);
        else
            engine::LogError("Garage: no show model \"" + path + "\" for car " + cars[i]->Key);
        // A car whose model is missing still gets a null entry. Without it the later models would
        // shift by one, and FreashPage, which pairs carShows[i] with cars[i], would show the wrong
        // vehicle.
        carShows.push_back(show);
        // Selects the vehicle stored in the user data. If no key matches, nowCar keeps the value
        // it already had.
        if (cars[i]->Key == nowLoader) nowCar = static_cast<int>(i);
    }
    if (UnlockAllItems_Cars* offer = unlockAllDatas.Get()) {
        offer->targetGarage = this;
        offer->SetDatas(cars);
    }
    if (carPageSelect) carPageSelect->maxPage = static_cast<int>(cars.size());
    if (MultiSceneManage* m = MultiSceneManage::GetSingle())
        m->LoadScene(Main::Sington()->GetUserData()->nowScene.Get());
}

void Garage::Start() {
    if (upgradePanel && !upgradeUnlockItemKey.empty()) {
        // Only the item is set here. The callback for a successful upgrade is attached by
        // FreashPage, which runs further down.
        if (auto item = GameDataExtensions::TryGetCustom<UnLockItemRecord>(upgradeUnlockItemKey))
            upgradePanel->SetUnlockType(item, nullptr, true);
        else
            engine::LogError("Garage: no unlock item \"" + upgradeUnlockItemKey + "\" for the upgrade panel");
    }
    // FreashPage touches this overlay only when isnowPageLock has to change, so the overlay is put
    // into the hidden state that a false flag stands for before the first page is drawn.
    UITween::SetTweenHide("CarLock");
    FreashPage();
    // Enters the Overview state, which sets the camera, buttons and panels; FreashPage alone does
    // none of that.
    BuyCarClick();
    if (NotificationCenter* bus = NotificationCenter::DefaultCenter())
        for (const char* n : {"ChangeColor", "ChangeWheel", "ChangeBoard", "FreashPage"}) bus->AddObserver(this, n);
    // Ending a drag counts as a selection: the car list changes nowCar, while the paint and wheel
    // lists click the cell that holds the item they stopped at.
    if (auto* s = buyCarScroller()) s->DragEndEvent.AddListener([this](int i) { BuyCarDragEnd(i); });
    if (auto* s = paintScroller()) s->DragEndEvent.AddListener([this](int i) { PaintDragEnd(i); });
    if (auto* s = wheelScroller()) s->DragEndEvent.AddListener([this](int i) { WheelDragEnd(i); });
    AddCustomButtonEvent(GarageState::PaintCustom, [this] { PaintClick(); });
    AddCustomButtonEvent(GarageState::WheelCustom, [this] { WheelClick(); });
    AddCustomButtonEvent(GarageState::UpgradeCustom, [this] { UpgradeClick(); });
    Invoke([this] { JumpToNowCar(); }, 0.1f, "JumpToNowCar");
    // The delayed call holds a Ref and checks it when it fires, so a Garage destroyed within the
    // 0.1 seconds is skipped.
    engine::Ref<Garage> self(this);
    engine::tween::DelayedCall(0.1f, [self] { if (Garage* g = self.Get()) g->ShowClaimDialog(); }, true, this);
}

void Garage::Update() {
    // Unscaled time keeps the double-click window and the custom-state cooldown running at real
    // speed whatever the time scale is. Both timers go on falling below zero, which is harmless
    // because they are only tested for being above it.
    const float dt = static_cast<float>(engine::Time::unscaledDeltaTime);
    customItemTweeningTimeLeft -= dt;
    nextClickTimeLeft -= dt;
}

void Garage::OnDestroy() {
    // Clears the shared reference only if it still points here, so a newer Garage that has already
    // registered itself in Awake is not wiped out by the old one going away.
    if (garage.Get() == this) garage = nullptr;
}

// Looks up the button through the state's config entry, using the reference held by the
// ThreeStateButton first and the component on the same object second. A state with no entry or no
// button logs an error and stays unwired.
void Garage::AddCustomButtonEvent(GarageState state, std::function<void()> listener) {
    const CustomTypeConfig* c = GetCustomConfig(state);
    ThreeStateButton* b = c ? c->customButton.Get() : nullptr;
    engine::ui::Button* button = b ? b->_button.Get() : nullptr;
    if (!button && b) button = b->GetComponent<engine::ui::Button>();
    if (!button) {
        engine::LogError("Null Custom Button of " + StateName(state));
        return;
    }
    button->onClick.AddListener(std::move(listener));
}

// ---------------------------------------------------------------- paging

std::shared_ptr<CarRecord> Garage::GetNowCar() const {
    // nowCar can be out of range, for instance when there are no cars at all. Null is the answer
    // then, and callers test for it before using the record.
    if (nowCar < 0 || nowCar >= static_cast<int>(cars.size())) return nullptr;
    return cars[static_cast<std::size_t>(nowCar)];
}

int Garage::JumpToCar(int target) {
    const int n = static_cast<int>(cars.size());
    if (n == 0) return 0;
    // Wraps around at both ends. In C++ the remainder of a negative number is negative, hence the
    // added n: with 5 cars, -1 gives -1, then 4, and stays 4, while 5 gives 0.
    const int i = ((target % n) + n) % n;
    if (CarControl) CarControl->JumpTo(i);
    BuyCarDragEnd(i);
    return i;
}

void Garage::OnLeft() { JumpToCar(nowCar - 1); }
void Garage::OnRight() { JumpToCar(nowCar + 1); }
void Garage::ChangeCarByStepOffset(int offset) { JumpToCar(nowCar + offset); }
// The selection stays the same, but the list is scrolled to it and the page redrawn, which brings
// a list that is elsewhere back in line with nowCar.
void Garage::JumpToNowCar() { JumpToCar(nowCar); }

void Garage::BuyCarDragEnd(int i) {
    if (cars.empty()) return;
    // Clamps where JumpToCar wraps: with 5 cars an index of 7 becomes 4. The empty check above is
    // required, because the upper bound would be -1 and std::clamp needs its bounds in order.
    nowCar = std::clamp(i, 0, static_cast<int>(cars.size()) - 1);
    FreashPage();
    // Selecting a car passes true to both lists, whereas FreashPage, which also runs after an
    // unlock or an upgrade, passes false.
    if (paintItemControl) paintItemControl->FreshView(true);
    if (wheelControl) wheelControl->FreshView(true);
    if (_UnlockAnimate) _UnlockAnimate->shake();
}

// Stores the chosen car as the one to drive without asking whether it is unlocked;
// PlayWithoutUnlockCheck replaces a locked choice later. With no cars GetNowCar is null and the
// stored key is left alone.
void Garage::ChangeCarByLevelSelect(int index) {
    if (index != nowCar) nowCar = JumpToCar(index);
    if (auto car = GetNowCar()) Main::Sington()->GetUserData()->nowLoader.Set(car->Key);
}

std::shared_ptr<CarRecord> Garage::GetCarData(const std::string& rowKey) const {
    for (const auto& c : cars)
        if (c && c->Key == rowKey) return c;
    return nullptr;
}

// Redraws the whole page from the selected record and changes nothing in that record, so it can be
// called after any change to it. Code that edits isunlock or nowLevel must do so before calling,
// or the old state is drawn.
void Garage::FreashPage() {
    auto car = GetNowCar();
    if (!car) return;  // no vehicles: nothing is shown
    if (carPageSelect) carPageSelect->nowPage = nowCar;
    // A car without an unlock item has no display text, so its key is shown instead.
    const std::string name = car->unLockItem.Get() ? car->unLockItem.Get()->info.Get() : car->Key;
    for (auto& t : carNameShowText)
        if (t) t->SetText(name);
    PropertyDisplayer::SetFullValue(carIndexProperty, static_cast<float>(cars.size()));
    // nowCar counts from 0 and the display from 1: with 5 cars and nowCar at 2, this fills 3 of 5.
    PropertyDisplayer::Fill(carIndexProperty, static_cast<float>(nowCar + 1));
    if (CarControl) CarControl->FreshView(false);
    if (paintItemControl) paintItemControl->FreshView(false);
    if (wheelControl) wheelControl->FreshView(false);
    for (std::size_t i = 0; i < carShows.size(); ++i)
        UnlockTypePanel::ToggleOjectActive(carShows[i], static_cast<int>(i) == nowCar);
    if (unlockPanel) {
        engine::Ref<Garage> self(this);
        // The callback names no car: UnlockVehicleSuccess unlocks whichever one is selected when
        // it fires. This is set on every redraw because the unlock data belongs to the car being
        // shown.
        unlockPanel->SetUnlockData(*car, [self] { if (Garage* g = self.Get()) g->UnlockVehicleSuccess(); });
    }
    if (car->isunlock.Get()) {
        // The flag remembers what the overlay shows, so paging from one unlocked car to another
        // does not replay the hide tween. The locked branch uses it the same way for showing.
        if (isnowPageLock) {
            UITween::HideTween("CarLock", true);
            isnowPageLock = false;
        }
        // Level 5 is the last one, so the upgrade panel disappears once it is reached.
        UnlockTypePanel::ToggleOjectActive(upgradePanel.Get(), car->nowLevel.Get() < 5);
    } else {
        // A locked car cannot be upgraded: its upgrade panel goes away with the lock overlay shown.
        UnlockTypePanel::ToggleOjectActive(upgradePanel.Get(), false);
        if (!isnowPageLock) {
            UITween::ShowTween("CarLock", false);
            isnowPageLock = true;
        }
        if (describleText) describleText->SetText("Unlock " + name);
        // Posted on every redraw of a locked car, not only when the overlay first appears.
        Post(this, "ResetCamera");
    }
    if (upgradePanel) {
        engine::Ref<Garage> self(this);
        upgradePanel->SetUnlockSuccessCallback([self] {
            if (Garage* g = self.Get()) {
                g->UpgradeVehicleSuccess();
                g->FreshVehicleInfos();
            }
        });
    }
    FreshVehicleInfos();
}

void Garage::FreshVehicleInfos() {
    auto car = GetNowCar();
    if (!car) return;
    // The top level of 5 is written out here and also in FreashPage, UpgradeVehicleSuccess and
    // DetectHasLockItemCustomType. All of them have to change together. Any value set on
    // upgradeMaxLevel beforehand is overwritten.
    upgradeMaxLevel = 5;
    const float level = static_cast<float>(car->nowLevel.Get());
    PropertyDisplayer::SetFullValue(upgradeProperty, 5);
    PropertyDisplayer::Fill(upgradeProperty, level);
    PropertyDisplayer::SetFullValue(speedProperty, static_cast<float>(fullSpeedValue));
    // The first figure is the speed at the current level and the second the speed at level 5. With
    // speed 50, speedAdd 4 and level 2 they are 58 and 70. Handling below is worked out the same
    // way.
    PropertyDisplayer::Fill(speedProperty, car->speed.Get() + car->speedAdd.Get() * level,
                            car->speed.Get() + car->speedAdd.Get() * 5);
    PropertyDisplayer::SetFullValue(handleProperty, static_cast<float>(fullHandleValue));
    PropertyDisplayer::Fill(handleProperty, car->handl.Get() + car->handlAdd.Get() * level,
                            car->handl.Get() + car->handlAdd.Get() * 5);
    // The level is a float, so level 2 fills 0.4 of the image; an integer division would give 0
    // until the last level.
    if (levelImg) levelImg->fillAmount = level / 5.0f;
}

// ---------------------------------------------------------------- unlock, upgrade, play

void Garage::Sound(std::string_view name) {
    // Config entries may leave their sound blank, and the player may not be set; either way the
    // call does nothing.
    if (name.empty()) return;
    if (auto& player = Main::SoundEffectPlayer()) player(name);
}

void Garage::UnlockVehicleSuccess() {
    auto car = GetNowCar();
    if (!car) return;
    // The record is changed before the redraw, so FreashPage takes its unlocked branch and removes
    // the lock overlay.
    car->isunlock.Set(true);
    FreashPage();
    Sound("Buy");
    Post(this, "PurchaseRewardEvent");
}

void Garage::UpgradeVehicleSuccess() {
    auto car = GetNowCar();
    if (!car || car->nowLevel.Get() >= 5) return;  // never past the last level
    car->nowLevel.Set(car->nowLevel.Get() + 1);
    FreashPage();
    Sound("upgrade");
    // Reached only on the step from 4 to 5, since the check at the top returns for a car already
    // at 5. The completion animations therefore do not replay for a finished car.
    if (car->nowLevel.Get() == 5) {
        if (upgradeFullAnim) upgradeFullAnim->PlayOnce(false);
        for (auto& a : upgradeFullAnimAddition)
            if (a) a->PlayOnce(false);
    }
}

void Garage::Play() {
    auto car = GetNowCar();
    if (!car) return;
    if (car->isunlock.Get()) {
        PlayWithoutUnlockCheck();
        return;
    }
    // The two method names travel as text and have to match names registered in Describe, so
    // renaming a method means changing both places.
    InfoWindowsCtrl::AddUnlockInfo(gameObject(), InfoWindowsCtrl::vehicleUnlockTip, "", "PlayWithoutUnlockCheck",
                                   "UnlockSuccessAndPlay", car->unLockItem.Get());
}

void Garage::UnlockSuccessAndPlay() {
    // Unlocking comes first so that PlayWithoutUnlockCheck finds the car owned and stores it. In
    // the other order it would switch to a different vehicle.
    UnlockVehicleSuccess();
    PlayWithoutUnlockCheck();
}

// Skips the unlock prompt but still does not play a locked car. With A and B owned, B stored and C
// selected but locked, it switches to B; if the stored key belongs to a locked or unknown car, it
// switches to A.
void Garage::PlayWithoutUnlockCheck() {
    auto car = GetNowCar();
    if (!car) return;
    auto user = Main::Sington()->GetUserData();
    if (car->isunlock.Get()) {
        user->nowLoader.Set(car->Key);
    } else {
        // Back to the last owned vehicle; when the stored one is unknown or locked, the first unlocked one.
        int index = -1;
        for (std::size_t i = 0; i < cars.size(); ++i)
            if (cars[i]->Key == user->nowLoader.Get() && cars[i]->isunlock.Get()) index = static_cast<int>(i);
        if (index < 0)
            for (std::size_t i = 0; i < cars.size() && index < 0; ++i)
                if (cars[i]->isunlock.Get()) index = static_cast<int>(i);
        if (index < 0) return;  // nothing owned: nothing to play
        nowCar = index;
        JumpToCar(index);
    }
    // Reads the selection again, because after the fallback the local car still points to the
    // locked record.
    user->nowLoader.Set(GetNowCar()->Key);
    // Drops any locked paint or wheel being tried on before the mode panel opens, so the trial
    // look is not carried out of the garage.
    CheckCarSurface();
    PushWidget(WidgetName::ModesSelectPanel);
}

void Garage::PushWidget(WidgetName id) {
    if (WidgetManager* w = WidgetManager::Instance()) w->Push(id, true, true, true, false, true);
    else engine::LogError("Garage: no panel stack to open " + Varnel::Widget::ToString(id));
}

// ---------------------------------------------------------------- paint and wheel

void Garage::OnChangeColorPost(const NotificationCenter::Notification& n) {
    // The chosen item comes from the sender, so a notification from anything but a list cell, or
    // from a cell with no record yet, is ignored.
    auto* cell = dynamic_cast<CarItemsView*>(n.sender.Get());
    if (cell && cell->_data) ChangeColor(cell->_data);
}

void Garage::OnChangeWheelPost(const NotificationCenter::Notification& n) {
    auto* cell = dynamic_cast<CarItemsView*>(n.sender.Get());
    if (cell && cell->_data) ChangeWheel(cell->_data);
}

void Garage::ChangeColor(const std::shared_ptr<ItemRecord>& item) {
    auto car = GetNowCar();
    if (!car) return;
    // The two setters tell ChangeCustomData which pair of fields to write, letting paint and
    // wheels share one set of rules. They hold the car record itself, so they do not depend on
    // nowCar.
    ChangeCustomData(item, GarageState::PaintCustom, car->nowpaint.Get(),
                     [car](std::shared_ptr<ItemRecord> i) { car->nowpaint.Set(std::move(i)); },
                     [car](std::shared_ptr<ItemRecord> i) { car->temppaint.Set(std::move(i)); });
}

void Garage::ChangeWheel(const std::shared_ptr<ItemRecord>& item) {
    auto car = GetNowCar();
    if (!car) return;
    ChangeCustomData(item, GarageState::WheelCustom, car->nowwheel.Get(),
                     [car](std::shared_ptr<ItemRecord> i) { car->nowwheel.Set(std::move(i)); },
                     [car](std::shared_ptr<ItemRecord> i) { car->tempwheel.Set(std::move(i)); });
}

// Every pick becomes the temporary item, but only an unlocked one also becomes the car's own. With
// red fitted and a locked gold picked, temppaint turns gold while nowpaint stays red, and the
// temporary refresh message is sent instead of the normal one.
void Garage::ChangeCustomData(const std::shared_ptr<ItemRecord>& item, GarageState state,
                              const std::shared_ptr<ItemRecord>& nowItem,
                              const std::function<void(std::shared_ptr<ItemRecord>)>& nowSetter,
                              const std::function<void(std::shared_ptr<ItemRecord>)>& tempSetter) {
    if (!item) return;
    const CustomTypeConfig* config = GetCustomConfig(state);
    // Choosing the item already fitted makes no sound. A car with nothing fitted counts as
    // different.
    const bool differs = !nowItem || nowItem->Key != item->Key;
    if (config && differs) Sound(config->changeDataSoundEffect);
    // The fields are written before either message is posted, so an observer that redraws on it
    // reads the new item.
    tempSetter(item);
    if (item->isunlock.Get()) {
        nowSetter(item);
        if (config) Post(this, config->refreshDataMessage);
    } else if (config) {
        Post(this, config->refreshTempDataMessage);
    }
}

void Garage::PaintDragEnd(int i) {
    Sound("paint");
    auto car = GetNowCar();
    // With no car the list is empty, so the range check below also covers that case.
    const auto list = car ? car->paint_list.Get() : std::vector<std::shared_ptr<ItemRecord>>{};
    if (i < 0 || i >= static_cast<int>(list.size())) return;
    CheckItemClick(list[static_cast<std::size_t>(i)], paintScroller(), 1);
}

void Garage::WheelDragEnd(int i) {
    Sound("wheel");
    auto car = GetNowCar();
    const auto list = car ? car->wheel_list.Get() : std::vector<std::shared_ptr<ItemRecord>>{};
    if (i < 0 || i >= static_cast<int>(list.size())) return;
    CheckItemClick(list[static_cast<std::size_t>(i)], wheelScroller(), 0);
}

// Turns the end of a drag into a click on the matching cell. Only positions 3 and 2 of the active
// cells are tried, in that order, and the key must match, so a neighbouring item is never clicked
// by mistake. If neither cell holds the item, nothing is selected.
void Garage::CheckItemClick(const std::shared_ptr<ItemRecord>& item, engine::ui::LoopScroller* scroller, int kind) {
    if (!item || !scroller) return;
    const auto& cells = scroller->ActiveCells();
    auto cellAt = [&](std::size_t pos) -> CarItemsView* {
        return pos < cells.size() ? dynamic_cast<CarItemsView*>(cells[pos].Get()) : nullptr;
    };
    CarItemsView* cell = cellAt(3);
    if (!cell || !cell->_data || cell->_data->Key != item->Key) cell = cellAt(2);
    if (!cell || !cell->_data || cell->_data->Key != item->Key) return;
    // The paint list passes 1 and the wheel list 0. The type is set before the click so that
    // OnClick runs with it in place.
    cell->type = static_cast<CarItemsView::ItemType>(kind);
    cell->OnClick();
}

// Puts a locked trial paint or wheel back to the fitted one and scrolls its list there, using the
// first row if the fitted item is not listed. An unlocked temporary item is kept. The surface
// message is posted in either case.
void Garage::CheckCarSurface() {
    auto car = GetNowCar();
    if (!car) return;
    if (Locked(car->temppaint.Get())) {
        car->temppaint.Set(car->nowpaint.Get());
        if (paintItemControl) paintItemControl->JumpTo(std::max(0, IndexOf(car->paint_list.Get(), car->nowpaint.Get())));
    }
    if (Locked(car->tempwheel.Get())) {
        car->tempwheel.Set(car->nowwheel.Get());
        if (wheelControl) wheelControl->JumpTo(std::max(0, IndexOf(car->wheel_list.Get(), car->nowwheel.Get())));
    }
    Post(this, "FreashPartyBusSurface");
}

void Garage::UnlockTempColorAndFreshView() {
    auto car = GetNowCar();
    auto item = car ? car->temppaint.Get() : nullptr;
    if (!item) return;
    // Must come before ChangeColor: ChangeCustomData makes an item the car's own only if it is
    // already unlocked, and otherwise the paint would remain a trial.
    item->isunlock.Set(true);
    if (paintItemControl) paintItemControl->FreshView(false);
    ChangeColor(item);
    WatchAdToUnlockItem::CloseInfo();
}

void Garage::UnlockTempWheelAndFreshView() {
    auto car = GetNowCar();
    auto item = car ? car->tempwheel.Get() : nullptr;
    if (!item) return;
    // As with the paint, unlocking first is what lets ChangeWheel fit the wheel permanently.
    item->isunlock.Set(true);
    if (wheelControl) wheelControl->FreshView(false);
    ChangeWheel(item);
    WatchAdToUnlockItem::CloseInfo();
}

// ---------------------------------------------------------------- states

void Garage::ChangeState(GarageState state) {
    currentState = state;
    WatchAdToUnlockItem::CloseInfo();
    if (garageCamera) garageCamera->TweenTo(state);
    CustomTypeConfig::ChangeToState(customTypeConfigs, state);
}

const CustomTypeConfig* Garage::GetCustomConfig(GarageState state) const {
    return CustomTypeConfig::GetCustomConfig(customTypeConfigs, state);
}

void Garage::AreaClickDown() {
    // The first click opens a time window and a second one inside it counts as a double click.
    // With an interval of 0.3 seconds, clicks at 0 and 0.2 make a pair, while one at 0.4 opens a
    // new window.
    if (nextClickTimeLeft > 0) OnDoubleClickEvent();
    else nextClickTimeLeft = doubleClickMaxInterval;
}

void Garage::OnDoubleClickEvent() {
    // Double clicks switch between Overview and Detail; in the custom states they do nothing.
    if (currentState == GarageState::Detail) BuyCarClick();
    else if (currentState == GarageState::Overview) Detail();
}

void Garage::Detail() {
    ChangeState(GarageState::Detail);
    ToggleItem::Toggle(hideInDetailStateUI, false, false);
}

void Garage::BuyCarClick() {
    // The state being left decides which group of UI returns, since Detail and the custom states
    // hide different ones. This has to run before ChangeState overwrites currentState.
    if (currentState == GarageState::Detail) ToggleItem::Toggle(hideInDetailStateUI, true, false);
    else if (currentState != GarageState::Overview) ToggleItem::Toggle(hideInCustomStateUI, true, false);
    WatchAdToUnlockItem::CloseInfo();
    ChangeState(GarageState::Overview);
    FreashPage();
}

void Garage::ToggleUI(bool flag, bool viewDetail, bool custom) {
    if (viewDetail) ToggleItem::Toggle(hideInDetailStateUI, flag, false);
    if (custom) ToggleItem::Toggle(hideInCustomStateUI, flag, false);
}

// Opens the first type in onCustomTypeOrder that still has something to obtain. With the order
// paint, wheel, upgrade, all paints owned and one wheel locked, it opens the wheels. If nothing is
// left, it opens the menu.
void Garage::OnCustomClick() {
    for (GarageState s : onCustomTypeOrder)
        if (DetectHasLockItemCustomType(s)) {
            InvokeCustomEvent(s);
            return;
        }
    InvokeCustomEvent(GarageState::CustomMenu);
}

bool Garage::DetectHasLockItemCustomType(GarageState state) {
    auto car = GetNowCar();
    bool answer = false;
    // Wheels and paint qualify while any listed item is locked, and upgrades while the level is
    // below 5. Without a car, or for another state, the answer stays false.
    if (car) {
        if (state == GarageState::WheelCustom) answer = GetLockItemIndex(car->wheel_list.Get()) >= 0;
        else if (state == GarageState::UpgradeCustom) answer = car->nowLevel.Get() < 5;
        else if (state == GarageState::PaintCustom) answer = GetLockItemIndex(car->paint_list.Get()) >= 0;
    }
    if (!answer) engine::LogError("DetectHasLockItemCustomType //TODO " + StateName(state));
    return answer;
}

void Garage::InvokeCustomEvent(GarageState state) {
    switch (state) {
        case GarageState::WheelCustom: WheelClick(); break;
        case GarageState::PaintCustom: PaintClick(); break;
        case GarageState::UpgradeCustom: OnCustom(GarageState::UpgradeCustom, nullptr, -1); break;
        case GarageState::CustomMenu: CustomMenu(); break;
        case GarageState::BoardCustom: engine::LogError("InvokeCustomEvent //TODO " + StateName(state)); break;
        default: break;
    }
}

void Garage::PaintClick() {
    auto car = GetNowCar();
    // Opens the list at something not yet owned, preferring a textured paint, and falls back to
    // the fitted paint when all are unlocked.
    int n = car ? GetPaintLockItemIndex(car->paint_list.Get()) : -1;
    if (n == -1) n = GetNowPaintNumber();
    OnCustom(GarageState::PaintCustom, paintScroller(), n);
}

void Garage::WheelClick() {
    auto car = GetNowCar();
    int n = car ? GetLockItemIndex(car->wheel_list.Get()) : -1;
    if (n == -1) n = GetNowWheelNumber();
    OnCustom(GarageState::WheelCustom, wheelScroller(), n);
}

// Upgrades have no list, so the null makes ListControlJump return at once and the -1 is never
// used.
void Garage::UpgradeClick() { OnCustom(GarageState::UpgradeCustom, nullptr, -1); }

void Garage::OnCustom(GarageState state, engine::ui::LoopScroller* list, int number) {
    engine::Log("OnCustom : customItemTweeningTimeLeft " + engine::text::FormatFloat(customItemTweeningTimeLeft) +
                " --> Time " + GameTimeText());
    // A request made while the cooldown runs is dropped, not queued. With a duration of 0.5
    // seconds, a click 0.2 seconds after the last accepted one changes nothing.
    if (customItemTweeningTimeLeft > 0) return;
    ChangeState(state);
    ToggleItem::Toggle(hideInCustomStateUI, false, false);
    customItemTweeningTimeLeft = customItemTweeningDuration;
    ListControlJump(list, number);
}

void Garage::ListControlJump(engine::ui::LoopScroller* list, int number) {
    if (!list) return;
    // The jump goes through the control that owns the list, found by comparing scrollers. The
    // refresh and snap follow it so that they act on the new position.
    if (paintItemControl && list == paintScroller()) paintItemControl->JumpTo(number);
    else if (wheelControl && list == wheelScroller()) wheelControl->JumpTo(number);
    else if (CarControl && list == buyCarScroller()) CarControl->JumpTo(number);
    list->RefreshActiveCellViews();
    list->Snap();
}

// Leaving the paint or wheel view with a locked item still on trial first brings up an offer to
// unlock it. The offer is made only when a reward ad is ready; otherwise the code goes straight to
// CustomMenuWithoutUnlockCheck, which takes the item off again.
void Garage::CustomMenu() {
    auto car = GetNowCar();
    const bool ready = SDKManager::Instance() && SDKManager::Instance()->IsRewardAdReady();
    if (car && ready && currentState == GarageState::PaintCustom && Locked(car->temppaint.Get())) {
        InfoWindowsCtrl::AddUnlockInfo(gameObject(), InfoWindowsCtrl::paintCustomExit, "CustomMenuWithoutUnlockCheck",
                                       "", "UnlockTempColorAndFreshView", car->temppaint.Get()->unLockItem.Get());
        return;
    }
    if (car && ready && currentState == GarageState::WheelCustom && Locked(car->tempwheel.Get())) {
        InfoWindowsCtrl::AddUnlockInfo(gameObject(), InfoWindowsCtrl::wheelCustomExit, "CustomMenuWithoutUnlockCheck",
                                       "", "UnlockTempWheelAndFreshView", car->tempwheel.Get()->unLockItem.Get());
        return;
    }
    CustomMenuWithoutUnlockCheck();
}

void Garage::CustomMenuWithoutUnlockCheck() {
    engine::Log("CustomMenuWithoutUnlockCheck " + engine::text::FormatFloat(customItemTweeningTimeLeft) + " --> Time " +
                GameTimeText());
    auto car = GetNowCar();
    // This has to be tested before OnCustom replaces currentState. The trial is also undone first,
    // so it is gone even if the cooldown then refuses the change to the menu.
    if (car && currentState == GarageState::PaintCustom && Locked(car->temppaint.Get())) {
        // Picking the fitted paint again sets temppaint back to it and sends the refresh message,
        // so no separate reset is needed.
        ChangeColor(car->nowpaint.Get());
        ListControlJump(paintScroller(), GetNowPaintNumber());
        OnCustom(GarageState::CustomMenu, nullptr, -1);
        return;
    }
    if (car && currentState == GarageState::WheelCustom && Locked(car->tempwheel.Get())) {
        ChangeWheel(car->nowwheel.Get());
        ListControlJump(wheelScroller(), GetNowWheelNumber());
    }
    OnCustom(GarageState::CustomMenu, nullptr, -1);
}

int Garage::GetLockItemIndex(const std::vector<std::shared_ptr<ItemRecord>>& items) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (Locked(items[i])) return static_cast<int>(i);
    return -1;
}

// Takes the first locked textured paint, or the first locked one of any kind if there is none.
// With a plain one locked at 2 and a textured one at 5, the result is 5; without the textured one
// it is 2.
int Garage::GetPaintLockItemIndex(const std::vector<std::shared_ptr<ItemRecord>>& items) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (Locked(items[i]) && items[i]->isTexture.Get()) return static_cast<int>(i);
    return GetLockItemIndex(items);
}

int Garage::GetNowPaintNumber() const {
    auto car = GetNowCar();
    // A fitted paint that is missing from the list gives row 0, so the list is never asked to jump
    // to -1.
    return car ? std::max(0, IndexOf(car->paint_list.Get(), car->nowpaint.Get())) : 0;
}

int Garage::GetNowWheelNumber() const {
    auto car = GetNowCar();
    return car ? std::max(0, IndexOf(car->wheel_list.Get(), car->nowwheel.Get())) : 0;
}

// ---------------------------------------------------------------- entry screens

void Garage::ShowClaimDialog() {
    // A trace line on every entry (the claim dialog itself is not shown from here), not an error.
    engine::Log("Un ShowClaimDialog : " + GameTimeText());
    CheckPushDialog();
    engine::Prefs::SetInt("FirstenterGame", 1);
}

// Opens at most one panel. A pending initWidgets request takes precedence and skips the saved menu
// flag and the mode check, even if its type turns out not to be one that CheckInitWidget opens.
void Garage::CheckPushDialog() {
    if (initWidgets) {
        CheckInitWidget();
        return;
    }
    if (engine::Prefs::GetInt(CarParkGameRule::isOpenMenue, 0) != 1) return;
    ModeInfo* mode = ModeInfo::GetSington();
    if (!mode) return;
    if (mode->IsInMissionMode()) PushWidget(WidgetName::LevelSelectPanel);
    else if (mode->IsInCraneMode()) PushWidget(WidgetName::PipeLevel);
}

void Garage::CheckInitWidget() {
    if (!initWidgets) return;
    // Cleared before the type is examined, so a request is used up once, whether or not it opens a
    // panel.
    initWidgets = false;
    if (initWidgetType == WidgetName::ModesSelectPanel || initWidgetType == WidgetName::LevelSelectPanel)
        PushWidget(initWidgetType);
}

// Feeds testInitWidget through the normal request path, so the same limit to two panel types
// applies.
void Garage::TestCheckInitWidget() {
    initWidgets = true;
    initWidgetType = testInitWidget;
    CheckInitWidget();
}

void Garage::TestClaim() {
    GiftPanel::FirstEnter = true;
    ShowClaimDialog();
}

void Garage::CloseClaimDiaglog() {
    UnlockTypePanel::ToggleOjectActive(mainCamera, true);
    UnlockTypePanel::ToggleOjectActive(giftRoot, false);
    if (UiRoot) UiRoot->SetToShowValue();
}

// These three give null when a control or its scroller is not set. Start tests for that before
// adding listeners, and CheckItemClick and ListControlJump return early on it.
engine::ui::LoopScroller* Garage::buyCarScroller() const { return CarControl ? CarControl->scroller.Get() : nullptr; }
engine::ui::LoopScroller* Garage::paintScroller() const {
    return paintItemControl ? paintItemControl->scroller.Get() : nullptr;
}
engine::ui::LoopScroller* Garage::wheelScroller() const { return wheelControl ? wheelControl->scroller.Get() : nullptr; }
