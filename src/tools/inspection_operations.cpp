// The authoring host's commands over the inspection tools: a ray cast that sees only triggers or only solid
// colliders, the triangle count written into an object's name, a label's colour as text, and the mesh export whose
// options SaveMesh holds (Wavefront OBJ files, each written whole or not at all).
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/gfx/material.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "tools/author/author_document.h"
#include "tools/author/operation_registry.h"
#include "tools/inspection_tools.h"

namespace author {
namespace {

namespace fs = std::filesystem;

std::string V(engine::Vector3 v) {
    return "(" + engine::text::FormatFloat(v.x) + ", " + engine::text::FormatFloat(v.y) + ", " +
           engine::text::FormatFloat(v.z) + ")";
}

// Parsing is told not to throw: malformed text gives a discarded value that is no array and ends
// in the same error line as "[1,2]", which has only two numbers. On failure *out keeps its former
// value.
bool Vec(Context& c, const std::string& key, engine::Vector3* out) {
    nlohmann::json j = nlohmann::json::parse(c.args.Get(key), nullptr, false);
    if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number()) {
        *out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        return true;
    }
    c.err << "--" << key << " takes [x,y,z], not \"" << c.args.Get(key) << "\"\n";
    return false;
}

const OperationRegistrar kCast({
    "physics.cast",
    "(--object PATH | --origin [x,y,z] --direction [x,y,z]) [--type BothTriggerAndCollider|OnlyTrigger|OnlyCollider] "
    "[--max-distance D] [--layers MASK]",
    "casts a ray (from PATH along its forward, or from origin along direction) and names the first collider of the "
    "kind asked; rejected hits are passed over",
    false, [](Context& c) {
        engine::Vector3 origin{0, 0, 0}, direction{0, 0, 1};
        std::string from;
        // The object supplies both origin and direction, and the explicit options below may then
        // replace either one: --object Car --direction [0,-1,0] casts straight down from the car.
        if (c.args.Has("object")) {
            engine::GameObject* obj = c.Object();
            if (!obj) return false;
            origin = obj->transform()->position();
            direction = obj->transform()->forward();
            from = Document::PathOf(obj) + ": ";
        }
        if (c.args.Has("origin") && !Vec(c, "origin", &origin)) return false;
        if (c.args.Has("direction") && !Vec(c, "direction", &direction)) return false;
        // Without an object both vectors are required; otherwise the starting values (0,0,0) and
        // (0,0,1) would be cast as if they had been asked for.
        if (!c.args.Has("object") && !(c.args.Has("origin") && c.args.Has("direction"))) {
            c.err << "physics.cast needs --object PATH or --origin and --direction\n";
            return false;
        }
        const std::string typeName = c.args.Get("type", "BothTriggerAndCollider");
        // Serves both as the list of accepted names and as their translation into the enum.
        const std::map<std::string, PhysicsCast::ColliderType> types = {
            {"BothTriggerAndCollider", PhysicsCast::ColliderType::BothTriggerAndCollider},
            {"OnlyTrigger", PhysicsCast::ColliderType::OnlyTrigger},
            {"OnlyCollider", PhysicsCast::ColliderType::OnlyCollider}};
        // Has to come before types.at below, which would throw for an unknown name.
        if (!types.count(typeName)) {
            c.err << "--type takes BothTriggerAndCollider, OnlyTrigger or OnlyCollider, not \"" << typeName << "\"\n";
            return false;
        }
        float maxDistance = engine::Physics::Infinity;
        if (c.args.Has("max-distance")) {
            const auto d = engine::text::ParseFloat(c.args.Get("max-distance"));
            // The negated comparison refuses NaN as well as 0 and negative distances.
            if (!d || !(*d > 0)) {
                c.err << "--max-distance takes a distance above 0, not \"" << c.args.Get("max-distance") << "\"\n";
                return false;
            }
            maxDistance = *d;
        }
        int mask = static_cast<int>(engine::Physics::DefaultRaycastLayers);
        if (c.args.Has("layers")) {
            // Read as 64 bits so that a mask may be given as unsigned or as signed: 4294967295
            // does not fit an int, yet it and -1 both end up as the mask with all 32 bits set.
            const auto m = engine::text::ParseInt64(c.args.Get("layers"));
            if (!m) {
                c.err << "--layers takes a layer mask number, not \"" << c.args.Get("layers") << "\"\n";
                return false;
            }
            // Keeps the low 32 bits and takes them over as an int; higher bits are dropped.
            mask = static_cast<int>(static_cast<std::uint32_t>(*m));
        }
        engine::RaycastHit hit;
        // lastCastCount belongs to PhysicsCast and not to this call, so it is read right after the
        // cast it describes.
        if (PhysicsCast::Raycast(origin, direction, hit, maxDistance, mask, types.at(typeName))) {
            c.out << from << "hit " << Document::PathOf(hit.collider->gameObject()) << " at " << V(hit.point)
                  << (hit.collider->isTrigger() ? " (trigger)" : "") << " after " << PhysicsCast::lastCastCount
                  << (PhysicsCast::lastCastCount == 1 ? " cast\n" : " casts\n");
        } else {
            c.out << from << "no hit after " << PhysicsCast::lastCastCount
                  << (PhysicsCast::lastCastCount == 1 ? " cast\n" : " casts\n");
        }
        // Finding nothing is a valid answer, so the command succeeds in that case too.
        return true;
    }});

const OperationRegistrar kTriangles({
    "mesh.triangles", "--object PATH [--set includeChildrend=true] [--set includeInactive=true]",
    "counts the triangles of PATH's mesh (and its children's) and writes the count into its name (Rock:96)", true,
    [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        auto* counter = c.Tool<TriangleCounter>(obj);
        if (!counter) return false;
        // The path is taken before CountTriangle changes the name, because the name is part of the
        // path and the report shows the old one.
        const std::string before = Document::PathOf(obj);
        const int count = counter->CountTriangle();
        // CountTriangle renamed the object in memory only; this carries the new name over to the
        // document.
        if (!c.doc.SetNodeValue(obj, "name", obj->name())) {
            c.err << c.doc.file().string() << ": " << before << " has no entry in the file to rename\n";
            return false;
        }
        // Read while the counter still exists, since it is destroyed after the report.
        const size_t meshes = counter->filterList.size();
        c.out << before << " -> " << obj->name() << " (" << meshes << (meshes == 1 ? " mesh, " : " meshes, ") << count
              << " triangles)\n";
        engine::DestroyImmediate(counter);
        return true;
    }});

const OperationRegistrar kColor({
    "color.show", "--object PATH",
    "prints the colour of PATH's text label as bytes (255, 209, 64, 255) and as colour data (255,209,64,255)", false,
    [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        // The label is tested before the two helper components are added, so this failure leaves
        // nothing to remove.
        auto* label = obj->GetComponent<engine::ui::Text>();
        if (!label) {
            c.err << c.doc.file().string() << ": " << Document::PathOf(obj) << " has no text label\n";
            return false;
        }
        auto* show = c.Tool<ColorShow>(obj);
        if (!show) return false;
        // Called by hand because currentMax is read below, within the same command.
        show->Update();
        auto* data = obj->AddComponent<GetColorData>();
        // The colour has to be set before GetColor, which puts the text into colordata.
        data->nowColor = label->color;
        data->GetColor();
        c.out << Document::PathOf(obj) << " " << show->currentMax.value << " (" << data->colordata << ")\n";
        engine::DestroyImmediate(data);
        engine::DestroyImmediate(show);
        return true;
    }});

// ---- mesh.save ----

struct Part {
    // Neither this pointer nor its mesh may be null, as ObjText uses both without a test;
    // mesh.save collects only filters that have a mesh.
    const engine::MeshFilter* filter;
    std::string name;  // the object's name, or the mesh's when same-name meshes are combined
};

// Makes a name usable both as a file name and as a single word in the OBJ text: "Wall/A 1" becomes
// "Wall_A_1", an empty name "_" and ".x" "_.x". Different names can come out equal, as "A B" and
// "A/B" do. The cast to unsigned char is needed because isalnum is undefined for negative values.
std::string SafeFileName(std::string s) {
    for (char& ch : s)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_' || ch == '.')) ch = '_';
    if (s.empty() || s[0] == '.') s = "_" + s;
    return s;
}

// Writes text to path through a temporary file renamed over it; false with the reason.
bool WriteWhole(const fs::path& path, const std::string& text, std::string* why) {
    // The temporary file lies in the folder of its target, which keeps the rename within one
    // directory.
    const fs::path tmp = path.string() + ".tmp";
    {
        // The inner block closes the stream before the file is renamed. Binary mode keeps the line
        // ends as they were composed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        // The flush is part of the test because a full disk may show up only when buffered text is
        // written out.
        if (!out || !(out << text) || !out.flush()) {
            std::error_code ec;
            fs::remove(tmp, ec);
            *why = "cannot be written";
            return false;
        }
    }
    std::error_code ec;
    // The target is replaced only after the text was written in full, so a failed write leaves an
    // older file of that name as it was.
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        *why = ec.message();
        return false;
    }
    return true;
}

std::string F(float v) { return engine::text::FormatFloat(v); }

// One OBJ file of the parts, in the coordinates of `root`, and its material library.
void ObjText(const std::vector<Part>& parts, const engine::Transform* root, bool perSubmesh, const std::string& mtlName,
             std::string* obj, std::string* mtl) {
    std::ostringstream o, m;
    o << "# written by parksim-author mesh.save\nmtllib " << mtlName << "\n";
    std::set<std::string> materials;
    // OBJ counts vertices from 1 and through the whole file, not anew for each object, so this
    // holds the number of the current part's first vertex.
    size_t base = 1;
    const engine::Matrix4x4 toRoot = root->worldToLocalMatrix();
    for (const Part& p : parts) {
        const engine::gfx::Mesh& mesh = *p.filter->sharedMesh();
        // Takes a vertex from the part's space to the world and from there to the root's space.
        // With the root at (10,0,0) and the part at (12,0,0), both unrotated and unscaled, the
        // vertex (0,1,0) is written as (2,1,0).
        const engine::Matrix4x4 toPart = toRoot * p.filter->transform()->localToWorldMatrix();
        o << "o " << p.name << "\n";
        for (const engine::Vector3& v : mesh.vertices()) {
            // The fourth component is 1 so that the translation of the matrix applies to the
            // point.
            const engine::Vector4 w = toPart * engine::Vector4(v, 1);
            o << "v " << F(w.x) << " " << F(w.y) << " " << F(w.z) << "\n";
        }
        for (const engine::Vector2& uv : mesh.uvs()) o << "vt " << F(uv.x) << " " << F(uv.y) << "\n";
        const bool hasUv = mesh.uvs().size() == mesh.vertices().size();
        auto* renderer = p.filter->gameObject()->GetComponent<engine::MeshRenderer>();
        // Without perSubmesh the mesh is one group with all its triangles, and only the renderer's
        // first material is used for it.
        const int groups = perSubmesh ? mesh.SubMeshCount() : 1;
        for (int s = 0; s < groups; ++s) {
            const std::vector<std::uint32_t> tris = perSubmesh ? mesh.GetTriangles(s) : mesh.AllTriangles();
            std::string material = "default";
            // A submesh beyond the end of the material list, an empty slot or a missing renderer
            // falls back to the name "default".
            if (renderer && s < static_cast<int>(renderer->sharedMaterials.size()) && renderer->sharedMaterials[s])
                material = SafeFileName(renderer->sharedMaterials[s]->name);
            // insert reports whether the name is new, so each material is defined once per file.
            // When two materials share a name, the colour of the first one met is kept.
            if (materials.insert(material).second) {
                m << "newmtl " << material << "\n";
                engine::Color col = engine::Color::White();
                if (renderer && s < static_cast<int>(renderer->sharedMaterials.size()) && renderer->sharedMaterials[s])
                    col = renderer->sharedMaterials[s]->color;
                m << "Kd " << F(col.r) << " " << F(col.g) << " " << F(col.b) << "\n";
            }
            if (perSubmesh) o << "g " << p.name << "_" << s << "\n";
            o << "usemtl " << material << "\n";
            // Stepping by three with i + 2 as the bound leaves out an incomplete last triple (7
            // indices give two triangles) and copes with an empty list.
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                o << "f";
                for (int k = 0; k < 3; ++k) {
                    // Mesh indices start at 0 within their part: index 0 of a part whose base is
                    // 25 is written as 25.
                    const size_t idx = base + tris[i + k];
                    o << " " << idx;
                    if (hasUv) o << "/" << idx;
                }
                o << "\n";
            }
        }
        // Moves on only after the part's faces are written: a first part with 24 vertices uses 1
        // to 24, and the next one starts at 25.
        base += mesh.vertices().size();
    }
    *obj = o.str();
    *mtl = m.str();
}

const OperationRegistrar kSaveMesh({
    "mesh.save",
    "--object PATH --dir DIR [--set includeChild=true] [--set includeInactive=true] "
    "[--set includeDisableRenderer=true] [--set combineSameNameMesh=true] [--set useTrianginfoMethod=true]",
    "writes the meshes of PATH (and its children) as Wavefront OBJ files into DIR, in PATH's coordinates: one file "
    "per object, or per mesh name when same-name meshes are combined; useTrianginfoMethod keeps each submesh a group "
    "of its own",
    false, [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        const std::string where = c.doc.file().string() + ": " + Document::PathOf(obj);
        if (!c.args.Has("dir")) {
            c.err << where << ": mesh.save needs --dir DIR\n";
            return false;
        }
        const fs::path dir = c.args.Get("dir");
        std::error_code ec;
        // The folder has to exist, as it is not created here. The error_code form reports a failed
        // lookup as "not a folder" instead of throwing.
        if (!fs::is_directory(dir, ec)) {
            c.err << where << ": " << dir.string() << " is not a folder\n";
            return false;
        }
        auto* options = c.Tool<SaveMesh>(obj);
        if (!options) return false;
        std::vector<const engine::MeshFilter*> filters;
        // Held in a std::function because the lambda calls itself for the children and so needs a
        // name it can capture.
        std::function<void(const engine::GameObject*)> collect = [&](const engine::GameObject* go) {
            // Returning here leaves out the whole subtree, so an active child of an inactive
            // object is skipped as well unless includeInactive is set.
            if (!go->activeSelf() && !options->includeInactive) return;
            if (auto* f = go->GetComponent<engine::MeshFilter>(); f && f->sharedMesh()) {
                auto* r = go->GetComponent<engine::MeshRenderer>();
                // A mesh without any renderer is treated like one whose renderer is disabled.
                // Skipping it does not end the walk; its children are still visited.
                if ((r && r->enabled()) || options->includeDisableRenderer) filters.push_back(f);
            }
            if (!options->includeChild) return;
            for (engine::Transform* child : go->transform()->children()) collect(child->gameObject());
        };
        collect(obj);
        if (filters.empty()) {
            c.err << where << ": no mesh to save (see includeChild, includeInactive, includeDisableRenderer)\n";
            engine::DestroyImmediate(options);
            return false;
        }
        // Files: one per object (names made unique), or one per mesh name.
        std::map<std::string, std::vector<Part>> files;
        // Remembers the keys in the order they first appear, since the map would give them
        // alphabetically.
        std::vector<std::string> order;
        std::map<std::string, int> used;
        for (const engine::MeshFilter* f : filters) {
            std::string key;
            // A mesh with an empty name is filed under its object's name instead, so that unnamed
            // meshes are not combined with each other.
            if (options->combineSameNameMesh && !f->sharedMesh()->name.empty()) {
                key = SafeFileName(f->sharedMesh()->name);
            } else {
                key = SafeFileName(f->gameObject()->name());
                // The counter is read before it is raised: three objects called Rock give Rock,
                // Rock_1 and Rock_2.
                if (int n = used[key]++; n > 0) key += "_" + std::to_string(n);
            }
            // Tested before the next line, because files[key] creates the entry and the key would
            // then no longer look new.
            if (!files.count(key)) order.push_back(key);
            files[key].push_back({f, SafeFileName(f->gameObject()->name())});
        }
        for (const std::string& key : order) {
            std::string objText, mtlText, why;
            // The library name passed in is written into the OBJ text, so it has to match the name
            // of the .mtl file written below.
            ObjText(files[key], obj->transform(), options->useTrianginfoMethod, key + ".mtl", &objText, &mtlText);
            const fs::path objPath = dir / (key + ".obj");
            // The material library goes first, and the OBJ file that refers to it is not attempted
            // if that fails. Files finished for earlier keys stay in the folder when a later one
            // fails.
            if (!WriteWhole(dir / (key + ".mtl"), mtlText, &why) || !WriteWhole(objPath, objText, &why)) {
                c.err << where << ": " << objPath.string() << " " << why << "\n";
                engine::DestroyImmediate(options);
                return false;
            }
            int triangles = 0;
            for (const Part& p : files[key]) triangles += p.filter->sharedMesh()->TriangleCount();
            c.out << objPath.string() << " " << files[key].size() << (files[key].size() == 1 ? " mesh, " : " meshes, ")
                  << triangles << " triangles\n";
        }
        // The options are read for each file in the loop, so the component has to live until all
        // are written.
        engine::DestroyImmediate(options);
        return true;
    }});

}  // namespace
}  // namespace author
