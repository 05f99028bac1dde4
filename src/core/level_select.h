#pragma once
// The level list of the garage: one icon per level of the current mode and city (parking levels "level<n>" or
// "scene2level<n>", or the crane mode's "pipelevel<n>"), 20 to a page, each showing its number, its state (locked,
// open, one to three stars) and the reward items completing it gives. Tapping an open icon plays the level.
// Opening the parking list first grants the rewards of completed, unclaimed levels (all items of a level at once,
// stored before anything is shown), then shows one reward tip per item, in list order.
//
// The items are granted by the shared reward grant (money packs and vehicles). An "unlock all levels" offer may
// sit on the list; it gets the list's rows at start.
//
// Reward tips are OutletsTipPanel panels (an ItemsTipW) pushed over the list; the next opens as the last closes.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/record_registry.h"
#include "core/level_data_record.h"
#include "metagame/first_purchase_control.h"
#include "metagame/unlock_all_items.h"

class LevelDataRecord;
class UnLockItemRecord;
class LevelListMaker;
class SelectType1;
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace Varnel::Widget {
class Widget;
}

// One reward slot of an icon.
struct LevelRewardInfo {
    engine::Ref<engine::GameObject> rewardRoot;
    engine::Ref<engine::ui::Image> rewardImg;
    engine::Ref<engine::ui::Text> rewardText;
    engine::Color hasGotColor{0.5f, 0.5f, 0.5f, 1};
    // Loads the icon sprite and sets the text; a claimed reward is greyed and hidden, an unclaimed one white and
    // shown.
    void SetValue(const std::string& iconPath, const std::string& text, bool hasGot);
    static void Describe(engine::RecordBuilder<LevelRewardInfo>& r);
};

class LevelIcon : public engine::Component {
    ENGINE_TYPE(LevelIcon)

    engine::Ref<engine::ui::Text> levelText, lockLevelText;
    engine::Ref<engine::GameObject> lockedRoot;
    engine::Ref<engine::ui::Image> lockimage;
    std::vector<engine::Ref<engine::ui::Image>> stars;
    engine::Ref<engine::GameObject> star;  // the star group
    int level = 0;
    int starCount = 0;
    bool islock = false;
    engine::Ref<engine::GameObject> levelRewardRoot;
    std::vector<LevelRewardInfo> levelReward;
    std::vector<ItemsLayout> itemLayout;  // prepared reward layouts for 1, 2 ... items
    std::shared_ptr<LevelDataRecord> data;
    bool isPipMode = false;
    std::string prefix = "level";  // the key's form before the number (set by the list)

    void Start() override;
    void FreshData(std::shared_ptr<LevelDataRecord> row);
    void FreshLevelState(bool reload);
    void SetLock();
    void SetStars();
    void SetNoStar();
    void SetNoStarCrane();
    void SetRewardState(bool reload);
    // Plays "Menu_Click01"; an open icon makes its level the current one and loads "ingame".
    void OnClick();
    // The row's reward items, a sold-out one (stock 0) replaced by the row's backup item.
    static std::vector<std::shared_ptr<UnLockItemRecord>> GetRewardList(const LevelDataRecord& row);

private:
    void BindSlots();
    void Reload();
    void ShowNumber(engine::ui::Text* text);
};

class LevelSelect;

// The "unlock all levels" offer of the level list: every level of the list's mode at once.
class UnlockAllItems_Levels : public UnlockAllItems_Base<LevelDataRecord> {
    ENGINE_TYPE(UnlockAllItems_Levels)

    engine::Ref<LevelSelect> levelSelect;
};

class LevelSelect : public engine::Component {
    ENGINE_TYPE(LevelSelect)

    static constexpr int kIconsPerPage = 20;

    engine::Ref<LevelListMaker> maker;
    engine::Ref<SelectType1> pageSelect;
    engine::Ref<UnlockAllItems_Levels> unlockAllLevels;
    std::vector<engine::Ref<engine::GameObject>> levelList;
    std::vector<engine::Ref<engine::GameObject>> anchorPosition;  // fixed places of the crane icons
    bool isPipeMode = false;
    std::vector<std::shared_ptr<LevelDataRecord>> levelData;
    engine::Ref<LevelIcon> rewardLevelIcon;

    // Keys of "LevelData" of the current mode and city, in table order: GetLevelKey's prefix followed by digits
    // only (other keys are skipped with a log line).
    static std::vector<std::string> ModeLevelKeys();
    static int GetNowModeLevelCount();
    std::vector<std::shared_ptr<LevelDataRecord>> ModeLevelList() const;

    void Start() override;
    void OnDestroy() override;
    // "UnlockAllLevels": refreshes every icon from the store.
    void UnlockAllLevels();
    void Back();
    // Grants the rewards of completed, unclaimed levels (every item of a level at once), then queues one tip per
    // item in list order.
    void GetLevelReward();
    void PlayAni();

private:
    struct PendingTip {
        std::string icon, text;
    };
    std::deque<PendingTip> m_tips;
    void ShowNextTip();
    void HandRowsToOffer();
};
