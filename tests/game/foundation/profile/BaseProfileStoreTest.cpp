/*
 * Checks what the profile's storing and clearing calls leave in the settings store and on disk.
 * Raw shows the store in memory, while OnDisk opens the folder afresh, so comparing them shows
 * whether a call saved at once or left its change pending. Arrays are spread over one entry per
 * element plus a "Length" entry, and several tests damage or shorten these to fix how reading,
 * appending and clearing respond. One test kills a child process to prove that finished stores
 * need no orderly shutdown.
 */
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "game/foundation/profile/BaseProfile.h"
#include "game/foundation/profile/SystemSettingsList.h"
#include "tests/game/foundation/profile/BaseProfileTestSupport.h"
#include "tests/game/foundation/serialization/SerializerTestTypes.h"

using Game::GlobalComponent::BaseProfile;
using Game::GlobalComponent::NullValueError;
using Game::GlobalComponent::SystemSettingsList;
using ProfileTestSupport::ProfileTest;
using SerializerTest::SaveLoadAchievmentStruct;
using SerializerTest::Shape;

namespace {

struct StoreCase {
    const char* name;
    // Kept as a callable because the table is built before a fixture has set up its store; the
    // write has to happen inside the test body.
    std::function<void()> store;  // under "V"
    const char* expected;
};

class StoreText : public ProfileTest, public testing::WithParamInterface<StoreCase> {};

// Turns null into an empty vector for easy comparison, so tests that care about null compare the
// optional itself.
std::vector<int32_t> Ints(const std::optional<std::vector<int32_t>>& a) { return a.value_or(std::vector<int32_t>{}); }

}  // namespace

TEST_P(StoreText, WritesTheTaggedTextAndSavesAtOnce) {
    GetParam().store();
    EXPECT_EQ(Raw("V"), GetParam().expected);
    EXPECT_EQ(OnDisk("V"), GetParam().expected);
}

// The tag follows the C++ type, not the value: 5 is tagged Int32 or Int64 depending on the call.
// Whole fractions keep ".0", and an empty reference is a bare null without a tag.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StoreText,
    testing::Values(
        StoreCase{"Int", [] { BaseProfile::StoreValue<int32_t>(5, "V"); }, R"({"$content":5,"$type":"System.Int32"})"},
        StoreCase{"Long", [] { BaseProfile::StoreValue<int64_t>(5, "V"); }, R"({"$content":5,"$type":"System.Int64"})"},
        StoreCase{"Bool", [] { BaseProfile::StoreValue(false, "V"); },
                  R"({"$content":false,"$type":"System.Boolean"})"},
        StoreCase{"Single", [] { BaseProfile::StoreValue(0.5f, "V"); }, R"({"$content":0.5,"$type":"System.Single"})"},
        StoreCase{"WholeSingle", [] { BaseProfile::StoreValue(1.f, "V"); },
                  R"({"$content":1.0,"$type":"System.Single"})"},
        StoreCase{"Double", [] { BaseProfile::StoreValue(1.0, "V"); }, R"({"$content":1.0,"$type":"System.Double"})"},
        StoreCase{"Text", [] { BaseProfile::StoreValue(std::string("Intro"), "V"); },
                  R"({"$content":"Intro","$type":"System.String"})"},
        StoreCase{"Enumeration", [] { BaseProfile::StoreValue(SystemSettingsList::SoundVolume, "V"); },
                  R"({"$content":"SoundVolume","$type":"Game.GlobalComponent.SystemSettingsList"})"},
        StoreCase{"Record", [] { BaseProfile::StoreValue(SaveLoadAchievmentStruct{true, 3, 5}, "V"); },
                  R"({"isDone":true,"achiveCounter":3,"achiveTarget":5,)"
                  R"("$type":"Achievement+SaveLoadAchievmentStruct"})"},
        StoreCase{"EmptyReference", [] { BaseProfile::StoreValue(std::shared_ptr<Shape>(), "V"); }, "null"}),
    [](const testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, AStoredValueSurvivesTheGameBeingKilled) {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child opens its own store on the shared folder instead of working on the object
        // inherited from the parent.
        engine::StoredSettings::SetCurrent(engine::StoredSettings::Open(folder()));
        BaseProfile::StoreValue<int32_t>(120, "MoneyPlayerInfo");
        BaseProfile::ClearValue("Loadout");  // pending until the next store
        BaseProfile::StoreArray<int32_t>({4}, "BoughtItemsKeys");
        // SIGKILL cannot be caught, so no destructor or exit handler gets to flush anything. The
        // _exit below is reached only if the kill fails, and the WIFSIGNALED check then fails the
        // test.
        kill(getpid(), SIGKILL);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The parent's store predates the child's writes, so the engine is restarted before reading.
    RestartEngine();
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("MoneyPlayerInfo"), 120);
    EXPECT_EQ(Ints(BaseProfile::ResolveArray<int32_t>("BoughtItemsKeys")), std::vector<int32_t>{4});
}

// The first reads also store their defaults, which is why raw texts exist before a setter has run.
// Sound volume is kept as a Double and music volume as a Single.
TEST_F(ProfileTest, VolumesKeepTheirStoredPrecisions) {
    EXPECT_EQ(BaseProfile::SoundVolume(), 1.f);
    EXPECT_EQ(BaseProfile::MusicVolume(), 1.f);
    EXPECT_EQ(BaseProfile::VibrationVolume(), 1.f);
    EXPECT_FALSE(BaseProfile::SkipTraining());
    EXPECT_EQ(Raw("SoundVolume"), R"({"$content":1.0,"$type":"System.Double"})");
    EXPECT_EQ(Raw("SkipTraining"), R"({"$content":false,"$type":"System.Boolean"})");

    BaseProfile::SetSoundVolume(0.7f);
    BaseProfile::SetMusicVolume(0.7f);
    BaseProfile::SetVibrationVolume(0.25f);
    BaseProfile::SetSkipTraining(true);
    // 0.7f widened to double is no longer 0.7, and the longer text shows it; narrowing it on
    // reading gives exactly 0.7f again.
    EXPECT_EQ(Raw("SoundVolume"), R"({"$content":0.699999988079071,"$type":"System.Double"})");
    EXPECT_EQ(Raw("MusicVolume"), R"({"$content":0.7,"$type":"System.Single"})");
    EXPECT_EQ(BaseProfile::SoundVolume(), 0.7f);
    EXPECT_EQ(BaseProfile::MusicVolume(), 0.7f);
    EXPECT_EQ(BaseProfile::VibrationVolume(), 0.25f);
    EXPECT_TRUE(BaseProfile::SkipTraining());
}

// Storing one element over three rewrites "ALength" and "A0" and nothing else. Readers stop at the
// length, so the old 2 and 3 stay stored but unseen.
TEST_F(ProfileTest, AShorterArrayLeavesTheOldTailInPlace) {
    BaseProfile::StoreArray<int32_t>({1, 2, 3}, "A");
    BaseProfile::StoreArray<int32_t>({9}, "A");
    EXPECT_EQ(Raw("ALength"), Int(1));
    EXPECT_EQ(Raw("A0"), Int(9));
    EXPECT_EQ(Raw("A1"), Int(2));
    EXPECT_EQ(Raw("A2"), Int(3));
    EXPECT_EQ(Ints(BaseProfile::ResolveArray<int32_t>("A")), std::vector<int32_t>{9});

    // vector<bool> packs its elements and hands out proxies instead of bool references, so it gets
    // a check of its own.
    std::vector<bool> flags{true, false, true};
    BaseProfile::StoreArray(flags, "F");
    EXPECT_EQ(BaseProfile::ResolveArray<bool>("F"), std::optional(flags));
}

// An empty array does not survive a round trip: it reads as null, just like a missing one. Reading
// a missing array also stores a length of 0.
TEST_F(ProfileTest, AMissingOrEmptyArrayReadsNull) {
    EXPECT_EQ(BaseProfile::ResolveArray<int32_t>("None"), std::nullopt);
    EXPECT_EQ(Raw("NoneLength"), Int(0));
    BaseProfile::StoreArray<std::string>({}, "Empty");
    EXPECT_EQ(BaseProfile::ResolveArray<std::string>("Empty"), std::nullopt);
}

TEST_F(ProfileTest, AppendingStartsAMissingArray) {
    BaseProfile::StoreLastElementOfArray<std::string>("first", "T");
    EXPECT_EQ(Raw("TLength"), Int(1));
    BaseProfile::StoreLastElementOfArray<std::string>("second", "T");
    EXPECT_EQ(BaseProfile::ResolveArray<std::string>("T"), (std::vector<std::string>{"first", "second"}));
}

// The second store leaves a length of 2, so clearing deletes A0 and A1. A2 lies beyond the length,
// and A10 merely shares the prefix.
TEST_F(ProfileTest, ClearArrayDeletesExactlyTheElementsBelowTheLength) {
    BaseProfile::StoreArray<int32_t>({1, 2, 3}, "A");
    BaseProfile::StoreArray<int32_t>({7, 8}, "A");
    BaseProfile::StoreValue<int32_t>(5, "A10");  // no element of A's
    BaseProfile::ClearArray<int32_t>("A");
    EXPECT_FALSE(Has("A0"));
    EXPECT_FALSE(Has("A1"));
    EXPECT_EQ(Raw("A2"), Int(3));
    EXPECT_EQ(Raw("A10"), Int(5));
    EXPECT_EQ(Raw("ALength"), Int(0));
    EXPECT_EQ(OnDisk("A0"), "");  // the length's store saved the deletions

    // Clearing an array that was never stored still writes its length entry.
    BaseProfile::ClearArray<float>("Missing");
    EXPECT_EQ(Raw("MissingLength"), Int(0));
}

// A damaged element: value kinds raise (the callers fall back to their defaults),
// reference kinds give a null element.
TEST_F(ProfileTest, ADamagedElementRaisesForValueKinds) {
    BaseProfile::StoreArray<int32_t>({1, 2, 3}, "A");
    Put("A1", "{broken");
    EXPECT_THROW(BaseProfile::ResolveArray<int32_t>("A"), NullValueError);
    // The failed read does not repair or replace the damaged element.
    EXPECT_EQ(Raw("A1"), "{broken");

    BaseProfile::StoreArray<std::string>({"a", "b"}, "S");
    // With its entry gone, the first element reads as "" and still holds its place, so "b" stays
    // at index 1.
    settings().DeleteKey("v1_3_S0");
    EXPECT_EQ(BaseProfile::ResolveArray<std::string>("S"), (std::vector<std::string>{"", "b"}));
}

// Lengths no array can have must neither hang the game nor exhaust its memory.
TEST_F(ProfileTest, ADamagedLengthIsRefused) {
    BaseProfile::StoreArray<std::string>({"a", "b"}, "S");
    Put("SLength", Int(-4));
    EXPECT_EQ(BaseProfile::ResolveArray<std::string>("S"), std::nullopt);
    // A refused length follows the same split as a refused value: reference kinds read null and
    // value kinds raise.
    EXPECT_THROW(BaseProfile::ResolveArray<int32_t>("S"), NullValueError);

    Put("SLength", Int(2000000000));
    // S7 is a valid element name past a gap; "-1" and "01" are not how an index is written, so
    // those keys do not belong to the array.
    Put("S7", Int(7));
    Put("S-1", Int(1));
    Put("S01", Int(1));
    EXPECT_EQ(BaseProfile::ResolveArray<std::string>("S"), std::nullopt);
    EXPECT_THROW(BaseProfile::ResolveArray<int32_t>("S"), NullValueError);
    EXPECT_GE(engine::Log::CountContaining("damaged length", engine::LogLevel::Error), 3);

    // Under a damaged length, clearing still removes the elements that exist, S7 included, and
    // resets the length to 0.
    BaseProfile::ClearArray<std::string>("S");
    for (const char* gone : {"S0", "S1", "S7"}) EXPECT_FALSE(Has(gone)) << gone;
    for (const char* kept : {"S-1", "S01"}) EXPECT_TRUE(Has(kept)) << kept;
    EXPECT_EQ(Raw("SLength"), Int(0));

    Put("SLength", Int(-4));
    // Appending treats the negative length as an empty array, so "c" becomes the first and sole
    // element.
    BaseProfile::StoreLastElementOfArray<std::string>("c", "S");
    EXPECT_EQ(BaseProfile::ResolveArray<std::string>("S"), std::vector<std::string>{"c"});
}

TEST_F(ProfileTest, ClearValueAndClearProfileWaitForTheNextStore) {
    BaseProfile::StoreValue<int32_t>(1, "Loadout");
    settings().SetInt("Money", 50);
    settings().Save();
    BaseProfile::ClearValue("Loadout");
    EXPECT_FALSE(BaseProfile::HasKey("Loadout"));
    EXPECT_EQ(settings().GetInt("Money"), 50);  // unprefixed keys are not the value operations'
    // The deletion is visible in memory at once, while the file still holds the old value.
    EXPECT_EQ(OnDisk("Loadout"), Int(1));

    // Unlike ClearValue, this also drops unprefixed keys such as "Money".
    BaseProfile::ClearProfile();
    EXPECT_TRUE(settings().Keys().empty());
    EXPECT_EQ(engine::StoredSettings::Open(folder())->GetInt("Money"), 50);
    BaseProfile::StoreValue<int32_t>(2, "Other");
    // Storing one value saves the whole store, which carries the pending deletions to disk with
    // it.
    EXPECT_EQ(engine::StoredSettings::Open(folder())->Keys(), std::vector<std::string>{"v1_3_Other"});
}
