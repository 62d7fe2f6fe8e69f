// Play, pause, seek, pitch, loop, schedule and clip changes of one source on
// the null back end, as a table of timed steps.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "tests/engine/audio/AudioFixture.h"

using namespace engine;

namespace {

// Drives one AudioSource through a table of timed steps and checks isPlaying and the time after
// each. A Case prepares the source, then its Beats run in order: the clock moves to the beat's
// moment, the act is applied, and the state is read at once with no frame in between. Beat times
// count from the start of the case, so they must not go down within a row. A beat with kAny as its
// time leaves the time unchecked.
constexpr double kAny = std::numeric_limits<double>::quiet_NaN();

// A null `act` only observes. Two beats may share one moment, as when a paused source is checked
// at 2.0 s and then resumed at 2.0 s.
struct Beat {
    double at;  // s of real time after the case starts
    std::function<void(AudioSource&)> act;
    bool playing;
    double time = kAny;  // the source's `time` after the act
};

struct Case {
    const char* name;
    std::function<void(AudioSource&)> setUp;  // before the case's clock starts
    std::vector<Beat> steps;
};

void PlayIt(AudioSource& s) { s.Play(); }

// The source under test has a 2.4 s clip, so beats at 2.39 and 2.41 stand on either side of its
// end. At pitch 2 it ends at 1.2 s, and 1.19 s reads 2.38. Looping, 3.0 s wraps to 0.6 and 5.0 s,
// after two rounds, to 0.2.
std::vector<Case> Cases() {
    // Made while the tests are being registered, before a fixture exists. The lambda holds it by
    // value because it runs long after this function returns.
    auto other = test::MakeClip(1.0, "other");
    // A seek to 1.0 at 0.5 s leaves 1.4 s to play, so the end is at 1.9. A start scheduled 0.5 s
    // ahead reads 0.25 at 0.75 s and ends at 2.9. The listener's pause freezes the time but leaves
    // isPlaying true, while the source's own Pause makes it false.
    return {
        {"EndsAtTheClipsLength", PlayIt,
         {{2.39, nullptr, true, 2.39}, {2.41, nullptr, false, 0.0}}},
        {"IgnoresTheTimeScale", [](AudioSource& s) { Time::SetTimeScale(0.f); s.Play(); },
         {{2.39, nullptr, true, 2.39}, {2.41, nullptr, false, 0.0}}},
        {"PitchTwoEndsInHalfTheTime", [](AudioSource& s) { s.SetPitch(2.f); s.Play(); },
         {{1.19, nullptr, true, 2.38}, {1.21, nullptr, false, 0.0}}},
        {"NegativePitchIsRefused", [](AudioSource& s) { s.SetPitch(-1.f); s.Play(); },
         {{1.0, nullptr, true, 1.0}}},
        {"SeekReadsBackAndPlaysOn", PlayIt,
         {{0.5, [](AudioSource& s) { s.SetTime(1.f); }, true, 1.0}, {1.0, nullptr, true, 1.5},
          {1.91, nullptr, false, 0.0}}},
        {"TimeSetWhileStoppedIsWherePlayStarts", [](AudioSource& s) { s.SetTime(2.f); s.Play(); },
         {{0.3, nullptr, true, 2.3}, {0.41, nullptr, false, 0.0}}},
        {"PauseHoldsTheTimeAndUnPauseGoesOn", PlayIt,
         {{1.0, [](AudioSource& s) { s.Pause(); }, false, 1.0}, {2.0, nullptr, false, 1.0},
          {2.0, [](AudioSource& s) { s.UnPause(); }, true, 1.0}, {2.5, nullptr, true, 1.5}}},
        {"PlayOnAPausedSourceResumes", PlayIt,
         {{1.0, [](AudioSource& s) { s.Pause(); }, false, 1.0},
          {1.5, [](AudioSource& s) { s.Play(); }, true, 1.0}, {2.0, nullptr, true, 1.5}}},
        {"PlayOnAPlayingSourceRestarts", PlayIt,
         {{1.0, [](AudioSource& s) { s.Play(); }, true, 0.0}, {1.5, nullptr, true, 0.5}}},
        {"LoopWrapsAround", [](AudioSource& s) { s.loop = true; s.Play(); },
         {{3.0, nullptr, true, 0.6}, {5.0, nullptr, true, 0.2}}},
        {"StopResetsTheTime", PlayIt,
         {{1.0, [](AudioSource& s) { s.Stop(); }, false, 0.0}, {1.5, nullptr, false, 0.0}}},
        {"ScheduledIsPlayingFromTheCallAndStartsLater",
         [](AudioSource& s) { s.PlayScheduled(AudioSettings::dspTime() + 0.5); },
         {{0.0, nullptr, true, 0.0}, {0.4, nullptr, true, 0.0}, {0.75, nullptr, true, 0.25},
          {2.89, nullptr, true, 2.39}, {2.91, nullptr, false, 0.0}}},
        {"ScheduledStartKeepsATimeSetBeforeIt",
         [](AudioSource& s) { s.SetTime(1.f); s.PlayScheduled(AudioSettings::dspTime() + 0.5); },
         {{0.4, nullptr, true, 1.0}, {0.75, nullptr, true, 1.25}}},
        {"ScheduledInThePastStartsAtOnce",
         [](AudioSource& s) { s.PlayScheduled(AudioSettings::dspTime() - 1.0); },
         {{0.5, nullptr, true, 0.5}}},
        {"SettingTheClipStopsAndPlayIfNotPlayingStartsItAtZero", PlayIt,
         {{1.0, [other](AudioSource& s) { s.SetClip(other); }, false, 0.0},
          {1.0, [](AudioSource& s) { if (!s.isPlaying()) s.Play(); }, true, 0.0},
          {1.5, nullptr, true, 0.5}, {2.01, nullptr, false, 0.0}}},
        {"SettingTheSameClipStopsToo", PlayIt,
         {{1.0, [](AudioSource& s) { s.SetClip(s.clip()); }, false, 0.0}}},
        {"DisablingTheSourceStopsIt", PlayIt,
         {{1.0, [](AudioSource& s) { s.SetEnabled(false); }, false, 0.0},
          {1.0, [](AudioSource& s) { s.Play(); }, false, 0.0}}},
        {"HidingItsObjectStopsIt", PlayIt,
         {{1.0, [](AudioSource& s) { s.gameObject().SetActive(false); }, false, 0.0}}},
        {"ListenerPauseHoldsTimeButNotIsPlaying", PlayIt,
         {{1.0, [](AudioSource&) { AudioListener::SetPause(true); }, true, 1.0}, {2.0, nullptr, true, 1.0},
          {2.0, [](AudioSource&) { AudioListener::SetPause(false); }, true, 1.0}, {2.5, nullptr, true, 1.5}}},
        {"IgnoreListenerPauseKeepsPlaying",
         [](AudioSource& s) { s.ignoreListenerPause = true; AudioListener::SetPause(true); s.Play(); },
         {{1.0, nullptr, true, 1.0}, {2.41, nullptr, false, 0.0}}},
    };
}

class Transport : public test::AudioTest, public testing::WithParamInterface<Case> {};

TEST_P(Transport, FollowsTheAudioClock) {
    const Case& c = GetParam();
    AudioSource* s = MakeSource("Speaker", test::MakeClip(2.4));
    // Set up before Rewind, so a start scheduled here at dspTime() + 0.5 falls at 0.5 s on the
    // case's clock.
    c.setUp(*s);
    Rewind();
    for (const Beat& step : c.steps) {
        RunTo(step.at);
        // No frame runs between the act and the checks, so the source must report the new state
        // straight from the call.
        if (step.act) step.act(*s);
        SCOPED_TRACE(testing::Message() << "at " << step.at << " s");
        EXPECT_EQ(s->isPlaying(), step.playing);
        // NaN equals nothing, itself included, so kAny can only be recognised with isnan.
        if (!std::isnan(step.time)) {
            EXPECT_NEAR(s->time(), step.time, 1e-4);
        }
    }
}

// Cases() is evaluated at registration, so whatever reads the clock or touches the engine has to
// stay inside the rows' lambdas.
INSTANTIATE_TEST_SUITE_P(Cases, Transport, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
