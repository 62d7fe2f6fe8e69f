// Shine and highlight effects on UI pictures.
#include "engine/core/objects/GameObject.h"
#include "engine/render/Renderer.h"
#include "game/ui/effects/UIImageEffects.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace Game::UI;

namespace {

class ImageEffectsTest : public uitest::UiTest {};

TEST_F(ImageEffectsTest, AShineWritesItsParametersAndTakesThemAwayWhenDisabled) {
    Image& image = ui::CreateImage("Button", root(), {}, {}, {100.f, 40.f}, Color{0.2f, 0.4f, 0.6f, 1.f});
    image.gameObject().SetActive(false);
    auto* shine = image.gameObject().AddComponent<UIColorShine>();
    shine->m_Shader = "UI/Shine";
    auto* anim = image.gameObject().AddComponent<ShineAnimation>();
    anim->speed = 0.5f;
    image.gameObject().SetActive(true);
    ASSERT_TRUE(shine->enabled());
    ASSERT_TRUE(shine->material());
    EXPECT_EQ(shine->material()->name, "UISprite/UIColorShine");
    EXPECT_EQ(shine->material()->color(), image.color);
    StepSeconds(1.0);
    EXPECT_NEAR(image.GetMaterialFloat("_ShineLocation", -1.f), 0.5f, 0.02f) << "the curve at t = speed x 1 s";
    EXPECT_FLOAT_EQ(image.GetMaterialFloat("_ShineWidth", -1.f), 0.01f);
    EXPECT_FLOAT_EQ(image.GetMaterialFloat("_EmissionGain", -1.f), 0.3f);
    shine->SetEnabled(false);
    EXPECT_FALSE(image.materialFloats.contains("_ShineLocation"));
    EXPECT_FALSE(shine->material());
}

TEST_F(ImageEffectsTest, AShineWithoutShaderOrGraphicSwitchesItselfOff) {
    Image& image = ui::CreateImage("Plain", root(), {}, {}, {100.f, 40.f}, Color::white());
    auto* noShader = image.gameObject().AddComponent<UIColorShine>();
    EXPECT_FALSE(noShader->enabled());
    auto* noGraphic = GameObject::Create("Empty")->AddComponent<UIColorShine>();
    EXPECT_FALSE(noGraphic->enabled());
    Step();
    EXPECT_TRUE(image.materialFloats.empty());
}

TEST_F(ImageEffectsTest, ACircleHighlightRunsOnUnscaledTime) {
    GameObject* ring = GameObject::Create("Ring");
    auto* renderer = ring->AddComponent<SpriteRenderer>();
    auto* control = GameObject::Create("Control")->AddComponent<SpriteRenderer>();
    control->color = Color{1.f, 0.5f, 0.f, 1.f};
    auto* circle = ring->AddComponent<CircleHighlight>();
    circle->m_Renderer = Ref<Renderer>(renderer);
    circle->m_ControlSpriteRender = Ref<SpriteRenderer>(control);
    circle->Apply(2.3f);
    MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    EXPECT_NEAR(block.GetFloat("_Progress"), 0.3f, 1e-5f);
    EXPECT_EQ(block.GetColor("_Color"), control->color);
}

}  // namespace
