/*
 * Builds a small world in code: render settings first, then sun, floor, boxes, walker, car, camera
 * and fountain, with several of them switched by the options. The helpers supply plain materials
 * and solid boxes that stand on the floor. The camera gets a DemoOrbit, which from then on moves
 * it by advancing an angle and working the position out from that. The registered builder runs all
 * this with default options, then adds the canvas.
 */
#include "content/scenes/demo/DemoScene.h"

#include "content/Tags.h"
#include "content/scenes/demo/DemoCanvas.h"
#include "content/scenes/demo/DemoWalker.h"

#include <cmath>
#include <memory>

#include "content/templates/vehicles/BenchCar.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/drawables/Light.h"
#include "engine/render/drawables/LineRenderer.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"

namespace content {

using namespace engine;

namespace {

constexpr float kDegToRad = 3.14159265f / 180.f;
constexpr float kFloorSize = 40.f;  // plane scale: 400 x 400 m, its edge lost in the fog
const Color kFogColor{0.62f, 0.70f, 0.78f, 1.f};

std::shared_ptr<Material> Flat(const char* name, Color c) {
    auto m = std::make_shared<Material>(name);
    m->SetColor(c);
    return m;
}

// `pos` is the middle of the base: the cube is centred on its own origin, so it is lifted by half
// its height. A box 3 m tall at y 0 gets its centre at 1.5.
GameObject* Box(const char* name, Vec3 pos, Vec3 size, float yaw, const std::shared_ptr<Material>& mat) {
    GameObject* go = CreatePrimitive(PrimitiveType::Cube);
    go->name = name;
    go->transform().SetPosition(pos + Vec3(0.f, size.y * 0.5f, 0.f));
    go->transform().SetLocalScale(size);
    go->transform().SetRotation(Quat::Euler(0.f, yaw, 0.f));
    go->GetComponent<MeshRenderer>()->SetSharedMaterial(mat);
    go->AddComponent<BoxCollider>();  // the unit cube, scaled with the box
    return go;
}

}  // namespace

// Works the position out afresh from `angle`, so no error builds up. The defaults start at about
// (-6.2, 8, -16.9), the 7 m of height counting from the centre's y of 1.
void DemoOrbit::Place() {
    float a = angle * kDegToRad;
    transform().SetPosition(center + Vec3(std::sin(a) * radius, height, std::cos(a) * radius));
    transform().LookAt(center);
}

void DemoOrbit::Update() {
    // Wrapping at 360 keeps the float small, and so precise, over a long run. At 15 degrees a
    // second a turn takes 24 s.
    angle = std::fmod(angle + speed * Time::deltaTime(), 360.f);
    Place();
}

void BuildDemoScene(Scene&, const DemoSceneOptions& options) {
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(FogMode::ExponentialSquared);
    // By the usual exp(-(density * distance)^2), about 36 % of a surface's own colour is left at
    // 36 m and 6 % at 60 m.
    RenderSettings::SetFogDensity(0.028f);
    RenderSettings::SetFogColor(kFogColor);
    RenderSettings::SetAmbientLight(Color(0.30f, 0.33f, 0.40f));
    auto sky = std::make_shared<Material>("DemoSky", "Skybox/Procedural");
    sky->SetColor("_SkyTint", Color(0.30f, 0.50f, 0.85f));
    // The horizon and the camera's background share the fog's colour, so that what fades out
    // merges into the sky without an edge.
    sky->SetColor("_HorizonColor", kFogColor);
    sky->SetColor("_GroundColor", Color(0.36f, 0.35f, 0.33f));
    sky->SetFloat("_Rotation", 30.f);
    RenderSettings::SetSkybox(sky);

    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetRotation(Quat::Euler(50.f, -35.f, 0.f));
    Light* light = sun->AddComponent<Light>();
    light->color = Color(1.f, 0.95f, 0.85f);
    light->intensity = 1.1f;
    RenderSettings::SetSun(light);

    GameObject* floor = CreatePrimitive(PrimitiveType::Plane);
    floor->name = "Floor";
    floor->transform().SetLocalScale(Vec3(kFloorSize, 1.f, kFloorSize));
    floor->GetComponent<MeshRenderer>()->SetSharedMaterial(Flat("Ground", Color(0.42f, 0.50f, 0.36f)));
    BoxCollider* ground = floor->AddComponent<BoxCollider>();  // the plane is 10 x 10 units
    ground->SetSize(Vec3(10.f, 1.f, 10.f));
    // One unit thick and centred half a unit down, which puts the top face at y 0, level with the
    // visible plane.
    ground->SetCenter(Vec3(0.f, -0.5f, 0.f));

    // Near boxes round the middle, then rings further out that the fog eats.
    const std::shared_ptr<Material> looks[] = {
        Flat("Red", Color(0.85f, 0.25f, 0.2f)), Flat("Orange", Color(0.95f, 0.6f, 0.2f)),
        Flat("Blue", Color(0.25f, 0.45f, 0.85f)), Flat("White", Color(0.9f, 0.9f, 0.88f)),
        Flat("Teal", Color(0.2f, 0.7f, 0.65f))};
    int made = 0;
    for (int x = -1; x <= 1; ++x) {
        for (int z = -1; z <= 1; ++z) {
            // The remainder is 0 to 3, so heights run from 1.5 to 4.5 m: the middle box has 2 * 3
            // % 4 = 2 and is 3.5 m tall.
            float h = 1.5f + float((x + 2) * (z + 3) % 4);
            Box("Box", Vec3(float(x) * 5.f, 0.f, float(z) * 5.f), Vec3(2.f, h, 2.f), float(x * 20 + z * 35),
                looks[size_t(made % 5)]);
            ++made;
        }
    }
    // `made` is 9 by now, so the default 24 gives 15 far boxes, and 9 or less gives none.
    for (int i = 0; made < options.boxes; ++i, ++made) {
        float a = float(i) * 47.f * kDegToRad;
        // Six distances, 16 to 56 m, in turn: i = 1 stands 24 m out at 47 degrees, about (17.6, 0,
        // 16.4).
        float r = 16.f + float(i % 6) * 8.f;
        Box("FarBox", Vec3(std::sin(a) * r, 0.f, std::cos(a) * r), Vec3(3.f, 3.f + float(i % 3) * 2.f, 3.f),
            float(i * 17), looks[size_t(i % 5)]);
    }

    // A humanoid walking a circle of 9 m round the middle.
    if (options.walker) AddDemoWalker(Vec3(0.f, 0.f, -9.f), 90.f);
    if (options.car) {
        // Parked clear of the walker's circle.
        BenchCar car = BuildBenchCar(Vec3(-20.f, BenchCarRideHeight(), 0.f), 0.f, true);
        car.root->AddComponent<BenchCarDriver>();
    }

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = Tags::kMainCamera;
    Camera* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 55.f;
    camera->nearClipPlane = 0.01f;
    camera->farClipPlane = 1000.f;
    camera->backgroundColor = kFogColor;
    DemoOrbit* orbit = cam->AddComponent<DemoOrbit>();
    // Done before the behaviour may be disabled: with the orbit off, this call is what puts the
    // camera in its spot.
    orbit->Place();
    if (!options.orbit) orbit->SetEnabled(false);

    if (options.particles) {
        GameObject* fountain = GameObject::Create("Fountain");
        fountain->transform().SetPosition(Vec3(2.5f, 0.2f, 2.5f));  // between the middle boxes
        fountain->transform().SetRotation(Quat::Euler(-90.f, 0.f, 0.f));  // emit upwards
        ParticleSystem* ps = fountain->AddComponent<ParticleSystem>();
        ps->main.startLifetime = MinMaxCurve(1.5f, 2.5f);
        ps->main.startSpeed = MinMaxCurve(6.f, 9.f);
        ps->main.startSize = MinMaxCurve(0.25f, 0.45f);
        ps->main.startColor = MinMaxGradient(Color(1.f, 0.9f, 0.4f, 0.9f), Color(1.f, 0.5f, 0.2f, 0.9f));
        ps->main.gravityModifier = 1.f;
        ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
        ps->emission.rateOverTime = 60.f;
        ps->shape.angle = 12.f;
        ps->shape.radius = 0.3f;
        ps->colorOverLifetime.enabled = true;
        ps->randomSeed = 7;

        GameObject* ring = GameObject::Create("Ring");
        LineRenderer* line = ring->AddComponent<LineRenderer>();
        std::vector<Vec3> pts;
        for (int i = 0; i < 64; ++i) {
            // The points are 5.625 degrees apart and the last stops short of 360; `loop` draws the
            // closing piece. The 9 m radius matches the walker's circle.
            float a = float(i) / 64.f * 360.f * kDegToRad;
            pts.push_back(Vec3(std::sin(a) * 9.f, 0.05f, std::cos(a) * 9.f));
        }
        line->SetPositions(std::move(pts));
        line->loop = true;
        line->startWidth = line->endWidth = 0.15f;
        line->startColor = line->endColor = Color(1.f, 1.f, 1.f, 0.8f);
    }
}

void AddDemoToBuild(engine::Engine& engine) {
    engine.AddToBuild(kDemoSceneName, [](Scene& s) {
        BuildDemoScene(s);
        AddDemoCanvas(s);
    });
}

}  // namespace content
