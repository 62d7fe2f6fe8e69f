/*
 * Checks how text files are found by asset name below a chosen folder: optional extensions,
 * caching, one warning per missing name, and refusal of names that are not plain relative paths.
 * The fixture fills a temporary folder and points the process-wide TextAssets at it; teardown
 * resets that folder. The last test covers the default folder taken from an environment variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/TextAssets.h"
#include "tests/support/TempFolder.h"

using engine::Log;
using engine::LogLevel;
using engine::TextAssets;
using test::TempFolder;
using test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

class TextAssetsTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "Config");
        WriteFileBytes(dir_ / "Config" / "CollisionConfig.json", R"({"radius": 0.5})");
        WriteFileBytes(dir_ / "Quests.txt", "quest list");
        // This pair decides precedence: "both" matches a file exactly and also matches with .json
        // added.
        WriteFileBytes(dir_ / "both", "exact name");
        WriteFileBytes(dir_ / "both.json", "with extension");
        // Begins with a UTF-8 byte order mark, which Load must strip to give "{}".
        WriteFileBytes(dir_ / "bom.json", "\xEF\xBB\xBF{}");
        fs::create_directories(dir_ / "Camera");  // a folder named like an asset
        WriteFileBytes(dir_ / "Camera.json", "camera");
        // Lies next to the asset folder, not in it, so TearDown has to delete it separately.
        WriteFileBytes(dir_.path().parent_path() / (dir_.path().filename().string() + "-secret"), "outside");
        TextAssets::SetFolder(dir_.path());
        Log::ClearCapture();
    }
    void TearDown() override {
        fs::remove(dir_.path().parent_path() / (dir_.path().filename().string() + "-secret"));
        TextAssets::SetFolder({});
    }
    TempFolder dir_;
};

TEST_F(TextAssetsTest, LoadsByNameWithOrWithoutExtension) {
    EXPECT_EQ(TextAssets::Load("Config/CollisionConfig"), R"({"radius": 0.5})");
    EXPECT_EQ(TextAssets::Load("Config/CollisionConfig.json"), R"({"radius": 0.5})");
    EXPECT_EQ(TextAssets::Load("Quests"), "quest list");
    EXPECT_EQ(TextAssets::Load("both"), "exact name");  // the name as given comes first
    EXPECT_EQ(TextAssets::Load("bom"), "{}");
    // The folder of the same name must be passed over in favour of Camera.json.
    EXPECT_EQ(TextAssets::Load("Camera"), "camera");
    EXPECT_EQ(Log::CountContaining("", LogLevel::Warning), 0);
}

TEST_F(TextAssetsTest, MissingAssetLogsOnceAndGivesNothing) {
    EXPECT_EQ(TextAssets::Load("Config/Nothing"), std::nullopt);
    // The repeat gives the same empty result but adds no second warning.
    EXPECT_EQ(TextAssets::Load("Config/Nothing"), std::nullopt);
    EXPECT_EQ(Log::CountContaining("Config/Nothing", LogLevel::Warning), 1);
}

TEST_F(TextAssetsTest, LoadedTextIsCached) {
    ASSERT_EQ(TextAssets::Load("Quests"), "quest list");
    WriteFileBytes(dir_ / "Quests.txt", "changed");
    EXPECT_EQ(TextAssets::Load("Quests"), "quest list");
    TextAssets::ClearCache();
    EXPECT_EQ(TextAssets::Load("Quests"), "changed");
}

class RefusedAsset : public TextAssetsTest, public testing::WithParamInterface<std::string> {};

TEST_P(RefusedAsset, IsRefusedWithALogLine) {
    EXPECT_EQ(TextAssets::Load(GetParam()), std::nullopt);
    // A refusal must be logged as one, not as a missing file.
    EXPECT_EQ(Log::CountContaining("refused", LogLevel::Warning), 1);
}

// Some of these, such as "./Quests" and "Config//CollisionConfig", would lead to existing assets
// if the system resolved them, yet must be refused. The last is 11 bytes long with a NUL after
// "Quests", where a C string would end.
INSTANTIATE_TEST_SUITE_P(Names, RefusedAsset, testing::Values(
    "../" + std::string("x-secret"), "/etc/passwd", "Config/../../x", "..", "Config\\CollisionConfig", "",
    "Config//CollisionConfig", "./Quests", "Config/", std::string("Quests\0.txt", 11)));

TEST(TextAssetsFolder, EnvironmentVariableChoosesTheDefault) {
    TempFolder dir;
    WriteFileBytes(dir / "hello.txt", "hi");
    const char* old = std::getenv("HEROCITY_DATA");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("HEROCITY_DATA", dir.path().c_str(), 1);
    // An empty folder means the default, which is read from the variable just set.
    TextAssets::SetFolder({});
    EXPECT_EQ(TextAssets::Folder(), dir.path());
    EXPECT_EQ(TextAssets::Load("hello"), "hi");
    // Unset and empty are different states, so each is restored in its own way.
    if (old) {
        setenv("HEROCITY_DATA", saved.c_str(), 1);
    } else {
        unsetenv("HEROCITY_DATA");
    }
    TextAssets::SetFolder({});
}

}  // namespace
