// Templates and scenes: the input is written as a template (so it may instance itself) and as a scene; both are
// built in a headless engine and destroyed again. Bad content gives error lines, never a crash, a stack
// overflow or an unbounded object count.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/base/json_read.h"
#include "engine/core/component.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/object_builder.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "fuzz_support.h"

namespace {

engine::testing::World& TheWorld() {
    static auto* world = [] {
        auto* w = new engine::testing::World();
        return w;
    }();
    return *world;
}

void DestroyAll(const std::vector<engine::Ref<engine::GameObject>>& objects) {
    for (const auto& r : objects)
        if (engine::GameObject* go = r.Get(); go && !go->transform()->parent()) engine::DestroyImmediate(go);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::testing::World& world = TheWorld();
    fuzz::QuietLog quiet;
    const std::filesystem::path root = fuzz::ScratchDir() / "resources";
    fuzz::WriteFile(root / "Fuzz" / "self.template.json", fuzz::AsText(data, size));
    engine::Resources::SetRoot(root);  // also empties the cache

    if (auto t = engine::Resources::Load<engine::Template>("Fuzz/self")) {
        engine::GameObject* go = engine::Instantiate(t);
        if (go) {
            std::size_t count = 0;
            std::vector<engine::Transform*> open{go->transform()};
            while (!open.empty()) {
                engine::Transform* tr = open.back();
                open.pop_back();
                ++count;
                for (engine::Transform* c : tr->children()) open.push_back(c);
            }
            fuzz::Require(count <= static_cast<std::size_t>(engine::detail::kMaxBuiltObjects),
                          "an instantiation stays under the object cap");
            engine::DestroyImmediate(go);
        }
        (void)t->FindComponentData("", "Transform");
    }

    // The same text as a scene's document.
    auto doc = std::make_shared<nlohmann::json>();
    if (engine::ParseJsonBounded(fuzz::AsText(data, size), *doc, nullptr) && doc->is_object()) {
        engine::detail::ObjectBuilder builder(false);
        builder.AddScene(doc, "Fuzz.scene.json");
        if (!builder.RefuseOversized("Scene Fuzz")) {
            world.engine().BeginConstruction();
            builder.Build(-1);
            builder.Finish();
            world.engine().EndConstruction();
            fuzz::Require(builder.builtCount() <= engine::detail::kMaxBuiltObjects, "a scene stays under the cap");
        }
        DestroyAll(builder.roots());
    }
    world.Step();
    return 0;
}
