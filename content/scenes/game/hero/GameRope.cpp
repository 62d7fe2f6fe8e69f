/*
 * Fits the rope's target finder and the swing speed text onto a scene that is already built, and
 * builds a practice course on request. AddGameRope finds the camera rig and the HUD component by
 * lookup, so both have to exist before it runs. A missing camera costs the finder and logs a
 * warning, while a missing HUD just leaves the text out. BuildRopeCourse needs neither of them and
 * can be called alone.
 */
#include "content/scenes/game/hero/GameRope.h"

#include "content/Layers.h"
#include "content/scenes/game/GameCamera.h"
#include "content/templates/heroes/HeroRope.h"
#include "content/templates/props/Props.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiBuild.h"
#include "game/combat/targets/TargetController.h"
#include "game/combat/targets/TargetManager.h"
#include "game/ui/hud/UIGame.h"

namespace content {

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr float kFinderRadius = 100.f;  // m, the rope's horizontal reach
constexpr float kFinderAngle = 60.f;    // degrees, the whole cone
constexpr float kFinderMinDistance = 1.f;
constexpr int kSpeedTextSorting = 5;

// The finder is a component of the camera's own object, reached through the rig's child path.
// Without that object the function returns early, so the target manager isn't made either.
void AddFinder() {
    GameObject* rig = GameObject::Find(kGameCameraObject);
    engine::Transform* cam = rig ? rig->transform().Find("Pivot/Main Camera") : nullptr;
    if (!cam) {
        engine::Log::Warning("The rope's target finder has no camera to sit on");
        return;
    }
    auto* finder = cam->gameObject().AddComponent<Game::Combat::TargetController>();
    finder->viewRadius = kFinderRadius;
    finder->viewAngle = kFinderAngle;
    finder->targetTags = {kRopeTargetTag};
    finder->targetMask = RopeDragMask();
    finder->obstacleMask = RopeWallsMask();
    finder->minDistToTarget = kFinderMinDistance;
    // The manager is made only when the scene has none, so one placed by other code is kept.
    if (!engine::Instance<Game::Combat::TargetManager>::Find())
        GameObject::Create("TargetManager")->AddComponent<Game::Combat::TargetManager>();
}

// The text gets a canvas of its own and starts empty; the HUD component receives a reference to
// it.
void AddSpeedText() {
    auto* hud = engine::Instance<Game::UI::UIGame>::Find();
    if (!hud) return;
    engine::Canvas& canvas = engine::ui::CreateCanvas("SwingSpeed", engine::RenderMode::ScreenSpaceOverlay,
                                                       kSpeedTextSorting);
    engine::Text& text = engine::ui::CreateText("SpeedRN", *engine::RectTransform::Of(canvas.gameObject()),
                                                {0.5f, 0.9f}, {}, {300.f, 60.f}, "", 32);
    hud->speedRN = engine::Ref<engine::Text>(&text);
}

}  // namespace

void AddGameRope(engine::Scene& /*scene*/) {
    AddFinder();
    AddSpeedText();
}

void BuildRopeCourse(Vec3 origin, engine::Transform* parent) {
    GameObject* course = GameObject::Create(kRopeCourseObject, parent);
    course->transform().SetPosition(origin);
    GameObject* wall = engine::CreatePrimitive(engine::PrimitiveType::Cube, &course->transform());
    wall->name = "ZipWall";
    wall->layer = Layer::kSimpleStaticObject;
    // Half the height lifts the wall's foot to the course's own level. The wall is 2 m deep, so a
    // centre at z = 21 puts its near face at z = 20.
    wall->transform().SetLocalPosition({0.f, kZipWallHeight / 2.f, 21.f});
    wall->transform().SetLocalScale({20.f, kZipWallHeight, 2.f});
    wall->AddComponent<engine::BoxCollider>();
    auto paint = std::make_shared<engine::Material>("ZipWallPaint");
    paint->SetColor({0.55f, 0.58f, 0.62f, 1.f});
    wall->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
    // Lets the course be built in a scene that hasn't registered the props.
    if (!engine::Templates::Exists(kBenchTemplate)) RegisterPropTemplates();
    // The benches' positions include the origin, while the wall's is local to the course object.
    for (float side : {-4.f, 4.f})
        engine::Instantiate(kBenchTemplate, origin + Vec3{side, 0.f, 10.f}, engine::Quat::identity(),
                            &course->transform());
}

}  // namespace content
