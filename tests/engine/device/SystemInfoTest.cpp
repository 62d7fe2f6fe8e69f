/*
 * Checks where device and application facts come from. A value set on SystemInfo wins over one in
 * the service settings, which wins over what was detected on the machine. The tests set these
 * layers, then restart the engine or move the storage folder to tell apart what is dropped with an
 * engine from what is kept on disk, as the unique identifier is.
 */
#include <gtest/gtest.h>

#include "engine/device/Application.h"
#include "engine/device/SettingsFile.h"
#include "engine/device/SystemInfo.h"
#include "engine/storage/PersistentData.h"
#include "tests/support/Headless.h"

using engine::DeviceOverrides;
using engine::ServiceSettings;
using engine::SystemInfo;

namespace {

using SystemInfoTest = test::HeadlessTest;

TEST_F(SystemInfoTest, OverridesWinOverSettingsWhichWinOverTheDevice) {
    // Detect gives the machine's own value, so it serves as the yardstick while no layer is set.
    const int detected = SystemInfo::Detect().systemMemorySize;
    EXPECT_GT(detected, 0);
    EXPECT_EQ(SystemInfo::systemMemorySize(), detected);

    ServiceSettings().Override("device.memoryMB", 2000);
    ServiceSettings().Override("device.model", "Settings Phone");
    // The empty override names no value, so the two settings above show through.
    SystemInfo::Override({});  // a change of any layer is seen at once
    EXPECT_EQ(SystemInfo::systemMemorySize(), 2000);
    EXPECT_EQ(SystemInfo::deviceModel(), "Settings Phone");

    SystemInfo::OverrideMemory(599);
    SystemInfo::OverrideModel("HONOR 9");  // layers, keeps the memory
    EXPECT_EQ(SystemInfo::systemMemorySize(), 599);
    EXPECT_EQ(SystemInfo::deviceModel(), "HONOR 9");
}

TEST_F(SystemInfoTest, EachEngineStartsFromTheDefaults) {
    SystemInfo::OverrideMemory(599);
    engine::Application::SetTargetFrameRate(30);
    ServiceSettings().Override("device.memoryMB", 1234);
    // A restart must drop the changes made above; a settings layer that survived would show as
    // 1234 here.
    RestartEngine();
    EXPECT_EQ(SystemInfo::systemMemorySize(), SystemInfo::Detect().systemMemorySize);
    EXPECT_EQ(engine::Application::targetFrameRate(), engine::Application::kDefaultFrameRate);
}

TEST_F(SystemInfoTest, GraphicsComeFromTheRenderer) {
    EXPECT_EQ(SystemInfo::facts().graphicsDeviceName, "Null Device");
    SystemInfo::SetGraphics({"llvmpipe", "Mesa", "3.3", 0, 8192});
    EXPECT_EQ(SystemInfo::facts().graphicsDeviceName, "llvmpipe");
    EXPECT_EQ(SystemInfo::facts().maxTextureSize, 8192);
}

TEST_F(SystemInfoTest, UniqueIdentifierSurvivesARestartAndDiffersInAFreshInstall) {
    std::string first = SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), first);
    // After the restart the identifier has to come from storage.
    RestartEngine();
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), first);

    test::TempFolder fresh;
    // An empty folder stands for a new install, so the identifier must follow the folder and not
    // be remembered from the old one.
    engine::PersistentData::SetFolder(fresh.path());
    std::string other = SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(other.size(), 32u);
    EXPECT_NE(other, first);
    // Put back before `fresh` goes out of scope, so later code doesn't use its folder.
    engine::PersistentData::SetFolder(folder());
}

TEST_F(SystemInfoTest, ADamagedStoredIdentifierIsReplaced) {
    engine::PersistentData::WriteText(SystemInfo::kIdFile, "not-an-id");
    std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    // The new identifier is written back with a line end: 32 characters plus one.
    EXPECT_EQ(engine::PersistentData::ReadText(SystemInfo::kIdFile), id + "\n");
}

TEST_F(SystemInfoTest, ApplicationFacts) {
    EXPECT_FALSE(engine::Application::version().empty());
    EXPECT_EQ(engine::Application::productName(), "Hero City");
    EXPECT_EQ(SystemInfo::applicationIdentifier(), "com.herocity.game");
    EXPECT_EQ(SystemInfo::version(), engine::Application::version());
    EXPECT_FALSE(engine::Application::isRunningOnDevice());
    ServiceSettings().Override("app.isRunningOnDevice", true);
    EXPECT_TRUE(engine::Application::isRunningOnDevice());
    // The explicit call wins over the settings value, which still says true.
    engine::Application::SetRunningOnDevice(false);
    EXPECT_FALSE(engine::Application::isRunningOnDevice());

    EXPECT_FALSE(engine().quitRequested());
    engine::Application::Quit();
    EXPECT_TRUE(engine().quitRequested());
}

}  // namespace
