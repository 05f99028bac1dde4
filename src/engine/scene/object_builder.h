#pragma once
// Internal: builds live objects from template and scene JSON. Objects are made first (in slices when a scene
// loads asynchronously), then every component field and instance override is set once the whole tree exists,
// so references inside it resolve. Creation hooks are the caller's business (a construction batch, or staged
// roots activated later).
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/game_object.h"

namespace engine {
class Template;
}

namespace engine::detail {

// Most objects one template instantiation or one scene load builds; a plan beyond it is refused whole (a template
// that instances itself twice would otherwise build 2^17 objects before the nesting limit of 16 stops it).
inline constexpr int kMaxBuiltObjects = 20000;

class ObjectBuilder {
public:
    // `staged`: roots are made inactive (their own active flag kept for ActivateStaged).
    explicit ObjectBuilder(bool staged);
    ~ObjectBuilder();
    ObjectBuilder(const ObjectBuilder&) = delete;
    ObjectBuilder& operator=(const ObjectBuilder&) = delete;

    // Plans one template instance under `parent` (nullptr: a root of the active scene).
    void AddTemplate(std::shared_ptr<const Template> t, Transform* parent);
    // Plans the root objects of a scene file (`doc` holds "objects"); `file` names it in log lines.
    void AddScene(std::shared_ptr<const nlohmann::json> doc, std::string file);

    // Objects the plan holds (nested templates included); counted once, and only up to kMaxBuiltObjects + 1.
    int PlannedCount();
    // True (after one error line naming `what` and the cap) when the plan holds more than kMaxBuiltObjects.
    bool RefuseOversized(const std::string& what);
    // Builds up to `budget` objects (all when budget < 0); true once every object exists.
    bool Build(int budget);
    // Sets every component field and override (call once, after Build returned true).
    void Finish();

    int builtCount() const { return built_; }
    // Every object made, in creation order.
    const std::vector<Ref<GameObject>>& created() const { return created_; }
    // The root objects made (one per template, the roots of a scene).
    const std::vector<Ref<GameObject>>& roots() const { return roots_; }
    // Staged builds: gives the roots their own active flag and queues every object into the engine's open
    // construction batch, in creation order.
    void ActivateStaged();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int built_ = 0;
    std::vector<Ref<GameObject>> created_;
    std::vector<Ref<GameObject>> roots_;
};

}  // namespace engine::detail
