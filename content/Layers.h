// The game's object layers: the one table of layer names and numbers, and the
// collision matrix rows that go with it. Content code names layers through the
// constants here (or engine::LayerMask::NameToLayer with the same names); no
// other file defines layer numbers.
//
// The engine fixes 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4
// "Water" and 5 "UI". The game's code uses some layers by number, and the
// names below are placed to agree with it:
//   6   the resting layer of zip points (used by number only, no name)
//   8   "Terrain": the ground a hero is put back on outside a building, and a
//       zip point's layer while it is held
//   12  "SmallDynamic": ragdoll parts and small props
//   13  "Character": humans, which thrown gadgets hit and a player's ragdoll ignores
//   14  "BigDynamic": vehicles
//   15  "Player": the hero's own body, which a thrown net passes out of
//   21  "MiniMap": the mini-map's plane and icons
// The other named layers take free numbers.
//
// Collision matrix (what the rows say; every pair not listed collides):
//   "AmbiantSound"   its zones start on the entry of any collider, so only the
//                    hero reaches them.
//   "MiniMap"        drawing only: meets nothing.
//   "TrafficNodes"   the second traffic layer's path nodes: small triggers the
//                    spawner finds by query; they meet nothing.
//   "TrafficPseudoObstacles"  the traffic lights' stop boxes are seen by traffic
//                    alone (cars and their sensors, and the default layer their
//                    drivers' triggers may sit on); nothing else meets them.
//
// ApplyLayers() writes the names into the engine's layer table (process-wide)
// and the rows into the current engine's physics world; the game's start-up
// calls it once an engine exists.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace content {

namespace Layer {
constexpr int kDefault = 0;
constexpr int kWater = 4;
constexpr int kZipPointRest = 6;
constexpr int kTerrain = 8;
constexpr int kSimpleStaticObject = 9;
constexpr int kComplexStaticObject = 10;
constexpr int kTrafficPseudoObstacles = 11;
constexpr int kSmallDynamic = 12;
constexpr int kCharacter = 13;
constexpr int kBigDynamic = 14;
constexpr int kPlayer = 15;
constexpr int kAmbiantSound = 16;
constexpr int kCollisionSensor = 17;
constexpr int kMiniMap = 21;
constexpr int kTrafficNodes = 22;
}  // namespace Layer

struct LayerName {
    int layer;
    std::string_view name;
};

// The layers the game names (the engine's fixed ones are not repeated).
inline constexpr std::array<LayerName, 12> kLayerNames = {{
    {Layer::kTerrain, "Terrain"},
    {Layer::kSimpleStaticObject, "SimpleStaticObject"},
    {Layer::kComplexStaticObject, "ComplexStaticObject"},
    {Layer::kTrafficPseudoObstacles, "TrafficPseudoObstacles"},
    {Layer::kSmallDynamic, "SmallDynamic"},
    {Layer::kCharacter, "Character"},
    {Layer::kBigDynamic, "BigDynamic"},
    {Layer::kPlayer, "Player"},
    {Layer::kAmbiantSound, "AmbiantSound"},
    {Layer::kCollisionSensor, "CollisionSensor"},
    {Layer::kMiniMap, "MiniMap"},
    {Layer::kTrafficNodes, "TrafficNodes"},
}};

constexpr uint32_t LayerBit(int layer) { return 1u << layer; }

// A row of the collision matrix: `layer` collides with the layers in `meets`
// and with no other.
struct CollisionRow {
    int layer;
    uint32_t meets;
};

inline constexpr std::array<CollisionRow, 4> kCollisionRows = {{
    {Layer::kAmbiantSound, LayerBit(Layer::kPlayer)},
    {Layer::kMiniMap, 0u},
    {Layer::kTrafficNodes, 0u},
    {Layer::kTrafficPseudoObstacles,
     LayerBit(Layer::kDefault) | LayerBit(Layer::kBigDynamic) | LayerBit(Layer::kCollisionSensor)},
}};

// Names the layers and applies the collision rows to the current engine's
// physics world (names only when there is no engine).
void ApplyLayers();

}  // namespace content
