#pragma once
// Base of everything the engine owns (game objects, components) and the weak handle Ref<T>.
// A Ref is an index + generation into one handle table: it reads as null once the object is destroyed,
// from anywhere (statics, lists, captures), and costs one comparison to check.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Stable per-object integer (unique for the life of the process).
    int GetInstanceID() const { return instanceId_; }
    // Name used for log lines and queries.
    virtual std::string DebugName() const = 0;
    // False once destroyed (after the deferred destroy ran); true while a destroy is pending.
    bool IsAlive() const { return !destroyed_; }
    // True once Destroy was asked (the object stays usable until the end of the frame).
    bool IsDestroyPending() const { return destroyPending_; }

    uint32_t handleIndex() const { return handleIndex_; }
    uint32_t handleGeneration() const { return handleGen_; }

protected:
    friend class Engine;
    friend class GameObject;
    void MarkDestroyed();  // releases the handle: every Ref now reads null
    bool destroyPending_ = false;
    bool destroyed_ = false;

private:
    int instanceId_;
    uint32_t handleIndex_;
    uint32_t handleGen_;
};

namespace detail {
struct HandleSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
std::vector<HandleSlot>& HandleSlots();
inline Object* ResolveHandle(uint32_t index, uint32_t gen) {
    auto& slots = HandleSlots();
    if (index >= slots.size()) return nullptr;
    const HandleSlot& s = slots[index];
    return s.generation == gen ? s.object : nullptr;
}
}  // namespace detail

// Weak handle to an engine object or component: null once it is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Assign(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { Assign(other.Get()); }

    Ref& operator=(T* p) { Assign(p); return *this; }
    Ref& operator=(std::nullptr_t) { index_ = 0; gen_ = 0; return *this; }

    // The object, or nullptr when none or destroyed.
    T* Get() const {
        if (gen_ == 0) return nullptr;
        Object* o = detail::ResolveHandle(index_, gen_);
        return o ? static_cast<T*>(static_cast<Object*>(o)) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    // True when this handle was set to an object that has since been destroyed.
    bool WasDestroyed() const { return gen_ != 0 && Get() == nullptr; }

private:
    void Assign(T* p) {
        if (!p) { index_ = 0; gen_ = 0; return; }
        const Object* o = p;
        index_ = o->handleIndex();
        gen_ = o->IsAlive() ? o->handleGeneration() : 0;
    }
    uint32_t index_ = 0;
    uint32_t gen_ = 0;
};

// Casts a Ref to a derived type; null when the object is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) { return Ref<U>(dynamic_cast<U*>(r.Get())); }

}  // namespace engine
