#pragma once
// The offer wall: games whose server record carries a reward (gtoken, whole reward units, with its description
// gtoken_desc) are listed in a window; a click on such a game is remembered in a click history kept in the store;
// once the player comes back with that game installed the reward is claimed: the records move to the reward
// history and the total goes to the listeners of OnOfferWallReward, in one store transaction with what they write.
// A reward of 0 or less is no reward; the total is clamped to the 32-bit range.
//
// PromotOfferWallList is the window (made from the template "PromotOfferWallList" on first show) and holds the
// histories and rules as class-wide state; PromotOfferWallButton shows the entry button and its waiting-reward
// state; PromotOfferWallRewardRegister passes a reward on to its UI event while enabled.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/ui_event.h"
#include "promotion/promot_detail_fill_item.h"
#include "promotion/quillet_managers.h"

namespace Quillet {

class PromotOfferWallList : public engine::Component {
    ENGINE_TYPE(PromotOfferWallList)

public:
    struct OfferWallRecordData {
        static constexpr const char* kTypeName = "Quillet.PromotOfferWallList.OfferWallRecordData";
        std::string gameId;
        int rewardValue = 0;
        std::string gameUrl;
        template <class V> void Fields(V& v) {
            v("gameId", gameId);
            v("rewardValue", rewardValue);
            v("gameUrl", gameUrl);
        }
        static OfferWallRecordData GetFromGameInfo(const PromotGame& game);
        // A reward above 0 whose game is installed.
        bool CheckWaitForClaimReward(const QuilletManagers* manager) const;
        static bool ContainInList(const std::vector<OfferWallRecordData>& list, std::string_view gameId);
    };
    using OfferWallRewardHandler = std::function<void(int)>;

    bool allowEscapeToClose = false;
    bool destroyToClose = true;
    engine::Ref<engine::GameObject> rootItem;

    static inline engine::Ref<PromotOfferWallList> _instance;
    static inline bool initedRecordDatas = false;
    static inline std::vector<OfferWallRecordData> offerWallClickHistory;
    static inline std::vector<OfferWallRecordData> offerWallRewardHistory;

    // The reward event: listeners by id.
    static int AddRewardListener(OfferWallRewardHandler handler);
    static void RemoveRewardListener(int id);
    static bool CheckHasAddRewardEvent(bool logNullError);

    static PromotOfferWallList* Instance();
    static void ShowOfferWall();
    static bool CheckAllowOfferWallButton();
    static bool CheckNeedClaimReward(bool requireHasAddRewardEvent);
    static void TryClaimOfferWallReward();
    static void AddOfferWallItem(const PromotDetailFillItem* item);
    static void CheckAutoClose();
    static void CheckUpdateErrorRewardValue();
    static void CheckInitedCacheData();
    // The game's reward units (0 when empty or not a whole number).
    static int GetOfferWallRewardValue(const PromotResponseGameInfo& game, bool logEmptyError);
    // The game has a description and a reward above 0.
    static bool CheckAllowOfferWall(const PromotResponseGameInfo& game);
    static void SetOfferWallRewardItemFlag(PromotDetailFillItem* item, bool flag);
    static void SetOfferWallRewardItemFlag(const std::vector<engine::Ref<PromotDetailFillItem>>& items, bool flag);
    // Forgets the histories read in this run and every listener (a new run).
    static void ResetStatics();

    void Show();
    void Close();
    bool IsInShowing() const;
    void InitItems();

    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool focus) override;
    void OnDestroy() override;

private:
    static void SaveHistories();
    static inline std::vector<std::pair<int, OfferWallRewardHandler>> listeners_;
    static inline int nextListener_ = 1;
};

// The entry button of the offer wall: shown while the wall may be offered, with its waiting-reward look.
class PromotOfferWallButton : public engine::Component {
    ENGINE_TYPE(PromotOfferWallButton)

public:
    bool offerWallFlag = false;
    bool waitCliamStateFlag = true;
    engine::Ref<engine::GameObject> childRootItem;
    engine::Ref<engine::ui::LayoutElement> rootLayoutElement;
    std::vector<engine::Ref<engine::GameObject>> waitCliamRewardStateItems;
    std::vector<engine::Ref<engine::GameObject>> notWaitClaimRewardStateItems;

    void ShowOfferWall() { PromotOfferWallList::ShowOfferWall(); }
    void TryClaimOfferWallReward() { PromotOfferWallList::TryClaimOfferWallReward(); }
    void CheckButtonState();

    void Awake() override { CheckButtonState(); }
    void Update() override { CheckButtonState(); }
};

// Passes an offer-wall reward to OnOfferWallRewardEvent while enabled.
class PromotOfferWallRewardRegister : public engine::Component {
    ENGINE_TYPE(PromotOfferWallRewardRegister)

public:
    engine::ui::UiEvent<int> OnOfferWallRewardEvent;

    void OnEnable() override;
    void OnDisable() override;
    void ReceiveOfferReward(int value);
    engine::EventBinding rewardBinding() const { return OnOfferWallRewardEvent.binding; }
    void SetRewardBinding(engine::EventBinding b) { OnOfferWallRewardEvent.binding = std::move(b); }

private:
    int listenerId_ = 0;
};

}  // namespace Quillet
