#pragma once
// Around a more-games button of the menus: MoreGameAnimation shows one look while promoted games are there and
// another while not, and while they are, plays a short sprite animation and then the shake tween group, again and
// again with timeDuration seconds of real time between. NewGames hooks its news button and does nothing more.
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "services/sdk_components.h"
#include "ui/ui_animation.h"

class MoreGameAnimation : public engine::Component {
    ENGINE_TYPE(MoreGameAnimation)

public:
    engine::Ref<MoreGameButton> _moreGameButton;
    bool currentPromotFlag = false;
    engine::Ref<engine::GameObject> hasObject;
    engine::Ref<engine::GameObject> noObject;
    float timeDuration = 5;
    engine::Ref<UiAnimation> yoAnimation;
    float timer = 0;
    bool isPlaying = false;
    std::string uitweenname = "TamselShake";

    MoreGameButton* moreGameButton();
    // Whether promoted games can be shown for the button's dialog type.
    bool ReadPromotState();
    void OnAnimationEnd();

    void Start() override;
    void Update() override;
};

class NewGames : public engine::Component {
    ENGINE_TYPE(NewGames)

public:
    engine::Ref<engine::ui::Button> NewsButton;
    bool isLoaded = false;

    void OnClickNews() {}
    void Start() override;
    void Update() override {}
};
