/*
 * Plays timelines written as inline JSON on a headless engine and checks which receivers get
 * called, which objects end up active, and the director's time and state. A test parses an asset,
 * ties the names in it to objects with SetBinding, starts the director and steps frames; the
 * director then calls receivers by name on the bound component, which logs or counts the calls.
 * The shared fixture builds a director with a recorder bound as "Events". The portal and fade
 * tests build their own objects, because their receivers act back on the director or its object in
 * the middle of a signal pass.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/timeline/TimelineDirector.h"
#include "engine/anim/timeline/TimelineModule.h"
#include "engine/core/objects/Receivers.h"
#include "engine/storage/TextAssets.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

// Writes what its receivers are called with, space separated.
class Recorder : public Behaviour {
public:
    std::string log;
    // The separator goes before an entry and only when the log already has text, so the expected
    // strings need no trailing space.
    void Mark(const std::string& s) { log += (log.empty() ? "" : " ") + s; }
    void Count(int n) { Mark("int " + std::to_string(n)); }
    // std::to_string writes six decimals, and four characters of that are kept: 2.5 becomes
    // "2.500000" and is logged as "2.50".
    void Speed(float v) { Mark("float " + std::to_string(v).substr(0, 4)); }
    void Follow(GameObject* o) { Mark(o ? "object " + o->name : "object none"); }
    // The strings are the names that markers use in the JSON, and the parameter type of each
    // method decides which "arg" fits it. Mark takes a string, so a marker that passes it the
    // number 7 is logged and not called.
    static void DeclareReceivers(ReceiverTable& t) {
        t.Add("Mark", &Recorder::Mark);
        t.Add("Count", &Recorder::Count);
        t.Add("Speed", &Recorder::Speed);
        t.Add("Follow", &Recorder::Follow);
    }
};

class TimelineTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The longest single frame in these tests is 5 s, so under a cap of 10 each frame keeps
        // its full length. With a lower cap, the cases that cross several marks in one step would
        // fall short.
        Time::SetMaximumDeltaTime(10.f);  // lets one frame cross a whole timeline
        TimelineAsset::ClearCache();
    }

    // Uses EXPECT because a function that returns a value can't use ASSERT. A parse failure is
    // reported with its JSON, and the null pointer still goes back to the caller.
    static std::shared_ptr<const TimelineAsset> Asset(const std::string& json) {
        auto a = TimelineAsset::Parse(json, "test");
        EXPECT_TRUE(a) << json;
        return a;
    }

    // A director on an object of its own, bound to a recorder as "Events";
    // nothing plays until the test says so.
    TimelineDirector& MakeDirector(std::shared_ptr<const TimelineAsset> asset, const char* name = "Director") {
        GameObject* go = GameObject::Create(name);
        // The object stays inactive until its settings and binding are in place. The portal test
        // leaves playOnAwake untouched and sees its director start on activation, so activating
        // before playOnAwake is false would start playback here too.
        go->SetActive(false);
        auto* d = go->AddComponent<TimelineDirector>();
        d->asset = std::move(asset);
        d->playOnAwake = false;
        d->updateMode = DirectorUpdateMode::Unscaled;
        // Each call replaces the recorder, so trace() reads the one that belongs to the director
        // made last, and it needs a MakeDirector call before it.
        recorder_ = Ref<Recorder>(go->AddComponent<Recorder>());
        d->SetBinding("Events", recorder_.get());
        go->SetActive(true);
        return *d;
    }
    const std::string& trace() { return recorder_->log; }

private:
    Ref<Recorder> recorder_;
};

// The marks are listed as .5, 0, 1, so an expected "0 .5 1" shows that they fire by time and not
// by their place in the file. Two of them sit exactly on the start and the end of the timeline.
const char* kThreeMarks = R"({"duration": 1, "signals": [{"binding": "Events", "markers": [
    {"time": 0.5, "receiver": "Mark", "arg": ".5"},
    {"time": 0, "receiver": "Mark", "arg": "0"},
    {"time": 1, "receiver": "Mark", "arg": "1"}]}]})";

enum class Op { Play, Pause, Stop, Seek, Frame };
// The value is a time in seconds for Seek and a frame length in seconds for Frame. The other
// operations ignore it.
struct Act {
    Op op;
    double value = 0;
};
struct CrossingCase {
    const char* name;
    DirectorWrapMode wrap;
    double initialTime;
    std::vector<Act> acts;
    const char* fired;
    PlayState end;
};

class SignalCrossing : public TimelineTest, public testing::WithParamInterface<CrossingCase> {};

// A mark fires when playback passes it or lands on it, and also when it lies exactly where
// playback begins. With initialTime 0.5, or after a seek to 0.5, the ".5" mark therefore still
// fires in the next frame. A seek itself fires nothing: going from 0.1 to 0.6 skips ".5", while
// going from 0.6 back to 0.25 lets it fire a second time.
TEST_P(SignalCrossing, FiresEachCrossedSignalOnceInTimeOrder) {
    const CrossingCase& c = GetParam();
    TimelineDirector& d = MakeDirector(Asset(kThreeMarks));
    // The wrap mode and the initial time are set before the first act, since Play starts from the
    // initial time.
    d.wrapMode = c.wrap;
    d.initialTime = c.initialTime;
    for (const Act& a : c.acts) {
        switch (a.op) {
            case Op::Play: d.Play(); break;
            case Op::Pause: d.Pause(); break;
            case Op::Stop: d.Stop(); break;
            case Op::Seek: d.SetTime(a.value); break;
            case Op::Frame: engine().Frame(a.value); break;
        }
    }
    EXPECT_EQ(trace(), c.fired);
    EXPECT_EQ(d.state(), c.end);
}

using enum Op;
using W = DirectorWrapMode;
const Act P{Play}, F25{Frame, 0.25};
INSTANTIATE_TEST_SUITE_P(
    Timelines, SignalCrossing,
    testing::Values(
        CrossingCase{"playsThroughStartAndEnd", W::None, 0, {P, F25, F25, F25, F25, F25}, "0 .5 1", PlayState::Stopped},
        CrossingCase{"oneLargeStep", W::None, 0, {P, {Frame, 5}}, "0 .5 1", PlayState::Stopped},
        CrossingCase{"landsExactlyOnMarks", W::None, 0, {P, {Frame, 0.5}, {Frame, 0.5}}, "0 .5 1", PlayState::Stopped},
        CrossingCase{"zeroDeltaFiresTheStartOnce", W::None, 0, {P, {Frame, 0}, {Frame, 0}}, "0", PlayState::Playing},
        CrossingCase{"loopsInSmallSteps", W::Loop, 0, {P, {Frame, 0.4}, {Frame, 0.4}, {Frame, 0.4}}, "0 .5 1 0",
                     PlayState::Playing},
        CrossingCase{"loopsManyTimesInOneStep", W::Loop, 0, {P, {Frame, 2.6}}, "0 .5 1 0 .5 1 0 .5",
                     PlayState::Playing},
        CrossingCase{"holdsTheEndFiringItOnce", W::Hold, 0, {P, {Frame, 0.75}, {Frame, 0.75}, {Frame, 0.75}}, "0 .5 1",
                     PlayState::Playing},
        CrossingCase{"seekForwardSkips", W::None, 0, {P, {Frame, 0.1}, {Seek, 0.6}, {Frame, 0.1}, {Frame, 1}}, "0 1",
                     PlayState::Stopped},
        CrossingCase{"seekBackReplays", W::None, 0, {P, {Frame, 0.6}, {Seek, 0.25}, {Frame, 0.5}}, "0 .5 .5",
                     PlayState::Playing},
        CrossingCase{"seekOntoAMarkFiresIt", W::None, 0, {{Seek, 0.5}, P, {Frame, 0.1}}, ".5", PlayState::Playing},
        CrossingCase{"pauseHolds", W::None, 0, {P, F25, {Pause}, {Frame, 1}, P, {Frame, 1}}, "0 .5 1",
                     PlayState::Stopped},
        CrossingCase{"stopRewinds", W::None, 0, {P, {Frame, 0.6}, {Stop}, P, {Frame, 0.1}}, "0 .5 0",
                     PlayState::Playing},
        CrossingCase{"startsAtInitialTime", W::None, 0.5, {P, {Frame, 0.1}, {Frame, 1}}, ".5 1", PlayState::Stopped}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
    DirectorUpdateMode mode;
    const char* fired;
};
class AtTimeScaleZero : public TimelineTest, public testing::WithParamInterface<ModeCase> {};

// The same asset plays in both modes with the time scale at 0. The unscaled director reaches 1.0,
// 2.1 and 3.1 s at the three stops, which is inside the interval, past it, and past the 2.5 s end.
// The scaled one stays at 0, so it fires nothing, never activates the actor and is still Playing
// at the end.
TEST_P(AtTimeScaleZero, OnlyUnscaledDirectorsPlay) {
    TimelineDirector& d = MakeDirector(Asset(R"({"duration": 2.5,
        "activation": [{"binding": "Actor", "intervals": [[0.5, 2.0]], "postPlayback": "Inactive"}],
        "signals": [{"binding": "Events", "markers": [{"time": 2.0, "receiver": "Mark", "arg": "b"},
                                                      {"time": 0.5, "receiver": "Mark", "arg": "a"}]}]})"));
    GameObject* actor = GameObject::Create("Actor");
    // The actor starts inactive, so finding it active later can only be the work of the activation
    // track.
    actor->SetActive(false);
    d.SetBinding("Actor", actor);
    d.updateMode = GetParam().mode;
    Time::SetTimeScale(0.f);
    d.Play();
    const bool plays = GetParam().mode == DirectorUpdateMode::Unscaled;
    engine().RunSeconds(1.0, 0.1);
    EXPECT_EQ(actor->activeSelf(), plays);  // inside [0.5, 2.0)
    engine().RunSeconds(1.1, 0.1);
    // Holds in both modes: the unscaled director has left the interval at 2.0, and the scaled one
    // never entered it.
    EXPECT_FALSE(actor->activeSelf());
    engine().RunSeconds(1.0, 0.1);
    EXPECT_EQ(trace(), GetParam().fired);
    EXPECT_EQ(d.state(), plays ? PlayState::Stopped : PlayState::Playing);
}

INSTANTIATE_TEST_SUITE_P(Timelines, AtTimeScaleZero,
                         testing::Values(ModeCase{DirectorUpdateMode::Unscaled, "a b"},
                                         ModeCase{DirectorUpdateMode::Scaled, ""}));

// Four actors start inactive, share the interval from 0.5 to 2 and differ only in "postPlayback".
// Stopping at 1.0, while all are active, shows each setting: "Active" stays on, "Inactive" goes
// off, "Revert" goes back to the inactive state from before playing, and an actor without the
// setting is left as it is, which is active.
TEST_F(TimelineTest, StopAppliesEachPostPlaybackStateAndRaisesStopped) {
    TimelineDirector& d = MakeDirector(Asset(R"({"duration": 3, "activation": [
        {"binding": "A", "intervals": [[0.5, 2]], "postPlayback": "Active"},
        {"binding": "I", "intervals": [[0.5, 2]], "postPlayback": "Inactive"},
        {"binding": "R", "intervals": [[0.5, 2]], "postPlayback": "Revert"},
        {"binding": "L", "intervals": [[0.5, 2]]}]})"));
    std::vector<GameObject*> actors;
    for (const char* name : {"A", "I", "R", "L"}) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        d.SetBinding(name, go);
        actors.push_back(go);
    }
    int stops = 0;
    // The listener captures the counter by reference, so the count covers both the explicit stops
    // and the later destruction of the director.
    d.stopped.Listen([&] { ++stops; });
    d.Play();
    engine().Frame(1.0);
    for (GameObject* go : actors) EXPECT_TRUE(go->activeSelf()) << go->name;
    d.Stop();
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(actors[0]->activeSelf());
    EXPECT_FALSE(actors[1]->activeSelf());
    EXPECT_FALSE(actors[2]->activeSelf());  // as it was before playing
    EXPECT_TRUE(actors[3]->activeSelf());
    // Stop rewinds as well as ending playback: the time was 1.0 just before.
    EXPECT_EQ(d.time(), 0.0);
    d.Stop();
    EXPECT_EQ(stops, 1);  // already stopped: only rewinds

    // Destroyed while playing: the living actors get their states, nobody is called.
    d.Play();
    engine().Frame(1.0);
    // The actor is destroyed before the director, so the director ends with a binding whose object
    // is gone. That must not keep the "Inactive" actor from being switched off or log an
    // exception, and destruction must not raise the stopped event, so the count stays at 1.
    Object::Destroy(actors[3]);
    Object::Destroy(&d.gameObject());
    engine().Frame(0.1);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(actors[1]->activeSelf());
    EXPECT_EQ(Log::CountContaining("Exception"), 0);
}

// The portal's timeline hooks: the end hides the portal and rewinds.
class PortalEvents : public Behaviour {
public:
    int begun = 0, ended = 0;
    Ref<GameObject> portal;
    Ref<TimelineDirector> director;
    void Begin() { ++begun; }
    // Runs as a receiver, inside the signal pass of the director it stops. Hiding the portal also
    // deactivates the director's object, which is its child, so the calls after it act on a
    // director that is already inactive. Evaluating at time 0 must not fire the marker there, or
    // Begin would be counted twice per showing.
    void End() {
        ++ended;
        portal->SetActive(false);
        director->Stop();
        director->initialTime = 0;
        director->SetTime(0);
        director->Evaluate();
    }
    static void DeclareReceivers(ReceiverTable& t) {
        t.Add("Begin", &PortalEvents::Begin);
        t.Add("End", &PortalEvents::End);
    }
};

// Nothing calls Play here: activating the portal starts the director on its child object. Each
// showing runs 1.5 s, past the 1 s end, and the counters add up over the showings, so after the
// second one both must read exactly 2.
TEST_F(TimelineTest, APortalShownThreeTimesFiresItsStartAndEndOncePerShowing) {
    auto asset = Asset(R"({"duration": 1, "signals": [{"binding": "Events", "markers": [
        {"time": 0, "receiver": "Begin"}, {"time": 1, "receiver": "End"}]}]})");
    GameObject* portal = GameObject::Create("Portal");
    // Hidden before the child is made, so the director can't start until its asset and binding are
    // set. The first activation in the loop is what starts it.
    portal->SetActive(false);
    GameObject* timeline = GameObject::Create("Timeline", &portal->transform());
    auto* d = timeline->AddComponent<TimelineDirector>();
    d->asset = asset;
    d->updateMode = DirectorUpdateMode::Unscaled;
    auto* events = timeline->AddComponent<PortalEvents>();
    events->portal = Ref<GameObject>(portal);
    events->director = Ref<TimelineDirector>(d);
    d->SetBinding("Events", events);
    for (int showing = 1; showing <= 3; ++showing) {
        portal->SetActive(true);
        engine().RunSeconds(1.5, 0.1);
        EXPECT_EQ(events->begun, showing);
        EXPECT_EQ(events->ended, showing);
        EXPECT_FALSE(portal->activeSelf());
        EXPECT_EQ(d->state(), PlayState::Stopped);
    }
}

// The HUD fade's hooks: its signal hides (or destroys) its own object.
class FadeEvents : public Behaviour {
public:
    bool destroy = false;
    int started = 0, afterHide = 0;
    void StartCutScene() { ++started; }
    // Called in the middle of a signal pass, with another marker at the same time still waiting.
    // Both branches take the director's own object away from under that pass.
    void DisableMe() {
        if (destroy) {
            Object::Destroy(&gameObject());
        } else {
            gameObject().SetActive(false);
        }
    }
    // Counts calls that come after the object has hidden itself. The test expects it to stay at 0.
    void AfterHide() { ++afterHide; }
    static void DeclareReceivers(ReceiverTable& t) {
        t.Add("StartCutScene", &FadeEvents::StartCutScene);
        t.Add("DisableMe", &FadeEvents::DisableMe);
        t.Add("AfterHide", &FadeEvents::AfterHide);
    }
};

// DisableMe and the first AfterHide share the time 0.5 and keep their order in the file, so hiding
// comes first and must cancel the rest of the pass, including the marker at 1. The second showing
// has to pass 0.25 again for the start count to reach 2, which proves that it played from the
// beginning.
TEST_F(TimelineTest, AFadeThatHidesOrDestroysItselfEndsThePassAndPlaysFromTheStartWhenShownAgain) {
    auto asset = Asset(R"({"duration": 1, "signals": [{"binding": "Events", "markers": [
        {"time": 0.25, "receiver": "StartCutScene"}, {"time": 0.5, "receiver": "DisableMe"},
        {"time": 0.5, "receiver": "AfterHide"}, {"time": 1, "receiver": "AfterHide"}]}]})");
    for (bool destroy : {false, true}) {
        GameObject* fade = GameObject::Create("Fade");
        fade->SetActive(false);
        auto* d = fade->AddComponent<TimelineDirector>();
        d->asset = asset;
        auto* events = fade->AddComponent<FadeEvents>();
        events->destroy = destroy;
        d->SetBinding("Events", events);
        // Tracks the component without owning it: it turns false once the component is destroyed,
        // which is how the two variants are told apart at the end.
        Ref<FadeEvents> alive(events);
        for (int showing = 1; showing <= (destroy ? 1 : 2); ++showing) {
            fade->SetActive(true);
            engine().RunSeconds(1.5, 0.05);
            // In the destroying variant the raw pointers are dangling by now, so the loop must
            // leave before the checks that read through them.
            if (destroy) break;
            EXPECT_EQ(events->started, showing);
            EXPECT_EQ(events->afterHide, 0);
            EXPECT_FALSE(fade->activeSelf());
            EXPECT_EQ(d->time(), 0.0);
        }
        EXPECT_EQ(static_cast<bool>(alive), !destroy);
    }
    // Neither way of vanishing in mid-pass may leave a director behind in the module's list of
    // playing ones.
    EXPECT_EQ(TimelineModule::Current()->playingCount(), 0);
}

// One 2 s frame crosses all the markers, so the trace also shows their order. An "object" marker
// passes what that name is bound to: "Hero" arrives as the object, while "Nobody", which was never
// bound, arrives as null and the call is still made. A track whose own binding is missing has no
// one to call, so it is skipped with one log line.
TEST_F(TimelineTest, SignalsPassTheirConstantOrABindingsObject) {
    TimelineDirector& d = MakeDirector(Asset(R"({"duration": 1, "signals": [{"binding": "Events", "markers": [
        {"time": 0.1, "receiver": "Count", "arg": 3}, {"time": 0.2, "receiver": "Speed", "arg": 2.5},
        {"time": 0.3, "receiver": "Follow", "object": "Hero"}, {"time": 0.4, "receiver": "Follow", "object": "Nobody"},
        {"time": 0.5, "receiver": "Mark", "arg": 7}]},
        {"binding": "Unbound", "markers": [{"time": 0.6, "receiver": "Mark", "arg": "x"}]}]})"));
    d.SetBinding("Hero", GameObject::Create("Hero"));
    d.Play();
    engine().Frame(2);
    EXPECT_EQ(trace(), "int 3 float 2.50 object Hero object none");  // "Mark" takes a text, not 7
    EXPECT_EQ(Log::CountContaining("binding 'Unbound' is not set"), 1);
    EXPECT_EQ(Log::CountContaining("Recorder.Mark takes string, not int"), 1);
}

// Names from the file reach the log escaped: a line break cannot start a line.
TEST_F(TimelineTest, NamesFromTheAssetAreLoggedEscaped) {
    // The \n inside the raw string is a JSON escape, so the parsed names hold a real line break.
    // The log must show it as the four characters \x0a, which the expected strings write with a
    // doubled backslash.
    TimelineDirector& d = MakeDirector(Asset(R"({"duration": 1, "signals": [
        {"binding": "Events", "markers": [{"time": 0.1, "receiver": "Nope\n[f1 t0.00] forged"}]},
        {"binding": "Un\nbound", "markers": [{"time": 0.2, "receiver": "Mark\nforged", "arg": "x"}]}]})"));
    d.Play();
    engine().Frame(2);
    EXPECT_EQ(Log::CountContaining("\n"), 0);
    EXPECT_EQ(Log::CountContaining("no receiver named 'Nope\\x0a[f1 t0.00] forged'"), 1);
    EXPECT_EQ(Log::CountContaining("binding 'Un\\x0abound' is not set; signal 'Mark\\x0aforged' skipped"), 1);
}

// Poses the camera through SetTime and Evaluate without ever calling Play. Halfway between the
// keys, x goes from 0 to 5 of 10 and yaw to 45 of 90. Position y and z have no curve, so they keep
// the 3 and 0 they had. Keys may be given as a bare list or under "keys".
TEST_F(TimelineTest, TransformTracksPoseTheirBindingOnEvaluate) {
    TimelineDirector& d = MakeDirector(Asset(R"({"duration": 1, "transforms": [{"binding": "Camera",
        "space": "World", "position": {"x": [[0, 0], [1, 10]]}, "rotation": {"y": {"keys": [[0, 0], [1, 90]]}}}]})"));
    GameObject* cam = GameObject::Create("Camera");
    cam->transform().SetPosition({0, 3, 0});
    d.SetBinding("Camera", &cam->transform());
    d.SetTime(0.5);
    d.Evaluate();
    EXPECT_EQ(cam->transform().position(), Vec3(5, 3, 0));
    EXPECT_NEAR(cam->transform().eulerAngles().y, 45.f, 1e-3f);
    EXPECT_EQ(trace(), "");
}

// Covers syntax errors, a wrong top-level type, values out of range such as a marker at 2 in a 1 s
// timeline, unknown words, and an "arg" given together with an "object". In the last two texts the
// numbers are valid doubles but exceed the largest float, about 3.4e38.
TEST_F(TimelineTest, MalformedAssetsAreRefusedAndPlayNothing) {
    for (const char* text : {
             "not json", "[]", "{}", R"({"duration": -1})", R"({"duration": "2"})",
             R"({"duration": 1, "activation": [{"binding": "A", "intervals": [[2, 1]]}]})",
             R"({"duration": 1, "activation": [{"binding": "A", "intervals": [], "postPlayback": "Hide"}]})",
             R"({"duration": 1, "signals": [{"binding": "E", "markers": [{"time": 2, "receiver": "Mark"}]}]})",
             R"({"duration": 1, "signals": [{"binding": "E", "markers": [{"time": 0, "receiver": ""}]}]})",
             R"({"duration": 1, "signals": [{"binding": "E", "markers": [{"time": 0, "receiver": "M", "arg": [1]}]}]})",
             R"({"duration": 1, "signals": [{"binding": "E", "markers": [{"time": 0, "receiver": "M", "arg": 1, "object": "A"}]}]})",
             R"({"duration": 1, "transforms": [{"binding": "C", "position": {"x": [[0, "a"]]}}]})",
             R"({"duration": 1, "transforms": [{"binding": "C", "space": "Screen"}]})", R"({"duration": 1, "signals": {}})",
             // numbers past float
             R"({"duration": 1, "signals": [{"binding": "E", "markers": [{"time": 0, "receiver": "M", "arg": 1e300}]}]})",
             R"({"duration": 1, "transforms": [{"binding": "C", "position": {"x": [[0, 0], [1, 1e39]]}}]})"}) {
        // Cleared for each text, so the single error line counted below belongs to this text
        // alone.
        Log::ClearCapture();
        EXPECT_FALSE(TimelineAsset::Parse(text, "Broken")) << text;
        EXPECT_EQ(Log::CountContaining("Timeline 'Broken' is malformed", LogLevel::Error), 1) << text;
    }
    // A director without an asset can be played: it stays Stopped and logs one line.
    TimelineDirector& d = MakeDirector(nullptr);
    d.Play();
    engine().Frame(1);
    EXPECT_EQ(d.state(), PlayState::Stopped);
    EXPECT_EQ(Log::CountContaining("has no timeline"), 1);
}

TEST_F(TimelineTest, LoadsFromTheDataFolderOnceAndRefusesUnsafeNames) {
    const auto data = folder() / "data";
    std::filesystem::create_directories(data / "Timelines");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Load reads it.
    std::ofstream(data / "Timelines" / "Intro.json") << R"({"duration": 4.5})";
    TextAssets::SetFolder(data);
    auto intro = TimelineAsset::Load("Intro");
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->duration, 4.5);
    EXPECT_EQ(intro->name, "Intro");
    // Compares pointers: the second load must return the cached asset itself, not an equal copy.
    EXPECT_EQ(TimelineAsset::Load("Intro"), intro);
    EXPECT_FALSE(TimelineAsset::Load("Missing"));
    EXPECT_FALSE(TimelineAsset::Load("../Intro"));
    // The folder and the cache are shared by the whole process, so both are reset to keep "Intro"
    // out of other tests.
    TextAssets::SetFolder({});
    TimelineAsset::ClearCache();
}

}  // namespace
