// Controller files are outside input: what does not resolve is logged with
// the file and field and left out; a file that does not parse gives no
// controller and the animator runs without one.
#include <fstream>

#include "engine/core/Log.h"
#include "engine/storage/TextAssets.h"
#include "tests/engine/anim/AnimFixture.h"

using namespace anim_test;

namespace {

using ControllerFileTest = AnimTest;

// One broken controller text with the warning it must cause and what must survive. A text holds a
// single fault, which lets the test demand exactly one warning.
struct Case {
    const char* name;
    const char* text;
    const char* logged;  // a part of the one warning
    int states, transitions, behaviours;  // what is left in layer 0
};

// A bad clip or speed costs the field and keeps the state. A condition that does not resolve costs
// the whole transition, since without it the transition would lose its guard. Numbers too large
// for their type fall back to a default: 1e10 is past int's 2147483647. Line breaks in names are
// logged as \x0a and \x0d, so a name cannot start a log line of its own.
const Case kCases[] = {
    {"unknown clip", R"({"layers": [{"states": [{"name": "A", "clip": "Nope"}]}]})",
     "test: layers[0].states[0].clip: unknown clip 'Nope'", 1, 0, 0},
    {"unknown behaviour", R"({"layers": [{"states": [{"name": "A", "clip": "Test.Loop1", "behaviours": ["Counting", "rm -rf"]}]}]})",
     "layers[0].states[0].behaviours: unknown behaviour 'rm -rf'", 1, 0, 1},
    {"missing parameter", R"({"layers": [{"states": [{"name": "A"}, {"name": "B"}],
       "transitions": [{"from": "A", "to": "B", "conditions": [{"mode": "If", "parameter": "Ghost"}]}]}]})",
     "layers[0].transitions[0].conditions: parameter 'Ghost'", 2, 0, 0},
    {"wrong kind of condition", R"({"parameters": [{"name": "F", "type": "float"}],
       "layers": [{"states": [{"name": "A"}, {"name": "B"}],
       "transitions": [{"from": "A", "to": "B", "conditions": [{"mode": "If", "parameter": "F"}]}]}]})",
     "parameter 'F' missing or of the wrong kind", 2, 0, 0},
    {"unknown state", R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z", "hasExitTime": true}]}]})",
     "layers[0].transitions[0]: unknown state 'Z'", 1, 0, 0},
    {"unknown mode", R"({"parameters": [{"name": "B", "type": "bool"}], "layers": [{"states": [{"name": "A"}],
       "transitions": [{"from": "Any", "to": "A", "conditions": [{"mode": "Maybe", "parameter": "B"}]}]}]})",
     "conditions[0]: mode must be", 1, 0, 0},
    {"wrong kind of value", R"({"layers": [{"states": [{"name": "A", "clip": "Test.Loop1", "speed": "fast"}]}]})",
     "layers[0].states[0].speed: wrong kind of value", 1, 0, 0},
    {"duplicate state", R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})",
     "layers[0].states[1]: needs a new name", 1, 0, 0},
    {"states not a list", R"({"layers": [{"states": {"name": "A"}}]})", "layers[0].states: not a list", 0, 0, 0},
    {"int default past int", R"({"parameters": [{"name": "I", "type": "int", "default": 1e10}],
       "layers": [{"states": [{"name": "A"}]}]})", "parameters[0].default: 10000000000.0 does not fit; using 0", 1, 0, 0},
    {"int default past int64", R"({"parameters": [{"name": "I", "type": "int", "default": 18446744073709551615}],
       "layers": [{"states": [{"name": "A"}]}]})", "parameters[0].default: 18446744073709551615 does not fit", 1, 0, 0},
    {"speed past float", R"({"layers": [{"states": [{"name": "A", "speed": 1e300}]}]})",
     "layers[0].states[0].speed: 1e+300 does not fit; using 1", 1, 0, 0},
    {"a line break in a clip name", R"({"layers": [{"states": [{"name": "A", "clip": "Nope\n[f1 t0.00] forged"}]}]})",
     "unknown clip 'Nope\\x0a[f1 t0.00] forged'", 1, 0, 0},
    {"a line break in a state name", R"({"layers": [{"states": [{"name": "A"}], "defaultState": "B\r\nforged"}]})",
     "unknown state 'B\\x0d\\x0aforged'", 1, 0, 0},
};

}  // namespace

TEST_F(ControllerFileTest, UnresolvedPiecesAreLoggedWithFieldAndLeftOut) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Cleared before the parse so that the counts below belong to this case alone.
        Log::ClearCapture();
        auto controller = Controller(c.text);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(Log::CountContaining(c.logged, LogLevel::Warning), 1);
        // An empty text matches every warning, so this is the total.
        EXPECT_EQ(Log::CountContaining("", LogLevel::Warning), 1);  // nothing else
        // The layer itself is kept even when its states are not a list, so index 0 exists in each
        // case.
        const AnimatorLayer& l = controller->layers[0];
        EXPECT_EQ(int(l.states.size()), c.states);
        EXPECT_EQ(int(l.transitions.size()), c.transitions);
        // Looks at the first state, and guards the case that is left with none.
        EXPECT_EQ(l.states.empty() ? 0 : int(l.states[0].behaviours.size()), c.behaviours);
        // the object runs with what is left
        Animator* a = Make(c.text, c.name);
        // The helper parses the text a second time and warns again, so it has to come after the
        // counts.
        Step(3);
        EXPECT_TRUE(a->isInitialized());
        // No case declares this parameter, nor a state named "Z", so both calls must pass without
        // effect on a controller that has already lost pieces.
        a->SetTrigger("Anything");
        a->Play("Z");
    }
}

TEST_F(ControllerFileTest, AnOutOfRangeDefaultLeavesTheParameterAtZero) {
    // The value -1e10 is below the smallest int. The parameter stays in the list with 0, and its
    // neighbour still reads 7, so one bad default does not disturb the next.
    auto c = Controller(R"({"parameters": [{"name": "I", "type": "int", "default": -1e10},
                                           {"name": "J", "type": "int", "default": 7}], "layers": [{"states": [{"name": "A"}]}]})");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->parameters.size(), 2u);
    EXPECT_EQ(c->parameters[0].defaultInt, 0);
    EXPECT_EQ(c->parameters[1].defaultInt, 7);
}

// 60,000 states, each with a transition, and one name given twice: the
// name checks are one hash lookup each (a scan per state took minutes).
TEST_F(ControllerFileTest, ALongControllerIsReadInOnePass) {
    constexpr int kStates = 60000;
    std::string text = R"({"parameters": [{"name": "Go", "type": "trigger"}], "layers": [{"states": [)";
    for (int i = 0; i < kStates; ++i) text += R"({"name": "S)" + std::to_string(i) + R"("},)";
    // The repeated "S0" closes the list, which also settles the comma left by the loop. It lands
    // at index 60000, right after S0 to S59999.
    text += R"({"name": "S0"}], "transitions": [)";
    // Each state leads to the next, and the modulo sends the last one back to S0, so its target
    // index must be 0. The final entry leaves out the comma to keep the JSON valid.
    for (int i = 0; i < kStates; ++i)
        text += R"({"from": "S)" + std::to_string(i) + R"(", "to": "S)" + std::to_string((i + 1) % kStates) +
                R"(", "conditions": [{"mode": "If", "parameter": "Go"}]})" + (i + 1 < kStates ? "," : "");
    text += "]}]}";
    auto c = Controller(text);
    ASSERT_NE(c, nullptr);
    // The list held 60001 entries; the repeated one is dropped and the rest stay.
    EXPECT_EQ(c->layers[0].states.size(), size_t(kStates));
    EXPECT_EQ(c->layers[0].transitions.size(), size_t(kStates));
    EXPECT_EQ(c->layers[0].transitions.back().to, 0);
    EXPECT_EQ(Log::CountContaining("layers[0].states[60000]: needs a new name", LogLevel::Warning), 1);
    EXPECT_EQ(Log::CountContaining("", LogLevel::Warning), 1);
}

TEST_F(ControllerFileTest, MalformedFileGivesNoControllerAndNamesTheFile) {
    std::filesystem::create_directories(folder() / "anim");
    // The text breaks off in mid-object. The stream is a temporary that closes at the end of the
    // statement, so the file is fully written before the load.
    std::ofstream(folder() / "anim" / "Broken.json") << R"({"layers": [ {"states": )";
    TextAssets::SetFolder(folder());
    auto c = AnimatorController::Load("anim/Broken");
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(Log::CountContaining("anim/Broken: not a JSON object", LogLevel::Warning), 1);
    EXPECT_EQ(AnimatorController::Load("anim/Broken"), nullptr);  // cached: logged once
    EXPECT_EQ(Log::CountContaining("anim/Broken", LogLevel::Warning), 1);
    // The folder is a global setting, so it is put back once the loads are done.
    TextAssets::SetFolder({});

    GameObject* go = GameObject::Create("NoController");
    Animator* a = go->AddComponent<Animator>();
    // The controller is null here, and the animator has to accept that: steps do nothing, it stays
    // uninitialised, and asking for its state gives one that matches no name.
    a->SetController(c);
    Step(2);
    EXPECT_FALSE(a->isInitialized());
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).IsName("Anything"));
}
