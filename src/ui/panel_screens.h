#pragma once
// The plain panel classes of the menus: the settings panel (daily dot, the "HousedHide" toggles), the shop
// panel (hides the coin counter group "CoinAdder" while open), and the daily and level-select panels, which
// are base panels under their own names. Each destroys its panel object with itself.
#include "ui/widget.h"

namespace Varnel::Widget {

class SettingPanelW : public Widget {
    ENGINE_TYPE(SettingPanelW)
    engine::Ref<engine::GameObject> dailyPoint;  // the daily-bonus notification dot

    // The dot shows exactly when a daily bonus is due.
    void OnEnable() override;
    void OnDestroy() override { DestroyWidget(); }
    void ShowHoused();  // hides the group "HousedHide"
    void HideHoused();  // shows it
};

class ShopW : public Widget {
    ENGINE_TYPE(ShopW)
    // Connects OnShopShow and OnShopHide to the panel's show and hide events.
    void Awake() override;
    void OnDestroy() override { DestroyWidget(); }
    void OnShopShow();  // hides "CoinAdder", then CheckScene
    void OnShopHide();  // shows "CoinAdder"
    void CheckScene();  // in the level scene "ingame": shows "Shopmove"
};

class DailyPanelW : public Widget {
    ENGINE_TYPE(DailyPanelW)
    void OnDestroy() override { DestroyWidget(); }
};

class LevelSelectW : public Widget {
    ENGINE_TYPE(LevelSelectW)
    void OnDestroy() override { DestroyWidget(); }
};

}  // namespace Varnel::Widget
