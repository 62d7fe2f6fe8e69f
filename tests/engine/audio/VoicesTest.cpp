// One-shots, the scheduled start, effective gains and the voice limit, as
// the null back end records them.
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "tests/engine/audio/AudioFixture.h"

using namespace engine;

namespace {

// Checks which voices the sources create, how loud they are and which of them get a slot. A test
// acts on sources, advances frames with Step or StepSeconds, then reads the live voices and the
// recorded calls through AudioProbe. A source has at most one clip voice, which isPlaying and time
// describe, and any number of one-shots beside it. Voices compete for kMaxVoices slots, and one
// with slot -1 exists without being heard.
class Voices : public test::AudioTest {};

TEST_F(Voices, OneShotAddsAVoiceWithoutTouchingTheClipAndStopEndsIt) {
    auto music = test::MakeClip(2.4, "music");
    auto hit = test::MakeClip(0.5, "hit");
    AudioSource* s = MakeSource("Speaker", music);
    s->PlayOneShot(hit, 0.5f);
    Step();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->clip(), music);
    ASSERT_EQ(AudioProbe::OneShots(*s).size(), 1u);
    EXPECT_FLOAT_EQ(AudioProbe::OneShots(*s)[0]->gain, 0.5f);

    s->Play();
    s->PlayOneShot(hit);
    Step();
    // The 0.5 s one-shot from the first part is still sounding, so the new one makes two.
    EXPECT_EQ(AudioProbe::OneShots(*s).size(), 2u);
    s->Stop();
    Step();
    EXPECT_TRUE(AudioProbe::OneShots(*s).empty());
    EXPECT_EQ(AudioProbe::ClipVoice(*s), nullptr);
    EXPECT_EQ(AudioProbe::Count(AudioCallKind::OneShot, "Speaker"), 2);
    // A single Stop call is recorded, although it ended the clip voice and two one-shots.
    EXPECT_EQ(AudioProbe::Count(AudioCallKind::Stop, "Speaker"), 1);
}

TEST_F(Voices, AOneShotEndsOnItsOwnAndHidingTheObjectEndsIt) {
    AudioSource* s = MakeSource("Speaker", test::MakeClip(2.4));
    s->PlayOneShot(test::MakeClip(0.5, "hit"));
    s->PlayOneShot(test::MakeClip(2.0, "crash"));
    // Past the 0.5 s clip but well inside the 2.0 s one, so exactly one voice has ended by itself.
    StepSeconds(0.6);
    ASSERT_EQ(AudioProbe::OneShots(*s).size(), 1u);
    EXPECT_EQ(AudioProbe::OneShots(*s)[0]->clip->name, "crash");
    EXPECT_EQ(AudioProbe::Count(AudioCallKind::End, "Speaker"), 1);
    s->gameObject().SetActive(false);
    Step();
    EXPECT_TRUE(AudioProbe::Voices().empty());
}

TEST_F(Voices, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
    GameObject* go = GameObject::Create("Horn");
    // Hidden while it is built, so that the clip is already set when the source is first enabled.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(test::MakeClip(1.0));
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    s->SetEnabled(false);
    // Cleared while the source is disabled, so the next enabling must stay silent.
    s->playOnAwake = false;
    s->SetEnabled(true);
    EXPECT_FALSE(s->isPlaying());
}

// A walker's steps: "schedule when not playing", run every fixed step.
TEST_F(Voices, ScheduleWhenNotPlayingEveryStepSchedulesOnceAndStartsWithinTheFrame) {
    // 0.5 / 0.03 is about 16.7, so the start falls inside the 17th frame, which ends at 0.51 s.
    frameDelta = 0.03;  // frames that do not land on the start
    AudioSource* s = MakeSource("Mech", test::MakeClip(1.0, "steps"));
    const double start = AudioSettings::dspTime() + 0.5;
    for (int i = 0; i < 20; ++i) {  // 0.6 s
        // A scheduled source counts as playing from the call on, so this guard lets only the first
        // pass through.
        if (!s->isPlaying()) s->PlayScheduled(start);
        Step();
        const double late = AudioSettings::dspTime() - start;
        // The voice must begin at the scheduled moment and not at the frame's edge: after the 17th
        // frame its time is 0.01, not 0.
        EXPECT_NEAR(s->time(), late > 0 ? late : 0.0, 1e-6) << "frame " << i;
        // Until the start the voice exists but holds no slot.
        EXPECT_EQ(AudioProbe::ClipVoice(*s)->slot >= 0, late > 0) << "frame " << i;
    }
    EXPECT_EQ(AudioProbe::Count(AudioCallKind::Schedule, "Mech"), 1);
    // The schedule is still the last call recorded, so the start itself adds none. Its value is
    // the absolute clock time.
    EXPECT_NEAR(AudioProbe::Calls().back().value, start, 1e-9);
}

TEST_F(Voices, TheAudioClockIgnoresTheTimeScale) {
    Time::SetTimeScale(0.f);
    StepSeconds(1.0);
    EXPECT_NEAR(AudioSettings::dspTime(), 1.0, 1e-6);
    Time::SetTimeScale(1.f);
}

// `position` is relative to the listener. `expected` leaves out the source's volume and the
// one-shot's scale, which the test multiplies in.
struct GainCase {
    const char* name;
    float listenerVolume;
    Vec3 position;
    float spatialBlend;
    AudioRolloffMode mode;
    float expected;
};

class Gains : public test::AudioTest, public testing::WithParamInterface<GainCase> {};

TEST_P(Gains, ScaleEveryVoiceByListenerVolumeAndDistance) {
    const GainCase& c = GetParam();
    GameObject* ears = GameObject::Create("Ears");
    // Away from the origin, so a distance measured from the world's centre would give wrong gains.
    ears->transform().SetPosition({10, 0, 0});
    ears->AddComponent<AudioListener>();
    AudioListener::SetVolume(c.listenerVolume);
    AudioSource* s = MakeSource("Speaker", test::MakeClip(2.4), Vec3{10, 0, 0} + c.position, c.spatialBlend);
    s->minDistance = 1.f;
    s->maxDistance = 50.f;
    s->rolloffMode = c.mode;
    s->SetVolume(0.8f);
    s->Play();
    s->PlayOneShot(test::MakeClip(1.0, "hit"), 0.5f);
    Step();
    ASSERT_NE(AudioProbe::ClipVoice(*s), nullptr);
    EXPECT_NEAR(AudioProbe::ClipVoice(*s)->gain, 0.8f * c.expected, 1e-5);
    // 0.4 is the source volume 0.8 times the one-shot's 0.5, so a one-shot follows its source's
    // volume too. For "Log4m" the clip voice is at 0.2 and the one-shot at 0.1.
    EXPECT_NEAR(AudioProbe::OneShots(*s)[0]->gain, 0.4f * c.expected, 1e-5);
}

// Minimum distance is 1 and maximum 50. Logarithmic gain is min / distance: 1/4 = 0.25 at 4 m, 1
// inside the minimum, and held at 1/50 = 0.02 beyond the maximum. Linear gain is (50 - d) / 49, so
// 25.5 m gives 24.5 / 49 = 0.5. The blend mixes flat and distance gain: 0.5 * 1 + 0.5 * 0.25 =
// 0.625. A listener volume above one is not clamped.
INSTANTIATE_TEST_SUITE_P(Cases, Gains, testing::Values(
    GainCase{"Plain", 1.f, {0, 0, 4}, 0.f, AudioRolloffMode::Logarithmic, 1.f},
    GainCase{"ListenerVolume", 0.4f, {0, 0, 0}, 0.f, AudioRolloffMode::Logarithmic, 0.4f},
    GainCase{"ListenerVolumeAboveOne", 1.5f, {0, 0, 0}, 0.f, AudioRolloffMode::Logarithmic, 1.5f},
    GainCase{"Log4m", 1.f, {0, 0, 4}, 1.f, AudioRolloffMode::Logarithmic, 0.25f},
    GainCase{"LogInsideMin", 1.f, {0, 0.5f, 0}, 1.f, AudioRolloffMode::Logarithmic, 1.f},
    GainCase{"LogAtMax", 1.f, {50, 0, 0}, 1.f, AudioRolloffMode::Logarithmic, 0.02f},
    GainCase{"LogBeyondMaxHolds", 1.f, {-60, 0, 0}, 1.f, AudioRolloffMode::Logarithmic, 0.02f},
    GainCase{"LogTimesListener", 0.4f, {0, 0, 4}, 1.f, AudioRolloffMode::Logarithmic, 0.1f},
    GainCase{"HalfBlend", 1.f, {0, 0, 4}, 0.5f, AudioRolloffMode::Logarithmic, 0.625f},
    GainCase{"LinearAtMin", 1.f, {1, 0, 0}, 1.f, AudioRolloffMode::Linear, 1.f},
    GainCase{"LinearHalfWay", 1.f, {0, 0, 25.5f}, 1.f, AudioRolloffMode::Linear, 0.5f},
    GainCase{"LinearAtMax", 1.f, {0, 50, 0}, 1.f, AudioRolloffMode::Linear, 0.f},
    GainCase{"LinearBeyondMax", 1.f, {0, 0, 70}, 1.f, AudioRolloffMode::Linear, 0.f}),
    [](const testing::TestParamInfo<GainCase>& info) { return std::string(info.param.name); });

TEST_F(Voices, MuteSilencesAndTheListenerFollowsItsObject) {
    GameObject* ears = GameObject::Create("Ears");
    ears->AddComponent<AudioListener>();
    AudioSource* s = MakeSource("Speaker", test::MakeClip(2.4), {0, 0, 4}, 1.f);
    s->Play();
    Step();
    EXPECT_NEAR(AudioProbe::ClipVoice(*s)->gain, 0.25f, 1e-5);
    EXPECT_NEAR(AudioProbe::ClipVoice(*s)->direction.z, 1.f, 1e-5);
    // The distance drops from 4 to 2, so the gain doubles to 0.5. The direction is in the
    // listener's own axes, which is why turning it changes x.
    ears->transform().SetPosition({0, 0, 2});
    ears->transform().SetRotation(Quat::Euler(0, 90, 0));  // facing +x: the source is on the left
    Step();
    EXPECT_NEAR(AudioProbe::ClipVoice(*s)->gain, 0.5f, 1e-5);
    EXPECT_NEAR(AudioProbe::ClipVoice(*s)->direction.x, -1.f, 1e-5);
    s->mute = true;
    Step();
    // Muting only zeroes the gain; the voice stays and the source still counts as playing.
    EXPECT_EQ(AudioProbe::ClipVoice(*s)->gain, 0.f);
    EXPECT_TRUE(s->isPlaying());
}

// The volume is not set again after the restart. The voice's gain is checked as well as the
// getter, to show that the new engine applies the value.
TEST_F(Voices, ListenerVolumeOutlivesTheEngine) {
    AudioListener::SetVolume(0.4f);
    RestartEngine();
    audio();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.4f);
    AudioSource* s = MakeSource("Speaker", test::MakeClip(2.4));
    s->Play();
    Step();
    EXPECT_NEAR(AudioProbe::ClipVoice(*s)->gain, 0.4f, 1e-6);
}

// 32 heard at once: a new voice takes the quietest, then oldest, one-shot.
TEST_F(Voices, ANewVoiceTakesTheQuietestThenOldestOneShot) {
    std::vector<AudioSource*> music;
    // Looping voices never end by themselves, so these hold all but three slots for the whole
    // test, and the three one-shots below fill the rest.
    for (int i = 0; i < AudioModule::kMaxVoices - 3; ++i) {
        music.push_back(MakeSource("Music", test::MakeClip(5.0)));
        music.back()->loop = true;
        music.back()->Play();
    }
    AudioSource* fx = MakeSource("Fx", test::MakeClip(5.0));
    auto hit = test::MakeClip(3.0, "hit");
    fx->PlayOneShot(hit, 0.9f);
    fx->PlayOneShot(hit, 0.2f);  // quietest: taken first
    fx->PlayOneShot(hit, 0.5f);
    Step();
    EXPECT_EQ(audio().heardVoices(), AudioModule::kMaxVoices);

    AudioSource* late = MakeSource("Late", test::MakeClip(5.0));
    late->Play();
    Step();
    ASSERT_GE(AudioProbe::ClipVoice(*late)->slot, 0);
    std::vector<float> left;
    for (const AudioVoice* v : AudioProbe::OneShots(*fx)) left.push_back(v->gain);
    // Only the 0.2 voice is gone, and the others keep the order they were played in.
    EXPECT_EQ(left, (std::vector<float>{0.9f, 0.5f}));

    // Equal gains: the oldest one-shot goes.
    fx->Stop();
    // Stop freed two slots, since "Late" keeps the third. The three one-shots therefore already
    // push out "hit", the oldest, and "Later" then takes "newer".
    fx->PlayOneShot(hit, 0.5f);
    fx->PlayOneShot(test::MakeClip(3.0, "newer"), 0.5f);
    fx->PlayOneShot(test::MakeClip(3.0, "newest"), 0.5f);
    Step();
    MakeSource("Later", test::MakeClip(5.0))->Play();
    Step();
    ASSERT_EQ(AudioProbe::OneShots(*fx).size(), 1u);
    EXPECT_EQ(AudioProbe::OneShots(*fx)[0]->clip->name, "newest");

    // No one-shot to take: the new voice waits, keeping time, until a slot frees.
    AudioSource* waiting = MakeSource("Waiting", test::MakeClip(5.0));
    // "Waiting" takes the last one-shot, so "Next" finds only clip voices, which are not
    // displaced.
    AudioSource* next = MakeSource("Next", test::MakeClip(5.0));
    waiting->Play();
    next->Play();
    Step();
    EXPECT_EQ(audio().heardVoices(), AudioModule::kMaxVoices);
    EXPECT_GE(AudioProbe::ClipVoice(*waiting)->slot, 0);  // took "newest"
    EXPECT_EQ(AudioProbe::ClipVoice(*next)->slot, -1);
    EXPECT_TRUE(next->isPlaying());
    StepSeconds(0.5);
    // An unheard voice still advances with the clock. The tolerance covers the extra frame stepped
    // before the half second.
    EXPECT_NEAR(next->time(), 0.5f, 0.02f);
    // Any voice that ends will do: the freed slot goes to the waiting one on the next step.
    music[0]->Stop();
    Step();
    EXPECT_GE(AudioProbe::ClipVoice(*next)->slot, 0);
}

TEST_F(Voices, RecordsVolumeAndPitchCallsAndRefusesBadValues) {
    AudioSource* s = MakeSource("Radio", test::MakeClip(2.4));
    s->SetVolume(0.3f);
    // Clamped to 1 and still recorded, which makes two volume calls. A negative pitch is refused
    // instead: it warns, keeps 1.5 and records nothing.
    s->SetVolume(7.f);
    s->SetPitch(1.5f);
    Log::ClearCapture();
    s->SetPitch(-2.f);
    EXPECT_EQ(Log::CountContaining("pitch -2", LogLevel::Warning), 1);
    EXPECT_FLOAT_EQ(s->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(s->volume(), 1.f);
    EXPECT_EQ(AudioProbe::Count(AudioCallKind::Volume, "Radio"), 2);
    EXPECT_EQ(AudioProbe::Count(AudioCallKind::Pitch, "Radio"), 1);
    s->SetClip(nullptr);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Log::CountContaining("Play without a clip", LogLevel::Warning), 1);
}

}  // namespace

namespace {

// A scene load stops the sources it destroys; a surviving music object plays
// on, and the master volume stays.
TEST_F(Voices, ASceneLoadStopsItsSourcesButNotSurvivors) {
    auto clip = test::MakeClip(5.0);
    // Empty scenes, so the only voices are those made below. The build order gives them the
    // indices 0 and 1 that LoadSceneNow takes.
    engine().AddToBuild("A", [](Scene&) {});
    engine().AddToBuild("B", [](Scene&) {});
    engine().LoadSceneNow(0);
    // Set after the first load, so the 0.6 checked at the end has come through the second one.
    AudioListener::SetVolume(0.6f);
    AudioSource* street = MakeSource("Street", clip);
    AudioSource* music = MakeSource("Music", clip);
    DontDestroyOnLoad(&music->gameObject());
    street->Play();
    music->Play();
    StepSeconds(1.0);
    engine().LoadSceneNow(1);
    Step();
    ASSERT_EQ(AudioProbe::Voices().size(), 1u);
    EXPECT_EQ(AudioProbe::Voices()[0].source, "Music");
    EXPECT_NEAR(AudioProbe::Voices()[0].gain, 0.6f, 1e-6);
    // The time carries on across the load: 1.0 s played before it plus the one frame stepped
    // after.
    EXPECT_NEAR(music->time(), 1.01f, 0.02f);
    // The test never stops "Street" itself, so this recorded call comes from the load destroying
    // it.
    EXPECT_EQ(AudioProbe::Count(AudioCallKind::Stop, "Street"), 1);
}

}  // namespace
