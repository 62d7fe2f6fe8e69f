// Point sounds: rows picked by type (at random) and by name (the last one),
// the pooled sound object handed back after its clip, the volume factor that
// follows the in-game sound value, and the animator-state sounds.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/objects/Templates.h"
#include "engine/math/Random.h"
#include "game/foundation/sound/PlaySoundOnAnimation.h"
#include "game/foundation/sound/PointSoundManager.h"
#include "game/foundation/pools/PoolManager.h"
#include "tests/game/foundation/sound/SoundTestSupport.h"

using namespace SoundTestSupport;
using namespace Game::GlobalComponent;
using engine::AudioCallKind;
using engine::AudioProbe;
using engine::AudioSource;
using engine::GameObject;
using engine::Vec3;

namespace {

constexpr const char* kSound2D = "PointSound";
constexpr const char* kSound3D = "PointSound3D";

// Registers two sound templates that differ in spatialBlend, 0 for the plain one and 1 for the 3D
// one. The tests read that value to tell which template a sound object was made from. The pool is
// created here because the manager takes its sound objects from it.
class PointSoundTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        for (const char* name : {kSound2D, kSound3D}) {
            // The name is captured by value, since the builder can run after this loop has ended.
            engine::Templates::Register(name, [name](GameObject& root) {
                auto* s = root.AddComponent<AudioSource>();
                s->playOnAwake = false;
                // The conversion to std::string makes this compare characters, where two plain
                // pointers would be compared by address.
                s->spatialBlend = name == std::string(kSound3D) ? 1.f : 0.f;
            });
        }
        GameObject::Create("PoolManager")->AddComponent<PoolManager>();
    }

    // A manager (made inactive, filled, then woken, as a scene builds it).
    PointSoundManager& MakeManager(float volume, std::vector<AudioClipConfig> rows = {}) {
        GameObject* go = GameObject::Create("PointSounds");
        go->SetActive(false);
        auto* m = go->AddComponent<PointSoundManager>();
        // The default template for the play forms that name no other. The one set below it serves
        // the 3D form.
        m->pointSound = engine::Ref<GameObject>(engine::Templates::Prototype(kSound2D));
        m->SamplePointSound3D = engine::Ref<GameObject>(engine::Templates::Prototype(kSound3D));
        m->Volume = volume;
        m->AudioClips = std::move(rows);
        go->SetActive(true);
        return *m;
    }
    // The empty braces leave specificPointSound unset, so the row uses the manager's default
    // template.
    static AudioClipConfig Row(const char* name, engine::AudioClipPtr clip, TypeOfSound type, float volume = 1.f) {
        return AudioClipConfig{name, {}, std::move(clip), volume, type};
    }
    // Clip name -> how often it was played.
    static std::map<std::string, int> Plays() {
        // Counts recorded Play calls rather than live objects, so a sound whose object has gone
        // back to the pool is still included.
        std::map<std::string, int> plays;
        for (const engine::AudioCall& call : AudioProbe::Calls()) {
            if (call.kind == AudioCallKind::Play) ++plays[call.clip];
        }
        return plays;
    }
    // The sources on the sound objects handed out now, earliest first.
    static std::vector<AudioSource*> InUse() {
        // The pool fills the buffer and returns how many it found, and the rest is cut off. The
        // 100 places must cover the most sounds a test holds at once.
        std::vector<AudioSource*> out(100, nullptr);
        out.resize(size_t(PoolManager::Instance().GetItemInUse<AudioSource>(out)));
        return out;
    }
};

TEST_F(PointSoundTest, ATypePlaysItsRowsAtRandomAndNothingElse) {
    PointSoundManager& m = MakeManager(1.f, {Row("hit1", test::MakeClip(0.1, "hitA"), TypeOfSound::hit),
                                             Row("hit2", test::MakeClip(0.1, "hitB"), TypeOfSound::hit),
                                             Row("boom", test::MakeClip(0.1, "boom"), TypeOfSound::Explosion)});
    engine::Random::InitState(7);
    constexpr int kCalls = 60;
    // No time passes between the calls, so no clip ends and each call keeps its own object. That
    // is why sixty are in use below.
    for (int i = 0; i < kCalls; ++i) m.PlaySoundAtPoint(Vec3{1, 2, 3}, TypeOfSound::hit);
    m.PlaySoundAtPoint(Vec3{}, TypeOfSound::Klaxon);
    std::map<std::string, int> plays = Plays();
    EXPECT_EQ(plays["hitA"] + plays["hitB"], kCalls);
    // Each clip must get more than 15 of the 60 plays, which a pick stuck on one row would miss.
    // The fixed seed makes the split the same in every run.
    EXPECT_GT(plays["hitA"], kCalls / 4);
    EXPECT_GT(plays["hitB"], kCalls / 4);
    EXPECT_EQ(plays.count("boom"), 0u);
    // A type without rows must be given up before an object is taken from the pool.
    EXPECT_EQ(InUse().size(), size_t(kCalls));  // Klaxon took no object
    EXPECT_EQ(InUse().front()->transform().position(), (Vec3{1, 2, 3}));
}

TEST_F(PointSoundTest, ANamePlaysItsLastRowWithThatRowsVolumeAndTemplate) {
    // Both rows carry the name "door". This one comes last in the list, and its clip, volume and
    // template must all be used together.
    AudioClipConfig second = Row("door", test::MakeClip(0.1, "door2"), TypeOfSound::None, 0.5f);
    second.specificPointSound = engine::Ref<GameObject>(engine::Templates::Prototype(kSound3D));
    PointSoundManager& m = MakeManager(0.8f, {Row("door", test::MakeClip(0.1, "door1"), TypeOfSound::None), second});
    m.PlaySoundAtPoint(Vec3{}, std::string("door"));
    m.PlaySoundAtPoint(Vec3{}, std::string("QwestFailed"));  // no such row
    EXPECT_EQ(Plays(), (std::map<std::string, int>{{"door2", 1}}));
    ASSERT_EQ(InUse().size(), 1u);
    // The manager's 0.8 times the row's 0.5 gives 0.4.
    EXPECT_FLOAT_EQ(InUse()[0]->volume(), 0.4f);
    EXPECT_EQ(InUse()[0]->spatialBlend, 1.f);
}

TEST_F(PointSoundTest, EachPlayFormUsesItsVolumeAndTemplate) {
    PointSoundManager& m = MakeManager(0.5f);
    const engine::AudioClipPtr clip = test::MakeClip(0.1, "c");
    GameObject* custom = engine::Templates::Prototype(kSound3D);
    struct Case {
        const char* name;
        std::function<void()> play;
        float volume;
        float spatialBlend;
    };
    // The forms treat volume differently under the manager's factor of 0.5. PlaySound takes its
    // 0.9 as it stands, the form with clip and volume multiplies to 0.5 x 0.5 = 0.25, and the
    // forms without a volume play at the factor itself.
    const Case cases[] = {
        {"PlaySound", [&] { m.PlaySound(clip, Vec3{}, 0.9f); }, 0.9f, 0.f},
        {"clip and volume", [&] { m.PlaySoundAtPoint(Vec3{}, clip, 0.5f); }, 0.25f, 0.f},
        {"custom default", [&] { m.PlayCustomClipAtPoint(Vec3{}, clip); }, 0.5f, 0.f},
        {"custom template", [&] { m.PlayCustomClipAtPoint(Vec3{}, clip, custom); }, 0.5f, 1.f},
        {"3D", [&] { m.Play3DSoundOnPoint(Vec3{}, clip); }, 0.5f, 1.f},
    };
    for (const Case& c : cases) {
        c.play();
        ASSERT_FALSE(InUse().empty()) << c.name;
        // The list runs from earliest to latest, so the last entry is the sound just started. The
        // earlier ones are still in use, as no time has passed.
        AudioSource* s = InUse().back();
        EXPECT_FLOAT_EQ(s->volume(), c.volume) << c.name;
        EXPECT_EQ(s->spatialBlend, c.spatialBlend) << c.name;
        EXPECT_TRUE(s->isPlaying()) << c.name;
        EXPECT_EQ(s->clip(), clip) << c.name;
    }
    const size_t before = InUse().size();
    // A null clip must not take an object: without a clip there is no length after which to hand
    // it back.
    m.PlaySound(nullptr, Vec3{}, 1.f);
    m.PlaySoundAtPoint(Vec3{}, nullptr, 1.f);
    EXPECT_EQ(InUse().size(), before);
}

TEST_F(PointSoundTest, TheSoundObjectGoesBackWhenItsClipHasPlayed) {
    PointSoundManager& m = MakeManager(1.f);
    m.PlaySound(test::MakeClip(2.4, "long"), Vec3{}, 1.f);
    ASSERT_EQ(InUse().size(), 1u);
    // The pointer stays usable after the sound has ended, because the pool switches the object off
    // and keeps it.
    AudioSource* source = InUse()[0];
    Rewind();
    // 2.38 s and 2.42 s lie on either side of the clip's 2.4 s, so the object may go back neither
    // early nor noticeably late.
    RunTo(2.38);
    EXPECT_EQ(InUse().size(), 1u);
    EXPECT_TRUE(source->isPlaying());
    RunTo(2.42);
    EXPECT_TRUE(InUse().empty());
    EXPECT_FALSE(source->gameObject().activeSelf());
}

// With every sound object of its template playing, a sound is skipped and
// the call returns; the sounds already playing go on.
TEST_F(PointSoundTest, ASoundPastThePoolsLimitIsSkippedWithoutAnError) {
    PointSoundManager& m = MakeManager(1.f);
    const auto clip = test::MakeClip(2.4, "long");
    // Fills the pool to its limit. The clip is long and time stands still, so nothing is handed
    // back before the extra call.
    for (int i = 0; i < PoolManager::kMaximumCount; ++i) m.PlaySound(clip, Vec3{}, 1.f);
    ASSERT_EQ(InUse().size(), size_t(PoolManager::kMaximumCount));
    EXPECT_NO_THROW(m.PlaySound(clip, Vec3{}, 1.f));
    EXPECT_EQ(InUse().size(), size_t(PoolManager::kMaximumCount));
    // The count of plays has not grown either, so the extra sound did not take over an object that
    // was playing.
    EXPECT_EQ(Plays()["long"], PoolManager::kMaximumCount);
}

// The factor is Volume x the event's value, whatever the value was before.
TEST_F(PointSoundTest, CurrentVolumeIsVolumeTimesTheInGameValue) {
    PointSoundManager& m = MakeManager(0.8f);
    EXPECT_FLOAT_EQ(m.currentVolume, 0.8f);
    struct Step {
        std::function<void()> act;
        float expected;
    };
    // The steps build on each other. Multiplying into the current factor instead of starting from
    // Volume would turn the second 0.5 into 0.2. Muting gives 0 but must not forget the value, as
    // unmuting returns to 0.4.
    const Step steps[] = {
        {[&] { sounds().SetSoundValue(0.5f); }, 0.4f},
        {[&] { sounds().SetSoundValue(0.5f); }, 0.4f},  // the same value twice gives the same loudness
        {[&] { sounds().SetGameSoundMuted(true); }, 0.f},
        {[&] { sounds().SetGameSoundMuted(false); }, 0.4f},
        {[&] { sounds().SetSoundValue(1.f); }, 0.8f},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        EXPECT_FLOAT_EQ(m.currentVolume, steps[i].expected) << "step " << i;
    }
}

TEST_F(PointSoundTest, StateSoundsPlayAtTheGivenPointAndNothingWithoutAManager) {
    PlaySoundOnAnimation bySound;
    // This one carries its own clip, while the other names only a type and depends on the
    // manager's rows to find one.
    bySound.sound = test::MakeClip(0.1, "swing");
    PlaySoundTypeOnAnimation byType;
    byType.soundType = TypeOfSound::HardLanding;
    // Both calls have to come before MakeManager, since they test the case where Instance has
    // nothing to offer.
    bySound.PlayAt(Vec3{});  // no manager yet: nothing, no error
    byType.PlayAt(Vec3{});
    EXPECT_TRUE(Plays().empty());

    PointSoundManager& m = MakeManager(0.5f, {Row("land", test::MakeClip(0.1, "thud"), TypeOfSound::HardLanding)});
    EXPECT_EQ(PointSoundManager::Instance(), &m);
    // The later manager has volume 1 and no rows. Had it taken over, "thud" would be missing and
    // "swing" would play at 1 instead of the 0.5 checked below.
    MakeManager(1.f);  // a later manager does not take over
    EXPECT_EQ(PointSoundManager::Instance(), &m);
    bySound.PlayAt(Vec3{0, 0, 5});
    byType.PlayAt(Vec3{0, 0, 5});
    EXPECT_EQ(Plays(), (std::map<std::string, int>{{"swing", 1}, {"thud", 1}}));
    for (AudioSource* s : InUse()) {
        EXPECT_FLOAT_EQ(s->volume(), 0.5f);
        EXPECT_EQ(s->transform().position(), (Vec3{0, 0, 5}));
    }
}

}  // namespace
