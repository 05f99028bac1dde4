#pragma once
// A test world on the shipped content (resources, data tables) with a flat ground, for the vehicle tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/game_data_extensions.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/data_tables.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "engine/vehicle/car_controller.h"

namespace vehicletest {

class ShippedContent : public ::testing::Test {
protected:
    ShippedContent() {
        engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Input::ResetForTests();
    }
    ~ShippedContent() override {
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Input::ResetForTests();
    }

    // A ground slab (400 m wide, `length` m along z) with its top at y = 0.
    void MakeGround(float length = 400) {
        auto* g = engine::GameObject::Create("Ground");
        g->transform()->SetPosition({0, -0.5f, 0});
        g->AddComponent<engine::BoxCollider>()->SetSize({400, 1, length});
    }

    // An instance of a template at `position`, or null.
    engine::GameObject* Spawn(const std::string& path, engine::Vector3 position, const std::string& name = "") {
        auto t = engine::Resources::Load<engine::Template>(path);
        if (!t) return nullptr;
        engine::GameObject* go = engine::Instantiate(*t, position, engine::Quaternion(1, 0, 0, 0));
        if (go && !name.empty()) go->SetName(name);
        return go;
    }

    engine::testing::World world;
};

}  // namespace vehicletest
