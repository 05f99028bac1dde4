/*
 * Runs a broadcast panel as a small state machine driven by Update. CheckState comes first each
 * frame: it reads the shared show and close record, handles the close button's countdown and
 * decides whether the panel may show at all. Only then does Update look for a broadcast, through
 * CheckBroadcast, which picks the next one and passes it to Display when it differs from the
 * current one or a redisplay was asked for. Panels with equal kind lists share one record, so
 * closing one of them hides the others at their next CheckState.
 */
#include "promotion/promot_broadcast.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "platform/device/device.h"
#include "promotion/promot_debug.h"
#include "promotion/quillet_managers.h"

namespace Quillet {

float BroadcastControlConfig::nowTime() {
    _nowTime = static_cast<float>(engine::Time::time);
    return _nowTime;
}

void BroadcastControlConfig::ChangeToState(bool show) {
    if (show) {
        inShowState = true;
        inCloseState = false;
        // Must be read before lastShowTime is overwritten: a new record holds -1 and so counts as
        // a first show, while a later show finds a time of 0 or more and does not.
        isFirstTimeShow = lastShowTime < 0;
        lastShowTime = nowTime();
        hasShowCloseButton = false;
    } else {
        inShowState = false;
        inCloseState = true;
        lastCloseTime = nowTime();
    }
}

ENGINE_COMPONENT(PromotBroadcast, engine::Component)

void PromotBroadcast::Describe(engine::TypeBuilder<PromotBroadcast>& t) {
    t.Property("requireTypes", &PromotBroadcast::requireTypeValues, &PromotBroadcast::SetRequireTypeValues);
    t.Field("closeWaitForShowDuration", &PromotBroadcast::closeWaitForShowDuration);
    t.Field("firstCloseButtonDelay", &PromotBroadcast::firstCloseButtonDelay);
    t.Field("normalCloseButtonDelay", &PromotBroadcast::normalCloseButtonDelay);
    t.Field("updateTimeInterval", &PromotBroadcast::updateTimeInterval);
    t.Field("closeButton", &PromotBroadcast::closeButton);
    t.Field("closeDelayRoot", &PromotBroadcast::closeDelayRoot);
    t.Field("m_txtCloseDelayLeft", &PromotBroadcast::m_txtCloseDelayLeft);
    t.Field("itemRoot", &PromotBroadcast::itemRoot);
    t.Field("textInfoRoot", &PromotBroadcast::textInfoRoot);
    t.Field("m_textInfo", &PromotBroadcast::m_textInfo);
    t.Field("showStateItems", &PromotBroadcast::showStateItems);
    t.Field("hideStateItems", &PromotBroadcast::hideStateItems);
    t.Field("imageInfos", &PromotBroadcast::imageInfos);
    t.Field("videoInfos", &PromotBroadcast::videoInfos);
    t.Field("ignoreCheckSameInfo", &PromotBroadcast::ignoreCheckSameInfo);
    t.Method("OnClickBroadcast", &PromotBroadcast::OnClickBroadcast);
    t.Method("OnCloseClick", &PromotBroadcast::OnCloseClick);
}

std::vector<int> PromotBroadcast::requireTypeValues() const {
    std::vector<int> out;
    for (PromotBroadcastType k : requireTypes) out.push_back(static_cast<int>(k));
    return out;
}

void PromotBroadcast::SetRequireTypeValues(std::vector<int> values) {
    requireTypes.clear();
    for (int v : values) {
        // An unknown number is logged and dropped while the rest are kept: 1, 3, 4 gives TextOnly
        // and TextAndMedia.
        if (v == 0 || v == 1 || v == 2 || v == 4) requireTypes.push_back(static_cast<PromotBroadcastType>(v));
        else PromotDebug::LogError("PromotBroadcast.requireTypes: unknown kind " + std::to_string(v));
    }
    configSlot_ = -1;
}

BroadcastControlConfig& PromotBroadcast::GetConfig(int& slot, const std::vector<PromotBroadcastType>& kinds) {
    // The slot is a hint: it is used only if it is in range and its record still has the same
    // kinds. The comparison respects order, so the lists 1, 2 and 2, 1 get separate records.
    if (slot >= 0 && slot < static_cast<int>(configs.size()) &&
        configs[static_cast<std::size_t>(slot)].requireTypes == kinds)
        return configs[static_cast<std::size_t>(slot)];
    for (std::size_t i = 0; i < configs.size(); ++i)
        if (configs[i].requireTypes == kinds) {
            slot = static_cast<int>(i);
            return configs[i];
        }
    BroadcastControlConfig c;
    c.requireTypes = kinds;
    c.ChangeToState(true);  // a new record starts as a first show
    // Adding a record can move the whole vector, so references from earlier GetConfig calls must
    // not be used after this; the slot index stays valid.
    configs.push_back(std::move(c));
    slot = static_cast<int>(configs.size()) - 1;
    return configs.back();
}

void PromotBroadcast::Start() {
    if (engine::ui::Button* b = closeButton.Get()) {
        engine::Ref<PromotBroadcast> self(this);
        // The listener holds a Ref and resolves it at the click, so nothing is called once the
        // panel can no longer be reached.
        closeListener_ = b->onClick.AddListener([self] {
            if (PromotBroadcast* p = self.Get()) p->OnCloseClick();
        });
        hookedButton_ = b;
    }
    CheckState();
    // The panel starts hidden. While waitToShow is true, the search in Update is what brings it
    // up.
    ShowPanel(false);
}

// Makes the next CheckBroadcast run Display even for the same broadcast, which also reports a new
// display.
void PromotBroadcast::OnDisable() { ignoreCheckSameInfo = true; }

void PromotBroadcast::ShowPanel(bool show) {
    PromotDetailFillItem::SetActive(itemRoot.Get(), show);
    PromotDetailFillItem::SetActive(showStateItems, show);
    PromotDetailFillItem::SetActive(hideStateItems, !show);
}

bool PromotBroadcast::CheckState() {
    {
        // With a first delay of 100, a panel opened at 20 whose first broadcast arrives at 50
        // offers its close button just after 150, not 120, because lastShowTime is moved along
        // until then.
        BroadcastControlConfig& c = config();
        // The first countdown starts with the first broadcast shown, not with the panel.
        if (c.isFirstTimeShow && !broadcastInfo) c.lastShowTime = c.nowTime();
        if (c.inShowState && hiddenByRecord_) {
            // Another panel of these kinds ended the wait: this one comes back too, not at its next rotation.
            hiddenByRecord_ = false;
            // CheckBroadcast can reallocate the records, so c must not be touched after this call.
            CheckBroadcast();
        } else if (!c.inShowState && c.inCloseState && c.nowTime() > c.lastCloseTime + closeWaitForShowDuration) {
            // The first panel to notice that the wait is over reopens the record for all panels
            // sharing it. Closed at 200 with a wait of 100, it reopens once the time is past 300.
            c.ChangeToState(true);
            hiddenByRecord_ = false;
            CheckBroadcast();
        }
    }
    BroadcastControlConfig& c = config();  // CheckBroadcast may have added records
    if (c.inShowState) {
        if (!c.hasShowCloseButton) {
            const float delay = c.isFirstTimeShow ? firstCloseButtonDelay : normalCloseButtonDelay;
            // Shown at 50 with a delay of 100, at 120.5 this leaves 29.5 and the text reads 29, as
            // the cast drops the fraction. Once left is below 0, hasShowCloseButton stays set
            // until the next show, and the countdown is skipped.
            const float left = c.lastShowTime + delay - c.nowTime();
            if (left < 0) c.hasShowCloseButton = true;
            if (engine::ui::Text* t = m_txtCloseDelayLeft.Get()) t->SetText(std::to_string(static_cast<int>(left)));
        }
        if (engine::ui::Button* b = closeButton.Get()) PromotDetailFillItem::SetActive(b, c.hasShowCloseButton);
        PromotDetailFillItem::SetActive(closeDelayRoot.Get(), !c.hasShowCloseButton);
    } else {
        ShowPanel(false);
        // Remembers that the record hid this panel, so that it runs CheckBroadcast when the record
        // returns to show state, whichever panel caused that.
        hiddenByRecord_ = true;
    }
    allowShowNow = c.inShowState;
    return allowShowNow;
}

void PromotBroadcast::CheckBroadcast() {
    QuilletManagers* m = QuilletManagers::Instance();
    // The manager gets a pointer into its own current list, found by id, rather than one to the
    // panel's copy. If a newer answer no longer has that id, it gets null.
    const PromotResponseBroadcastInfo* shown = nullptr;
    if (m && broadcastInfo && m->promotBroadcasts) {
        for (const auto& b : m->promotBroadcasts->result)
            if (b.id == broadcastInfo->id) {
                shown = &b;
                break;
            }
    }
    PromotResponseBroadcastInfo* next =
        m && m->promotBroadcasts ? m->GetPromotBroadcastInfo(shown, &requireTypes) : nullptr;
    if (next) {
        // When the manager returns the broadcast already shown, Display is skipped, so its media
        // are not set again and no second display is reported.
        if (ignoreCheckSameInfo || !broadcastInfo || broadcastInfo->id != next->id) {
            Display(*next);
            ignoreCheckSameInfo = false;
        }
        waitToShow = false;
    } else {
        broadcastInfo.reset();
        // Switches Update from timed rotation to a retry on every 30th frame.
        waitToShow = true;
    }
    updateTimeLeft = updateTimeInterval;
    ShowPanel(next != nullptr);
}

void PromotBroadcast::Display(const PromotResponseBroadcastInfo& source) {
    // The copy is made first and everything below reads from it, so the resource pointers taken
    // here point into the panel's own data.
    broadcastInfo = source;
    PromotResponseBroadcastInfo& info = *broadcastInfo;
    if (engine::ui::Text* t = m_textInfo.Get()) {
        t->supportRichText = false;  // server text is shown as written
        t->SetText(info.content);
    }
    PromotDetailFillItem::SetActive(textInfoRoot.Get(), !info.content.empty());
    QuilletManagers* m = QuilletManagers::Instance();
    const PromotResponseResourceInfo* image = info.imageResourceInfo();
    const PromotResponseResourceInfo* video = info.videoResourceInfo();
    // Every image entry gets a loader for the same picture, or null when there is no picture or
    // manager; that also removes the previous broadcast's loader.
    for (auto& e : imageInfos) e.infoLoader = m && image ? m->GetResourceLoader(true, image) : nullptr;
    for (auto& e : videoInfos) {
        e.infoLoader = m && video ? m->GetResourceLoader(true, video) : nullptr;
        e.hasInited = false;
    }
    for (auto& e : imageInfos) e.CheckInfo();
    for (auto& e : videoInfos) e.CheckInfo();
    if (m) m->SendBroadcastDisplayEvent(info);
}

void PromotBroadcast::OnClickBroadcast() {
    // A broadcast without a link is neither opened nor reported as clicked.
    if (!broadcastInfo || broadcastInfo->link.empty()) return;
    platform::device::OpenLink(broadcastInfo->link);  // http, https and market only
    if (QuilletManagers* m = QuilletManagers::Instance()) m->SendBroadcastClickEvent(*broadcastInfo);
}

void PromotBroadcast::OnCloseClick() {
    // Starts the wait in the shared record. The flag set next makes the panel display its
    // broadcast afresh when it returns, even if the id is unchanged.
    config().ChangeToState(false);
    ignoreCheckSameInfo = true;
    ShowPanel(false);
}

void PromotBroadcast::Update() {
    if (!CheckState()) return;
    if (waitToShow) {
        if (engine::Time::frameCount % 30 == 0) CheckBroadcast();
    } else if (updateTimeLeft <= 0 && updateTimeInterval > 0) {
        CheckBroadcast();
    } else if (updateTimeInterval > 0) {
        updateTimeLeft -= static_cast<float>(engine::Time::unscaledDeltaTime);
    }
    if (broadcastInfo) {
        for (auto& e : imageInfos) e.CheckInfo();
        for (auto& e : videoInfos) e.CheckInfo();
    }
}

}  // namespace Quillet
