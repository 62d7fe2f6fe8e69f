/*
 * Fills one container object with copies of a template, each turned and moved so that its pivot
 * child coincides with a marker. GenerateTrafficLightsOnWorkpiece empties the container before
 * spawning, while SpawnTrafficLightsWorkpieces called alone adds to what a live container already
 * holds. They share it through trafficLightsContainer, which InitTrafficLightsContainer sets.
 * ClearTrafficLightsLinks stands apart and works on the lights of the whole scene.
 */
#include "game/vehicles/traffic/TrafficLightsGenerator.h"

#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "game/vehicles/traffic/TrafficLight.h"

namespace Game::Traffic {

using engine::GameObject;

void TrafficLightsGenerator::GenerateTrafficLightsPacks() {
    if (!VehicleNodesContainer) throw std::runtime_error(kNoNodesContainer);
    InitTrafficLightsContainer();
}

GameObject* TrafficLightsGenerator::InitTrafficLightsContainer() {
    GameObject* container = GameObject::Find(ContainerName);
    if (container) {
        engine::Transform& t = container->transform();
        while (t.childCount() > 0) {
            GameObject* child = &t.GetChild(0)->gameObject();
            // Detaching lowers childCount at once, so the loop ends even if Destroy removes the
            // object only later.
            child->transform().SetParent(nullptr);
            engine::Object::Destroy(child);
        }
    } else {
        container = GameObject::Create(ContainerName);
    }
    trafficLightsContainer = engine::Ref<GameObject>(container);
    return container;
}

void TrafficLightsGenerator::GenerateTrafficLightsOnWorkpiece() {
    InitTrafficLightsContainer();
    SpawnTrafficLightsWorkpieces();
}

int TrafficLightsGenerator::SpawnTrafficLightsWorkpieces() {
    GameObject* container = trafficLightsContainer.get();
    if (!container) container = InitTrafficLightsContainer();
    if (!engine::Templates::Exists(ConfigurateWorkpiecePrefab)) {
        engine::Log::Error("TrafficLightsGenerator: no light-group template '{}'", ConfigurateWorkpiecePrefab);
        return 0;
    }
    // The markers are gathered before this call makes its copies, because a copy's pivot child
    // carries the same name and could otherwise be taken for a marker.
    const std::vector<GameObject*> markers = GameObject::FindObjectsWithName(WorkpieceName);
    bool redFirst = false;
    int placed = 0;
    for (GameObject* marker : markers) {
        engine::Placement placement;
        placement.parent = &container->transform();
        GameObject* group = engine::Instantiate(ConfigurateWorkpiecePrefab, placement);
        // A failed copy also skips the flip of redFirst below, so the next group placed takes its
        // value.
        if (!group) continue;
        if (auto* light = group->GetComponentInChildren<TrafficLight>(true)) light->RedFirst = redFirst;
        redFirst = !redFirst;
        engine::Vec3 pivotPosition{};
        engine::Quat pivotRotation = engine::Quat::identity();
        for (int i = 0; i < group->transform().childCount(); ++i) {
            engine::Transform* c = group->transform().GetChild(i);
            if (c->gameObject().name != WorkpieceName) continue;
            pivotPosition = c->localPosition();
            pivotRotation = c->localRotation();
            break;
        }
        // Solves rotation * pivotRotation = marker rotation, then backs off by the turned pivot
        // offset. With no turn, a marker at (10, 0, 5) and a pivot at (2, 0, 0) put the group at
        // (8, 0, 5); without a pivot child the group's own origin lands on the marker.
        const engine::Quat rotation = marker->transform().rotation() * pivotRotation.inverse();
        group->transform().SetPositionAndRotation(marker->transform().position() - rotation * pivotPosition, rotation);
        marker->SetActive(false);
        ++placed;
    }
    return placed;
}

void TrafficLightsGenerator::ClearTrafficLightsLinks() {
    for (TrafficLight* light : engine::FindObjectsOfType<TrafficLight>(true))
        for (LightObjects& entry : light->LightAndObjects)
            std::erase_if(entry.Objects, [](const engine::Ref<GameObject>& o) { return !o; });
}

}  // namespace Game::Traffic
