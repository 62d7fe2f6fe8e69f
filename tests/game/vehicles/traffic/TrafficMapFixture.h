// A headless scene with the default sector grid (10 x 10 cells of 100 m round
// the origin) and a TrafficManager that reads its maps from a data folder of
// the test's own.
#pragma once

#include <filesystem>
#include <string>

#include "engine/storage/TextAssets.h"
#include "game/foundation/world/SectorManager.h"
#include "game/vehicles/traffic/TrafficManager.h"
#include "tests/support/Headless.h"

namespace test {

class TrafficMapTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        std::filesystem::create_directories(folder() / "data" / "Maps");
        engine::TextAssets::SetFolder(folder() / "data");
        grid = engine::GameObject::Create("SectorManager")->AddComponent<Game::GlobalComponent::SectorManager>();
        manager = engine::GameObject::Create("TrafficManager")->AddComponent<Game::Traffic::TrafficManager>();
        manager->OffsetFromCrossRoadPoint = 1.f;
        manager->AllowTraffic = true;
        manager->AllowCivilians = true;
    }
    void TearDown() override {
        engine::TextAssets::SetFolder({});
        HeadlessTest::TearDown();
    }
    void WriteAsset(const std::string& name, const std::string& text) {
        WriteFileBytes(folder() / "data" / name, text);
    }
    // The set-up with the two maps named (data-folder names).
    void StartWithMaps(const std::string& vehicles, const std::string& sidewalks) {
        manager->SerializedMapForVehicle = vehicles;
        manager->SerializedMapForPedestrian = sidewalks;
        Step();
    }

    Game::GlobalComponent::SectorManager* grid = nullptr;
    Game::Traffic::TrafficManager* manager = nullptr;
};

}  // namespace test
