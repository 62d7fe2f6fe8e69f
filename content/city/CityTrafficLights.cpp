#include "content/city/CityTrafficLights.h"

#include <memory>

#include "content/city/CityLayout.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/vehicles/traffic/TrafficLight.h"
#include "game/vehicles/traffic/TrafficLightsGenerator.h"

namespace content::city {

namespace {

using engine::GameObject;
using engine::Vec3;
using Game::Traffic::LightObjects;
using Game::Traffic::TrafficLightColor;

constexpr float kLaneDivider = 4.f;  // m from the centre line, the lane pair's middle
constexpr float kStopBoxFromKerb = 5.5f;  // m from the crossing's edge to a stop box's middle (the zebra ends at 4)

GameObject* Cube(GameObject& parent, const char* name, Vec3 at, Vec3 size, engine::Color colour, int layer) {
    GameObject* g = engine::CreatePrimitive(engine::PrimitiveType::Cube, &parent.transform());
    g->name = name;
    g->layer = layer;
    g->transform().SetLocalPosition(at);
    g->transform().SetLocalScale(size);
    auto material = std::make_shared<engine::Material>("TrafficLightPaint");
    material->SetColor(colour);
    g->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return g;
}

// The group of a street running along z through a crossing at the origin,
// heights from the road's top: the group stands on its marker, which sits on
// the road at the crossing's centre.
void BuildLightGroup(GameObject& root) {
    const float half = kGridRoadWidth / 2, y = 0.f;
    const int simple = engine::LayerMask::NameToLayer("SimpleStaticObject");
    const int stops = engine::LayerMask::NameToLayer(Game::Traffic::TrafficLight::TrafficObstaclesLayerName);
    GameObject::Create(kTrafficLightMarker, &root.transform());  // the pivot, at the crossing's centre
    const Vec3 corner{half + 1.2f, y + kPavementHeight, -half - 1.2f};
    Cube(root, "Pole", corner + Vec3{0, 2.6f, 0}, {0.25f, 5.2f, 0.25f}, {0.45f, 0.47f, 0.50f, 1}, simple)
        ->AddComponent<engine::BoxCollider>();
    Cube(root, "Lamps", corner + Vec3{0, 4.4f, 0.4f}, {0.5f, 1.4f, 0.5f}, {0.10f, 0.10f, 0.10f, 1}, simple);
    auto* light = root.AddComponent<Game::Traffic::TrafficLight>();
    const struct {
        TrafficLightColor color;
        float time, height;
        engine::Color lamp;
    } colours[] = {{TrafficLightColor::Red, 10.f, 4.85f, {1, 0.1f, 0.1f, 1}},
                   {TrafficLightColor::Yellow, 3.f, 4.4f, {1, 0.85f, 0.1f, 1}},
                   {TrafficLightColor::Green, 10.f, 3.95f, {0.1f, 1, 0.2f, 1}}};
    for (const auto& c : colours) {
        LightObjects entry;
        entry.TrafficLight = c.color;
        entry.ActiveTime = c.time;
        entry.Objects.emplace_back(Cube(root, "Lamp", corner + Vec3{0, c.height, 0.1f}, {0.4f, 0.4f, 0.2f}, c.lamp, simple));
        light->LightAndObjects.push_back(std::move(entry));
    }
    // Stop boxes on the incoming lanes (right-hand traffic): northbound and southbound,
    // just before the zebra, so cars wait off it and a car turning inside the
    // crossing never reaches the red box of the lanes beside its way out.
    for (const Vec3 at : {Vec3{kLaneDivider, y + 1, -half - kStopBoxFromKerb}, Vec3{-kLaneDivider, y + 1, half + kStopBoxFromKerb}}) {
        GameObject* stop = GameObject::Create("StopBox", &root.transform());
        stop->layer = stops;
        stop->transform().SetLocalPosition(at);
        auto* box = stop->AddComponent<engine::BoxCollider>();
        box->SetSize({6, 2, 2});
        box->SetIsTrigger(true);
        light->LightAndObjects.front().Objects.emplace_back(stop);
    }
}

}  // namespace

int GenerateCityTrafficLights(GameObject& rootCity) {
    if (!engine::Templates::Exists(kTrafficLightGroupTemplate))
        engine::Templates::Register(kTrafficLightGroupTemplate, BuildLightGroup);
    GameObject* holder = GameObject::Create("TrafficLightsGenerator");
    auto* generator = holder->AddComponent<Game::Traffic::TrafficLightsGenerator>();
    generator->VehicleNodesContainer = engine::Ref<GameObject>(&rootCity);
    generator->WorkpieceName = kTrafficLightMarker;
    generator->ConfigurateWorkpiecePrefab = kTrafficLightGroupTemplate;
    generator->GenerateTrafficLightsPacks();
    const int placed = generator->SpawnTrafficLightsWorkpieces();
    generator->trafficLightsContainer->transform().SetParent(&rootCity.transform());
    engine::Object::Destroy(holder);
    return placed;
}

}  // namespace content::city
