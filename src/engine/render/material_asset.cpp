// Materials as resources: assets/resources/PATH.material.json, e.g.
//   {"shader": "Lit", "color": [1, 0, 0, 1], "texture": "Textures/road", "transparent": false,
//    "cull": "Back", "textureScale": [1, 1], "textureOffset": [0, 0], "textureFilter": "Bilinear",
//    "floats": {"_Exposure": 1.73}}
// "textureFilter" "Point" samples the nearest texel (a palette of flat colours: cheaper than bilinear on a software
// rasteriser); it is set on the texture itself, which the material's users share.
// Every key is optional. A bad file or key gives one error line naming the file and no material.
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/base/json_read.h"
#include "engine/base/log.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture2d.h"
#include "engine/scene/content_json.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {
using nlohmann::json;

// Names must match exactly, including case, and out is left alone when none does. Parse's error
// text lists the same names by hand, so a new shader kind has to be added in both places.
bool ShaderFromName(const std::string& s, gfx::ShaderKind& out) {
    static const std::pair<const char*, gfx::ShaderKind> kinds[] = {
        {"Lit", gfx::ShaderKind::Lit},         {"Unlit", gfx::ShaderKind::Unlit},
        {"VertexColor", gfx::ShaderKind::VertexColor}, {"UI", gfx::ShaderKind::UI},
        {"Text", gfx::ShaderKind::Text},       {"Sprite", gfx::ShaderKind::Sprite},
        {"Line", gfx::ShaderKind::Line}};
    for (const auto& [name, kind] : kinds)
        if (s == name) {
            out = kind;
            return true;
        }
    return false;
}

// Accepts exactly two numbers, whole or fractional. Everything is checked before the write, so a
// failed call leaves out unchanged.
bool Vec2(const json& j, Vector2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

// Fills the material key by key and stops at the first bad one, dropping the half-built material
// and leaving the reason in *error. Keys that are absent keep the Lit shader and Material's own
// defaults, so an empty object is valid. error is written without a check and must not be null.
std::shared_ptr<gfx::Material> Parse(const std::string& text, std::string_view path, std::string* error) {
    json j;
    if (!ParseJsonBounded(text, j, error)) return nullptr;
    if (!j.is_object()) {
        *error = "not a JSON object";
        return nullptr;
    }
    auto m = std::make_shared<gfx::Material>(gfx::ShaderKind::Lit);
    m->name = std::string(path);
    // Held back until all keys have been read, because the filter changes a texture that other
    // materials may share. This way the order of the keys does not matter, and a file rejected for
    // a later key leaves that texture untouched.
    std::optional<gfx::FilterMode> filter;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        // Lets a file carry a note. Other unlisted keys are errors, so a misspelt key is reported
        // and not silently ignored.
        if (key == "$comment") continue;
        if (key == "shader") {
            // The type test must come first, since get<std::string>() throws on a value that is
            // not a string. ShaderFromName writes straight into the material.
            if (!v.is_string() || !ShaderFromName(v.get<std::string>(), m->shader)) {
                *error = "\"shader\" must be one of Lit, Unlit, VertexColor, UI, Text, Sprite, Line";
                return nullptr;
            }
        } else if (key == "color") {
            std::string why;
            if (!content::ColorFromJson(v, m->color, &why)) {
                *error = "\"color\": " + why;
                return nullptr;
            }
        } else if (key == "texture") {
            if (!v.is_string()) {
                *error = "\"texture\" must be a resource path";
                return nullptr;
            }
            // The texture is loaded during the parse, so a missing one fails the whole material at
            // load time.
            auto tex = Resources::Load<gfx::Texture2D>(v.get<std::string>());
            if (!tex) {
                *error = "texture \"" + v.get<std::string>() + "\" not found";
                return nullptr;
            }
            m->mainTexture = tex;
        } else if (key == "transparent") {
            if (!v.is_boolean()) {
                *error = "\"transparent\" must be true or false";
                return nullptr;
            }
            m->SetTransparent(v.get<bool>());
        } else if (key == "cull") {
            const std::string c = v.is_string() ? v.get<std::string>() : "";
            if (c == "Back") m->cull = gfx::CullMode::Back;
            else if (c == "Front") m->cull = gfx::CullMode::Front;
            else if (c == "Off") m->cull = gfx::CullMode::Off;
            else {
                *error = "\"cull\" must be Back, Front or Off";
                return nullptr;
            }
        } else if (key == "textureFilter") {
            const std::string f = v.is_string() ? v.get<std::string>() : "";
            if (f == "Point") filter = gfx::FilterMode::Point;
            else if (f == "Bilinear") filter = gfx::FilterMode::Bilinear;
            else {
                *error = "\"textureFilter\" must be Point or Bilinear";
                return nullptr;
            }
        } else if (key == "textureScale" || key == "textureOffset") {
            Vector2 x;
            // Both keys share this check; the key then selects which of the two fields receives
            // the pair.
            if (!Vec2(v, x)) {
                *error = "\"" + key + "\" must be [x, y]";
                return nullptr;
            }
            (key == "textureScale" ? m->mainTextureScale : m->mainTextureOffset) = x;
        } else if (key == "floats") {
            if (!v.is_object()) {
                *error = "\"floats\" must be an object of named numbers";
                return nullptr;
            }
            for (auto f = v.begin(); f != v.end(); ++f) {
                if (!f.value().is_number()) {
                    *error = "\"floats\": \"" + f.key() + "\" must be a number";
                    return nullptr;
                }
                // Names are passed on as they are, without a check against the chosen shader; only
                // the value's type is tested.
                m->SetFloat(f.key(), f.value().get<float>());
            }
        } else {
            *error = "unknown key \"" + key + "\"";
            return nullptr;
        }
    }
    // Reached only when every key has passed, with mainTexture set if the file names one.
    if (filter) {
        if (!m->mainTexture) {
            *error = "\"textureFilter\" needs a \"texture\"";
            return nullptr;
        }
        m->mainTexture->SetFilterMode(*filter);
    }
    return m;
}

// The lambda runs while the program's statics are initialised; the constant exists to trigger that
// one call.
const bool kRegistered = [] {
    Resources::RegisterLoader<gfx::Material>(
        "Material", {".material.json"},
        [](const std::filesystem::path& file, std::string_view path) -> std::shared_ptr<gfx::Material> {
            std::string text;
            if (!ReadFileText(file, text)) {
                LogError("Cannot read material " + file.string());
                return nullptr;
            }
            std::string error;
            // Parse gives only the reason. The file name is added here, so the message shows which
            // file to mend.
            auto m = Parse(text, path, &error);
            if (!m) LogError("Material " + file.string() + ": " + error);
            return m;
        });
    return true;
}();

}  // namespace
}  // namespace engine
