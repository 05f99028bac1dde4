#pragma once
// A scene or template file opened for editing by the authoring host: the JSON text as written, and the live
// objects built from it in a headless engine (the same loader the game uses), each JSON object node paired with
// the object made from it. Operations work on the live objects; Save writes their edits back into the JSON:
//   - every spline's control points (positions, rotations, new and removed points), in their new order;
//   - objects destroyed by an operation are removed;
//   - component fields an operation chose to keep (SetField), and child lists it wrote whole (SetChildren).
// Anything else in the file stays as it was written; tool components an operation adds are not saved.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {
class Engine;
}

namespace author {

class Document {
public:
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Opens a scene (*.scene.json) or template (*.template.json) file; nullptr with the reason in *error.
    // The engine must be running (headless) while the document lives.
    static std::unique_ptr<Document> Open(const std::filesystem::path& file, std::string* error);

    const std::filesystem::path& file() const { return file_; }
    // The live root objects, in file order.
    std::vector<engine::GameObject*> Roots() const;
    // The object at a path of names from a root ("scene1/Roads/Avenue"), or nullptr.
    engine::GameObject* Find(const std::string& path) const;
    // Path of names of a live object from its root.
    static std::string PathOf(const engine::GameObject* obj);

    // Keeps a component field in the file: sets `field` of the first component of `type` on the node of `obj`
    // to `value` (JSON text). False when the object has no node or no such component in the file.
    bool SetField(const engine::GameObject* obj, const std::string& type, const std::string& field,
                  const std::string& jsonValue);

    // Writes the object's local pose (position, rotation when not identity, scale when not one) into its node.
    bool SetPose(const engine::GameObject* obj);
    // Sets fields (a JSON object of field: value) on the component of that type in the object's node, adding the
    // component's entry when the file has none.
    bool SetComponentFields(const engine::GameObject* obj, const std::string& type, const nlohmann::ordered_json& fields);
    // Replaces the list of child objects written in the file under `obj` (JSON text of an array of objects or
    // nested instances); false when the object has no node in the file.
    bool SetChildren(const engine::GameObject* obj, const std::string& jsonArray);

    // The file's own node of a live object, to edit as it will be saved; nullptr for an object the file does not
    // write itself (one inside a nested instance, or made by an operation).
    nlohmann::ordered_json* NodeFor(const engine::GameObject* obj);

    // Writes the edits back and saves to `file` (the opened file when empty); false with the reason in *error.
    bool Save(const std::filesystem::path& file, std::string* error);
    // The JSON text Save would write.
    std::string Text();

private:
    struct Node;
    Document();
    void Pair(nlohmann::ordered_json& node, engine::GameObject* obj);
    void WriteBack(nlohmann::ordered_json& node);
    Node* NodeOf(const nlohmann::ordered_json& node) const;

    std::filesystem::path file_;
    bool isTemplate_ = false;
    std::unique_ptr<nlohmann::ordered_json> json_;
    std::vector<engine::Ref<engine::GameObject>> roots_;
    std::vector<std::unique_ptr<Node>> nodes_;
};

}  // namespace author
