#pragma once
// A loaded scene: a name, its index in the build list, and its root objects in order.
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex, int handle) : name_(std::move(name)), buildIndex_(buildIndex), handle_(handle) {}
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }

    // Internal (object model and scene system).
    std::vector<GameObject*>& mutableRoots() { return roots_; }
    void SetLoaded(bool l) { loaded_ = l; }

private:
    std::string name_;
    int buildIndex_;
    int handle_;
    bool loaded_ = true;
    std::vector<GameObject*> roots_;
};

}  // namespace engine
