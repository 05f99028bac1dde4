#pragma once
// A panel in a screen's template that shows the server's broadcasts (news with a text, a picture or a video and a
// link) one after another: it asks the promotion manager for the next eligible broadcast of its kinds, shows its
// text and media, reports each display and click, moves on every updateTimeInterval seconds of real time and
// offers a close button after a delay of game time. Closed, it stays away closeWaitForShowDuration seconds of game
// time; the show and close record is shared by every panel with the same kind list, in any scene, for the run.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "promotion/promot_detail_fill_item.h"
#include "promotion/promot_protocol.h"
#include "promotion/promot_types.h"

namespace Quillet {

struct BroadcastControlConfig {
    std::vector<PromotBroadcastType> requireTypes;
    bool isFirstTimeShow = false;
    bool inShowState = false;
    bool inCloseState = false;
    float lastShowTime = -1;
    float lastCloseTime = -1;
    bool hasShowCloseButton = false;
    float _nowTime = -1;

    // The game time now (stored at each read).
    float nowTime();
    void ChangeToState(bool show);
};

class PromotBroadcast : public engine::Component {
    ENGINE_TYPE(PromotBroadcast)

public:
    std::vector<PromotBroadcastType> requireTypes;
    float closeWaitForShowDuration = 100;
    float firstCloseButtonDelay = 100;
    float normalCloseButtonDelay = 100;
    float updateTimeInterval = 60;
    float updateTimeLeft = 0;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::GameObject> closeDelayRoot;
    engine::Ref<engine::ui::Text> m_txtCloseDelayLeft;
    engine::Ref<engine::GameObject> itemRoot;
    engine::Ref<engine::GameObject> textInfoRoot;
    engine::Ref<engine::ui::Text> m_textInfo;
    std::vector<engine::Ref<engine::GameObject>> showStateItems;
    std::vector<engine::Ref<engine::GameObject>> hideStateItems;
    std::vector<PromotDetailFillItem::ImageInfo> imageInfos;
    std::vector<PromotDetailFillItem::VideoInfo> videoInfos;
    // A copy of the broadcast shown (the manager's list may be replaced by a newer answer meanwhile).
    std::optional<PromotResponseBroadcastInfo> broadcastInfo;
    bool waitToShow = true;
    bool ignoreCheckSameInfo = true;
    bool allowShowNow = false;

    // The class-wide records, one per kind list, for the whole run.
    static inline std::vector<BroadcastControlConfig> configs;
    // The record of a kind list (made, in show state, when none matches); `slot` keeps the index found.
    static BroadcastControlConfig& GetConfig(int& slot, const std::vector<PromotBroadcastType>& kinds);
    BroadcastControlConfig& config() { return GetConfig(configSlot_, requireTypes); }
    // requireTypes as numbers (None 0, TextOnly 1, MediaOnly 2, TextAndMedia 4), as templates write them.
    std::vector<int> requireTypeValues() const;
    void SetRequireTypeValues(std::vector<int> values);

    void OnClickBroadcast();
    void OnCloseClick();
    bool CheckState();
    void CheckBroadcast();
    void Display(const PromotResponseBroadcastInfo& info);
    void ShowPanel(bool show);

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    int configSlot_ = -1;
    bool hiddenByRecord_ = false;
    int closeListener_ = 0;
    engine::Ref<engine::ui::Button> hookedButton_;
};

}  // namespace Quillet
