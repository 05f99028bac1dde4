#pragma once
// The house-ad views: one promoted game at a time in a banner, an interstitial, a full-screen interstitial, a
// video item or a freely placed item asking for its own resource kinds. Each asks the promotion manager
// whether a game of its kind is ready, picks one, fills its detail views with it and, while shown, picks
// another every updateTimeInterval seconds of real time; while none is ready it asks again every 30th frame.
// A view is made once from the template named after its class, kept across scene loads and reused.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_scaler.h"
#include "promotion/promot_detail_fill_item.h"
#include "promotion/quillet_managers.h"

namespace Quillet {

class PromotItem : public engine::Component {
    ENGINE_TYPE(PromotItem)

public:
    bool ignoreCheckSameInfo = true;
    bool isOfferWallRewardItem = false;
    bool waitToShow = true;
    engine::Ref<engine::GameObject> itemRoot;
    float updateTimeInterval = 20;
    float updateTimeLeft = 0;
    engine::Ref<PromotDetailFillItem> detailItem;
    std::vector<engine::Ref<PromotDetailFillItem>> additionDetailItems;

    virtual bool IsPromotInfoReady() { return false; }
    virtual std::optional<PromotGame> GetPromotInfo(const PromotGame* /*cullItem*/) { return std::nullopt; }

    // Makes the view from the template named `className` when `item` is empty (kept across scene loads).
    static engine::GameObject* CheckAndCreate(engine::Ref<engine::GameObject>& item, const std::string& className,
                                              bool autoShow);
    template <class T>
    static T* CheckAndCreate(engine::Ref<engine::GameObject>& item, bool autoShow) {
        engine::GameObject* go = CheckAndCreate(item, T::StaticType().name(), autoShow);
        return go ? go->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* Display(engine::Ref<engine::GameObject>& item) {
        T* view = CheckAndCreate<T>(item, true);
        if (view) view->CheckInfoState();
        return view;
    }
    static void Hide(engine::GameObject* item) { PromotDetailFillItem::SetActive(item, false); }
    static void Destroy(engine::Ref<engine::GameObject>& item);

    void CheckInfoState();
    void DisplayInfo(const PromotGame* game);
    static void DisplayInfo(PromotDetailFillItem* detail, const PromotGame* game);
    void SetOfferWallRewardItemFlag();

    void OnDisable() override;
    void Start() override;
    void Update() override;
};

class PromotBanner : public PromotItem {
    ENGINE_TYPE(PromotBanner)

public:
    struct PromotBannerSizePreset {
        ::PromotBannerType type = ::PromotBannerType::Banner;
        float lengthRation = 0.6f;
        float heightPreset = 100;
        engine::Vector2 GetBannerSize(float canvasWidth) const {
            return {static_cast<float>(static_cast<int>(canvasWidth)) * lengthRation, heightPreset};
        }
        static void Describe(engine::RecordBuilder<PromotBannerSizePreset>& r);
    };

    engine::Ref<engine::ui::CanvasScaler> _canvasScaler;
    ::PromotBannerType nowType = ::PromotBannerType::SmartBanner;
    PromotBannerPosition nowPosition = PromotBannerPosition::Top;
    std::vector<PromotBannerSizePreset> bannerSizeLandscapePreset;
    std::vector<PromotBannerSizePreset> bannerSizePortraitPreset;

    bool IsPromotInfoReady() override;
    std::optional<PromotGame> GetPromotInfo(const PromotGame* cullItem) override;

    static PromotBanner* Load(engine::Ref<engine::GameObject>& item, ::PromotBannerType type,
                              PromotBannerPosition position);
    void SetToTargetLayout(::PromotBannerType type, PromotBannerPosition position);
    void FreshLayout();
    static const PromotBannerSizePreset* GetSizePreset(const std::vector<PromotBannerSizePreset>& list,
                                                       ::PromotBannerType type);
};

class PromotInterstital : public PromotItem {
    ENGINE_TYPE(PromotInterstital)

public:
    bool IsPromotInfoReady() override;
    std::optional<PromotGame> GetPromotInfo(const PromotGame* cullItem) override;
    // Bound to the close control: the view is deactivated (the manager reads that as closed).
    void Close() { Hide(gameObject()); }
};

class PromotFullScreenInterstital : public PromotItem {
    ENGINE_TYPE(PromotFullScreenInterstital)

public:
    bool IsPromotInfoReady() override;
    std::optional<PromotGame> GetPromotInfo(const PromotGame* cullItem) override;
    void Close() { Hide(gameObject()); }
};

class PromotVideo : public PromotItem {
    ENGINE_TYPE(PromotVideo)

public:
    bool IsPromotInfoReady() override;
    std::optional<PromotGame> GetPromotInfo(const PromotGame* cullItem) override;
};

class PromotItem_UnSpecialItem : public PromotItem {
    ENGINE_TYPE(PromotItem_UnSpecialItem)

public:
    std::vector<PromotResourceType> resourceTypes;
    std::shared_ptr<PromotResourceReadyInfo> targetGroup;

    bool IsPromotInfoReady() override;
    std::optional<PromotGame> GetPromotInfo(const PromotGame* cullItem) override;
};

}  // namespace Quillet
