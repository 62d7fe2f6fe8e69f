// The content's layer table in the engine: names and numbers both ways, and
// the collision matrix rows, at the start-up of a real engine.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/Layers.h"
#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "tests/support/Headless.h"

using engine::LayerMask;
using engine::Physics;
namespace Layer = content::Layer;

namespace {

class LayersTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        content::ApplyLayers();
    }
};

TEST_F(LayersTest, EveryNameMapsToItsNumberAndBack) {
    std::set<int> numbers;
    for (const content::LayerName& entry : content::kLayerNames) {
        EXPECT_EQ(LayerMask::NameToLayer(entry.name), entry.layer) << entry.name;
        EXPECT_EQ(LayerMask::LayerToName(entry.layer), entry.name);
        EXPECT_TRUE(numbers.insert(entry.layer).second) << "layer " << entry.layer << " named twice";
    }
    // The engine's fixed layers keep their names; the numbers the game uses directly agree.
    EXPECT_EQ(LayerMask::NameToLayer("Water"), Layer::kWater);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), Layer::kDefault);
    EXPECT_EQ(LayerMask::LayerToName(Layer::kZipPointRest), "");
    EXPECT_EQ(LayerMask::GetMask({"Terrain", "SimpleStaticObject", "ComplexStaticObject"}),
              (1u << 8) | (1u << 9) | (1u << 10));
    EXPECT_EQ(LayerMask::NameToLayer("SmallDynamic"), 12);
    EXPECT_EQ(LayerMask::NameToLayer("MiniMap"), 21);
}

TEST_F(LayersTest, TheRowsAreAppliedAndAgreeWithEachOther) {
    for (const content::CollisionRow& row : content::kCollisionRows) {
        for (int other = 0; other < engine::kLayerCount; ++other) {
            const bool meets = (row.meets & content::LayerBit(other)) != 0;
            EXPECT_EQ(Physics::GetIgnoreLayerCollision(row.layer, other), !meets) << row.layer << " x " << other;
            // A row that names another row's layer must agree with that row.
            for (const content::CollisionRow& second : content::kCollisionRows) {
                if (second.layer == other) {
                    EXPECT_EQ(meets, (second.meets & content::LayerBit(row.layer)) != 0);
                }
            }
        }
    }
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layer::kAmbiantSound, Layer::kPlayer));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layer::kAmbiantSound, Layer::kBigDynamic));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layer::kTrafficPseudoObstacles, Layer::kPlayer));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layer::kTrafficPseudoObstacles, Layer::kBigDynamic));
    // Pairs no row names still collide.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layer::kCharacter, Layer::kBigDynamic));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layer::kTerrain, Layer::kSmallDynamic));
}

}  // namespace
