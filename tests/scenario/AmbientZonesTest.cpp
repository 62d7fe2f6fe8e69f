// Ambience zones in a small world: a hero on the player's layer moved by
// script through a real trigger, the player taken from the player manager,
// pooled sources under the root's "AudioSorses". Each zone case is a row of
// player positions and what the zone does by the end of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes/game/GameSound.h"
#include "content/templates/props/SoundTemplates.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/player/PlayerManager.h"
#include "game/foundation/sound/AmbientSoundPoint.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/sound/SoundManager.h"
#include "tests/engine/audio/AudioFixture.h"

using namespace engine;
using Game::Character::PlayerManager;
using Game::GlobalComponent::AmbientPoint;
using Game::GlobalComponent::AmbientSoundPoint;
using Game::Managers::SoundManager;
using Zone = AmbientSoundPoint::ZoneType;

namespace {

// The minimum is above zero, so a source at its quietest can still be told from one that has
// stopped.
constexpr float kMin = 0.1f, kMax = 0.8f;

// What the watched zone's source does over the last half second of a row.
enum class Trend { Silent, Up, Down, Low };  // Low: playing and not rising (held at or near its minimum)

const char* Name(Trend t) {
    static const char* names[] = {"silent", "up", "down", "low"};
    return names[int(t)];
}

// Any leaves the box trigger unchecked; sphere rows need it, as Play reads BoxTrigger only for On
// and Off.
enum class Trigger { Any, On, Off };

// Rows are steps of one story: each starts from the playing state, volume and position the row
// before left behind, so their order matters.
struct Row {
    const char* what;
    const char* zone;  // the zone watched
    Vec3 player;       // where the hero is put
    float seconds;     // how long it stays before the check
    bool playing;      // IsPlaing
    bool sourcePlays;  // the zone's source is playing
    Trend trend;
    Trigger trigger = Trigger::Any;  // a box zone's trigger
};

class AmbientZonesTest : public test::AudioTest {
protected:
    void SetUp() override {
        frameDelta = 0.02;
        test::AudioTest::SetUp();
        // The sound manager is a singleton that outlives a test. It is reset here and in TearDown,
        // so a volume or mute set by one test doesn't reach the next.
        SoundManager::ResetInstance();
        content::ApplySoundLayers();
        content::ConnectZonesToPlayer();
        content::RegisterSoundTemplates();
        GameObject::Create("PoolManager")->AddComponent<Game::GlobalComponent::PoolManager>();
        manager = GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
        root = GameObject::Create("City");
        // The zones' sources are put under the child of this name, so it is created before any
        // zone sets itself up.
        GameObject::Create(AmbientSoundPoint::PointsParetName, &root->transform());
        hero = MakeBody("Hero", content::kPlayerLayer);
        manager->playerPosition = Ref<Transform>(&hero->transform());
    }
    void TearDown() override {
        SoundManager::ResetInstance();
        test::AudioTest::TearDown();
    }

    // The body starts at least 500 m from every zone, so nothing plays before a test moves it.
    // Being kinematic it stays where the script puts it, while its collider can still touch the
    // box trigger.
    static GameObject* MakeBody(const char* name, int layer) {
        GameObject* body = GameObject::Create(name);
        body->layer = layer;
        body->transform().SetPosition(Vec3{0.f, 0.f, -500.f});
        body->AddComponent<Rigidbody>()->SetIsKinematic(true);
        body->AddComponent<SphereCollider>()->SetRadius(0.5f);
        return body;
    }

    // The zone is returned before its set-up has run, so the caller can still give
    // SwitchingDistance or BoxRect before the first step. With points at 0 it has no source, and
    // SourceOf must not be called on it.
    AmbientSoundPoint& MakeZone(const char* name, Zone type, Vec3 at, Transform* parent = nullptr, int points = 1) {
        GameObject* go = GameObject::Create(name, parent ? parent : &root->transform());
        go->transform().SetPosition(at);
        auto* zone = go->AddComponent<AmbientSoundPoint>();
        zone->CurrZoneType = type;
        zone->AmbiantPointPrefab = Ref<GameObject>(Templates::Prototype(content::kAmbientSoundTemplate));
        for (int i = 0; i < points; ++i) {
            AmbientPoint p;
            p.Name = "Loop";
            p.AmbientSound = test::MakeClip(1.0, "loop");
            p.MinVolume = kMin;
            p.MaxVolume = kMax;
            zone->AmbientPoints.push_back(p);
        }
        return *zone;
    }

    static AudioSource* SourceOf(const AmbientSoundPoint& zone) { return zone.AmbientPoints[0].AudioSource.get(); }

    // Puts the body in place in one jump, waits the row's time and then measures the volume across
    // another half second, so a row lasts r.seconds + 0.5. The zone is found by name, so names
    // must be unique within a test.
    void Play(const std::vector<Row>& rows, GameObject* body) {
        for (const Row& r : rows) {
            const auto* zone = GameObject::Find(r.zone)->GetComponent<AmbientSoundPoint>();
            body->transform().SetPosition(r.player);
            StepSeconds(r.seconds);
            AudioSource* source = SourceOf(*zone);
            ASSERT_NE(source, nullptr) << r.what;
            const float before = source->volume();
            StepSeconds(0.5);
            const float after = source->volume();
            // Down is what remains when the source plays and isn't rising. An unchanged volume
            // counts as Low; a falling one does so only when the row asks for Low, since a level
            // near the minimum may still be sinking.
            Trend trend = Trend::Down;
            if (!source->isPlaying()) {
                trend = Trend::Silent;
            } else if (after > before) {
                trend = Trend::Up;
            } else if (after == before || r.trend == Trend::Low) {
                trend = Trend::Low;
            }
            EXPECT_EQ(zone->IsPlaing, r.playing) << r.what;
            EXPECT_EQ(source->isPlaying(), r.sourcePlays) << r.what;
            EXPECT_EQ(Name(trend), std::string(Name(r.trend))) << r.what << " (" << before << " -> " << after << ")";
            if (r.trigger != Trigger::Any) {
                EXPECT_EQ(zone->BoxTrigger->enabled(), r.trigger == Trigger::On) << r.what;
            }
        }
    }

    PlayerManager* manager = nullptr;
    GameObject* root = nullptr;
    GameObject* hero = nullptr;
};

// Three set-ups far apart: a sphere of radius 10, a box (30, 6, 12) and a
// sphere of 30 m with a nested one of 5 m.
TEST_F(AmbientZonesTest, ZonesFollowThePlayersDistance) {
    AmbientSoundPoint& square = MakeZone("Square", Zone::Sphere, Vec3{});
    square.SwitchingDistance = 10.f;
    // Centred at x = 100 and 30 m long, the box reaches from 85 to 115; the hero at 114.7 is just
    // inside and at 120 clearly outside.
    AmbientSoundPoint& port = MakeZone("Port", Zone::Box, Vec3{100, 0, 0});
    port.BoxRect = Vec3{30, 6, 12};
    AmbientSoundPoint& downtown = MakeZone("Downtown", Zone::Sphere, Vec3{0, 0, 300});
    downtown.SwitchingDistance = 30.f;
    // The nested zone's middle is 5 m from its parent's. At z = 304 the hero is 1 m from it and 4
    // m from the parent's middle, so he is in both and the nested one takes over; at 290 he is 15
    // m from it and only in the parent.
    MakeZone("Plaza", Zone::Sphere, Vec3{0, 0, 305}, &downtown.transform()).SwitchingDistance = 5.f;
    StepSeconds(0.6);  // set up

    AudioSource* source = SourceOf(square);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->gameObject().name, "Square_0");
    EXPECT_EQ(source->transform().parent(), root->transform().Find(AmbientSoundPoint::PointsParetName));
    EXPECT_EQ(source->transform().position(), square.transform().position());
    EXPECT_EQ(source->maxDistance, 10.f);
    EXPECT_FLOAT_EQ(source->volume(), kMin);
    EXPECT_EQ(square.gameObject().layer, content::kAmbiantSoundLayer);
    // 16 is the mean of the three sides: (30 + 6 + 12) / 3. Nine tenths of it is 14.4 m, so at
    // 14.7 m from the centre the source fades down though the hero is inside.
    EXPECT_FLOAT_EQ(port.SwitchingDistance, 16.f);
    ASSERT_NE(port.BoxTrigger.get(), nullptr);
    EXPECT_TRUE(port.BoxTrigger->isTrigger());
    EXPECT_NE(port.GetComponent<Game::GlobalComponent::ActivateOnTriggerStayHack>(), nullptr);
    EXPECT_EQ(downtown.ambientSoundPoints.size(), 2u);

    // The fade turns at nine tenths of the switching distance: for the 10 m sphere that is 9 m, so
    // 8 m rises and 9.5 m falls. Rows with 0 seconds repeat the position of the row before and
    // look at the other zone at that moment.
    Play(
        {
            {"far from the sphere", "Square", Vec3{30, 0, 0}, 1.f, false, false, Trend::Silent},
            {"at 8 m it plays and fades up", "Square", Vec3{8, 0, 0}, 1.5f, true, true, Trend::Up},
            {"at 9.5 m it fades down", "Square", Vec3{9.5f, 0, 0}, 1.f, true, true, Trend::Down},
            {"back at 8 m it fades up", "Square", Vec3{0, 0, 8}, 1.f, true, true, Trend::Up},
            {"past 10 m it stops at the next pass", "Square", Vec3{0, 0, 10.5f}, 0.05f, false, false, Trend::Silent},

            {"50 m from the box", "Port", Vec3{150, 0, 0}, 0.6f, false, false, Trend::Silent, Trigger::Off},
            {"35.5 m from the box", "Port", Vec3{135.5f, 0, 0}, 0.6f, false, false, Trend::Silent, Trigger::On},
            {"inside it plays and fades up", "Port", Vec3{100, 0, 0}, 1.f, true, true, Trend::Up},
            {"outside it stops softly", "Port", Vec3{120, 0, 0}, 0.5f, false, true, Trend::Down},
            // inside again, near an end (beyond 0.9 x 16 m from the centre), so faded down
            {"back in during the soft stop", "Port", Vec3{114.7f, 0, 0}, 0.5f, true, true, Trend::Down},
            {"and it keeps playing", "Port", Vec3{114.7f, 0, 0}, 30.f, true, true, Trend::Low},
            {"out for good it goes silent", "Port", Vec3{130, 0, 0}, 30.f, false, false, Trend::Silent},

            {"near the parent's middle it fades up", "Downtown", Vec3{0, 0, 290}, 1.5f, true, true, Trend::Up},
            {"in the nested zone it fades down", "Downtown", Vec3{0, 0, 304}, 1.f, true, true, Trend::Down},
            {"the nested zone plays meanwhile", "Plaza", Vec3{0, 0, 304}, 0.f, true, true, Trend::Up},
            {"out of the nested zone it fades up", "Downtown", Vec3{0, 0, 290}, 1.f, true, true, Trend::Up},
            {"and the nested one is silent", "Plaza", Vec3{0, 0, 290}, 0.f, false, false, Trend::Silent},
        },
        hero);
}

TEST_F(AmbientZonesTest, ABodyOnAnotherLayerDoesNotStartABox) {
    AmbientSoundPoint& port = MakeZone("Port", Zone::Box, Vec3{100, 0, 0});
    port.BoxRect = Vec3{30, 6, 12};
    hero->transform().SetPosition(Vec3{120, 0, 0});  // near enough for the trigger to be on
    StepSeconds(1.2);
    // If the trigger were off, the car could not start the zone and the test would prove nothing.
    ASSERT_TRUE(port.BoxTrigger->enabled());
    MakeBody("Car", 14)->transform().SetPosition(Vec3{100, 0, 0});
    StepSeconds(0.6);
    EXPECT_FALSE(port.IsPlaing);
}

TEST_F(AmbientZonesTest, AZoneTakesTheNewHeroAfterASwitch) {
    AmbientSoundPoint& zone = MakeZone("Square", Zone::Sphere, Vec3{});
    StepSeconds(0.6);
    Object::Destroy(hero);  // the hero switch destroys the old body
    GameObject* next = MakeBody("Hero2", content::kPlayerLayer);
    manager->playerPosition = Ref<Transform>(&next->transform());
    Play({{"the new hero walks in", "Square", Vec3{5, 0, 0}, 1.5f, true, true, Trend::Up}}, next);
    EXPECT_EQ(zone.player.get(), &next->transform());
}

TEST_F(AmbientZonesTest, AZoneWithoutPointsFadesAtOnceAndFollowsTheInGameValue) {
    AmbientSoundPoint& zone = MakeZone("Empty", Zone::Box, Vec3{}, nullptr, 0);
    StepSeconds(0.6);
    // With no point to fade there is nothing left to do over time, so both directions report
    // false.
    EXPECT_FALSE(zone.Mute(true));
    EXPECT_FALSE(zone.Mute(false));
    // The same value is set twice: the zone must take 0.5 as it is, and not multiply it into 0.25
    // the second time.
    for (int i = 0; i < 2; ++i) {
        SoundManager::instance().SetSoundValue(0.5f);
        EXPECT_FLOAT_EQ(zone.currentVolume, 0.5f) << "change " << i;
    }
    SoundManager::instance().SetGameSoundMuted(true);
    EXPECT_FLOAT_EQ(zone.currentVolume, 0.f);
}

}  // namespace
