#include "tools/inspection_tools.h"

#include <glm/geometric.hpp>

#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/gui.h"
#include "engine/ui/screen.h"
#include "engine/vehicle/car_controller.h"

ENGINE_COMPONENT(RigidbodyInfos, engine::Component)

void RigidbodyInfos::Describe(engine::TypeBuilder<RigidbodyInfos>& t) {
    t.Field("targetCar", &RigidbodyInfos::targetCar);
    t.Field("controlv2Speed", &RigidbodyInfos::controlv2Speed);
    t.Field("controlv2MaxSpeed", &RigidbodyInfos::controlv2MaxSpeed);
    t.Field("targetRigidbody", &RigidbodyInfos::targetRigidbody);
    t.Field("tempSpeed", &RigidbodyInfos::tempSpeed);
    t.Field("showGUIInfo", &RigidbodyInfos::showGUIInfo);
    t.Method("Reset", &RigidbodyInfos::Reset);
}

void RigidbodyInfos::Reset() {
    targetCar = GetComponent<engine::CarController>();
    targetRigidbody = GetComponent<engine::Rigidbody>();
}

void RigidbodyInfos::Update() {
    if (engine::CarController* car = targetCar.Get()) {
        controlv2Speed = car->speedKmh();
        controlv2MaxSpeed = car->topSpeed();
    }
    if (engine::Rigidbody* body = targetRigidbody.Get()) tempSpeed = glm::length(body->velocity()) * 3.6f;
}

std::string RigidbodyInfos::SpeedLine() const { return "V2 Speed:" + engine::text::Format(controlv2Speed, "f1"); }
std::string RigidbodyInfos::MaxSpeedLine() const {
    return "V2 Max Speed:" + engine::text::Format(controlv2MaxSpeed, "f1");
}
std::string RigidbodyInfos::RealSpeedLine() const { return "Real Speed:" + engine::text::Format(tempSpeed, "f1"); }

void RigidbodyInfos::OnGui() {
    if (!showGUIInfo) return;
    // A vertical layout from the top-left corner: three empty rows, two lines, two empty rows, one line.
    constexpr float kRow = 22, kLeft = 10, kWidth = 260;
    const auto top = static_cast<float>(engine::ui::Screen::height());
    const std::string rows[8] = {"", "", "", SpeedLine(), MaxSpeedLine(), "", "", RealSpeedLine()};
    for (int i = 0; i < 8; ++i) {
        if (rows[i].empty()) continue;
        const engine::Rect r{kLeft, top - kRow * static_cast<float>(i + 1), kWidth, kRow};
        engine::gui::DrawRect(r, engine::Color(0, 0, 0, 0.55f));
        engine::gui::Label({r.x + 4, r.y, r.width - 8, r.height}, rows[i], engine::Color::White(), 16);
    }
}
