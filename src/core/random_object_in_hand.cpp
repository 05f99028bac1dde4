/*
 * Holds two separate components: one draws at most one prop from a list and switches the objects
 * to match, the other moves the main camera to a stored local position when enabled. ChangeObject
 * can be called again for a new draw.
 */
#include "core/random_object_in_hand.h"

#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/tween/object_tweens.h"

ENGINE_COMPONENT(RandomObjectInHand, engine::Component)

void RandomObjectInHand::Describe(engine::TypeBuilder<RandomObjectInHand>& t) {
    t.Field("inHandObjects", &RandomObjectInHand::inHandObjects);
    t.Field("pesent", &RandomObjectInHand::pesent);
    t.Field("itemIndex", &RandomObjectInHand::itemIndex);
    t.Method("ChangeObject", &RandomObjectInHand::ChangeObject);
}

void RandomObjectInHand::ChangeObject() {
    if (inHandObjects.empty()) return;
    const int count = static_cast<int>(inHandObjects.size());
    // The first draw gives 0 to 99, so a pesent of 30 passes for 0 to 29, 0 never passes and 100
    // always does.
    itemIndex = engine::Random::Range(0, 100) < pesent ? engine::Random::Range(0, count) : -1;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* go = inHandObjects[static_cast<size_t>(i)].Get();
        // Only objects in the wrong state are switched. An empty entry can still be drawn, and
        // then nothing is shown.
        if (go && go->activeSelf() != (i == itemIndex)) go->SetActive(i == itemIndex);
    }
}

ENGINE_COMPONENT(ShowCarCameraInfo, engine::Component)

void ShowCarCameraInfo::Describe(engine::TypeBuilder<ShowCarCameraInfo>& t) {
    t.Field("targetPosition", &ShowCarCameraInfo::targetPosition);
    t.Method("ReadTargetCamera", &ShowCarCameraInfo::ReadTargetCamera);
}

void ShowCarCameraInfo::OnEnable() {
    if (engine::Camera* cam = engine::Camera::main()) engine::tween::LocalMove(cam->transform(), targetPosition, 0.5f);
}

void ShowCarCameraInfo::ReadTargetCamera() {
    if (engine::Camera* cam = engine::Camera::main()) targetPosition = cam->transform()->localPosition();
}
