#pragma once
// The view of one promoted game inside a promotion template: name, rating stars and texts, install count,
// price, the offer-wall reward texts, the game's pictures and short video, download buttons and platform
// marks. House-ad views and lists fill it with a game; it reports the game's impressions (once the in-screen
// checker saw it long enough) and clicks to the promotion manager and opens the game's store page. Its static
// activation helpers are shared by every promotion view.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"
#include "promotion/promot_in_screen_checker.h"
#include "promotion/promot_resource_loader.h"
#include "promotion/promot_types.h"
#include "promotion/quillet_managers.h"

namespace Quillet {

class PromotDetailFillItem : public engine::Component {
    ENGINE_TYPE(PromotDetailFillItem)

public:
    struct PromotPlatformTypeFlags {
        PromotPlatformType platformType = PromotPlatformType::Android;
        std::vector<engine::Ref<engine::GameObject>> platformFlags;
        static void Describe(engine::RecordBuilder<PromotPlatformTypeFlags>& r);
    };
    struct DetailResourceInfo {
        PromotResourceType resourceType = PromotResourceType::Icon;
        std::shared_ptr<PromotResourceInfoLoader> infoLoader;
        virtual ~DetailResourceInfo() = default;
        virtual bool CheckInfo();
    };
    struct ImageInfo : DetailResourceInfo {
        engine::Ref<engine::ui::Image> image;
        bool CheckInfo() override;
        static void Describe(engine::RecordBuilder<ImageInfo>& r);
    };
    struct VideoInfo : DetailResourceInfo {
        std::string preVideo;
        std::string nowVideo;
        // Told the local file of the video (empty while none): bound to the promotion video player.
        engine::ui::UiEvent<std::string> stateChangeEvent;
        engine::EventBinding stateChangeEventBinding() const { return stateChangeEvent.binding; }
        void SetStateChangeEventBinding(engine::EventBinding b) { stateChangeEvent.binding = std::move(b); }
        engine::Ref<PromotDetailFillItem> owner;
        bool hasInited = false;
        bool CheckInfo() override;
        static void Describe(engine::RecordBuilder<VideoInfo>& r);
    };

    bool isOfferWallRewardItem = false;
    engine::Ref<PromotInScreenChecker> inScreenChecker;
    std::function<void()> waitForSendDisplayAction;
    engine::ui::UiEvent<PromotDetailFillItem*> onClickEvent;
    std::vector<PromotPlatformTypeFlags> platformFlags;
    std::vector<engine::Ref<engine::GameObject>> randomShowItems;
    std::vector<ImageInfo> imageInfos;
    std::vector<VideoInfo> videoInfos;
    engine::Ref<engine::ui::Image> rating_value;
    engine::Ref<engine::ui::Text> gameName;
    engine::Ref<engine::ui::Text> rating_ValueText;
    engine::Ref<engine::ui::Text> rating_Count;
    engine::Ref<engine::ui::Text> install;
    engine::Ref<engine::ui::Text> price;
    engine::Ref<engine::ui::Text> offerWallReward;
    engine::Ref<engine::ui::Text> offerWallDescription;
    std::vector<engine::Ref<engine::GameObject>> payforDownLoadButtons;
    std::vector<engine::Ref<engine::GameObject>> freeFlags;
    std::vector<engine::Ref<engine::GameObject>> freeDownLoadButtons;
    std::vector<std::string> resource_ids;
    std::optional<PromotGame> gameInfo;

    void FillInfo(const PromotGame* game);
    void ReFillInfo();
    void ClearInfo();
    void CheckInfos();
    void UpdateResourceIds();

    void SendDisplayedPromotEvent() { SendDisplayedPromotEvent(false); }
    void SendDisplayedPromotEvent(bool checkSendCondition);
    void SendClickPromotEvent();
    void OpenPromotItem();
    void InvokeClickEvent();

    // Activation helpers (a change only when the state differs; missing objects are skipped).
    static void SetActive(engine::GameObject* go, bool active);
    static void SetActive(const std::vector<engine::Ref<engine::GameObject>>& list, bool active);
    static void SetActive(engine::Component* c, bool active) { SetActive(c ? c->gameObject() : nullptr, active); }
    static void SetEnable(engine::Component* c, bool on);
    static void SetEnable(const std::vector<engine::Component*>& list, bool on);
    static engine::GameObject* GetRandomButton(const std::vector<engine::Ref<engine::GameObject>>& list);

    void Update() override;
};

}  // namespace Quillet
