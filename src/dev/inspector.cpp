/*
 * Draws the inspector in immediate mode: Draw rebuilds the windows from the live scene on each
 * call, and a widget's click is handled at the spot where it is drawn. The windows share one
 * State, which holds the selection, the typed arguments, the last report and the pointer.
 * ProcessEvent runs between frames and stores the pointer that the next Draw hands to Dear ImGui.
 * While drawing, Mark notes item rectangles, and the end of Draw publishes them for ItemRect and
 * ItemCentre. Start has to succeed first; until then ProcessEvent, Draw and Stop return without
 * touching Dear ImGui.
 */
#include "dev/inspector.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"
#include "engine/gfx/gl_context.h"
#include "engine/render/render_host.h"
#include "engine/scene/scenes.h"
#include "engine/base/text.h"
#include "engine/physics/collider.h"
#include "engine/vehicle/car_controller.h"
#include "tools/inspection_tools.h"

namespace devkit {
namespace {

struct State {
    bool active = false;
    engine::Ref<engine::GameObject> selected;
    std::string lastResult;
    // Keyed by "TYPE.METHOD", so objects with the same component type share the typed text.
    std::map<std::string, std::string> argText;  // the typed argument of each one-argument operation
    char toolFilter[64] = "";
    int castType = 0;
    float castDistance = 100;
    std::map<std::string, ImVec4> items, drawing;  // item rectangles of the last frame / of this frame
    // The pointer as the window's events tell it (the game reads the same events): the place, the left button held,
    // and a press seen since the last frame (a press and release within one frame still counts).
    bool pointerKnown = false;
    ImVec2 pointer{0, 0};
    bool held = false, pressed = false;
};
State& S() {
    static auto* s = new State();
    return *s;
}

// Remembers the last item's rectangle under an id, for hosts that click it through the window's event queue.
void Mark(const std::string& id) {
    // Dear ImGui answers for the item submitted last, so Mark has to follow its widget before
    // another one is drawn. When an id comes twice in a frame, as with two siblings of the same
    // name in the tree, the later rectangle replaces the earlier.
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    S().drawing[id] = ImVec4(a.x, a.y, b.x, b.y);
}
// The current window's collapse arrow (the left end of its title bar) as "collapse:NAME".
void MarkWindow(const std::string& name) {
    // Needs to run between Begin and End, since it asks for the current window. A window at (8, 8)
    // with a frame height of 19 gets its arrow at (10, 10) to (25, 25), and its area starts at y =
    // 27.
    const ImVec2 p = ImGui::GetWindowPos();
    const float h = ImGui::GetFrameHeight();
    S().drawing["collapse:" + name] = ImVec4(p.x + 2, p.y + 2, p.x + h - 2, p.y + h - 2);
    const ImVec2 size = ImGui::GetWindowSize();
    S().drawing["window:" + name] = ImVec4(p.x, p.y + h, p.x + size.x, p.y + size.y);  // below the title bar
}

// Climbs the parents and puts each name in front, so Title under Canvas becomes "Canvas/Title".
// The ids of the tree rows are built from this.
std::string PathOf(const engine::GameObject* go) {
    std::string path = go->name();
    for (engine::Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

// The authoring tools a developer adds to the selected object (those built into this game).
const char* const kTools[] = {"GridSetPosition", "TransformAdjust", "TransformAdjustRandom", "SearchLocalTransform",
                              "AnchorLocalPosition", "PivotBottomOffset", "TriangleCounter", "ColorShow",
                              "GetColorData", "ModNumbers", "AnimatorStatePreview", "SaveMesh", "RigidbodyInfos",
                              "GameObjectSelector", "MaterialReplace", "MultipleRename", "ReNameByMeshFilter",
                              "SceneObjectPrefabReplace", "SceneObjectPrefabList"};

void Report(const std::string& text) {
    S().lastResult = text;
    engine::Log("Inspector: " + text);
}

// A typed argument as a value: a whole number, a number, else the text itself.
engine::Value ArgValue(const std::string& text) {
    // The whole number is tried first because a float parse would accept "12" too; "1.5" falls
    // through to the float and "abc" stays text.
    if (auto i = engine::text::ParseInt64(text)) return engine::Value(static_cast<long long>(*i));
    if (auto f = engine::text::ParseFloat(text)) return engine::Value(*f);
    return engine::Value(text);
}

// An editor for the field's kind; other kinds are shown as text.
void FieldEditor(engine::Component& c, const engine::FieldInfo& f) {
    const engine::Value v = f.get(c);
    const std::string label = f.name + "##" + f.name;
    std::string error;
    auto set = [&](const engine::Value& nv) {
        if (!f.set || !f.set(c, nv, &error)) Report(c.GetType().name() + "." + f.name + ": " + error);
    };
    // The editable cases change a local copy of the value and write it back through set when the
    // widget reports a change. The copy is read afresh in the next frame, so a refused value
    // disappears from the editor by itself.
    switch (f.kind) {
        case engine::FieldKind::Bool: {
            bool b = v.AsBool();
            if (ImGui::Checkbox(label.c_str(), &b)) set(engine::Value(b));
            return;
        }
        case engine::FieldKind::Int: {
            int i = v.AsInt();
            // EnterReturnsTrue holds typed digits back until Enter is pressed, so a half-typed
            // number such as the 1 of 15 does not reach the component. The float, vector and text
            // cases below work the same way.
            if (ImGui::InputInt(label.c_str(), &i, 1, 10, ImGuiInputTextFlags_EnterReturnsTrue)) set(engine::Value(i));
            return;
        }
        case engine::FieldKind::Float: {
            float x = v.AsFloat();
            if (ImGui::InputFloat(label.c_str(), &x, 0, 0, "%.3f", ImGuiInputTextFlags_EnterReturnsTrue))
                set(engine::Value(x));
            return;
        }
        case engine::FieldKind::Vector3: {
            engine::Vector3 x = v.ToVector3().value_or(engine::Vector3(0));
            float a[3] = {x.x, x.y, x.z};
            if (ImGui::InputFloat3(label.c_str(), a, "%.3f", ImGuiInputTextFlags_EnterReturnsTrue))
                set(engine::Value(engine::Vector3(a[0], a[1], a[2])));
            return;
        }
        case engine::FieldKind::String: {
            char buf[256];
            std::snprintf(buf, sizeof buf, "%s", v.AsString().c_str());
            if (ImGui::InputText(label.c_str(), buf, sizeof buf, ImGuiInputTextFlags_EnterReturnsTrue))
                set(engine::Value(std::string(buf)));
            return;
        }
        case engine::FieldKind::Enum: {
            const std::string now = v.AsString();
            if (ImGui::BeginCombo(label.c_str(), now.c_str())) {
                for (const std::string& name : f.enumNames)
                    if (ImGui::Selectable(name.c_str(), name == now)) set(engine::Value(name));
                ImGui::EndCombo();
            }
            return;
        }
        default: ImGui::TextUnformatted((f.name + ": " + v.Describe()).c_str());
    }
}

void DrawTree(engine::GameObject* go) {
    engine::Transform* t = go->transform();
    const bool leaf = t->childCount() == 0;
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (leaf) flags |= ImGuiTreeNodeFlags_Leaf;
    if (S().selected.Get() == go) flags |= ImGuiTreeNodeFlags_Selected;
    // Rows of inactive objects are greyed. The pop below repeats this test and nothing in between
    // changes its answer, so the colour stack stays balanced.
    if (!go->activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 150, 255));
    const bool open = ImGui::TreeNodeEx(static_cast<const void*>(go), flags, "%s", go->name().c_str());
    Mark("tree:" + PathOf(go));
    if (!go->activeInHierarchy()) ImGui::PopStyleColor();
    // A click on the arrow also counts as a click on the row; the second test keeps folding a
    // branch from changing the selection.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) S().selected = go;
    // TreeNodeEx pushes onto the tree stack just when it returns true, so TreePop belongs to the
    // open path. A leaf counts as open and needs it as well.
    if (!open) return;
    for (int i = 0; i < t->childCount(); ++i) DrawTree(t->GetChild(i)->gameObject());
    ImGui::TreePop();
}

void DrawComponent(engine::Component& c, int index) {
    const engine::TypeInfo& type = c.GetType();
    // Two components of the same type have equal labels; the index keeps their widget ids apart.
    ImGui::PushID(index);
    if (ImGui::CollapsingHeader(type.name().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
        for (const engine::FieldInfo* f : type.AllFields()) {
            if (f->get) FieldEditor(c, *f);
        }
        // Every operation: a button, no-argument ones in rows; one taking an argument on a line of its own with its
        // text box first.
        bool onLine = false;
        const ImGuiStyle& style = ImGui::GetStyle();
        const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        // Walks from the component's own type up through its bases, so its own operations come
        // first. The id carries the component's own type name even for an inherited method.
        for (const engine::TypeInfo* t = &type; t != nullptr; t = t->base())
            for (const engine::MethodInfo& m : t->OwnMethods()) {
                const std::string id = type.name() + "." + m.name;
                if (m.arity == 1) {
                    std::string& arg = S().argText[id];
                    char buf[128];
                    std::snprintf(buf, sizeof buf, "%s", arg.c_str());
                    ImGui::SetNextItemWidth(110);
                    if (ImGui::InputText(("##arg" + m.name).c_str(), buf, sizeof buf)) arg = buf;
                    Mark("arg:" + id);
                    ImGui::SameLine();
                } else if (onLine) {
                    const float w = ImGui::CalcTextSize(m.name.c_str()).x + style.FramePadding.x * 2;
                    // Stays on the row if the next button still fits. With a label 60 wide,
                    // padding 4 and spacing 8, w is 68, and after a button ending at x = 200 the
                    // row is kept when 276 is left of the content edge.
                    if (ImGui::GetItemRectMax().x + style.ItemSpacing.x + w < right) ImGui::SameLine();
                }
                if (ImGui::SmallButton(m.name.c_str())) {
                    std::string error;
                    const bool ok = m.invoke(c, m.arity == 1 ? ArgValue(S().argText[id]) : engine::Value(), &error);
                    Report(id + (ok ? ": done" : ": " + error));
                }
                Mark("button:" + id);
                onLine = m.arity == 0;
            }
    }
    ImGui::PopID();
}

// Adds a tool to the selected object (its Reset run, as the authoring host does).
void DrawAddTool(engine::GameObject* go) {
    // The header is marked on both paths, and on the open one before the filter box becomes the
    // last item.
    if (!ImGui::CollapsingHeader("Add tool")) {
        Mark("header:Add tool");
        return;
    }
    Mark("header:Add tool");
    ImGui::InputText("filter", S().toolFilter, sizeof S().toolFilter);
    const std::string filter = engine::text::ToLowerInvariant(S().toolFilter);
    std::vector<std::string> names;
    if (filter.empty()) {
        for (const char* n : kTools)
            if (const engine::TypeInfo* t = engine::TypeRegistry::Find(n); t && t->CanCreate()) names.push_back(n);
    } else {
        for (const engine::TypeInfo* t : engine::TypeRegistry::All())
            if (t->CanCreate() && engine::text::ToLowerInvariant(t->name()).find(filter) != std::string::npos)
                names.push_back(t->name());
        std::sort(names.begin(), names.end());
    }
    for (const std::string& name : names) {
        if (ImGui::SmallButton(("+ " + name).c_str())) {
            if (engine::Component* added = go->AddComponent(name)) {
                if (added->GetType().FindMethod("Reset")) engine::InvokeMethod(*added, "Reset");
                Report(name + " added to " + PathOf(go));
            } else {
                Report(name + " cannot be added to " + PathOf(go));
            }
        }
        Mark("add:" + name);
    }
}

// A ray from the selected object along its forward that sees only the colliders of one kind.
void DrawRayCast(engine::GameObject* go) {
    if (!ImGui::CollapsingHeader("Ray cast")) {
        Mark("header:Ray cast");
        return;
    }
    Mark("header:Ray cast");
    // The chosen index is cast to PhysicsCast::ColliderType below, so the order of these names has
    // to match that enum's values.
    const char* kinds[] = {"BothTriggerAndCollider", "OnlyTrigger", "OnlyCollider"};
    ImGui::Combo("colliders", &S().castType, kinds, 3);
    ImGui::InputFloat("max distance", &S().castDistance, 0, 0, "%.1f");
    // Reads the count when called, which is after Raycast has run; it gives "1 cast" or "3 casts".
    const auto casts = [] {
        const int n = PhysicsCast::lastCastCount;
        return std::to_string(n) + (n == 1 ? " cast" : " casts");
    };
    if (ImGui::SmallButton("Cast forward")) {
        engine::RaycastHit hit;
        const auto type = static_cast<PhysicsCast::ColliderType>(S().castType);
        if (PhysicsCast::Raycast(go->transform()->position(), go->transform()->forward(), hit, S().castDistance,
                                 static_cast<int>(engine::Physics::DefaultRaycastLayers), type))
            Report("cast from " + PathOf(go) + ": " + PathOf(hit.collider->gameObject()) + " at " +
                   engine::text::FormatFloat(hit.distance) + " m after " + casts());
        else
            Report("cast from " + PathOf(go) + ": no hit after " + casts());
    }
    Mark("button:Cast forward");
}

// The driven car: the first enabled car controller taking the player's input (else the first one).
engine::CarController* DrivenCar() {
    engine::CarController* first = nullptr;
    for (engine::Component* c : engine::FindObjectsOfType("CarController")) {
        auto* car = dynamic_cast<engine::CarController*>(c);
        if (!car) continue;
        // Kept as the fallback for when no controller is enabled. With no car at all the result is
        // null and Draw leaves out the Vehicle window.
        if (!first) first = car;
        if (car->isActiveAndEnabled()) return car;
    }
    return first;
}

}  // namespace

bool Inspector::Start() {
    engine::gfx::GlContext* ctx = engine::RenderHost::Context();
    SDL_Window* window = ctx ? ctx->SdlWindow() : nullptr;
    if (!window) {
        engine::LogWarning("Inspector: --dev needs a window; it is off");
        return false;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no layout file in the working folder
    ImGui::StyleColorsDark();
    // The back ends attach to the Dear ImGui context, so it has to exist first, and the OpenGL
    // context must be current here.
    ImGui_ImplSDL2_InitForOpenGL(window, SDL_GL_GetCurrentContext());
    ImGui_ImplOpenGL3_Init("#version 330");
    S().active = true;
    engine::Log("Inspector: on (--dev)");
    return true;
}

bool Inspector::active() { return S().active; }

bool Inspector::ProcessEvent(const SDL_Event& e) {
    if (!S().active) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (e.type == SDL_MOUSEMOTION) {
        S().pointer = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        S().pointerKnown = true;
    } else if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.button == SDL_BUTTON_LEFT) {
        S().pointer = ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        S().pointerKnown = true;
        S().held = e.type == SDL_MOUSEBUTTONDOWN;
        S().pressed = S().pressed || S().held;
    }
    // Dear ImGui works these flags out in NewFrame, so the answer rests on the windows as they
    // were last drawn.
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
        default: return false;
    }
}

void Inspector::Draw() {
    if (!S().active) return;
    S().drawing.clear();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The back end reads the pointer from the system; the inspector follows the window's events instead, as the game
    // does, so events another part of the program queues reach both alike.
    if (S().pointerKnown) {
        // This has to sit between the SDL back end's NewFrame, which writes the same fields, and
        // ImGui::NewFrame, which reads them. Before the first mouse event pointerKnown is false
        // and the back end's reading stands.
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = S().pointer;
        // After a press and release between two frames, held is false but pressed is true: the
        // button is down for this frame and up in the next, which Dear ImGui reads as a click.
        io.MouseDown[0] = S().held || S().pressed;
        S().pressed = false;
    }
    ImGui::NewFrame();

    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(280, 420), ImGuiCond_FirstUseEver);
    const bool sceneOpen = ImGui::Begin("Scene");  // false while folded: nothing drawn in it
    MarkWindow("Scene");
    if (engine::Scene* scene = sceneOpen ? engine::Scenes::ActiveScene() : nullptr) {
        ImGui::TextUnformatted(scene->name().c_str());
        ImGui::Separator();
        for (engine::GameObject* root : scene->roots()) DrawTree(root);
    }
    // End has to be called even when Begin returned false; just the contents are skipped.
    ImGui::End();

    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // The width of 380 plus a margin of 8: on a screen 1280 wide the window starts at x = 892 and
    // ends at 1272.
    ImGui::SetNextWindowPos(ImVec2(screen.x - 388, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 520), ImGuiCond_FirstUseEver);
    const bool inspectorOpen = ImGui::Begin("Inspector");
    MarkWindow("Inspector");
    engine::GameObject* go = inspectorOpen ? S().selected.Get() : nullptr;
    if (go) {
        bool on = go->activeSelf();
        if (ImGui::Checkbox(go->name().c_str(), &on)) go->SetActive(on);
        ImGui::Text("layer %d", go->layer());
        // The pointers are copied first because a button pressed inside DrawComponent may run an
        // operation that adds a component, which could upset a loop running over the object's own
        // list. An added one shows up in the next frame.
        std::vector<engine::Component*> comps;
        for (const auto& c : go->components()) comps.push_back(c.get());
        int i = 0;
        for (engine::Component* c : comps) DrawComponent(*c, i++);
        ImGui::Separator();
        DrawAddTool(go);
        DrawRayCast(go);
        if (!S().lastResult.empty()) ImGui::TextWrapped("%s", S().lastResult.c_str());
    } else if (inspectorOpen) {
        ImGui::TextUnformatted("Select an object in the scene tree.");
    }
    ImGui::End();

    if (engine::CarController* car = DrivenCar()) {
        auto* info = car->gameObject()->GetComponent<RigidbodyInfos>();
        if (!info) {
            info = car->gameObject()->AddComponent<RigidbodyInfos>();
            // Prepares the new component by hand, since its lines are read further down in this
            // same frame. showGUIInfo is set after Reset so that Reset cannot overwrite it.
            info->Reset();
            info->showGUIInfo = false;  // the inspector shows it
            info->Update();
        }
        ImGui::SetNextWindowPos(ImVec2(8, screen.y - 120), ImGuiCond_FirstUseEver);
        ImGui::Begin("Vehicle", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::TextUnformatted(car->gameObject()->name().c_str());
        ImGui::TextUnformatted(info->SpeedLine().c_str());
        ImGui::TextUnformatted(info->MaxSpeedLine().c_str());
        ImGui::TextUnformatted(info->RealSpeedLine().c_str());
        ImGui::End();
    }

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // Publishes this frame's rectangles in one step, so a lookup between frames sees a finished
    // set. The older set left in drawing is cleared when the next Draw starts.
    S().items.swap(S().drawing);
}

// Answers from the last finished Draw. For an unknown id the outputs are left as they were.
bool Inspector::ItemRect(const std::string& id, int* left, int* top, int* right, int* bottom) {
    auto it = S().items.find(id);
    if (it == S().items.end()) return false;
    *left = static_cast<int>(it->second.x);
    *top = static_cast<int>(it->second.y);
    *right = static_cast<int>(it->second.z);
    *bottom = static_cast<int>(it->second.w);
    return true;
}

// The middle of the rectangle, cut to whole pixels: left 10 and right 51 give 30.
bool Inspector::ItemCentre(const std::string& id, int* x, int* y) {
    auto it = S().items.find(id);
    if (it == S().items.end()) return false;
    *x = static_cast<int>((it->second.x + it->second.z) * 0.5f);
    *y = static_cast<int>((it->second.y + it->second.w) * 0.5f);
    return true;
}

engine::GameObject* Inspector::selected() { return S().selected.Get(); }
const std::string& Inspector::lastResult() { return S().lastResult; }

// The back ends are shut down before the context they are attached to. The selection, the last
// report and the rectangles are not cleared here.
void Inspector::Stop() {
    if (!S().active) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    S().active = false;
}

}  // namespace devkit
