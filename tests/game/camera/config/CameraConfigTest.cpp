// The camera tuning tables: the writer's text, the reader's overlay of a
// file on the code defaults, and the eased transitions between modes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/storage/TextAssets.h"
#include "game/camera/config/ConfigClasses.h"
#include "game/camera/utils/CameraIO.h"
#include "game/foundation/serialization/TypeOf.h"
#include "tests/support/Headless.h"

using Game::GlobalComponent::Boxed;
namespace fs = std::filesystem;

namespace {

// --- the tagged file form, for hand-written files ---
std::string TableType() {
    // Asks the serializer for the name, so hand-written files carry the same type tag as the
    // writer's own output.
    return Game::GlobalComponent::Serialization::TypeOf<engine::OrderedMap<std::string, Boxed>>().name;
}
// Inserts the text without escaping, so it must hold no quotes or backslashes.
std::string Str(const std::string& s) { return R"({"$content":")" + s + R"(","$type":"System.String"})"; }
// Takes the number as text, so a case decides its exact spelling, such as "60.0".
std::string Num(const std::string& n) { return R"({"$content":)" + n + R"(,"$type":"System.Single"})"; }
std::string Int(int i) { return R"({"$content":)" + std::to_string(i) + R"(,"$type":"System.Int32"})"; }
// The items must already be in written form. An empty list gives a valid empty array.
std::string Arr(const std::vector<std::string>& items) {
    std::string s = R"({"$content":[)";
    for (size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + items[i];
    return s + R"(],"$type":"System.Object[]"})";
}
// A tagged table of (name, already-written value) members.
std::string Tab(const std::vector<std::pair<std::string, std::string>>& members) {
    // Each member may end in a comma because the type tag always follows. Members keep the order
    // given, which matters to the cases where the load stops partway.
    std::string s = "{";
    for (const auto& [k, v] : members) s += "\"" + k + "\":" + v + ",";
    return s + R"("$type":")" + TableType() + "\"}";
}
// The order is value, lower bound, upper bound: Range("0.7", "0.0", "5.0") is 0.7 within 0 to 5.
std::string Range(const std::string& v, const std::string& lo, const std::string& hi) {
    return Arr({Str("Range"), Num(v), Num(lo), Num(hi)});
}

// The members are public because the factories and case lambdas call Make from outside the class.
class CameraConfigTest : public test::HeadlessTest {
public:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Set before any table is made, since a table reads its file on creation. The test's own
        // folder keeps the game's shipped files out of the defaults.
        engine::TextAssets::SetFolder(folder() / "data");
        // Many tests count log messages, so whatever the engine's start has logged must not be
        // included.
        engine::Log::ClearCapture();
    }
    void TearDown() override {
        engine::TextAssets::SetFolder({});
        HeadlessTest::TearDown();
    }
    // Adding the component also loads the table, so any file has to be in place before this call.
    // Each call makes a new object, so an earlier copy stays usable beside a later one.
    template <class T>
    T& Make() {
        return *engine::GameObject::Create("Config")->AddComponent<T>();
    }
    // Puts `text` where class `name` reads its file.
    void WriteFile(const std::string& name, const std::string& text) {
        const fs::path p = Game::CameraUtils::IO::ConfigFolder() / (name + ".json");
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // table is made. Binary mode keeps the line ends as given.
        std::ofstream(p, std::ios::binary) << text;
    }
};

// --- the writer ---

TEST_F(CameraConfigTest, WriterFormOfTheDefaults) {
    const std::string third = Make<ThirdPersonConfig>().SerializeToText();
    const std::string fov =
        R"("FOV":{"$content":[{"$content":"Range","$type":"System.String"},{"$content":60.0,"$type":"System.Single"},)"
        R"({"$content":20.0,"$type":"System.Single"},{"$content":100.0,"$type":"System.Single"}],"$type":"System.Object[]"})";
    // Searching backwards from position 0 can match only at the start, so this checks a prefix:
    // "Default" is the first mode and "FOV" its first key.
    EXPECT_EQ(third.rfind(R"({"Default":{)" + fov + ",", 0), 0u) << third.substr(0, 300);

    // A table without transition times leaves the member out altogether and does not write an
    // empty one.
    EXPECT_EQ(Make<DeadConfig>().SerializeToText().find("Transitions"), std::string::npos);

    const std::string collision = Make<CollisionConfig>().SerializeToText();
    const std::string times = Game::GlobalComponent::Serialization::TypeOf<engine::OrderedMap<std::string, float>>().name;
    // The transition times come last, after all modes, and carry a type of their own: a map of
    // plain floats, unlike the boxed table around them.
    const std::string tail = R"("Transitions":{"Default":0.25,"Transformer":0.25,"$type":")" + times +
                             R"("},"$type":")" + TableType() + "\"}";
    // Without this guard a shorter text would make the unsigned subtraction below wrap around, and
    // substr would throw.
    ASSERT_GE(collision.size(), tail.size());
    EXPECT_EQ(collision.substr(collision.size() - tail.size()), tail);

    // Small values must stay in plain decimal form, 0.001 and not an exponent, and whole numbers
    // keep their ".0".
    const std::string car = Make<CarConfig>().SerializeToText();
    EXPECT_NE(car.find(R"("SpeedRollback":{"$content":[{"$content":"Range","$type":"System.String"},)"
                       R"({"$content":0.03,"$type":"System.Single"},{"$content":0.001,"$type":"System.Single"},)"
                       R"({"$content":1.0,"$type":"System.Single"}],)"),
              std::string::npos);
}

// The shipped file is compared byte for byte with the code defaults, so changing a default in
// CollisionConfig also means writing the file anew.
TEST_F(CameraConfigTest, ShippedCollisionFileIsTheWritersText) {
    // Cleared only long enough to learn where the shipped file lies. The test folder must be back
    // before Make, or the table would read the shipped file and be compared with itself.
    engine::TextAssets::SetFolder({});  // the game's own data folder
    const fs::path shippedFile = engine::TextAssets::Folder() / "Config" / "CollisionConfig.json";
    engine::TextAssets::SetFolder(folder() / "data");
    std::ifstream in(shippedFile, std::ios::binary);
    ASSERT_TRUE(in) << shippedFile;
    std::stringstream shipped;
    shipped << in.rdbuf();
    EXPECT_EQ(shipped.str(), Make<CollisionConfig>().SerializeToText());
}

// Every class, tuned away from its defaults, saved, and read back by a new copy.
struct ClassCase {
    const char* name;
    // Returns the base type, so one test body can handle every class. It runs twice per case, once
    // for the tuned copy and once for the one that reads it back.
    std::function<Config&(CameraConfigTest&)> make;
};

class CameraConfigRoundTrip : public CameraConfigTest, public testing::WithParamInterface<ClassCase> {};

// Values are compared through the written text; modes and kinds are then checked one by one, so
// that a difference is named by mode and key.
TEST_P(CameraConfigRoundTrip, ComesBackWhole) {
    Config& a = GetParam().make(*this);
    // An empty table would make every loop below pass without checking anything, so each class
    // needs at least one mode.
    ASSERT_FALSE(a.Params.empty());
    for (auto& [mode, table] : a.Params)
        for (auto& [key, p] : table) {
            switch (p->Type()) {
                case ConfigValue::Range: {
                    auto& r = static_cast<RangeParam&>(*p);
                    // Each part moves by a different amount, so swapped parts would show: a range
                    // of 60 within 20 to 100 becomes 61.25 within 19.5 to 100.75. The value is not
                    // held to its bounds and may end outside them.
                    r.value += 1.25f, r.min -= 0.5f, r.max += 0.75f;
                    break;
                }
                // Flipping guarantees a change whatever the default is, where a fixed value could
                // equal it.
                case ConfigValue::Bool: a.SetBool(mode, key, !a.GetBool(mode, key)); break;
                case ConfigValue::Vector3: a.SetVector3(mode, key, {1.5f, -2.f, 0.125f}); break;
                case ConfigValue::Vector2: a.SetVector2(mode, key, {-3.f, 4.5f}); break;
                // The mode's name is part of the text, so an entry read into the wrong mode would
                // differ.
                case ConfigValue::String: a.SetString(mode, key, "Tag " + mode); break;
                case ConfigValue::Selection: a.SetSelection(mode, key, 2); break;
            }
        }
    for (auto& [mode, seconds] : a.Transitions) seconds = 0.75f;
    // Has to come before the second copy is made, which reads the file on creation.
    a.SaveTheFile();
    const std::string written = a.SerializeToText();

    Config& b = GetParam().make(*this);
    EXPECT_EQ(b.SerializeToText(), written);
    ASSERT_EQ(b.Params.size(), a.Params.size());
    for (size_t m = 0; m < a.Params.size(); ++m) {
        // Both tables are walked by index, so the order of the modes must survive the file as
        // well.
        const auto& [mode, table] = a.Params.entry(m);
        EXPECT_EQ(b.Params.entry(m).first, mode);
        for (const auto& [key, p] : table) {
            const ParamPtr* q = b.Params.entry(m).second.get(key);
            ASSERT_TRUE(q && *q) << mode << "/" << key;
            EXPECT_EQ((*q)->Type(), p->Type()) << mode << "/" << key;
        }
    }
    // The empty text matches every message, so the load must not have logged a single error.
    EXPECT_EQ(engine::Log::CountContaining("", engine::LogLevel::Error), 0);
}

template <class T>
ClassCase Case(const char* name) {
    // The return type is spelled out because a lambda would otherwise deduce a value and try to
    // return a copy of the component.
    return {name, [](CameraConfigTest& t) -> Config& { return t.Make<T>(); }};
}

// A new configuration class has to be added here by hand to be covered.
INSTANTIATE_TEST_SUITE_P(AllClasses, CameraConfigRoundTrip,
                         testing::Values(Case<ThirdPersonConfig>("ThirdPersonConfig"),
                                         Case<ThirdPersonConfigBIG>("ThirdPersonConfigBIG"),
                                         Case<CarConfig>("CarConfig"), Case<FlyConfig>("FlyConfig"),
                                         Case<FPSConfig>("FPSConfig"), Case<OrbitConfig>("OrbitConfig"),
                                         Case<DeadConfig>("DeadConfig"), Case<LookAtConfig>("LookAtConfig"),
                                         Case<DebugConfig>("DebugConfig"), Case<EmptyConfig>("EmptyConfig"),
                                         Case<RPGConfig>("RPGConfig"), Case<RTSConfig>("RTSConfig"),
                                         Case<CollisionConfig>("CollisionConfig")),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the reader's overlay ---

struct OverlayCase {
    const char* name;
    std::string text;                            // the CollisionConfig file
    // Gets the table as const, so a case can read the loaded values but not alter them.
    std::function<void(const Config&)> expect;  // what the loaded tables show
    // When null, the case demands a log without any warning, so a harmless-looking file must also
    // load silently.
    const char* logged = nullptr;                // a warning or error containing this
};

class CameraConfigOverlay : public CameraConfigTest, public testing::WithParamInterface<OverlayCase> {};

// The file is written first because Make reads it at once. Entries the file does not mention keep
// the values from code.
TEST_P(CameraConfigOverlay, OnTheCodeDefaults) {
    WriteFile("CollisionConfig", GetParam().text);
    const Config& c = Make<CollisionConfig>();
    GetParam().expect(c);
    if (GetParam().logged) {
        EXPECT_GE(engine::Log::CountContaining(GetParam().logged, engine::LogLevel::Warning), 1);
    } else {
        EXPECT_EQ(engine::Log::CountContaining("", engine::LogLevel::Warning), 0);
    }
}

// Used where a file must have no effect: the values, the two modes and the sixteen keys of the
// first one all stay as the code sets them.
void Untouched(const Config& c) {
    EXPECT_FLOAT_EQ(c.GetFloat("Default", "MinDistance"), 0.5f);
    EXPECT_FLOAT_EQ(c.GetFloat("Default", "ClipSpeed"), 0.05f);
    EXPECT_EQ(c.Params.size(), 2u);
    EXPECT_EQ(c.Params.entry(0).second.size(), 16u);
}

// Files are overlaid entry by entry in file order. A refused entry is skipped and the load goes
// on, while an unknown kind or a short array ends it and keeps what was read before. Text that
// cannot be parsed as a whole changes nothing, not even through a complete entry before the
// damage, such as the 0.9 in the last case.
INSTANTIATE_TEST_SUITE_P(
    Files, CameraConfigOverlay,
    testing::Values(
        OverlayCase{"OneEntryChangesThatEntryAlone",
                    Tab({{"Default", Tab({{"MinDistance", Range("0.7", "0.0", "5.0")}})}}),
                    [](const Config& c) {
                        EXPECT_FLOAT_EQ(c.GetFloat("Default", "MinDistance"), 0.7f);
                        EXPECT_FLOAT_EQ(c.GetFloatMax("Default", "MinDistance"), 5.f);
                        EXPECT_FLOAT_EQ(c.GetFloat("MinDistance"), 0.7f);  // the current values follow
                        // The other mode has a key of the same name, which must not follow the
                        // change.
                        EXPECT_FLOAT_EQ(c.GetFloat("Transformer", "MinDistance"), 0.5f);
                        EXPECT_FLOAT_EQ(c.GetFloat("Default", "ClipSpeed"), 0.05f);
                        EXPECT_EQ(c.Params.entry(0).second.size(), 16u);
                    }},
        OverlayCase{"AFileModeIsAddedWithExactlyItsKeys",
                    Tab({{"Swim", Tab({{"MinDistance", Range("1.0", "0.0", "2.0")},
                                       {"IgnoreCollisionTag", Arr({Str("String"), Str("Fish")})}})}}),
                    [](const Config& c) {
                        ASSERT_TRUE(c.Params.contains("Swim"));
                        // A mode that exists only in the file is not filled up from "Default", so
                        // readers of such a mode have to expect missing keys.
                        EXPECT_EQ(c.Params.get("Swim")->size(), 2u);
                        EXPECT_EQ(c.GetString("Swim", "IgnoreCollisionTag"), "Fish");
                        // The file gives no time for the new mode, so it gets the usual quarter
                        // second.
                        EXPECT_FLOAT_EQ(*c.Transitions.get("Swim"), 0.25f);
                    }},
        OverlayCase{"ASelectionReadsItsOption",
                    Tab({{"Default", Tab({{"CollisionAlgorithm", Arr({Str("Selection"), Int(2), Str("Simple"),
                                                                      Str("Spherical"), Str("Volumetric")})}})}}),
                    [](const Config& c) { EXPECT_EQ(c.GetSelection("CollisionAlgorithm"), "Volumetric"); }},
        OverlayCase{"AnUnknownKindEndsTheLoadKeepingEarlierEntries",
                    Tab({{"Default", Tab({{"MinDistance", Range("0.9", "0.0", "10.0")},
                                          {"ReturnSpeed", Arr({Str("Foo"), Num("1.0")})},
                                          {"ClipSpeed", Range("0.9", "0.0", "1.0")}})}}),
                    [](const Config& c) {
                        // The three entries show the stop: the first was read before the unknown
                        // kind and stays at 0.9, the second is refused, and the third would also
                        // be 0.9 had the load gone on.
                        EXPECT_FLOAT_EQ(c.GetFloat("Default", "MinDistance"), 0.9f);
                        EXPECT_FLOAT_EQ(c.GetFloat("Default", "ReturnSpeed"), 0.4f);
                        EXPECT_FLOAT_EQ(c.GetFloat("Default", "ClipSpeed"), 0.05f);
                    },
                    "\"Foo\""},
        OverlayCase{"AShortArrayEndsTheLoad",
                    Tab({{"Default", Tab({{"MinDistance", Arr({Str("Range"), Num("0.9")})}})}}),
                    Untouched, "MinDistance"},
        OverlayCase{"ATopLevelThatIsNotATableLoadsNothing", "[1,2,3]", Untouched, "no table"},
        OverlayCase{"ATopLevelOfAnotherTypeLoadsNothing",
                    R"({"$content":7,"$type":"System.Int32"})", Untouched, "no table"},
        OverlayCase{"APlainTransitionsObjectAndIntegersAreAccepted",
                    R"({"Default":{"MinDistance":["Range",1,0,10]},"Transitions":{"Default":1,"Transformer":0.5}})",
                    [](const Config& c) {
                        // Neither the tables nor the numbers carry type tags here, and whole
                        // numbers are turned into floats.
                        EXPECT_FLOAT_EQ(c.GetFloat("Default", "MinDistance"), 1.f);
                        EXPECT_FLOAT_EQ(c.GetFloatMax("Default", "MinDistance"), 10.f);
                        EXPECT_FLOAT_EQ(*c.Transitions.get("Default"), 1.f);
                        EXPECT_FLOAT_EQ(*c.Transitions.get("Transformer"), 0.5f);
                    }},
        OverlayCase{"AKeyOfAnotherKindIsRefused",
                    Tab({{"Default", Tab({{"MinDistance", Arr({Str("Bool"), R"({"$content":true,"$type":"System.Boolean"})"})},
                                          {"ClipSpeed", Range("0.3", "0.0", "1.0")}})}}),
                    [](const Config& c) {
                        // The kind is fixed by the code default: a Bool cannot replace a Range, so
                        // the later float reads of this key keep working.
                        EXPECT_FLOAT_EQ(c.GetFloat("Default", "MinDistance"), 0.5f);
                        EXPECT_FLOAT_EQ(c.GetFloat("Default", "ClipSpeed"), 0.3f);  // the load went on
                    },
                    "Default/MinDistance as a Bool"},
        OverlayCase{"AnIndexOutsideTheOptionsReadsNone",
                    Tab({{"Default", Tab({{"CollisionAlgorithm", Arr({Str("Selection"), Int(7), Str("Simple"),
                                                                      Str("Spherical"), Str("Volumetric")})}})}}),
                    [](const Config& c) { EXPECT_EQ(c.GetSelection("CollisionAlgorithm"), std::nullopt); }},
        OverlayCase{"ADamagedFileIsNamedAndTheDefaultsStay",
                    R"({"Default":{"MinDistance":["Range",0.9,0,10]},)", Untouched, "CollisionConfig.json"}),
    [](const auto& info) { return std::string(info.param.name); });

// The reader looks in the configuration folder first and then in the data folder's "Config". Only
// the second place holds a file here, and its 30 must reach the table.
TEST_F(CameraConfigTest, WithoutAFileTheBuiltInAssetIsRead) {
    const fs::path asset = folder() / "data" / "Config" / "DeadConfig.json";
    fs::create_directories(asset.parent_path());
    std::ofstream(asset, std::ios::binary) << Tab({{"Default", Tab({{"Angle", Range("30.0", "0.0", "80.0")}})}});
    EXPECT_FLOAT_EQ(Make<DeadConfig>().GetFloat("Default", "Angle"), 30.f);
    // An empty file counts as none.
    WriteFile("DeadConfig", "");
    // The empty file exists in the first place but is neither reported as damaged nor taken as an
    // empty table; the asset is read again.
    EXPECT_FLOAT_EQ(Make<DeadConfig>().GetFloat("Default", "Angle"), 30.f);
}

// --- accessors ---

TEST_F(CameraConfigTest, MissingValuesAndWrongKinds) {
    // The getters that name a mode answer a missing entry with a neutral value: −1, a zero vector,
    // false or nothing. Those that read the current values by key alone throw instead.
    CollisionConfig& c = Make<CollisionConfig>();
    EXPECT_FLOAT_EQ(c.GetFloat("Default", "Nope"), -1.f);
    EXPECT_FLOAT_EQ(c.GetFloatMin("Nope", "MinDistance"), -1.f);
    EXPECT_FLOAT_EQ(c.GetFloatMax("Default", "Nope"), -1.f);
    EXPECT_EQ(c.GetVector3("Default", "Nope"), engine::Vec3{});
    // An entry that does exist, so a getter that always returned zero would not pass.
    EXPECT_EQ(c.GetVector2("Default", "ConeRadius"), (engine::Vec2{0.5f, 1.f}));
    EXPECT_FALSE(c.GetBool("Default", "Nope"));
    EXPECT_EQ(c.GetString("Default", "Nope"), std::nullopt);
    EXPECT_EQ(c.GetSelection("Nope", "CollisionAlgorithm"), std::nullopt);
    EXPECT_TRUE(c.IsBool("MinDistance"));
    EXPECT_FALSE(c.IsFloat("Nope"));
    EXPECT_THROW(c.GetFloat("Nope"), engine::GameError);
    EXPECT_THROW(c.GetVector3("Nope"), engine::GameError);
    EXPECT_THROW(c.GetVector2("Nope"), engine::GameError);
    EXPECT_THROW(c.GetVector3Direct("Nope"), engine::GameError);
    // A wrong kind throws in both forms of getter, even though the mode form is lenient about
    // missing entries.
    EXPECT_THROW(c.GetBool("MinDistance"), engine::GameError);      // a range read as a flag
    EXPECT_THROW(c.GetFloat("IgnoreCollisionTag"), engine::GameError);
    EXPECT_THROW(c.GetVector3("Default", "ConeRadius"), engine::GameError);
}

TEST_F(CameraConfigTest, SettersChangeOnlyTheirEntry) {
    CollisionConfig& c = Make<CollisionConfig>();
    // This overload picks by option name; the round trip above uses the one that takes an index.
    // The current value follows at once because "Default" is the current mode.
    c.SetSelection("Default", "CollisionAlgorithm", std::string_view("Spherical"));
    EXPECT_EQ(c.GetSelection("CollisionAlgorithm"), "Spherical");
    c.SetSelection("Default", "CollisionAlgorithm", std::string_view("Sideways"));  // not an option: no change
    EXPECT_EQ(c.GetSelection("CollisionAlgorithm"), "Spherical");
    EXPECT_EQ(c.GetSelection("Transformer", "CollisionAlgorithm"), "Simple");
    c.SetString("Default", "IgnoreCollisionTag", "Hero");
    EXPECT_EQ(c.GetString("IgnoreCollisionTag"), "Hero");
    EXPECT_EQ(c.GetString("Transformer", "IgnoreCollisionTag"), "Player");
    // Setters must not create entries, so a mistyped key leaves the table as it was.
    c.SetFloat("Default", "Nope", 3.f);  // a missing key is a no-op
    EXPECT_FALSE(c.Params.get("Default")->contains("Nope"));

    // The new mode starts with the existing keys, which is why MinDistance can be set right away.
    // The entries must be copies: sharing them would also turn the 0.5 in "Default" into 2.
    c.AddMode("Swim");
    c.SetFloat("Swim", "MinDistance", 2.f);
    EXPECT_FLOAT_EQ(c.GetFloat("Swim", "MinDistance"), 2.f);
    EXPECT_FLOAT_EQ(c.GetFloat("Default", "MinDistance"), 0.5f);  // the new mode holds clones
    EXPECT_FLOAT_EQ(*c.Transitions.get("Swim"), 0.25f);
    // Index 2 is the new mode, after "Default" and "Transformer". Deleting it leaves two modes, so
    // the index has to return to 0 or it would point past the end.
    c.ModeIndex = 2;
    c.DeleteMode("Swim");
    EXPECT_FALSE(c.Params.contains("Swim"));
    EXPECT_FALSE(c.Transitions.contains("Swim"));
    EXPECT_EQ(c.ModeIndex, 0);
}

// --- transitions ---

TEST_F(CameraConfigTest, AFovTransitionFollowsTheEasing) {
    WriteFile("ThirdPersonConfigBIG", Tab({{"Aim", Tab({{"FOV", Range("40.0", "10.0", "90.0")}})}}));
    // A sixteenth of a second is exact in binary, so four steps make up the quarter second of the
    // transition without rounding.
    frameDelta = 0.0625;
    ThirdPersonConfigBIG& c = Make<ThirdPersonConfigBIG>();
    Step();
    std::vector<std::pair<std::string, std::string>> starts;
    std::vector<float> ts;
    auto s1 = c.TransitionStartCallback.Subscribe([&](std::string a, std::string b) { starts.emplace_back(a, b); });
    auto s2 = c.TransitCallback.Subscribe([&](std::string, float t) { ts.push_back(t); });
    ASSERT_TRUE(c.SetCameraMode("Aim"));
    // Only the value is eased. The bounds change with the switch itself, while the value is still
    // the old 60.
    EXPECT_FLOAT_EQ(c.GetFloatMin("FOV"), 10.f);  // the new mode's own, at once
    EXPECT_FLOAT_EQ(c.GetFloat("FOV"), 60.f);
    Step(2);  // 0.125 s: t = 0.5, w = 0.625
    // With the weight 0.625 at half time, 60 + (40 − 60) · 0.625 = 47.5. A linear blend would give
    // 50.
    EXPECT_NEAR(c.GetFloat("FOV"), 47.5f, 1e-4f);
    Step(2);
    EXPECT_FLOAT_EQ(c.GetFloat("FOV"), 40.f);
    // Steps past the end must neither overshoot nor start again.
    Step(3);
    EXPECT_FLOAT_EQ(c.GetFloat("FOV"), 40.f);
    EXPECT_EQ(starts, (std::vector<std::pair<std::string, std::string>>{{"Default", "Aim"}}));
    ASSERT_FALSE(ts.empty());
    // The callback reports only the moments in between: the start has its own callback, and the
    // end is not reported as t = 1.
    for (float t : ts) EXPECT_TRUE(t > 0.f && t < 1.f) << t;

    // A refused switch returns false and announces nothing, so the number of starts stays at one.
    EXPECT_FALSE(c.SetCameraMode("Aim"));    // already current
    EXPECT_FALSE(c.SetCameraMode("Nowhere"));
    EXPECT_EQ(starts.size(), 1u);
}

// This class differs from the BIG one: the switch succeeds and the mode's name changes, yet the
// current FOV stays at 60 although the "Aim" table holds 40. Thirty frames are half a second, so a
// quarter-second transition would have finished.
TEST_F(CameraConfigTest, ThirdPersonKeepsItsDefaultValues) {
    ThirdPersonConfig& c = Make<ThirdPersonConfig>();
    EXPECT_TRUE(c.SetCameraMode("Aim"));
    Step(30);
    EXPECT_FLOAT_EQ(c.GetFloat("FOV"), 60.f);
    EXPECT_FLOAT_EQ(c.GetFloat("Aim", "FOV"), 40.f);
    EXPECT_EQ(c.GetCurrentMode(), "Aim");
}

// Elapsed time and duration are both zero, so their quotient would be NaN and spread into every
// eased value. The transition has to count as finished, with time 1 and the new values in place.
TEST_F(CameraConfigTest, AZeroTransitionAtAZeroFrameTimeGivesTheNewValues) {
    ThirdPersonConfigBIG& c = Make<ThirdPersonConfigBIG>();
    c.Transitions.insert_or_assign("Aim", 0.f);
    ASSERT_TRUE(c.SetCameraMode("Aim"));
    // Advanced by hand so that the frame time is exactly zero.
    c.Advance(0.f);
    EXPECT_FLOAT_EQ(c.GetFloat("FOV"), 40.f);
    EXPECT_FLOAT_EQ(c.GetTransitionTime("Aim"), 1.f);
}

// The "Swim" mode holds only "FOV", so every other current value meets a key that the new mode
// lacks.
TEST_F(CameraConfigTest, AFileOnlyModeMissingKeysSwitchesWithoutErrors) {
    WriteFile("ThirdPersonConfigBIG", Tab({{"Swim", Tab({{"FOV", Range("30.0", "20.0", "100.0")}})}}));
    frameDelta = 0.0625;
    ThirdPersonConfigBIG& c = Make<ThirdPersonConfigBIG>();
    // Compared as a difference, so exceptions logged before the switch do not matter.
    const int64_t exceptions = engine::Log::ExceptionCount();
    ASSERT_TRUE(c.SetCameraMode("Swim"));
    Step(2);
    // 60 − 30 · 0.625 = 41.25 at half time.
    EXPECT_NEAR(c.GetFloat("FOV"), 60.f + (30.f - 60.f) * 0.625f, 1e-4f);  // over 0.25 s
    Step(2);
    EXPECT_FLOAT_EQ(c.GetFloat("FOV"), 30.f);
    EXPECT_FLOAT_EQ(c.GetFloat("Distance"), 2.f);  // a key the mode lacks keeps its value
    EXPECT_EQ(engine::Log::ExceptionCount(), exceptions);
}

// A switch in the middle of a transition must not jump. From 47.5 back toward 60, half time gives
// 47.5 + 12.5 · 0.625 = 55.3125; starting from the full "Aim" value of 40 would give 52.5.
TEST_F(CameraConfigTest, ASecondSwitchStartsFromTheCurrentValues) {
    frameDelta = 0.0625;
    ThirdPersonConfigBIG& c = Make<ThirdPersonConfigBIG>();
    ASSERT_TRUE(c.SetCameraMode("Aim"));
    Step(2);
    // Read from the running transition before the second switch, since that switch replaces the
    // starting values.
    const float mid = c.GetFloat("FOV");
    ASSERT_TRUE(c.SetCameraMode("Default"));
    Step(2);
    EXPECT_NEAR(c.GetFloat("FOV"), mid + (60.f - mid) * 0.625f, 1e-4f);
}

// Only a new copy can prove the save, since the first one holds the 75 in memory anyway. The value
// must also arrive in the new copy's current values, which the getter without a mode reads.
TEST_F(CameraConfigTest, SaveTheFileWritesWhereTheReaderReads) {
    ThirdPersonConfig& a = Make<ThirdPersonConfig>();
    a.SetFloat("Default", "FOV", 75.f);
    a.SaveTheFile();
    const fs::path place = Game::CameraUtils::IO::ConfigFolder() / "ThirdPersonConfig.json";
    EXPECT_EQ(fs::path(a.DefaultConfigPath()), place);
    EXPECT_TRUE(fs::exists(place));
    EXPECT_FLOAT_EQ(Make<ThirdPersonConfig>().GetFloat("FOV"), 75.f);
}

}  // namespace
