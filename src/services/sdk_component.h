#pragma once
// Base of the screens and buttons that the services facade calls back. Every hook does nothing unless a
// subclass overrides it.
#include "engine/core/component.h"

class SDKComponent : public engine::Component {
    ENGINE_TYPE(SDKComponent)

    // Refresh after a change of the ad switches (SDKManager::FreashSDKComponents).
    virtual void FreashData() {}
    // A successful Twitter post (nothing calls it).
    virtual void TwPostSucceeded() {}
    // A successful Facebook post (nothing calls it).
    virtual void FBPostSucceeded() {}
    // The rewarded video asked with this component as target was watched to its reward.
    virtual void OnRewardAdCompleted() {}
};
