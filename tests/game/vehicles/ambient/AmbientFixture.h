// A small world for the second traffic layer: the content's layers, flat
// ground, a layer manager with a player object, and helpers that build node
// chains, intersections and the content's cars and walkers.
#pragma once

#include <string>
#include <vector>

#include "content/Layers.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "game/vehicles/ambient/AIContoller.h"
#include "game/vehicles/ambient/NodeTraffic.h"
#include "game/vehicles/ambient/VehiclePath.h"
#include "game/vehicles/ambient/WaysControlTraffic.h"
#include "tests/support/Headless.h"

namespace test {

class AmbientTest : public HeadlessTest {
protected:
    void SetUp() override {
        frameDelta = 0.01;
        HeadlessTest::SetUp();
        content::ApplyLayers();
    }

    // A ground box of `size` x `size` m with its top at y = 0.
    engine::GameObject* Ground(float size = 400.f) {
        engine::GameObject* g = engine::GameObject::Create("Ground");
        g->layer = content::Layer::kTerrain;
        g->transform().SetPosition({0.f, -0.5f, 0.f});
        g->AddComponent<engine::BoxCollider>()->SetSize({size, 1.f, size});
        return g;
    }

    // The manager with a player object at `playerAt`.
    AIContoller* Manager(engine::Vec3 playerAt = {}) {
        engine::GameObject* player = engine::GameObject::Create("Player");
        player->tag = "Player";
        player->transform().SetPosition(playerAt);
        auto* m = engine::GameObject::Create("AIController")->AddComponent<AIContoller>();
        m->player = engine::Ref<engine::Transform>(&player->transform());
        return m;
    }
    engine::Transform& PlayerOf(AIContoller& m) { return *m.player.get(); }

    // A node object (a trigger on the node layer) with its NodeTraffic.
    static NodeTraffic* Node(engine::Vec3 at, engine::Transform* parent = nullptr, float width = 5.f) {
        engine::GameObject* g = engine::GameObject::Create("node", parent);
        g->layer = content::Layer::kTrafficNodes;
        g->transform().SetPosition(at);
        auto* s = g->AddComponent<engine::SphereCollider>();
        s->SetRadius(0.5f);
        s->SetIsTrigger(true);
        auto* n = g->AddComponent<NodeTraffic>();
        n->widthDistance = width;
        return n;
    }

    // An authored path of nodes at `points`, built inactive and woken after authoring.
    static VehiclePath* Path(const std::vector<engine::Vec3>& points, float width = 5.f) {
        engine::GameObject* g = engine::GameObject::Create("Path");
        g->SetActive(false);
        auto* p = g->AddComponent<VehiclePath>();
        for (engine::Vec3 at : points) Node(at, &g->transform(), width);
        p->AuthorPath();
        g->SetActive(true);
        return p;
    }
    static NodeTraffic* NodeAt(VehiclePath& p, int index) {
        engine::Transform& t = p.transform();
        return t.GetChild(index < 0 ? t.childCount() - 1 : index)->gameObject().GetComponent<NodeTraffic>();
    }
};

}  // namespace test
