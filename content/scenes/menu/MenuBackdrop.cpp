/*
 * Builds the menu's scenery from primitive shapes and returns the objects that are to be switched
 * later. The hero and the garage each hang under a root of their own, so one SetActive call shows
 * or hides a whole display. Motion comes from components: RotateGO turns the stands, and the
 * hero's animator raises the arm and fires the sound event.
 */
#include "content/scenes/menu/MenuBackdrop.h"

#include <memory>

#include "content/Tags.h"
#include "engine/anim/animator/Animator.h"
#include "engine/anim/clips/AnimationClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/drawables/Light.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "game/foundation/scene/MotionBehaviours.h"
#include "game/ui/menus/MenuBits.h"

namespace content {

namespace {

using namespace engine;

constexpr Color kGround{0.32f, 0.36f, 0.40f, 1.f};
constexpr Color kPlinth{0.18f, 0.2f, 0.24f, 1.f};
constexpr Color kSuit{0.8f, 0.12f, 0.14f, 1.f};
constexpr Color kSkin{0.93f, 0.76f, 0.62f, 1.f};
constexpr Color kGarageFloor{0.25f, 0.25f, 0.28f, 1.f};
constexpr Color kLamp{1.f, 0.8f, 0.35f, 1.f};
constexpr float kHeroTurn = 25.f;    // degrees/s
constexpr float kGarageTurn = 35.f;  // degrees/s

constexpr float kPoseLength = 6.f;   // s, one raise of the arm and the hold
constexpr float kPowerMoment = 0.6f;  // s, the arm is up: the power sound

// The hero's pose: the arm goes up, the power sounds (the clip's event for
// DummyPowerMainMenuAnim), it holds, and comes down again.
void RegisterHeroPose() {
    AnimationClips::Register("MenuHero.Pose", [] {
        AnimationClip c("MenuHero.Pose", kPoseLength, true);
        // Heights of the arm: up from 1.25 to 1.7 in 0.6 s, held until 4.5 s, back down by 5.2 s,
        // then at rest until 6 s. The first and last keys are equal so the loop closes without a
        // jump, and they match the height at which BuildHero places the arm.
        AnimationCurve armUp({{0.f, 1.25f}, {kPowerMoment, 1.7f}, {4.5f, 1.7f}, {5.2f, 1.25f}, {kPoseLength, 1.25f}});
        c.Position("RaisedArm", {}, armUp, {});
        // The event finds its method by this exact text, so the spelling must stay the same as the
        // method's name.
        c.Event(kPowerMoment, "PlayeClip");
        return c;
    });
}

// The name also matters to animation, as the pose clip finds the arm by it. Every shape gets a
// material of its own, so recolouring one leaves the others as they are.
GameObject& Shape(PrimitiveType type, const char* name, Transform& parent, Vec3 at, Vec3 size, Color colour) {
    GameObject* g = CreatePrimitive(type, &parent);
    g->name = name;
    g->transform().SetLocalPosition(at);
    g->transform().SetLocalScale(size);
    auto material = std::make_shared<Material>(std::string(name) + "Look");
    material->SetColor(colour);
    g->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    return *g;
}

// The hero strikes a power pose on a slowly turning plinth; the pose's
// animation event plays the power sound.
GameObject* BuildHero() {
    GameObject* root = GameObject::Create(kMenuHeroAnimations);
    GameObject* turn = GameObject::Create("Turn", &root->transform());
    // The turn sits on a node between the root and the shapes, so plinth and hero rotate as one
    // and the root keeps still.
    turn->AddComponent<Game::GlobalComponent::RotateGO>()->speed = kHeroTurn;
    Transform& t = turn->transform();
    Shape(PrimitiveType::Cylinder, "Plinth", t, {0.f, 0.1f, 0.f}, {2.4f, 0.1f, 2.4f}, kPlinth);
    GameObject* hero = GameObject::Create("MenuHero", &t);
    // With a cylinder two units high, a scale of 0.1 around a middle at 0.1 puts the plinth's top
    // at 0.2, where the hero's feet go.
    hero->transform().SetLocalPosition({0.f, 0.2f, 0.f});
    Transform& h = hero->transform();
    Shape(PrimitiveType::Capsule, "Body", h, {0.f, 0.8f, 0.f}, {0.7f, 0.8f, 0.5f}, kSuit);
    Shape(PrimitiveType::Sphere, "Head", h, {0.f, 1.85f, 0.f}, {0.45f, 0.45f, 0.45f}, kSkin);
    Shape(PrimitiveType::Capsule, "RaisedArm", h, {0.42f, 1.25f, 0.f}, {0.2f, 0.45f, 0.2f}, kSuit);
    auto* sound = hero->AddComponent<AudioSource>();
    // The sound waits for the clip's event instead of playing when the menu opens.
    sound->playOnAwake = false;
    sound->SetVolume(0.4f);
    sound->SetClip(AudioClips::Load("Audio/transformation"));
    hero->AddComponent<DummyPowerMainMenuAnim>();
    // The clip is registered before the controller is loaded, so its name is known by then.
    RegisterHeroPose();
    hero->AddComponent<Animator>()->SetController(AnimatorController::Load("anim/MenuHero"));
    return root;
}

// The robot shop's garage: a turntable under the robot on show and two lamps.
GameObject* BuildGarage() {
    GameObject* root = GameObject::Create(kMenuGarageAnimations);
    Transform& r = root->transform();
    GameObject& table =
        Shape(PrimitiveType::Cylinder, "Turntable", r, {0.f, 0.05f, 0.f}, {3.f, 0.05f, 3.f}, kGarageFloor);
    // Only the table turns. The lamps are children of the root, so their light stays in place.
    table.AddComponent<Game::GlobalComponent::RotateGO>()->speed = kGarageTurn;
    for (float x : {-2.5f, 2.5f}) {
        GameObject& lamp = Shape(PrimitiveType::Sphere, "Lamp", r, {x, 3.f, 1.f}, {0.3f, 0.3f, 0.3f}, kLamp);
        Light* light = lamp.AddComponent<Light>();
        light->type = LightType::Point;
        light->color = kLamp;
    }
    // Hidden last, once everything hangs under the root, so the lamps and their lights go dark
    // with it.
    root->SetActive(false);
    return root;
}

}  // namespace

MenuBackdrop BuildMenuBackdrop() {
    MenuBackdrop b;
    GameObject* cam = GameObject::Create(kMenuCameraObject);
    cam->tag = Tags::kMainCamera;
    Camera* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 45.f;
    camera->backgroundColor = Color(0.42f, 0.55f, 0.72f, 1.f);
    cam->transform().SetPosition({0.f, 1.6f, -7.f});
    // Tilted 5 degrees down from 1.6 high and 7 away, the view's middle meets the hero at about
    // 1.0, near the waist.
    cam->transform().SetRotation(Quat::Euler(5.f, 0.f, 0.f));

    b.sun = GameObject::Create("Sun");
    b.sun->transform().SetRotation(Quat::Euler(45.f, 30.f, 0.f));
    b.sun->AddComponent<Light>();
    // The yard is not among the returned objects, so it stays visible behind every panel.
    Shape(PrimitiveType::Plane, "Ground", GameObject::Create("MenuYard")->transform(), {}, {3.f, 1.f, 3.f}, kGround);
    b.mainMenuAnimations = BuildHero();
    b.garageAnimations = BuildGarage();
    return b;
}

}  // namespace content
