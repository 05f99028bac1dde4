/*
 * Registers the base component and its four hooks by name; the pointers name virtual methods, so a
 * subclass's override runs.
 */
#include "services/sdk_component.h"

ENGINE_COMPONENT(SDKComponent, engine::Component)

void SDKComponent::Describe(engine::TypeBuilder<SDKComponent>& t) {
    t.Method("FreashData", &SDKComponent::FreashData);
    t.Method("TwPostSucceeded", &SDKComponent::TwPostSucceeded);
    t.Method("FBPostSucceeded", &SDKComponent::FBPostSucceeded);
    t.Method("OnRewardAdCompleted", &SDKComponent::OnRewardAdCompleted);
}
