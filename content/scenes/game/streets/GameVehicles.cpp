/*
 * Works out where cars can stand at the curbs near the hero's start, and puts them there once the
 * scene runs. AddGameVehicles stores the spots in a ParkedCars component; its Start takes a pooled
 * car for each and keeps references to them, which DriveNearestParkedCar later searches. A flag
 * for the whole file carries a drive request over to the next Start. The HUD canvas must exist
 * before AddGameVehicles runs, or the danger warning is left out.
 */
#include "content/scenes/game/streets/GameVehicles.h"

#include <algorithm>
#include <cmath>

#include "content/city/CityLayout.h"
#include "content/city/StoryPoints.h"
#include "content/templates/vehicles/CarTemplates.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Scene.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "game/character/player/PlayerInteractionsManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/ui/hud/DangerIndicator.h"
#include "game/vehicles/car/DrivableVehicle.h"

namespace content {

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr float kCurbOffset = 1.6f;   // m from the road's edge to a parked car's middle
constexpr float kCarGap = 7.f;        // m along the street between its two cars
constexpr float kStreetEndMargin = 12.f;  // m kept clear at each end of a street (the crossings)
const engine::Color kDangerColour{0.85f, 0.1f, 0.05f, 0.35f};

// Lives outside any scene, so a request made before the scene is built is still there when its
// cars are put out.
bool gDriveOnLoad = false;

// The two curb spots of a road nearest `start`: one on each side, each
// with the road on its right, so a car pulling out turns right into it.
struct Curb {
    ParkingSpot spots[2];
    // Measured over the ground from the start to spots[0] alone; it ranks the streets.
    float distance;
};

// The road must be at least 31 m long, which ParkingSpotsNear checks: std::clamp needs its lower
// bound to be no greater than its upper one.
Curb CurbOf(const city::Road& road, Vec3 start) {
    const city::Area& a = road.area;
    const float y = city::kGroundY + CarRideHeight();
    Curb c{};
    if (road.alongX) {
        // The car stands level with the start where the street allows it. On a street from 0 to
        // 100, a start at 50 gives 50, while a start at 5 is moved to 12.
        const float x = std::clamp(start.x, a.x0 + kStreetEndMargin, a.x1 - kStreetEndMargin);
        // heading -x its right is +z; heading +x its right is -z
        c.spots[0] = {{x, y, a.z0 + kCurbOffset}, engine::Quat::Euler(0.f, -90.f, 0.f)};
        c.spots[1] = {{x + kCarGap, y, a.z1 - kCurbOffset}, engine::Quat::Euler(0.f, 90.f, 0.f)};
    } else {
        const float z = std::clamp(start.z, a.z0 + kStreetEndMargin, a.z1 - kStreetEndMargin);
        // Heading -z its right is -x; heading +z, with no rotation, its right is +x.
        c.spots[0] = {{a.x1 - kCurbOffset, y, z}, engine::Quat::Euler(0.f, 180.f, 0.f)};
        c.spots[1] = {{a.x0 + kCurbOffset, y, z + kCarGap}, engine::Quat::identity()};
    }
    const Vec3 mid = c.spots[0].position;
    c.distance = engine::Vec2{mid.x - start.x, mid.z - start.z}.magnitude();
    return c;
}

void BuildDangerIndicator() {
    GameObject* game = GameObject::Find("UI/Canvas/Game");
    engine::RectTransform* parent = game ? engine::RectTransform::Of(*game) : nullptr;
    if (!parent) {
        engine::Log::Warning("Game vehicles: no HUD canvas for the danger indicator");
        return;
    }
    engine::RectTransform& root = engine::ui::CreateStretched("DangerIndicator", *parent);
    auto* indicator = root.gameObject().AddComponent<Game::UI::DangerIndicator>();
    engine::Image& panel = engine::ui::CreateImage("Panel", root, {0.5f, 1.f}, {0.f, -160.f}, {900.f, 110.f}, kDangerColour);
    // The warning must not catch touches meant for the HUD beneath it, so neither the panel nor
    // its text takes raycasts.
    panel.raycastTarget = false;
    engine::Text& text = engine::ui::CreateText("Text", *engine::RectTransform::Of(panel.gameObject()), {0.5f, 0.5f}, {},
                                                {880.f, 100.f}, "", 52);
    text.raycastTarget = false;
    indicator->Panel = engine::Ref<GameObject>(&panel.gameObject());
    indicator->Text = engine::Ref<engine::Text>(&text);
    // Only the panel is hidden. The root with the indicator component stays active, so the
    // component can still run and show the panel.
    panel.gameObject().SetActive(false);
}

}  // namespace

// Sorts twice: first the streets, to pick the nearest few, then the spots of those streets
// together, since a street's second spot can be nearer than its first. Three streets give at most
// six spots; with fewer suitable streets there are fewer, and a count of zero gives none.
std::vector<ParkingSpot> ParkingSpotsNear(const city::CityLayout& layout, Vec3 start, int streets) {
    std::vector<Curb> curbs;
    for (const city::Road& road : layout.roads) {
        if (!road.grid) continue;
        const city::Area& a = road.area;
        const float length = road.alongX ? a.width() : a.depth();
        // Two margins of 12 m and the gap of 7 m make 31 m, the shortest street that is used.
        if (length < 2.f * kStreetEndMargin + kCarGap) continue;
        curbs.push_back(CurbOf(road, start));
    }
    std::sort(curbs.begin(), curbs.end(), [](const Curb& l, const Curb& r) { return l.distance < r.distance; });
    std::vector<ParkingSpot> spots;
    for (int i = 0; i < streets && i < static_cast<int>(curbs.size()); ++i)
        for (const ParkingSpot& spot : curbs[i].spots) spots.push_back(spot);
    std::stable_sort(spots.begin(), spots.end(), [&](const ParkingSpot& l, const ParkingSpot& r) {
        return (l.position - start).sqrMagnitude() < (r.position - start).sqrMagnitude();
    });
    return spots;
}

void ParkedCars::Start() {
    auto* pools = engine::Instance<Game::GlobalComponent::PoolManager>::Find();
    if (!pools) {
        engine::Log::Warning("Parked cars: no pool manager");
        return;
    }
    for (const ParkingSpot& spot : spots) {
        GameObject* car = pools->GetFromPool(kCarTemplate, spot.position, spot.rotation);
        // An empty pool result or an object without the vehicle component adds nothing, so cars
        // can be shorter than spots and their indices need not match.
        if (auto* v = car ? car->GetComponent<Game::Vehicle::DrivableVehicle>() : nullptr) cars.emplace_back(v);
    }
    // Comes after the loop because the drive picks from the cars just collected. The flag is
    // cleared first, so one request serves one start even if no car can be driven.
    if (gDriveOnLoad) {
        gDriveOnLoad = false;
        DriveNearestParkedCar();
    }
}

void RequestDriveOnLoad(bool on) { gDriveOnLoad = on; }

Game::Vehicle::DrivableVehicle* DriveNearestParkedCar() {
    GameObject* holder = GameObject::Find(kParkedCarsObject);
    auto* parked = holder ? holder->GetComponent<ParkedCars>() : nullptr;
    if (!parked) return nullptr;
    Game::Vehicle::DrivableVehicle* best = nullptr;
    float bestDistance = 0.f;
    for (const auto& ref : parked->cars) {
        Game::Vehicle::DrivableVehicle* v = ref.get();
        if (!v) continue;
        // Squared distances keep the same order and save the root. They are taken from the stored
        // start, not from where the hero is now.
        const float d = (v->transform().position() - parked->start).sqrMagnitude();
        if (!best || d < bestDistance) best = v, bestDistance = d;
    }
    if (!best) return nullptr;
    Game::Character::Player* hero = Game::Character::PlayerInteractionsManager::Player();
    if (hero) hero->gameObject().SetActive(false);  // hidden at the wheel
    best->Drive(hero);
    // The manager is told as well, so that code asking it sees the hero as being in this vehicle.
    if (auto* interactions = Game::Character::PlayerInteractionsManager::Instance()) {
        interactions->LastDrivableVehicle = engine::Ref<Game::Vehicle::DrivableVehicle>(best);
        interactions->inVehicle = true;
    }
    engine::Log::Info("Drive: {0} at ({1:F1}, {2:F1}, {3:F1}){4}", best->gameObject().name, best->transform().position().x,
                      best->transform().position().y, best->transform().position().z, hero ? " with the hero" : "");
    return best;
}

void AddGameVehicles(engine::Scene& /*scene*/, const city::CityLayout& layout) {
    RegisterCarTemplatesOnce();
    GameObject::Create(kPlayerInteractionsObject)->AddComponent<Game::Character::PlayerInteractionsManager>();
    BuildDangerIndicator();
    const Vec3 start = city::kStoryPoints.front().position;
    auto* parked = GameObject::Create(kParkedCarsObject)->AddComponent<ParkedCars>();
    parked->start = start;
    // The spots have to be in place before the component's Start runs, as it reads them once.
    parked->spots = ParkingSpotsNear(layout, start);
}

}  // namespace content
