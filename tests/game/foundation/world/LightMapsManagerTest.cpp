// The light-map switch: by index, by cycling, and the entries built once.
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/drawables/Texture.h"
#include "game/foundation/world/LightMapsManager.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::GlobalComponent::LightMapInfo;
using Game::GlobalComponent::LightMapsManager;

namespace {

// Builds managers whose modes each hold a single named texture, switches between them and reads
// the name back from the global light-map settings. The current mode is a static shared by all
// managers and the installed maps are global too, so both are reset before each test. The last
// test needs no manager and looks only at how one mode's entries are assembled and kept.
class LightMapsManagerTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        LightmapSettings::SetLightmaps({});
        LightMapsManager::LightingMode = 0;
    }
    // Three modes of one colour map each, told apart by their tint.
    LightMapsManager& Manager() {
        auto* m = GameObject::Create("Sky")->AddComponent<LightMapsManager>();
        for (int i = 0; i < 3; ++i) {
            LightMapInfo info;
            info.Light.push_back(Texture2D::Solid(Color(0.1f * float(i + 1), 0, 0), "Mode" + std::to_string(i)));
            m->Infos.push_back(info);
        }
        return *m;
    }
    // An empty string stands for no installed maps as well as for a first entry without a colour
    // map.
    static std::string Installed() {
        const auto& maps = LightmapSettings::lightmaps();
        return maps.empty() || !maps[0].lightmapColor ? "" : maps[0].lightmapColor->name;
    }
};

}  // namespace

TEST_F(LightMapsManagerTest, SwitchCyclesThroughTheModesAndEnablingDoesNot) {
    LightMapsManager& m = Manager();
    m.SetEnabled(false);
    m.SetEnabled(true);
    EXPECT_EQ(Installed(), "");  // enabling installs nothing
    // Switch advances before it installs: from 2 the next index is 3, which wraps to 0, so Mode0
    // comes first. Four calls go once round and end at 0 again.
    LightMapsManager::LightingMode = 2;
    const char* expected[] = {"Mode0", "Mode1", "Mode2", "Mode0"};
    for (const char* name : expected) {
        Receivers::Call(m, "Switch");  // as the bound control does
        EXPECT_EQ(Installed(), name);
    }
    EXPECT_EQ(LightMapsManager::LightingMode, 0);
}

TEST_F(LightMapsManagerTest, SwitchByIndexOutsideTheListChangesNothing) {
    LightMapsManager& m = Manager();
    m.Switch(1);
    // 3 is the first index past the three modes and -1 lies below the list; both ends must be
    // rejected with the earlier Mode1 left installed.
    for (int index : {3, 4, -1}) {
        m.Switch(index);
        EXPECT_EQ(Installed(), "Mode1") << index;
    }
    // With no sets at all, cycling stays at 0 and installs nothing.
    auto* empty = GameObject::Create("Empty")->AddComponent<LightMapsManager>();
    // Removes Mode1, so that the empty result below shows that the manager without sets installed
    // nothing.
    LightmapSettings::SetLightmaps({});
    empty->Switch();
    EXPECT_EQ(LightMapsManager::LightingMode, 0);
    EXPECT_TRUE(LightmapSettings::lightmaps().empty());
}

TEST_F(LightMapsManagerTest, GetLightmapDataPairsDirectionsWhereThereAreAndIsBuiltOnce) {
    LightMapInfo info;
    auto c0 = Texture2D::Solid(Color(1, 0, 0)), c1 = Texture2D::Solid(Color(0, 1, 0)), c2 = Texture2D::Solid(Color(0, 0, 1));
    auto d0 = Texture2D::Solid(Color(0.5f, 0.5f, 1));
    info.Light = {c0, c1, c2};
    info.Dir = {d0, nullptr};  // none for 1, and the list stops before 2
    const auto& first = info.GetLightmapData();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].lightmapColor, c0);
    EXPECT_EQ(first[0].lightmapDir, d0);
    EXPECT_EQ(first[1].lightmapDir, nullptr);
    EXPECT_EQ(first[2].lightmapColor, c2);
    EXPECT_EQ(first[2].lightmapDir, nullptr);
    EXPECT_TRUE(info.isInitialized);

    info.Light.push_back(Texture2D::Solid(Color(1, 1, 1)));  // too late: the entries are kept
    const auto& second = info.GetLightmapData();
    // The same address proves that the stored list itself is returned and not rebuilt or copied,
    // so a reference taken earlier stays usable. Colour maps must be complete before the first
    // call.
    EXPECT_EQ(&second, &first);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[1].lightmapColor, c1);
}
