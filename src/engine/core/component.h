#pragma once
// Base of everything attached to a game object. Hooks are virtual and empty; the engine calls them in the
// order of the frame (see engine.h). Keep hook overrides public.
#include <coroutine>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Routine;
struct RoutineHandle;

class Component : public Object {
public:
    Component();
    ~Component() override;

    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const;
    static void Describe(TypeBuilder<Component>& t);

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    std::string DebugName() const override;
    const std::string& name() const;

    // The enabled flag; changing it while the object is active runs OnEnable / OnDisable.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    // Components without an enabled flag of their own (transforms, colliders that ignore it) override this.
    virtual bool HasEnabledFlag() const { return true; }

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnGui() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationQuit() {}

    // Sibling queries (same as on the game object).
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Routines (C++20 coroutines returning engine::Routine); they stop when the object is deactivated or
    // destroyed, not when this component is disabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Timed invocations on game time; they survive disabling and deactivation and die with the component.
    void Invoke(std::function<void()> fn, float delay, std::string name = {});
    void Invoke(std::string_view methodName, float delay);
    void InvokeRepeating(std::function<void()> fn, float first, float period, std::string name = {});
    void InvokeRepeating(std::string_view methodName, float first, float period);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    int updateSlot_ = -1;        // index in the engine's component list
};

// Destroys an object or component at the end of the frame (or after `delay` seconds of game time).
void Destroy(Object* obj, float delay = 0.0f);
// Destroys at once (tools and tests only).
void DestroyImmediate(Object* obj);

}  // namespace engine
