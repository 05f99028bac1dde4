/*
 * Keeps a static list of managers in the order they woke, from which Current picks the first that
 * still lives; registered_ makes joining and leaving happen once per Awake.
 */
#include "engine/audio/audio_manager.h"

#include <algorithm>
#include <vector>

namespace engine {

ENGINE_COMPONENT(AudioManager, Component)

void AudioManager::Describe(TypeBuilder<AudioManager>&) {}

namespace {
std::vector<Ref<AudioManager>>& Managers() {
    static std::vector<Ref<AudioManager>> list;
    return list;
}
}  // namespace

AudioManager::~AudioManager() { Unregister(); }

AudioManager* AudioManager::Current() {
    auto& list = Managers();
    // Expired refs are purged first, so front() is a live manager and an empty list means there is
    // none.
    std::erase_if(list, [](const Ref<AudioManager>& r) { return !r; });
    return list.empty() ? nullptr : list.front().Get();
}

void AudioManager::Awake() {
    if (registered_) return;
    registered_ = true;
    Managers().emplace_back(this);
}

void AudioManager::Unregister() {
    if (!registered_) return;
    registered_ = false;
    std::erase_if(Managers(), [this](const Ref<AudioManager>& r) { return !r || r.Get() == this; });
}

void AudioManager::OnDestroy() { Unregister(); }

}  // namespace engine
