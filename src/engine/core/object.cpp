/*
 * Gives each Object an instance id and a slot in a shared table, through which handles can tell a
 * live object from a destroyed one. Destruction empties the slot, raises its generation and offers
 * it for reuse.
 */
#include "engine/core/object.h"

namespace engine {
namespace detail {
std::vector<HandleSlot>& HandleSlots() {
    // Never destroyed: static Refs may be checked during process exit.
    static auto* slots = new std::vector<HandleSlot>(1);  // slot 0 is "none"
    return *slots;
}
namespace {
std::vector<uint32_t>& FreeSlots() {
    static auto* free = new std::vector<uint32_t>();
    return *free;
}
int& NextInstanceId() {
    static int next = 1;
    return next;
}
}  // namespace
}  // namespace detail

Object::Object() : instanceId_(detail::NextInstanceId()++) {
    auto& slots = detail::HandleSlots();
    auto& free = detail::FreeSlots();
    if (!free.empty()) {
        handleIndex_ = free.back();
        free.pop_back();
    } else {
        handleIndex_ = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[handleIndex_].object = this;
    handleGen_ = slots[handleIndex_].generation;
}

Object::~Object() { MarkDestroyed(); }

void Object::MarkDestroyed() {
    // The destructor calls this again after an early MarkDestroyed; a second pass would free the
    // slot twice and let two objects share it.
    if (destroyed_) return;
    destroyed_ = true;
    destroyPending_ = true;
    auto& slot = detail::HandleSlots()[handleIndex_];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    detail::FreeSlots().push_back(handleIndex_);
}

}  // namespace engine
