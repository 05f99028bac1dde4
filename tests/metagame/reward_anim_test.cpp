// The "+N" effect: the copy rises, flies to the newest live marker of its type and fades, on unscaled time;
// the callback comes after the effect's time; the slot list picks its entry by type.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "metagame/final_position.h"
#include "metagame/get_reward_anim.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Type = FinalPosition::PositionType;

class RewardAnimTest : public ::testing::Test {
protected:
    RewardAnimTest() {
        root = GameObject::Create("Hud");
        GameObject* labelGo = GameObject::Create("RewardLabel", root->transform());
        label = labelGo->AddComponent<engine::ui::Text>();
        labelGo->SetActive(false);  // the template label stays hidden
        anim = GameObject::Create("Effect", root->transform())->AddComponent<GetRewardAnim>();
        anim->targetText = labelGo->transform();
    }
    ~RewardAnimTest() override { engine::Time::timeScale = 1; }

    GameObject* Marker(const char* name, Type type, Vector3 at) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        go->AddComponent<FinalPosition>()->positionType = type;
        go->transform()->SetPosition(at);
        go->SetActive(true);
        return go;
    }
    // The flying copy: an active object named like the label, anywhere.
    GameObject* Copy() const {
        GameObject* found = nullptr;
        engine::ForEachObject([&](GameObject& go) {
            if (go.name() == "RewardLabel" && go.activeSelf() && &go != label->gameObject()) found = &go;
        }, false);
        return found;
    }

    engine::testing::World world;
    GameObject* root = nullptr;
    engine::ui::Text* label = nullptr;
    GetRewardAnim* anim = nullptr;
};

TEST_F(RewardAnimTest, LabelRisesFliesToNewestMarkerFadesAndCallsBackEvenWhilePaused) {
    GameObject* older = Marker("MoneyA", Type::Money, {100, 0, 0});
    GameObject* newer = Marker("MoneyB", Type::Money, {200, 0, 0});
    Marker("Fuel", Type::Oil, {-300, 0, 0});
    EXPECT_EQ(FinalPosition::GetFinalPosition(Type::Money)->gameObject(), newer);
    engine::Time::timeScale = 0;  // a paused game

    int booked = 0;
    GetRewardAnim::PlayRewardAnim(250, label, anim, [&] { ++booked; });
    EXPECT_EQ(label->text(), "+250");
    GameObject* copy = Copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->localScale().x, 1.0f);
    world.RunFor(1.02);  // the rise: 2 s x 0.5
    EXPECT_NEAR(copy->transform()->position().y, 40, 0.5);
    world.RunFor(0.8);  // the flight: 2 s x 0.4
    EXPECT_NEAR(copy->transform()->position().x, 200, 0.5);
    EXPECT_EQ(copy->transform()->parent(), newer->transform());
    EXPECT_EQ(booked, 0);
    world.RunFor(0.1);
    auto* group = copy->GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_LT(group->alpha, 1.0f);
    world.RunFor(0.15);
    EXPECT_EQ(booked, 1);
    EXPECT_EQ(Copy(), nullptr);  // faded and gone

    // With the newest marker gone, the next label flies to the other one.
    newer->SetActive(false);
    anim->PlayAnim();
    copy = Copy();
    world.RunFor(1.85);
    EXPECT_EQ(copy->transform()->parent(), older->transform());
    EXPECT_NEAR(copy->transform()->position().x, 100, 0.5);
}

TEST_F(RewardAnimTest, WithoutFlightOrMarkerTheCopyRisesAndFadesInPlace) {
    for (bool markerPresent : {false, true}) {
        GameObject* marker = markerPresent ? Marker("Money", Type::Money, {300, 0, 0}) : nullptr;
        anim->playAnim2 = !markerPresent;  // no marker, or a marker that must not be used
        int booked = 0;
        GetRewardAnim::PlayRewardAnim("x", label, anim, [&] { ++booked; });
        GameObject* copy = Copy();
        ASSERT_NE(copy, nullptr);
        world.RunFor(1.1);
        EXPECT_NEAR(copy->transform()->position().x, 0, 1e-3);
        EXPECT_NEAR(copy->transform()->position().y, 40, 0.5);
        EXPECT_EQ(copy->transform()->parent(), root->transform());
        world.RunFor(0.95);
        EXPECT_EQ(booked, 1);
        world.Step();
        EXPECT_EQ(Copy(), nullptr);
        if (marker) engine::Destroy(marker);
        world.Step();
    }
}

TEST_F(RewardAnimTest, SlotListPicksByTypeOrCallsBackAtOnce) {
    RewardAnimType slot;
    slot.rewardAnim = anim;
    slot.infoText = label;
    anim->gameObject()->SetActive(true);
    RewardAnimType::Init({slot});
    EXPECT_FALSE(anim->gameObject()->activeSelf());

    int calls = 0;
    RewardAnimType::PlayRewardAnim({slot}, static_cast<int>(Type::Oil), nullptr, "+5", [&] { ++calls; });
    EXPECT_EQ(calls, 1);  // no Oil slot: at once, nothing shown
    EXPECT_EQ(Copy(), nullptr);
    EXPECT_EQ(label->text(), "");

    RewardAnimType::PlayRewardAnim({slot}, static_cast<int>(Type::Money), nullptr, "+7", [&] { ++calls; });
    EXPECT_EQ(label->text(), "+7");
    EXPECT_NE(Copy(), nullptr);
    world.RunFor(1.9);
    EXPECT_EQ(calls, 1);
    world.RunFor(0.2);
    EXPECT_EQ(calls, 2);

    // Without an effect the callback comes at once; a target-less move also calls back at once.
    GetRewardAnim::PlayRewardAnim(3, label, nullptr, [&] { ++calls; });
    GameObject::Create("Mover")->AddComponent<PlayTargetAnim>()->PlayAnim([&] { ++calls; });
    EXPECT_EQ(calls, 4);
}

}  // namespace
