// A name from outside reaches the log as one line of bounded length: control
// characters escaped, long names cut.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/PersistentData.h"
#include "engine/storage/TextAssets.h"
#include "tests/support/TempFolder.h"

using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

using engine::Log;
using engine::LogLevel;
using engine::PersistentData;
using engine::TextAssets;

namespace {

// One name and the call that takes it. The call carries its own check that nothing was loaded, so
// the shared test has only the log left to examine.
struct HostileCase {
    const char* label;
    std::string name;
    std::function<void(const std::string&)> use;
};

void LoadAsset(const std::string& name) { EXPECT_FALSE(TextAssets::Load(name).has_value()); }
void ReadSave(const std::string& name) { EXPECT_EQ(PersistentData::ReadText(name), ""); }

class HostileName : public testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override {
        TextAssets::SetFolder(dir_.path());
        PersistentData::SetFolder(dir_.path());
        // Comes after the folders are set, so that the single line expected later can only stem
        // from the name under test.
        Log::ClearCapture();
    }
    void TearDown() override {
        // Both folders are static settings; they are reset so that later tests do not point into a
        // temporary folder that is gone.
        TextAssets::SetFolder({});
        PersistentData::SetFolder({});
    }
    TempFolder dir_;
};

TEST_P(HostileName, IsLoggedAsOneShortLine) {
    GetParam().use(GetParam().name);
    const auto entries = Log::Captured();
    ASSERT_EQ(entries.size(), 1u);
    const std::string& text = entries[0].text;
    EXPECT_LT(text.size(), 400u) << text.substr(0, 400);
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would
    // wrongly count as control characters.
    for (char c : text) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << text;
}

// The text after the line break has the shape of a log entry of its own; written unescaped, it
// would pass for a real error line.
const std::string kForged = "x\n[error] [f1 t0.00] StoredSettings: forged";
// 100000 bytes against the limit of 400 for the whole line, so the name must be cut and not just
// escaped.
const std::string kHuge(100000, 'a');

INSTANTIATE_TEST_SUITE_P(
    Names, HostileName,
    testing::Values(HostileCase{"RefusedAssetWithLineBreak", kForged, LoadAsset},
                    HostileCase{"RefusedAssetWithEscape", "x\x1b[2Jcleared", LoadAsset},
                    HostileCase{"RefusedHugeAsset", "../" + kHuge, LoadAsset},
                    HostileCase{"MissingHugeAsset", kHuge, LoadAsset},
                    HostileCase{"RefusedSaveWithLineBreak", kForged, ReadSave},
                    HostileCase{"RefusedHugeSave", kHuge, ReadSave}),
    [](const testing::TestParamInfo<HostileCase>& i) { return std::string(i.param.label); });

TEST(ForLog, EscapesAndCuts) {
    EXPECT_EQ(engine::ForLog("a\nb\x7f"), "a\\x0ab\\x7f");
    // The limit counts bytes kept from the name, while the number in brackets is the full length:
    // 3 of 6 here.
    EXPECT_EQ(engine::ForLog("abcdef", 3), "abc... (6 bytes)");
    // Each character takes two bytes, so a limit of 3 falls inside the second one and the cut
    // moves back to 2 bytes.
    EXPECT_EQ(engine::ForLog("\xC3\xA9\xC3\xA9", 3), "\xC3\xA9... (4 bytes)");  // never half a character
}

}  // namespace
