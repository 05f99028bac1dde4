#pragma once
// Layouts stored as records: EasyPrefabNode keeps a hierarchy of template copies as a flat, depth-first list of
// node records (template, name, local pose, depth) and rebuilds it at run time; components derived from
// EasyPrefabExData carry their own settings in the records as field triples (name, type text, value text).
//
// Type texts: "System.Boolean" ("True"/"False"), "System.Single" (fixed decimal text with a point), "System.Int32",
// "System.String", the lists "List.System.Boolean"/"List.System.Single"/"List.System.Int32" (items joined by ","),
// and the pipe piece type "WaterPipeDirectionType" (the member's name). Any other type text is kept but not
// restored.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/text.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Template;
class Transform;
template <class T>
class RecordBuilder;
}  // namespace engine

// One field triple.
struct EasyPrefabsStringData {
    std::string Name;
    std::string type;
    std::string value;
    // "(" Name "," type ", " value ")".
    std::string ToString() const { return "(" + Name + "," + type + ", " + value + ")"; }
    bool operator==(const EasyPrefabsStringData&) const = default;
    static void Describe(engine::RecordBuilder<EasyPrefabsStringData>& r);
};

// The base of components whose fields travel as triples in a layout record.
class EasyPrefabExData : public engine::Component {
    ENGINE_TYPE(EasyPrefabExData)
    std::vector<EasyPrefabsStringData> dataList;

    // Empties dataList; a derived class calls this first and then registers its fields.
    virtual void GetExData();
    // Restores the fields named by the triples (unknown fields and unparsable values are logged and skipped).
    virtual void SetExData(const std::vector<EasyPrefabsStringData>& list);

    void RegisterValue(bool value, const std::string& name);
    void RegisterValue(int value, const std::string& name);
    void RegisterValue(float value, const std::string& name);
    void RegisterValue(const std::string& value, const std::string& name);
    // An enum value: its member name under the enum's type text.
    void RegisterEnumValue(const std::string& memberName, const std::string& typeName, const std::string& name);
    void RegisterListValue(const std::vector<bool>& list, const std::string& name);
    void RegisterListValue(const std::vector<int>& list, const std::string& name);
    void RegisterListValue(const std::vector<float>& list, const std::string& name);

    // Float text as written into triples: fixed notation with a point where needed ("0.5", "12", "-3.25").
    static std::string FloatText(float v);
    static std::optional<bool> ParseBool(std::string_view s);
    template <class T>
    static std::string ListToString(const std::vector<T>& list, const std::function<std::string(const T&)>& text) {
        std::string out;
        for (size_t i = 0; i < list.size(); ++i) {
            if (i) out += ",";
            out += text(list[i]);
        }
        return out;
    }
    // The trimmed pieces between commas, each parsed; empty for an empty text; nullopt when a piece fails.
    template <class T>
    static std::optional<std::vector<T>> StringToList(std::string_view text,
                                                      const std::function<std::optional<T>(std::string_view)>& parse) {
        std::vector<T> out;
        if (text.empty()) return out;
        size_t start = 0;
        while (true) {
            const size_t comma = text.find(',', start);
            std::string_view piece = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
            while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
            while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
            std::optional<T> v = parse(piece);
            if (!v) return std::nullopt;
            out.push_back(*v);
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        return out;
    }

protected:
    // Restores one triple; false when the value does not parse or the field refuses it.
    bool ApplyTriple(const EasyPrefabsStringData& d);
};

// One record of a stored layout.
struct EasyPrefabNodeData {
    std::string name;
    engine::Vector3 position{0};
    engine::Vector3 angle{0};
    engine::Vector3 scale{1};
    int depth = 0;
    std::shared_ptr<engine::Template> prefab;
    std::vector<EasyPrefabsStringData> exData;
    bool isFirsrOfChild = false;
    engine::Ref<engine::GameObject> instance;  // the copy made by the last rebuild (run time only)
    bool operator==(const EasyPrefabNodeData& o) const;
    static void Describe(engine::RecordBuilder<EasyPrefabNodeData>& r);
};

// A captured object with its children, before it is flattened.
struct EasyPrefabNodeDataTree {
    std::string name;
    engine::Vector3 position{0}, angle{0}, scale{1};
    std::shared_ptr<engine::Template> prefab;
    engine::Ref<engine::GameObject> instance;
    std::vector<EasyPrefabsStringData> exData;
    std::vector<EasyPrefabNodeDataTree> list;
};

class EasyPrefabNode : public engine::Component {
    ENGINE_TYPE(EasyPrefabNode)
    std::string assetName;
    std::string tag1, tag2, tag3;
    bool CreatBySelf = false;  // the object's template makes its own children: capture does not descend
    bool AutoCreat = false;    // rebuild when the component starts
    std::vector<EasyPrefabNodeData> nodeList;

    static engine::Ref<engine::GameObject>& assetTargetPivot();

    void Start() override;
    // Rebuilds the layout from nodeList (the previous copies are removed first).
    void LoadAsset();
    // Removes the direct children that carry an EasyPrefabNode (others stay).
    void CleanNodes();
    // Captures the live children into nodeList; a record keeps the template of the record at its place in the
    // old list when it has the same name and depth (a capture cannot see which template made an object).
    void GetNowData();
    void ReadFromTransfrom(engine::Transform* t, EasyPrefabNodeDataTree& node);
    void TreeDataToUseData(const std::vector<EasyPrefabNodeDataTree>& tree, int depth);
    void FreashAssetName();

private:
    static EasyPrefabNodeDataTree Capture(engine::Transform* t);
    std::vector<EasyPrefabNodeData> captured_;
};
