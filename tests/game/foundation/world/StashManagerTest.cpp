// Stash streaming: managed objects sleep and wake with their start sector.
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/camera/Camera.h"
#include "engine/time/Time.h"
#include "game/foundation/world/ObjectRespawner.h"
#include "game/foundation/world/PseudoDynamicObject.h"
#include "game/foundation/world/SectorManager.h"
#include "game/foundation/world/StashManager.h"
#include "tests/support/Headless.h"

using namespace engine;
using namespace Game::GlobalComponent;

namespace {

class StashManagerTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        frameDelta = 0.02;
        HeadlessTest::SetUp();
        Time::SetFixedDeltaTime(0.02f);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        cam->transform().SetPosition(Centre(4, 4));
        camera = &cam->transform();
        GameObject::Create("SectorManager")->AddComponent<SectorManager>();
        city = GameObject::Create("RootCity");
        GameObject* s = GameObject::Create("StashManager");
        stash = s->AddComponent<StashManager>();
        stash->RootCity = city;
        helper = s->AddComponent<StashHelper>();
    }
    static Vec3 Centre(int x, int z) { return {-450.f + 100.f * float(x), 0, -450.f + 100.f * float(z)}; }
    GameObject* Prop(const std::string& name, Vec3 pos) {
        GameObject* g = GameObject::Create(name, &city->transform());
        g->transform().SetPosition(pos);
        g->AddComponent<BoxCollider>();
        g->AddComponent<PseudoDynamicObject>();
        return g;
    }
    void Walk(Vec3 to) {
        const Vec3 from = camera->position();
        for (int i = 1; i <= 400; ++i) {
            camera->SetPosition(from + (to - from) * (float(i) / 400.f));
            Step();
        }
        StepSeconds(2.5);
    }

    Transform* camera = nullptr;
    GameObject* city = nullptr;
    StashManager* stash = nullptr;
    StashHelper* helper = nullptr;
};

}  // namespace

TEST_F(StashManagerTest, UpdateObjectsCollectsTheManagedKindsAndLogsThem) {
    GameObject* listed = Prop("Listed", Centre(4, 4));
    Prop("Found", Centre(5, 4));
    GameObject* respawn = GameObject::Create("Respawn");
    respawn->AddComponent<ObjectRespawner>();
    GameObject* stray = GameObject::Create("StrayProp");  // not under the city: not collected
    stray->AddComponent<PseudoDynamicObject>();
    stash->ObjectsToManage = {listed};
    Log::ClearCapture();
    helper->UpdateObjects();
    ASSERT_EQ(stash->ObjectsToManage.size(), 3u);
    EXPECT_EQ(stash->ObjectsToManage[0].get(), listed);  // kept first
    EXPECT_EQ(Log::CountContaining("Added 2/2 Managing objects found. \nManaging objects: 3"), 1);
}

TEST_F(StashManagerTest, PropsSleepAndWakeWithTheirStartSector) {
    GameObject* near = Prop("Near", Centre(4, 4));
    GameObject* east = Prop("East", Centre(6, 4));       // two columns away: asleep at start
    GameObject* west = Prop("West", Centre(3, 4));       // in the block round the camera
    GameObject* outside = Prop("Outside", {900, 0, 0});  // off the grid
    helper->UpdateObjects();
    Step();
    EXPECT_TRUE(near->activeSelf());
    EXPECT_FALSE(east->activeSelf());
    EXPECT_TRUE(west->activeSelf());
    EXPECT_FALSE(outside->activeSelf());  // -1 is not among the active sectors
    EXPECT_TRUE(stash->ObjectsToManage.empty());  // released after start

    // The west prop is knocked loose and rolls into the next sector east.
    west->GetComponent<PseudoDynamicObject>()->ReplaceOnDynamic({}, {});
    west->transform().SetPosition(Centre(5, 4));

    Walk(Centre(5, 4));  // camera east one sector: column 3 sleeps, column 6 wakes
    EXPECT_TRUE(east->activeSelf());
    EXPECT_FALSE(west->activeSelf());  // switched with the sector it started in
    EXPECT_FALSE(outside->activeSelf());

    Walk(Centre(4, 4));
    EXPECT_FALSE(east->activeSelf());
    EXPECT_TRUE(west->activeSelf());
    // It came back home, without its body.
    EXPECT_EQ(west->transform().position(), Centre(3, 4));
    EXPECT_EQ(west->GetComponent<Rigidbody>(), nullptr);
}
