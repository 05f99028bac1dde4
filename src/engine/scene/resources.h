#pragma once
// Resources by path under one root folder (the app's assets/resources, a test's fixture folder).
// Paths are relative and extension-less ("Sprites/coin"); each resource type has a loader registered by type
// with its file extensions, so later modules (textures, audio clips, fonts) add theirs. Loaded results are cached
// per type and path. Paths from data are checked: absolute paths, "..", "\\", NUL and control characters are
// refused with a log line; a missing resource gives nullptr and one log line naming the path.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/value.h"

namespace engine {

// A text resource (.json, .txt).
struct TextAsset {
    std::string path;  // the resource path it was loaded from
    std::string text;
};

// A decoded image on the CPU: RGBA8, rows top-down (.png, .jpg).
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class Resources {
public:
    // Loads one file of a resource: the file found on disk and the resource path; nullptr (after its own log
    // line naming the file) when the file cannot be decoded.
    template <class T>
    using LoaderFn = std::function<std::shared_ptr<T>(const std::filesystem::path& file, std::string_view path)>;

    // Sets the folder resource paths are relative to, and clears the cache.
    static void SetRoot(std::filesystem::path dir);
    static const std::filesystem::path& Root();

    // True when `path` is an acceptable resource path; logs the refusal when `log`.
    static bool IsValidPath(std::string_view path, bool log = true);
    // True when a file exists for `path` with the extensions of any registered type (or as given).
    static bool Exists(std::string_view path);
    // True when a file exists for `path` with the extensions registered for T.
    template <class T>
    static bool Exists(std::string_view path) { return FindFileFor(typeid(T), path).has_value(); }

    // The resource of type T at `path` (cached), or nullptr with one log line.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), path));
    }

    // Registers the loader of T for the given extensions (".png"); fields of C++ type std::shared_ptr<T> (or
    // <const T>) then take {"$asset": path} in templates.
    template <class T>
    static void RegisterLoader(std::string typeName, std::vector<std::string> extensions, LoaderFn<T> load) {
        Loader l;
        l.type = typeid(T);
        l.typeName = std::move(typeName);
        l.extensions = std::move(extensions);
        l.load = [load](const std::filesystem::path& f, std::string_view p) -> std::shared_ptr<void> { return load(f, p); };
        l.boxers.push_back({typeid(std::shared_ptr<T>), [](std::shared_ptr<void> v) {
                                return Value::Box(std::static_pointer_cast<T>(v));
                            }});
        l.boxers.push_back({typeid(std::shared_ptr<const T>), [](std::shared_ptr<void> v) {
                                return Value::Box(std::shared_ptr<const T>(std::static_pointer_cast<T>(v)));
                            }});
        RegisterErased(std::move(l));
    }

    // True when a field of this C++ type can hold an asset.
    static bool IsAssetFieldType(std::type_index fieldType);
    // Loads the asset for a field of that C++ type (a boxed std::shared_ptr<T>); nullopt with the reason in *error.
    static std::optional<Value> LoadForField(std::type_index fieldType, std::string_view path, std::string* error);

    // The file for `path` and a registered type, if one exists (no log line).
    static std::optional<std::filesystem::path> FindFileFor(std::type_index type, std::string_view path);
    // Drops every cached resource (the engine does so when it shuts down).
    static void ClearCache();

    // Type-erased registry (used by the templates above).
    struct Loader {
        std::type_index type = typeid(void);
        std::string typeName;
        std::vector<std::string> extensions;
        std::function<std::shared_ptr<void>(const std::filesystem::path&, std::string_view)> load;
        std::vector<std::pair<std::type_index, std::function<Value(std::shared_ptr<void>)>>> boxers;
    };
    static void RegisterErased(Loader loader);
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);
};

// Reads a whole file into a string; false when it cannot be read.
bool ReadFileText(const std::filesystem::path& file, std::string& out);

}  // namespace engine
