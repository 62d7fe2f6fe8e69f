// Shared fixture of the UI tests: a headless engine with a known screen, an
// overlay canvas at scale 1, and a pinhole camera view for world-space cases.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/layout/Canvas.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "tests/support/Headless.h"

namespace uitest {

// A camera at `position` with `rotation`, vertical field of view `fovY`
// degrees, over a screen of `screen` pixels: points behind it project
// mirrored, with a negative depth.
inline engine::UiView PinholeView(engine::Vec3 position, engine::Quat rotation, float fovY, engine::Vec2 screen) {
    using namespace engine;
    UiView v;
    v.pixelRect = {0.f, 0.f, screen.x, screen.y};
    v.position = position;
    v.rotation = rotation;
    float f = (screen.y * 0.5f) / std::tan(fovY * 0.5f * 3.14159265f / 180.f);
    v.worldToScreen = [=](Vec3 w) {
        Vec3 l = Quat::Inverse(rotation) * (w - position);
        float z = std::fabs(l.z) < 1e-6f ? (l.z < 0.f ? -1e-6f : 1e-6f) : l.z;
        return Vec3{screen.x * 0.5f + l.x * f / z, screen.y * 0.5f + l.y * f / z, l.z};
    };
    v.screenPointToRay = [=](Vec2 s) {
        Vec3 d{(s.x - screen.x * 0.5f) / f, (s.y - screen.y * 0.5f) / f, 1.f};
        return UiRay{position, (rotation * d).normalized()};
    };
    return v;
}

class UiTest : public test::HeadlessTest {
protected:
    static constexpr float kScreenW = 1920.f;
    static constexpr float kScreenH = 1080.f;

    void SetUp() override {
        HeadlessTest::SetUp();
        es().screenSize = {kScreenW, kScreenH};
        canvas_ = engine::Ref<engine::Canvas>(&engine::ui::CreateCanvas("Canvas"));
    }
    engine::EventSystem& es() { return engine::EventSystem::Require(); }
    engine::Canvas& canvas() { return *canvas_.get(); }
    engine::RectTransform& root() { return *canvas_.get()->rectTransform(); }

    // Runs one frame with the scripted pointers.
    void Press(int id, engine::Vec2 p) { es().script().Press(id, p); }
    void MoveTo(int id, engine::Vec2 p) { es().script().MoveTo(id, p); }
    void Release(int id) { es().script().Release(id); }

private:
    engine::Ref<engine::Canvas> canvas_;
};

}  // namespace uitest
