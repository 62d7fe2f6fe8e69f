/*
 * Fits out a traffic manager that the caller already owns, in three stages: templates are
 * registered, the manager's spawn lists are wired to the prototypes of those templates, and the
 * weight markers and the settings slider are built. The stages can't be swapped, as the wiring
 * looks prototypes up by name and the slider reads the car maximum set before it. Citizen traffic,
 * the police and the transformer cars are all filled from one car list, so a model added in Cars()
 * reaches all three.
 */
#include "content/scenes/game/streets/GameTraffic.h"

#include <memory>

#include "content/Layers.h"
#include "content/templates/npcs/Pedestrians.h"
#include "content/templates/npcs/Riders.h"
#include "content/templates/vehicles/CarTemplates.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiBuild.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/enemy/PedestrianHumanoidController.h"
#include "content/templates/npcs/SmartNpcs.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/vehicles/car/Autopilot.h"
#include "game/vehicles/traffic/TrafficManager.h"
#include "game/vehicles/traffic/VehicleDriversWeight.h"
#include "game/vehicles/traffic/TrafficDriver.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Templates;

GameObject* Prototype(const char* name) { return Templates::Prototype(name); }

constexpr float kRiderWeight = 4.f;  // each rider's share beside the walkers' 100

void RegisterTrafficTemplates() {
    RegisterCarDriverTemplates();
    // The transformer autopilot stands for the whole group: once it exists, the pedestrians, armed
    // NPCs and riders below count as registered too. Anything that must run on every call belongs
    // above this line.
    if (Templates::Exists(kTransformerAutopilotTemplate)) return;
    Templates::Register(kTransformerAutopilotTemplate,
                        [](GameObject& root) { root.AddComponent<Game::Vehicle::TransformerAutopilot>(); });
    const engine::Color colours[] = {{0.8f, 0.3f, 0.2f, 1}, {0.2f, 0.4f, 0.8f, 1}, {0.3f, 0.7f, 0.3f, 1}};
    // The index picks both the colour and the template name, so the two arrays and the loop's
    // bound have to change together.
    for (int i = 0; i < 3; ++i)  // the middle one stands its ground until badly hurt
        RegisterPedestrian(kPedestrianTemplates[i], colours[i],
                           i == 1 ? Game::Enemy::ActionType::Neutral : Game::Enemy::ActionType::Coward);
    RegisterArmedNpcs();
    RegisterRiders();
}

// Holds a single entry, the vehicle component of the car prototype itself. The prototype is used
// without a null test, so the car template must be registered first.
std::shared_ptr<CarList> Cars() {
    auto cars = std::make_shared<CarList>();
    cars->m_Details->emplace_back(Prototype(kCarTemplate)->GetComponent<Game::Vehicle::DrivableVehicle>());
    return cars;
}

// The traffic settings panel: one density slider bound to the manager.
void AddDensitySlider(Game::Traffic::TrafficManager& traffic) {
    using namespace engine;
    Canvas& canvas = ui::CreateCanvas(kTrafficSettingsPanel, RenderMode::ScreenSpaceOverlay, 20);
    Image& panel = ui::CreateImage("Panel", *canvas.rectTransform(), {0.5f, 0.5f}, {0.f, 0.f}, {700.f, 220.f},
                                   {0.08f, 0.1f, 0.16f, 0.9f});
    RectTransform& p = *panel.GetComponent<RectTransform>();
    ui::CreateText("Title", p, {0.5f, 1.f}, {0.f, -20.f}, {600.f, 60.f}, "Traffic", 44);
    ui::CreateText("DensitySliderLabel", p, {0.f, 1.f}, {30.f, -120.f}, {220.f, 50.f}, "Density", 34,
                   TextAnchor::MiddleLeft);
    // The handle starts at the manager's present car maximum, 12 as set in AddGameTraffic, so that
    // maximum has to be assigned before the panel is built.
    Slider& slider = ui::CreateSlider("DensitySlider", p, {1.f, 1.f}, {-30.f, -120.f}, {420.f, 40.f}, 0.f, 20.f,
                                      float(traffic.MaxCountVehicles));
    slider.wholeNumbers = true;
    // The method is bound by its name as text, so renaming it in the manager means changing this
    // string as well. The binding comes after the starting value, which therefore doesn't count as
    // a change by the player.
    slider.onValueChanged.calls.Add(&traffic, "ChangeTrafficDensity");
    slider.gameObject().AddComponent<Game::Traffic::TrafficSlider>();
    canvas.gameObject().SetActive(false);
}

}  // namespace

// Meant to run once per manager: the registration of templates is guarded, but the police lists,
// the markers and the settings canvas are added afresh by every call.
void AddGameTraffic(Game::Traffic::TrafficManager& traffic, const city::CityLayout& layout) {
    RegisterCarTemplatesOnce();
    RegisterTrafficTemplates();
    traffic.CollisionDetectionLayes = LayerBit(Layer::kBigDynamic) | LayerBit(Layer::kCharacter) |
                                      LayerBit(Layer::kPlayer) | LayerBit(Layer::kSmallDynamic);
    traffic.MaxCountVehicles = 12;
    traffic.MaxCountPedestrians = 20;
    traffic.CopsSpawnCooldown = 1.f;
    traffic.CopsPerStar = 1;
    // Below 1 s: transformer cars come only in fast-spawn areas until the chase drives them.
    traffic.TransformerSpawnCooldown = 0.5f;
    const auto cars = Cars();
    traffic.m_CitizenSpawnVehicles.m_VehicleList = cars;
    traffic.m_CitizenSpawnVehicles.m_AutoPilotPrefab = Ref<GameObject>(Prototype(kTrafficDriverTemplate));
    // The first list is for one star, the second for two. They are separate objects but point at
    // the same cars, so giving two stars other models takes a second car list.
    for (int star = 0; star < 2; ++star) {
        auto list = std::make_shared<Game::Traffic::SpawnVehicleList>();
        list->m_VehicleList = cars;
        list->m_AutoPilotPrefab = Ref<GameObject>(Prototype(kPoliceAutopilotTemplate));
        traffic.m_CopsSpawnList.m_Details.push_back(list);
    }
    traffic.TransformerVehiclesPrefab = cars->m_Details.value();
    traffic.TransformerAutopilotPrefab = Ref<GameObject>(Prototype(kTransformerAutopilotTemplate));
    traffic.VehicleDriversWeight =
        Ref<Game::Traffic::VehicleDriversWeight>(traffic.gameObject().AddComponent<Game::Traffic::VehicleDriversWeight>());

    // Civilian weight markers: one mix per quarter of the land.
    GameObject* markers = GameObject::Create("CiviliansWeightPoints", &traffic.transform());
    traffic.CiviliansWeightPoints = Ref<GameObject>(markers);
    const city::Area& land = layout.land;
    const float mx = (land.x0 + land.x1) / 2, mz = (land.z0 + land.z1) / 2;
    // Each marker sits in the middle of its quarter: on land from 0 to 400 the centre line is 200
    // and the markers stand at 100 and 300. The three weights follow the order of
    // kPedestrianTemplates and add up to 100 in each row.
    const struct {
        float x, z;
        float weights[3];
    } mixes[] = {{(land.x0 + mx) / 2, (land.z0 + mz) / 2, {60, 30, 10}},
                 {(mx + land.x1) / 2, (land.z0 + mz) / 2, {20, 60, 20}},
                 {(land.x0 + mx) / 2, (mz + land.z1) / 2, {30, 20, 50}},
                 {(mx + land.x1) / 2, (mz + land.z1) / 2, {34, 33, 33}}};
    for (const auto& m : mixes) {
        GameObject* marker = GameObject::Create("CivilianWeight", &markers->transform());
        marker->transform().SetPosition({m.x, city::kGroundY, m.z});
        auto* weight = marker->AddComponent<Game::Traffic::CivilianWeightObject>();
        for (int i = 0; i < 3; ++i)
            weight->Distribution.Chances.push_back({Ref<GameObject>(Prototype(kPedestrianTemplates[i])), m.weights[i]});
        // The riders come on top of the walkers' 100, so a marker's chances total 100 plus 4 for
        // each rider template. They are relative shares, not percentages.
        for (const char* rider : kRiderTemplates)  // a rider now and then among the walkers
            weight->Distribution.Chances.push_back({Ref<GameObject>(Prototype(rider)), kRiderWeight});
    }
    AddDensitySlider(traffic);
}

}  // namespace content
