#include "dev/inspector.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <string>

#include "engine/base/log.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"
#include "engine/gfx/gl_context.h"
#include "engine/render/render_host.h"
#include "engine/scene/scenes.h"
#include "engine/vehicle/car_controller.h"
#include "tools/inspection_tools.h"

namespace devkit {
namespace {

struct State {
    bool active = false;
    engine::Ref<engine::GameObject> selected;
    std::string lastResult;
};
State& S() {
    static auto* s = new State();
    return *s;
}

void DrawTree(engine::GameObject* go) {
    engine::Transform* t = go->transform();
    const bool leaf = t->childCount() == 0;
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (leaf) flags |= ImGuiTreeNodeFlags_Leaf;
    if (S().selected.Get() == go) flags |= ImGuiTreeNodeFlags_Selected;
    if (!go->activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 150, 255));
    const bool open = ImGui::TreeNodeEx(static_cast<const void*>(go), flags, "%s", go->name().c_str());
    if (!go->activeInHierarchy()) ImGui::PopStyleColor();
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) S().selected = go;
    if (!open) return;
    for (int i = 0; i < t->childCount(); ++i) DrawTree(t->GetChild(i)->gameObject());
    ImGui::TreePop();
}

void DrawComponent(engine::Component& c, int index) {
    const engine::TypeInfo& type = c.GetType();
    ImGui::PushID(index);
    if (ImGui::CollapsingHeader(type.name().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
        for (const engine::FieldInfo* f : type.AllFields()) {
            if (!f->get) continue;
            const std::string v = f->get(c).Describe();
            ImGui::TextUnformatted((f->name + ": " + v).c_str());
        }
        for (const engine::TypeInfo* t = &type; t != nullptr; t = t->base())
            for (const engine::MethodInfo& m : t->OwnMethods()) {
                if (m.arity != 0) continue;
                if (ImGui::SmallButton(m.name.c_str())) {
                    std::string error;
                    const bool ok = m.invoke(c, engine::Value(), &error);
                    S().lastResult = type.name() + "." + m.name + (ok ? ": done" : ": " + error);
                    engine::Log("Inspector: " + S().lastResult);
                }
                ImGui::SameLine();
            }
        ImGui::NewLine();
    }
    ImGui::PopID();
}

// The driven car: the first enabled car controller taking the player's input (else the first one).
engine::CarController* DrivenCar() {
    engine::CarController* first = nullptr;
    for (engine::Component* c : engine::FindObjectsOfType("CarController")) {
        auto* car = dynamic_cast<engine::CarController*>(c);
        if (!car) continue;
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
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(280, 420), ImGuiCond_FirstUseEver);
    ImGui::Begin("Scene");
    if (engine::Scene* scene = engine::Scenes::ActiveScene()) {
        ImGui::TextUnformatted(scene->name().c_str());
        ImGui::Separator();
        for (engine::GameObject* root : scene->roots()) DrawTree(root);
    }
    ImGui::End();

    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(screen.x - 388, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 520), ImGuiCond_FirstUseEver);
    ImGui::Begin("Inspector");
    if (engine::GameObject* go = S().selected.Get()) {
        bool on = go->activeSelf();
        if (ImGui::Checkbox(go->name().c_str(), &on)) go->SetActive(on);
        ImGui::Text("layer %d", go->layer());
        int i = 0;
        for (const auto& c : go->components()) DrawComponent(*c, i++);
        if (!S().lastResult.empty()) ImGui::TextWrapped("%s", S().lastResult.c_str());
    } else {
        ImGui::TextUnformatted("Select an object in the scene tree.");
    }
    ImGui::End();

    if (engine::CarController* car = DrivenCar()) {
        auto* info = car->gameObject()->GetComponent<RigidbodyInfos>();
        if (!info) {
            info = car->gameObject()->AddComponent<RigidbodyInfos>();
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
}

void Inspector::Stop() {
    if (!S().active) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    S().active = false;
}

}  // namespace devkit
