#pragma once
// The vehicle showroom of the scene "Garage": one vehicle of the table "Car" at a time on the turntable, paging
// with wrap, unlocking the shown vehicle, cash upgrades to level 5, previews of paints and wheels (reverted when
// leaving, applied when owned) and the customise screens, each state showing its panels through named UI
// tweens configured per state. Leaves for the mode selection with the chosen vehicle.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/record_registry.h"
#include "core/notification_center.h"
#include "metagame/garage_state.h"
#include "services/sdk_component.h"
#include "ui/widget_name.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Image;
class LoopScroller;
class Text;
}  // namespace engine::ui
}  // namespace engine
class CarRecord;
class ItemRecord;
class PageSelect;
class PropertyDisplayer;
class ThreeStateButton;
class ToggleItem;
class UiAnimation;
class UnlockAnimate;
class UnlockTypePanel;
class BuyCarControl;
class PaintItemControl;
class WheelItemControl;
class CarItemsView;
class GarageCamera;
class UnlockAllItems_Cars;

// The panels and tab of one garage state.
struct CustomTypeConfig {
    GarageState customType = GarageState::Overview;
    engine::Ref<ThreeStateButton> customButton;  // the state's tab; may be absent
    bool withoutTween = false;                   // entering jumps the tweens
    bool ignorePreState = false;                 // play the tweens even when already there
    std::string customPanelTweenId;              // tween name of the state's panel
    std::string customButtonTweenId;             // tween name of the state's button
    std::string changeDataSoundEffect;           // sound when another item is chosen in this state
    std::string refreshDataMessage;              // posted when an owned item was chosen
    std::string refreshTempDataMessage;          // posted when a locked item is previewed

    static void Describe(engine::RecordBuilder<CustomTypeConfig>& r);
    // Shows the target state's panel and marks its tab; hides the other panels and shows the other tabs.
    static void ChangeToState(const std::vector<CustomTypeConfig>& configs, GarageState target);
    // The first configuration of the state, or null.
    static const CustomTypeConfig* GetCustomConfig(const std::vector<CustomTypeConfig>& configs, GarageState state);
};

class Garage : public SDKComponent {
    ENGINE_TYPE(Garage)
    using WidgetName = Varnel::Widget::WidgetName;

    static inline engine::Ref<Garage> garage;  // the live showroom
    static inline bool initWidgets = false;    // open initWidgetType once on entry
    static inline WidgetName initWidgetType = WidgetName::LevelSelectPanel;

    WidgetName testInitWidget = WidgetName::LevelSelectPanel;
    int nowCar = 0;
    std::vector<std::shared_ptr<CarRecord>> cars;
    std::vector<engine::Ref<engine::GameObject>> carShows;
    engine::Ref<engine::Transform> busSpace;
    bool isnowPageLock = false;
    engine::Ref<PageSelect> carPageSelect;
    std::vector<engine::Ref<engine::ui::Text>> carNameShowText;
    std::vector<engine::Ref<PropertyDisplayer>> carIndexProperty;
    engine::Ref<UnlockAnimate> _UnlockAnimate;
    engine::Ref<UnlockTypePanel> unlockPanel;
    engine::Ref<UiAnimation> upgradeFullAnim;
    std::vector<engine::Ref<UiAnimation>> upgradeFullAnimAddition;
    engine::Ref<UnlockTypePanel> upgradePanel;
    int upgradeMaxLevel = 5;
    std::vector<engine::Ref<PropertyDisplayer>> upgradeProperty;
    int fullSpeedValue = 70;
    std::vector<engine::Ref<PropertyDisplayer>> speedProperty;
    int fullHandleValue = 60;
    std::vector<engine::Ref<PropertyDisplayer>> handleProperty;
    std::vector<engine::Ref<PropertyDisplayer>> vehicleLevelProperty, vehicleLevelStarProperty;  // not filled
    engine::Ref<BuyCarControl> CarControl;
    engine::Ref<PaintItemControl> paintItemControl;
    engine::Ref<WheelItemControl> wheelControl;
    std::vector<engine::Ref<ToggleItem>> hideInDetailStateUI, hideInCustomStateUI;
    GarageState currentState = GarageState::Overview;
    std::vector<GarageState> onCustomTypeOrder;
    engine::Ref<GarageCamera> garageCamera;
    float customItemTweeningTimeLeft = 0;
    float customItemTweeningDuration = 0.5f;
    std::vector<CustomTypeConfig> customTypeConfigs;
    float doubleClickMaxInterval = 0.5f;
    float nextClickTimeLeft = 0;
    engine::Ref<engine::ui::Text> describleText;
    engine::Ref<engine::ui::Image> levelImg;
    engine::Ref<ToggleItem> UiRoot;
    engine::Ref<engine::GameObject> giftRoot, mainCamera;
    engine::Ref<UnlockAllItems_Cars> unlockAllDatas;  // the "unlock all vehicles" offer; may be absent
    // The unlock item the upgrade panel sells (a key of "UnLockItem"), given to it at start when not empty.
    std::string upgradeUnlockItemKey;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- Vehicle paging and selection
    std::shared_ptr<CarRecord> GetNowCar() const;
    int JumpToCar(int target);
    void OnLeft();
    void OnRight();
    void ChangeCarByStepOffset(int offset);
    void JumpToNowCar();
    void BuyCarDragEnd(int i);
    void ChangeCarByLevelSelect(int index);
    std::shared_ptr<CarRecord> GetCarData(const std::string& rowKey) const;
    void FreashPage();
    void FreshVehicleInfos();

    // --- Unlock and upgrade
    void UnlockVehicleSuccess();
    void UpgradeVehicleSuccess();
    void Play();
    void UnlockSuccessAndPlay();
    void PlayWithoutUnlockCheck();

    // --- Paint and wheel
    void ChangeColor(const std::shared_ptr<ItemRecord>& item);
    void ChangeWheel(const std::shared_ptr<ItemRecord>& item);
    void ChangeCustomData(const std::shared_ptr<ItemRecord>& item, GarageState state,
                          const std::shared_ptr<ItemRecord>& nowItem,
                          const std::function<void(std::shared_ptr<ItemRecord>)>& nowSetter,
                          const std::function<void(std::shared_ptr<ItemRecord>)>& tempSetter);
    void PaintDragEnd(int i);
    void WheelDragEnd(int i);
    // The scroller's active cell at position 3 or else 2 that holds the item gets its OnClick.
    static void CheckItemClick(const std::shared_ptr<ItemRecord>& item, engine::ui::LoopScroller* scroller,
                               int kind);
    void CheckCarSurface();
    void UnlockTempColorAndFreshView();
    void UnlockTempWheelAndFreshView();

    // --- States
    void ChangeState(GarageState state);
    const CustomTypeConfig* GetCustomConfig(GarageState state) const;
    void AreaClickDown();
    void OnDoubleClickEvent();
    void Detail();
    void BuyCarClick();
    void ToggleUI(bool flag, bool viewDetail, bool custom);
    void OnCustomClick();
    bool DetectHasLockItemCustomType(GarageState state);
    void InvokeCustomEvent(GarageState state);
    void PaintClick();
    void WheelClick();
    void UpgradeClick();
    void OnCustom(GarageState state, engine::ui::LoopScroller* list, int number);
    void ListControlJump(engine::ui::LoopScroller* list, int number);
    void CustomMenu();
    void CustomMenuWithoutUnlockCheck();
    static int GetLockItemIndex(const std::vector<std::shared_ptr<ItemRecord>>& items);
    static int GetPaintLockItemIndex(const std::vector<std::shared_ptr<ItemRecord>>& items);
    int GetNowPaintNumber() const;
    int GetNowWheelNumber() const;

    // --- Entry screens
    void ShowClaimDialog();
    void CheckPushDialog();
    void CheckInitWidget();
    void TestCheckInitWidget();
    void TestClaim();
    void CloseClaimDiaglog();

    engine::ui::LoopScroller* buyCarScroller() const;
    engine::ui::LoopScroller* paintScroller() const;
    engine::ui::LoopScroller* wheelScroller() const;

private:
    void AddCustomButtonEvent(GarageState state, std::function<void()> listener);
    void PushWidget(WidgetName id);
    void Sound(std::string_view name);
    // Bus handlers: the sender is the list cell that posted.
    void OnChangeColorPost(const NotificationCenter::Notification& n);
    void OnChangeWheelPost(const NotificationCenter::Notification& n);
};
