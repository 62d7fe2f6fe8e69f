/*
 * Builds a waterfront district from boxes and lays a small traffic network over it. BuildQuay
 * first makes the ground, ramp, paint, rails and kerbs, then three roads of trigger nodes and two
 * crossings under an inactive Network object. The nodes of each path are linked by authoring the
 * path; after that the road ends and the crossings are pointed at each other by hand. Only then is
 * the network switched on, so its components wake with all links set.
 */
#include "content/city/CityQuay.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/Layers.h"
#include "content/city/CityBuilder.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "game/vehicles/ambient/GizmoObjectTraffic.h"
#include "game/vehicles/ambient/NodeTraffic.h"
#include "game/vehicles/ambient/VehiclePath.h"
#include "game/vehicles/ambient/WaysControlTraffic.h"

namespace content::city {

namespace {

using namespace engine;

constexpr float kSlabThickness = 1.f;  // m
constexpr float kRampX1 = 709.f;       // m: the ramp runs from the shore (kQuayX0) down to here
constexpr float kWestRoadX = 714.f, kSpurX = 723.f, kEastRoadX = 732.f;
constexpr float kRoadZ0 = 190.f, kRoadZ1 = 450.f;
constexpr float kSouthCrossZ = 172.f, kNorthCrossZ = 470.f;
constexpr int kNodesPerRoad = 11;
constexpr float kTwoWayWidth = 4.f;  // m: the offset is drawn in [3, 4] to the right of the line
constexpr float kSpurWidth = 2.f;    // m: anywhere within 2 m of the line
constexpr float kNodeLift = 1.f;     // m above the ground
constexpr float kNodeRadius = 0.5f;  // m
constexpr float kRailHeight = 0.9f;  // m
constexpr float kPromenadeX0 = 740.f;
constexpr float kKerbHeight = 0.6f;  // m: above a car's floor, so a car veering west stays on the quay
constexpr float kKerbGapZ[] = {200.f, 325.f, 450.f};  // the walkers' and the hero's ways up the ramp
constexpr float kKerbGap = 4.f;  // m

const Color kQuayStone{0.52f, 0.5f, 0.46f, 1};
const Color kQuayRoad{0.27f, 0.27f, 0.29f, 1};
const Color kPromenade{0.72f, 0.62f, 0.48f, 1};
const Color kRail{0.35f, 0.37f, 0.4f, 1};

// Scales a cube to the given size, so centre and size are in metres as long as the parents are
// unscaled. Each call makes its own material. Boxes without a collider are mere paint: things
// stand on the slab beneath them.
GameObject* Box(GameObject& parent, const char* name, Vec3 centre, Vec3 size, const Quat& rot, Color colour,
                int layer, bool collider) {
    GameObject* g = CreatePrimitive(PrimitiveType::Cube, &parent.transform());
    g->name = name;
    g->layer = layer;
    g->transform().SetPositionAndRotation(centre, rot);
    g->transform().SetLocalScale(size);
    auto* renderer = g->GetComponent<MeshRenderer>();
    auto paint = std::make_shared<Material>(std::string("Quay") + name);
    paint->SetColor(colour);
    renderer->SetSharedMaterial(paint);
    renderer->lightmapIndex = kCityLightmapIndex;
    if (collider) g->AddComponent<BoxCollider>();
    return g;
}

// Both slabs are placed by their top faces, which is why half the thickness is taken off their
// centres. The flat slab covers x 709 to 750 and the ramp covers 705 to 709.
void Ground(GameObject& quay) {
    const float midX = (kRampX1 + kQuayX1) / 2, midZ = (kQuayZ0 + kQuayZ1) / 2, depth = kQuayZ1 - kQuayZ0;
    Box(quay, "QuayGround", {midX, kQuayTop - kSlabThickness / 2, midZ}, {kQuayX1 - kRampX1, kSlabThickness, depth},
        Quat::identity(), kQuayStone, Layer::kTerrain, true);
    // The ramp: a tilted slab from the shore's 2 m down to the quay.
    const float drop = kGroundY - kQuayTop, run = kRampX1 - kQuayX0;
    // With the shore at 2 m and the quay at 1.6 m, the drop is 0.4 m over a run of 4 m: a tilt of
    // about 5.7 degrees and a slab about 4.02 m long.
    const float tilt = std::atan2(drop, run) * 57.29578f;
    const float length = std::sqrt(drop * drop + run * run);
    // The negative turn about z lowers the end towards +x, the quay side.
    const Quat rot = Quat::Euler(0.f, 0.f, -tilt);
    const Vec3 topMid{(kQuayX0 + kRampX1) / 2, (kGroundY + kQuayTop) / 2, midZ};
    // The half thickness is taken off along the slab's own tilted up direction, so the top face
    // passes through the shore edge and the quay edge without a step.
    Box(quay, "QuayRamp", topMid - (rot * Vec3::up()) * (kSlabThickness / 2), {length, kSlabThickness, depth}, rot,
        kQuayStone, Layer::kTerrain, true);
    // Road and promenade paint, and rails along the sea.
    for (float x : {kWestRoadX, kEastRoadX})
        Box(quay, "QuayRoad", {x, kQuayTop + 0.004f, midZ}, {12.f, 0.006f, kRoadZ1 - kRoadZ0 + 40.f}, Quat::identity(),
            kQuayRoad, Layer::kTerrain, false);
    Box(quay, "QuayRoad", {kSpurX, kQuayTop + 0.004f, midZ}, {5.f, 0.006f, kRoadZ1 - kRoadZ0}, Quat::identity(),
        kQuayRoad, Layer::kTerrain, false);
    // These patches join the two long roads: they span z 161 to 183 and 459 to 481, overlapping
    // the road paint, which runs from 175 to 475.
    for (float z : {kSouthCrossZ, kNorthCrossZ})
        Box(quay, "QuayRoad", {(kWestRoadX + kEastRoadX) / 2, kQuayTop + 0.004f, z}, {30.f, 0.006f, 22.f},
            Quat::identity(), kQuayRoad, Layer::kTerrain, false);
    // Lies 1 mm higher than the road paint, so the two surfaces never share a height.
    Box(quay, "Promenade", {(kPromenadeX0 + kQuayX1) / 2, kQuayTop + 0.005f, midZ},
        {kQuayX1 - kPromenadeX0, 0.006f, depth}, Quat::identity(), kPromenade, Layer::kTerrain, false);
    Box(quay, "QuayRail", {kQuayX1 - 0.15f, kQuayTop + kRailHeight / 2, midZ}, {0.3f, kRailHeight, depth},
        Quat::identity(), kRail, Layer::kTerrain, true);
    // A kerb along the ramp's foot, with gaps to walk through.
    float from = kQuayZ0;
    // Each pass builds the piece before a gap and moves on to the gap's far side, so the gaps must
    // be listed in rising z. The first piece runs from 158 to 198, the next from 202 to 323; the
    // last, from 452 to 492, is built after the loop.
    for (float gap : kKerbGapZ) {
        const float to = gap - kKerbGap / 2;
        Box(quay, "QuayKerb", {kRampX1 + 0.15f, kQuayTop + kKerbHeight / 2, (from + to) / 2}, {0.3f, kKerbHeight, to - from},
            Quat::identity(), kRail, Layer::kTerrain, true);
        from = gap + kKerbGap / 2;
    }
    Box(quay, "QuayKerb", {kRampX1 + 0.15f, kQuayTop + kKerbHeight / 2, (from + kQuayZ1) / 2},
        {0.3f, kKerbHeight, kQuayZ1 - from}, Quat::identity(), kRail, Layer::kTerrain, true);
    for (float z : {kQuayZ0 + 0.15f, kQuayZ1 - 0.15f})
        Box(quay, "QuayRail", {(kRampX1 + kQuayX1) / 2, kQuayTop + kRailHeight / 2, z},
            {kQuayX1 - kRampX1, kRailHeight, 0.3f}, Quat::identity(), kRail, Layer::kTerrain, true);
}

// The collider is a trigger, so the node can be found by physics queries but does not stop a car.
GameObject* Node(GameObject& parent, Vec3 at) {
    GameObject* g = GameObject::Create("node", &parent.transform());
    g->layer = Layer::kTrafficNodes;
    g->transform().SetPosition(at);
    auto* s = g->AddComponent<SphereCollider>();
    s->SetRadius(kNodeRadius);
    s->SetIsTrigger(true);
    g->AddComponent<GizmoObjectTraffic>()->shape = GizmoShape::Sphere;
    return g;
}

// Creates the nodes in driving order as the path's children; NodeOf relies on that order and on
// the path having no other children.
VehiclePath& QuayRoad(GameObject& paths, float x, float fromZ, float toZ, float width, Color colour) {
    GameObject* path = GameObject::Create("Path", &paths.transform());
    auto* p = path->AddComponent<VehiclePath>();
    p->pathColor = colour;
    for (int i = 0; i < kNodesPerRoad; ++i) {
        // Dividing by one less than the node count puts a node on both ends: from 190 to 450 the
        // step is 26 m, giving 190, 216 and so on up to 450.
        const float z = fromZ + (toZ - fromZ) * static_cast<float>(i) / (kNodesPerRoad - 1);
        Node(*path, {x, kQuayTop + kNodeLift, z})->AddComponent<NodeTraffic>()->widthDistance = width;
    }
    return *p;
}

NodeTraffic& NodeOf(VehiclePath& path, int index) {  // index from 0; -1 for the last
    Transform& t = path.transform();
    return *t.GetChild(index < 0 ? t.childCount() - 1 : index)->gameObject().GetComponent<NodeTraffic>();
}

// Sits on the spur's line, x 723, which is also midway between the west road at 714 and the east
// road at 732.
WaysControlTraffic& Crossing(GameObject& parent, float z) {
    GameObject* g = Node(parent, {kSpurX, kQuayTop + kNodeLift, z});
    auto* w = g->AddComponent<WaysControlTraffic>();
    w->TrafficTime = kQuayTrafficTime;
    w->TrafficWays = 2;
    w->trafficNumbers = {1, 2, 0};  // way 1 goes, then way 2
    w->TCActive = true;
    return *w;
}

}  // namespace

GameObject& BuildQuay(GameObject& rootCity) {
    GameObject* quay = GameObject::Create(kQuayObject, &rootCity.transform());
    Ground(*quay);

    // Objects are built inactive so every link is in place before anything wakes.
    GameObject* network = GameObject::Create("Network", &quay->transform());
    network->SetActive(false);
    GameObject* paths = GameObject::Create("Paths", &network->transform());
    GameObject* crossings = GameObject::Create("Crossings", &network->transform());
    VehiclePath& west = QuayRoad(*paths, kWestRoadX, kRoadZ0, kRoadZ1, kTwoWayWidth, {1, 1, 0, 1});
    VehiclePath& east = QuayRoad(*paths, kEastRoadX, kRoadZ0, kRoadZ1, kTwoWayWidth, {0, 1, 1, 1});
    // The z values are swapped against the other two roads, so node 0 is at the north end and the
    // path runs south.
    VehiclePath& spur = QuayRoad(*paths, kSpurX, kRoadZ1, kRoadZ0, kSpurWidth, {1, 0.5f, 0, 1});
    paths->AddComponent<SortPaths>()->Sort();
    for (VehiclePath* p : {&west, &east, &spur}) p->AuthorPath();

    // South is made before north: the header's paths expect it as Way-1 and north as Way-2, while
    // both objects are created here with the plain name "node".
    WaysControlTraffic& south = Crossing(*crossings, kSouthCrossZ);
    WaysControlTraffic& north = Crossing(*crossings, kNorthCrossZ);
    crossings->AddComponent<SortWays>()->Sort();
    // The spur is not among the south crossing's ways, since it only arrives here; its last node
    // still points to this crossing below.
    south.ways = 2;
    south.way = {Ref<Transform>(&NodeOf(west, 0).transform()), Ref<Transform>(&NodeOf(east, 0).transform()), {}, {}};
    south.way1Mode = south.way2Mode = 1;
    north.ways = 3;
    // Index -1 picks the north end of the two-way roads, but the spur starts here, so its node 0
    // is used.
    north.way = {Ref<Transform>(&NodeOf(west, -1).transform()), Ref<Transform>(&NodeOf(east, -1).transform()),
                 Ref<Transform>(&NodeOf(spur, 0).transform()), {}};
    north.way1Mode = north.way2Mode = 1;
    north.way3Mode = 0;  // the spur runs one way, south from the north crossing

    const Ref<Transform> s(&south.transform()), n(&north.transform());
    // Both two-way roads run from south to north in node order, so their first nodes lead back to
    // the south crossing and their last nodes on to the north one.
    NodeOf(west, 0).previousNode = s;
    NodeOf(east, 0).previousNode = s;
    NodeOf(west, -1).nextNode = n;
    NodeOf(east, -1).nextNode = n;
    NodeOf(spur, -1).nextNode = s;
    // Must stay last: anything linked after this would be missing when the components wake.
    network->SetActive(true);
    return *quay;
}

}  // namespace content::city
