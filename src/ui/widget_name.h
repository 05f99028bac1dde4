#pragma once
// WidgetName: the identifier of every panel the stack opens, the key of one panel-table row each. Numbers without
// a name are reserved: no code uses them and the panel table has no row for them; they print (and may be written
// in content) as their number.
#include <cstdint>
#include <string>

#include "engine/core/type_registry.h"

namespace Varnel::Widget {

enum class WidgetName : std::int32_t {
    None = 0,
    TopBar = 1,
    SettingPanel = 3,
    DailyPanel = 4,
    LevelSelectPanel = 5,
    StuntPanel = 8,
    SubmitPanel = 9,
    HighScorePanel = 10,
    GeneraLeaderBoardPanel = 11,
    ModesSelectPanel = 12,
    DialogPanel = 13,
    AchievementPanel = 14,
    ScenePanel = 15,
    SpinPrizeWheelPanel = 16,
    OutletsTipPanel = 18,
    PhotoPanel = 21,
    NewsPanel = 22,
    SpecialOfferScroll = 23,
    CompositeShopsInGame = 25,
    InfoContact = 26,
    GoldShopPanel = 27,
    UnlockAniamtion = 28,
    ToolPanel = 29,
    ChangePositionAnimation = 30,
    PipeLevel = 31,
    GiftPanel = 32,
    MissionPanel = 33,
};

// The name of a value ("SettingPanel"); a reserved or out-of-range number prints as the number ("2").
std::string ToString(WidgetName id);
// True for the numbers that carry a name (None included).
bool IsNamed(WidgetName id);

}  // namespace Varnel::Widget

// Content writes a WidgetName by its name or its number; the reserved numbers are named by their digits.
ENGINE_ENUM_NAMES(Varnel::Widget::WidgetName, "None", "TopBar", "2", "SettingPanel", "DailyPanel", "LevelSelectPanel",
                  "6", "7", "StuntPanel", "SubmitPanel", "HighScorePanel", "GeneraLeaderBoardPanel", "ModesSelectPanel",
                  "DialogPanel", "AchievementPanel", "ScenePanel", "SpinPrizeWheelPanel", "17", "OutletsTipPanel", "19",
                  "20", "PhotoPanel", "NewsPanel", "SpecialOfferScroll", "24", "CompositeShopsInGame", "InfoContact",
                  "GoldShopPanel", "UnlockAniamtion", "ToolPanel", "ChangePositionAnimation", "PipeLevel", "GiftPanel",
                  "MissionPanel");
