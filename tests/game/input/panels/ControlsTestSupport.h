// The controls' test fixture: a headless engine with a 1920 x 1080 screen,
// the input module (so controls publish into its registry) and an overlay
// canvas at scale 1, so screen pixels are canvas units. Objects are built
// under an inactive holder and woken together, as a scene build does.
#pragma once

#include <memory>
#include <string>

#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/input/InputModule.h"
#include "engine/ui/layout/Canvas.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/UiBuild.h"
#include "tests/support/Headless.h"

namespace controlstest {

class ControlsTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine().RequireModule<engine::InputModule>();
        es().screenSize = {1920.f, 1080.f};
        engine::Canvas& c = engine::ui::CreateCanvas("Canvas");
        c.GetComponent<engine::CanvasScaler>()->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
        canvas_ = engine::Ref<engine::Canvas>(&c);
        holder_ = engine::Ref<engine::GameObject>(&engine::ui::CreateStretched("Holder", root()).gameObject());
        holder_.get()->SetActive(false);
    }
    engine::EventSystem& es() { return engine::EventSystem::Require(); }
    engine::VirtualControls& controls() { return engine().RequireModule<engine::InputModule>().system().controls(); }
    engine::RectTransform& root() { return *canvas_.get()->rectTransform(); }
    // Where test objects are built; Wake() activates it.
    engine::RectTransform& holder() { return *engine::RectTransform::Of(*holder_.get()); }
    void Wake() { holder_.get()->SetActive(true); }
    void Sleep() { holder_.get()->SetActive(false); }

    void Press(int id, engine::Vec2 p) { es().script().Press(id, p); }
    void MoveTo(int id, engine::Vec2 p) { es().script().MoveTo(id, p); }
    void Release(int id) { es().script().Release(id); }

    // A controller with only the bool "Open", for panels' animators.
    static std::shared_ptr<const engine::AnimatorController> OpenFlagController() {
        static auto c = engine::AnimatorController::Parse(
            R"({"parameters":[{"name":"Open","type":"bool","default":false}],
                "layers":[{"name":"Base Layer","defaultState":"Idle","states":[{"name":"Idle"}]}]})",
            "test");
        return c;
    }

private:
    engine::Ref<engine::Canvas> canvas_;
    engine::Ref<engine::GameObject> holder_;
};

}  // namespace controlstest
