// Ambience zones in a small world: a hero on the player's layer moved by
// script through a real trigger, the player taken from the player manager,
// pooled sources under the root's "AudioSorses". Each zone case is a row of
// player positions and what the zone does by the end of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes/GameSound.h"
#include "content/templates/SoundTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/PlayerManager.h"
#include "game/foundation/AmbientSoundPoint.h"
#include "game/foundation/PoolManager.h"
#include "game/foundation/SoundManager.h"
#include "tests/engine/audio/AudioFixture.h"

using namespace engine;
using Game::Character::PlayerManager;
using Game::GlobalComponent::AmbientPoint;
using Game::GlobalComponent::AmbientSoundPoint;
using Game::Managers::SoundManager;
using Zone = AmbientSoundPoint::ZoneType;

namespace {

constexpr float kMin = 0.1f, kMax = 0.8f;

enum class Trend { Silent, Up, Down, Held };  // Held: playing, volume not moving up

const char* Name(Trend t) {
    static const char* names[] = {"silent", "up", "down", "held"};
    return names[int(t)];
}

struct Row {
    const char* what;
    Vec3 player;       // where the hero is put
    float seconds;     // how long it stays before the check
    bool playing;      // IsPlaing
    bool sourcePlays;  // the zone's source is playing
    Trend trend;       // over the last half second
};

class AmbientZonesTest : public test::AudioTest {
protected:
    void SetUp() override {
        frameDelta = 0.02;
        test::AudioTest::SetUp();
        SoundManager::ResetInstance();
        content::ApplySoundLayers();
        content::ConnectZonesToPlayer();
        content::RegisterSoundTemplates();
        GameObject::Create("PoolManager")->AddComponent<Game::GlobalComponent::PoolManager>();
        manager = GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
        root = GameObject::Create("City");
        GameObject::Create(AmbientSoundPoint::PointsParetName, &root->transform());
        hero = MakeBody("Hero", content::kPlayerLayer);
        manager->playerPosition = Ref<Transform>(&hero->transform());
    }
    void TearDown() override {
        SoundManager::ResetInstance();
        test::AudioTest::TearDown();
    }

    static GameObject* MakeBody(const char* name, int layer) {
        GameObject* body = GameObject::Create(name);
        body->layer = layer;
        body->transform().SetPosition(Vec3{0.f, 0.f, -500.f});
        body->AddComponent<Rigidbody>()->SetIsKinematic(true);
        body->AddComponent<SphereCollider>()->SetRadius(0.5f);
        return body;
    }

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

    void Play(const AmbientSoundPoint& zone, const std::vector<Row>& rows, GameObject*& body) {
        for (const Row& r : rows) {
            body->transform().SetPosition(r.player);
            StepSeconds(r.seconds);
            AudioSource* source = SourceOf(zone);
            ASSERT_NE(source, nullptr) << r.what;
            const float before = source->volume();
            StepSeconds(0.5);
            const float after = source->volume();
            Trend trend = !source->isPlaying() ? Trend::Silent
                          : after > before     ? Trend::Up
                          : after < before     ? Trend::Down
                                               : Trend::Held;
            if (r.trend == Trend::Held && trend == Trend::Down) trend = Trend::Held;  // held at its bound
            EXPECT_EQ(zone.IsPlaing, r.playing) << r.what;
            EXPECT_EQ(source->isPlaying(), r.sourcePlays) << r.what;
            EXPECT_EQ(Name(trend), std::string(Name(r.trend))) << r.what << " (" << before << " -> " << after << ")";
        }
    }

    PlayerManager* manager = nullptr;
    GameObject* root = nullptr;
    GameObject* hero = nullptr;
};

TEST_F(AmbientZonesTest, ASphereFadesByDistanceAndStopsAtTheFirstPassOutside) {
    AmbientSoundPoint& zone = MakeZone("Square", Zone::Sphere, Vec3{});
    zone.SwitchingDistance = 10.f;
    StepSeconds(0.6);  // set up
    AudioSource* source = SourceOf(zone);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->gameObject().name, "Square_0");
    EXPECT_EQ(source->transform().parent(), root->transform().Find(AmbientSoundPoint::PointsParetName));
    EXPECT_EQ(source->maxDistance, 10.f);
    EXPECT_FLOAT_EQ(source->volume(), kMin);
    EXPECT_EQ(zone.gameObject().layer, content::kAmbiantSoundLayer);

    Play(zone,
         {
             {"far away", Vec3{30, 0, 0}, 1.f, false, false, Trend::Silent},
             {"at 8 m it plays and fades up", Vec3{8, 0, 0}, 1.5f, true, true, Trend::Up},
             {"at 9.5 m it fades down", Vec3{9.5f, 0, 0}, 1.f, true, true, Trend::Down},
             {"back at 8 m it fades up", Vec3{0, 0, 8}, 1.f, true, true, Trend::Up},
             {"past 10 m it stops at the next pass", Vec3{0, 0, 10.5f}, 0.05f, false, false, Trend::Silent},
         },
         hero);
}

TEST_F(AmbientZonesTest, ABoxPlaysOnItsTriggerAndStopsSoftly) {
    AmbientSoundPoint& zone = MakeZone("Port", Zone::Box, Vec3{100, 0, 0});
    zone.BoxRect = Vec3{30, 6, 12};
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(zone.SwitchingDistance, 16.f);
    Collider* trigger = zone.BoxTrigger.get();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    EXPECT_NE(zone.GetComponent<Game::GlobalComponent::ActivateOnTriggerStayHack>(), nullptr);

    hero->transform().SetPosition(Vec3{150, 0, 0});
    StepSeconds(0.6);
    EXPECT_FALSE(trigger->enabled()) << "50 m away";
    hero->transform().SetPosition(Vec3{135.5f, 0, 0});
    StepSeconds(0.6);
    EXPECT_TRUE(trigger->enabled()) << "35.5 m away";

    // A body on another layer never reaches the zone.
    GameObject* car = MakeBody("Car", 14);
    car->transform().SetPosition(Vec3{100, 0, 0});
    StepSeconds(0.6);
    EXPECT_FALSE(zone.IsPlaing);
    Object::Destroy(car);

    Play(zone,
         {
             {"inside it plays and fades up", Vec3{100, 0, 0}, 1.f, true, true, Trend::Up},
             {"outside it stops softly", Vec3{120, 0, 0}, 0.5f, false, true, Trend::Down},
             // inside again, near the ends (beyond 0.9 x 16 m): the zone plays on, faded down
             {"back in during the soft stop", Vec3{114.7f, 0, 0}, 0.5f, true, true, Trend::Down},
             {"and it keeps playing", Vec3{114.7f, 0, 0}, 30.f, true, true, Trend::Held},
             {"out for good it goes silent", Vec3{130, 0, 0}, 30.f, false, false, Trend::Silent},
         },
         hero);
}

TEST_F(AmbientZonesTest, AParentFadesDownWhileANestedZonePlays) {
    AmbientSoundPoint& parent = MakeZone("Downtown", Zone::Sphere, Vec3{0, 0, 300});
    parent.SwitchingDistance = 30.f;
    AmbientSoundPoint& nested = MakeZone("Plaza", Zone::Sphere, Vec3{0, 0, 305}, &parent.transform());
    nested.SwitchingDistance = 5.f;
    StepSeconds(0.6);
    ASSERT_EQ(parent.ambientSoundPoints.size(), 2u);

    Play(parent,
         {
             {"near the middle it fades up", Vec3{0, 0, 290}, 1.5f, true, true, Trend::Up},
             {"in the nested zone it fades down", Vec3{0, 0, 304}, 1.f, true, true, Trend::Down},
             {"out of the nested zone it fades up", Vec3{0, 0, 290}, 1.f, true, true, Trend::Up},
         },
         hero);
    EXPECT_FALSE(nested.IsPlaing);
}

TEST_F(AmbientZonesTest, AZoneTakesTheNewHeroAfterASwitch) {
    AmbientSoundPoint& zone = MakeZone("Square", Zone::Sphere, Vec3{});
    StepSeconds(0.6);
    Object::Destroy(hero);  // the hero switch destroys the old body
    GameObject* next = MakeBody("Hero2", content::kPlayerLayer);
    manager->playerPosition = Ref<Transform>(&next->transform());
    Play(zone, {{"the new hero walks in", Vec3{5, 0, 0}, 1.5f, true, true, Trend::Up}}, next);
    EXPECT_EQ(zone.player.get(), &next->transform());
}

TEST_F(AmbientZonesTest, AZoneWithoutPointsFadesAtOnceAndFollowsTheInGameValue) {
    AmbientSoundPoint& zone = MakeZone("Empty", Zone::Box, Vec3{}, nullptr, 0);
    StepSeconds(0.6);
    EXPECT_FALSE(zone.Mute(true));
    EXPECT_FALSE(zone.Mute(false));
    for (int i = 0; i < 2; ++i) {
        SoundManager::instance().SetSoundValue(0.5f);
        EXPECT_FLOAT_EQ(zone.currentVolume, 0.5f) << "change " << i;
    }
    SoundManager::instance().SetGameSoundMuted(true);
    EXPECT_FLOAT_EQ(zone.currentVolume, 0.f);
}

}  // namespace
