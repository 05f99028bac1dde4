/*
 * Finds, loads and caches assets by C++ type and by a path relative to one root folder. Loaders
 * are registered per type with their file extensions; LoadErased checks the path, picks the
 * loader, asks the cache, searches the file and stores the result. LoadForField starts from the
 * type of a component field instead, finds a loader that can wrap its result for that field, and
 * then takes the same route. All of this shares one State without a lock, so calls must not
 * overlap.
 */
#include "engine/scene/resources.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "engine/base/log.h"
#include "engine/gfx/image_io.h"

namespace engine {
namespace {

// Prefers the asset folder of the source tree if the build names one and it exists on this
// machine; otherwise the path is relative to the working directory.
std::filesystem::path DefaultRoot() {
#ifdef PARKSIM_SOURCE_DIR
    std::filesystem::path src = std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources";
    std::error_code ec;
    if (std::filesystem::is_directory(src, ec)) return src;
#endif
    return std::filesystem::path("assets") / "resources";
}

struct State {
    std::filesystem::path root = DefaultRoot();
    // Holds at most one loader per type, as RegisterErased replaces an earlier one.
    std::vector<Resources::Loader> loaders;
    // Keyed by the path as the caller wrote it, so "a" and "a.json" are two entries even if they
    // lead to the same file.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
};

// Made on first use, because loaders register during static initialisation, where the order
// between source files is not fixed. It is not deleted, so code that runs at exit can still use
// it.
State& S() {
    static auto* s = new State();
    return *s;
}

// The pointer leads into the loaders vector and holds only until another loader is added.
const Resources::Loader* FindLoader(std::type_index type) {
    for (const auto& l : S().loaders)
        if (l.type == type) return &l;
    return nullptr;
}

bool IsRegularFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Tries the path as written if it ends in one of the extensions, then with each extension added.
// For {".png", ".jpg"}, "ui/icon" tries "ui/icon.png" before "ui/icon.jpg", so the order of the
// list decides when both exist.
std::optional<std::filesystem::path> FindWith(const std::vector<std::string>& exts, std::string_view path) {
    const std::filesystem::path base = S().root / std::string(path);
    for (const auto& e : exts)
        if (EndsWith(path, e) && IsRegularFile(base)) return base;
    for (const auto& e : exts) {
        std::filesystem::path p = S().root / (std::string(path) + e);
        if (IsRegularFile(p)) return p;
    }
    return std::nullopt;
}

// The built-in loaders: text and CPU images.
const bool kBuiltins = [] {
    Resources::RegisterLoader<TextAsset>("TextAsset", {".json", ".txt"},
        [](const std::filesystem::path& file, std::string_view path) -> std::shared_ptr<TextAsset> {
            auto t = std::make_shared<TextAsset>();
            t->path = std::string(path);
            if (!ReadFileText(file, t->text)) {
                LogError("Cannot read text resource " + file.string());
                return nullptr;
            }
            return t;
        });
    Resources::RegisterLoader<ImageData>("ImageData", {".png", ".jpg"},
        [](const std::filesystem::path& file, std::string_view) -> std::shared_ptr<ImageData> {
            std::string bytes;
            std::error_code ec;
            // Checked before reading, so that an oversized file is not pulled into memory. If the
            // size cannot be found out, the read below reports the problem.
            if (const auto size = std::filesystem::file_size(file, ec); !ec && size > gfx::kMaxImageBytes) {
                LogError("Cannot decode image " + file.string() + ": larger than " +
                         std::to_string(gfx::kMaxImageBytes >> 20) + " MiB");
                return nullptr;
            }
            if (!ReadFileText(file, bytes)) {
                LogError("Cannot read image " + file.string());
                return nullptr;
            }
            std::string why;
            auto decoded = gfx::DecodeImage(
                std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &why);
            if (!decoded) {
                LogError("Cannot decode image " + file.string() + ": " + why);
                return nullptr;
            }
            auto img = std::make_shared<ImageData>();
            img->width = decoded->width;
            img->height = decoded->height;
            img->rgba = std::move(decoded->rgba);
            return img;
        });
    return true;
}();

}  // namespace

// Binary mode keeps line endings as they are. `out` changes only on success, and an empty file is
// a success with empty text, since only a bad stream counts as a read error.
bool ReadFileText(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    out = ss.str();
    return true;
}

void Resources::SetRoot(std::filesystem::path dir) {
    (void)kBuiltins;
    S().root = std::move(dir);
    // Cache keys do not hold the root, so old entries would answer for files of the new one.
    S().cache.clear();
}

const std::filesystem::path& Resources::Root() { return S().root; }

// Accepts relative paths with forward slashes. The test for ".." looks at the whole text, so a
// name such as "a..b" is refused too.
bool Resources::IsValidPath(std::string_view path, bool log) {
    const char* why = nullptr;
    if (path.empty()) why = "empty";
    else if (path.front() == '/') why = "absolute";
    else if (path.find("..") != std::string_view::npos) why = "holds \"..\"";
    else if (path.find('\\') != std::string_view::npos) why = "holds \"\\\"";
    else {
        for (char c : path) {
            // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and pass for a control
            // character; as unsigned it is 195.
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f) {
                why = "holds a control character";
                break;
            }
        }
    }
    if (!why) return true;
    if (log) LogError("Resource path refused (" + std::string(why) + "): \"" + EscapeControl(path) + "\"");
    return false;
}

// True for a file under its exact name even if no loader takes its extension, so it does not
// promise that a given type can be loaded; FindFileFor answers that.
bool Resources::Exists(std::string_view path) {
    if (!IsValidPath(path, false)) return false;
    if (IsRegularFile(S().root / std::string(path))) return true;
    for (const auto& l : S().loaders)
        if (FindWith(l.extensions, path)) return true;
    return false;
}

// Neither logs nor loads, which suits callers that only want to probe for a file.
std::optional<std::filesystem::path> Resources::FindFileFor(std::type_index type, std::string_view path) {
    (void)kBuiltins;
    if (!IsValidPath(path, false)) return std::nullopt;
    const Loader* l = FindLoader(type);
    if (!l) return std::nullopt;
    return FindWith(l->extensions, path);
}

// Objects still held elsewhere live on, and the next load of the same path makes a second,
// separate one.
void Resources::ClearCache() { S().cache.clear(); }

// Replaces the loader of a type that is already registered; results it has already put in the
// cache stay there.
void Resources::RegisterErased(Loader loader) {
    for (auto& l : S().loaders)
        if (l.type == loader.type) {
            l = std::move(loader);
            return;
        }
    S().loaders.push_back(std::move(loader));
}

// The result is untyped, so the caller must cast it back to the type it asked for.
std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path) {
    (void)kBuiltins;
    if (!IsValidPath(path)) return nullptr;
    const Loader* l = FindLoader(type);
    if (!l) {
        LogError(std::string("No resource loader for type ") + type.name() + " (\"" + std::string(path) + "\")");
        return nullptr;
    }
    auto key = std::make_pair(type, std::string(path));
    auto it = S().cache.find(key);
    // The cache answers before the disk is searched, so a changed file is not seen until the cache
    // is cleared.
    if (it != S().cache.end()) return it->second;
    auto file = FindWith(l->extensions, path);
    if (!file) {
        LogError("Resource not found: \"" + std::string(path) + "\" (" + l->typeName + ")");
        return nullptr;
    }
    std::shared_ptr<void> r = l->load(*file, path);
    if (!r) {
        LogError("Resource could not be loaded: \"" + std::string(path) + "\" (" + l->typeName + ")");
        return nullptr;
    }
    // Only successes are stored; a failed load returned above and is tried again on the next call.
    S().cache[key] = r;
    return r;
}

// A boxer pairs a field's C++ type with the function that wraps a loaded object in a Value for it,
// so one loader can serve several field types.
bool Resources::IsAssetFieldType(std::type_index fieldType) {
    (void)kBuiltins;
    for (const auto& l : S().loaders)
        for (const auto& b : l.boxers)
            if (b.first == fieldType) return true;
    return false;
}

std::optional<Value> Resources::LoadForField(std::type_index fieldType, std::string_view path, std::string* error) {
    (void)kBuiltins;
    for (const auto& l : S().loaders)
        for (const auto& b : l.boxers) {
            if (b.first != fieldType) continue;
            // Going through LoadErased shares the cache: a field and a direct load with the same
            // type and path get the same object. The first matching loader decides, and if it
            // fails no other is tried.
            std::shared_ptr<void> r = LoadErased(l.type, path);
            if (!r) {
                if (error) *error = "asset \"" + EscapeControl(path) + "\" (" + l.typeName + ") not found";
                return std::nullopt;
            }
            return b.second(r);
        }
    if (error) *error = std::string("the field's C++ type ") + fieldType.name() + " takes no asset";
    return std::nullopt;
}

}  // namespace engine
