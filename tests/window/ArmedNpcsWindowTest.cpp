// Armed NPCs in a real window: the "Game" scene with a gang member and a
// thug with a bat, both turned on the hero by a hit; two pictures: the gang
// member aiming the pistol in its right hand at the hero, and the thug
// mid-swing at him. Set HEROCITY_SHOTS to a folder to keep them
// (gangaim.png, thugswing.png).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "content/city/CityGlide.h"
#include "content/templates/npcs/SmartNpcs.h"
#include "engine/anim/animator/Animator.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/layout/Canvas.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/HumanoidNPC.h"
#include "game/foundation/pools/PoolManager.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

using namespace engine;

namespace {

constexpr int kNoDisplay = windowtest::kNoDisplay;
constexpr int kWidth = 640, kHeight = 360;
constexpr auto kTimeout = std::chrono::seconds(400);
constexpr double kStep = 1.0 / 60.0;
// Exit codes of the child process, which the test turns into messages. RenderArmedNpcs also
// returns 4 when the camera or hero is missing and 5 when a picture was not written.
constexpr int kNoPlace = 6, kNoNpc = 7, kNeverAimed = 8, kNeverSwung = 9;

// Looks for a walkable point about `distance` from `from` with a clear line back to it. The angle
// is in radians with 0 along +z, and each try turns by 0.1745, about 10 degrees, so 36 tries go
// once round. When none fits it returns false and leaves `out` alone.
bool PointAway(Vec3 from, float distance, float angle, Vec3& out) {
    NavMeshHit self;
    if (!NavMesh::SamplePosition(from, 3.f, kAllAreas, self)) return false;
    for (int i = 0; i < 36; ++i) {
        const float a = angle + float(i) * 0.1745f;
        NavMeshHit hit, block;
        if (!NavMesh::SamplePosition(self.position + Vec3{std::sin(a), 0.f, std::cos(a)} * distance, 2.f, kAllAreas, hit))
            continue;
        // A hit means the walkable line between the two points is broken, so the next angle is
        // tried.
        if (NavMesh::Raycast(hit.position, self.position, kAllAreas, block)) continue;
        out = hit.position;
        return true;
    }
    return false;
}

// True between 35 and 60 percent of either swing state, so that the picture catches the bat in
// mid-stroke. A null animator counts as not swinging.
bool InSwing(const Animator* a) {
    if (!a) return false;
    const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    for (const char* s : {"Swing.DoubleArmHit1", "Swing.DoubleArmHit3"})
        if (info.IsName(s)) return info.normalizedTime > 0.35f && info.normalizedTime < 0.6f;
    return false;
}

// Runs in the child process, and its result becomes the exit code. It stops whatever else could
// move the camera or cover the picture, then brings in one NPC at a time, waits for the wanted
// pose and takes the picture, leaving at the first step that fails.
int RenderArmedNpcs(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City armed NPCs test", failure);
    if (!w) return failure;
    Engine& engine = w->engine();
    RenderModule& render = w->render();
    engine.RunFrames(2, kStep);
    Camera* cam = Camera::main();
    auto* players = Game::Character::PlayerManager::TryInstance();
    Game::Character::Player* hero = players ? players->Player.get() : nullptr;
    if (!cam || !hero) return 4;
    // The shots place the camera by hand, so the components above it that could move it are
    // switched off first.
    if (auto* glide = cam->gameObject().GetComponentInParent<content::city::CityGlide>()) glide->SetEnabled(false);
    if (auto* rig = cam->gameObject().GetComponentInParent<PlayerCamera>()) rig->SetEnabled(false);
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) canvas->SetEnabled(false);
    hero->Immortal = true;  // he stands for both pictures
    const Vec3 h = hero->transform().position();
    cam->transform().SetPosition(h + Vec3{0, 25, -20});
    // One simulated second for the scene to settle before NPCs are added.
    engine.RunFrames(60, kStep);
    auto& pools = Game::GlobalComponent::PoolManager::Instance();
    // Takes an NPC of this kind from the pool at a clear spot near the hero, gives it 20 frames (a
    // third of a second) and then hits it in the hero's name, which turns it on him. Null when
    // there is no spot, no pooled object or no HumanoidNPC on it.
    auto turned = [&](const char* kind, float distance, float angle) -> Game::Enemy::HumanoidNPC* {
        Vec3 at;
        if (!PointAway(h, distance, angle, at)) return nullptr;
        GameObject* g = pools.GetFromPool(kind, at, Quat::identity());
        auto* npc = g ? g->GetComponent<Game::Enemy::HumanoidNPC>() : nullptr;
        if (!npc) return nullptr;
        engine.RunFrames(20, kStep);
        npc->StatusNpc->OnHit(Game::Character::DamageType::MeleeHit, hero, 1.f, at, Vec3::forward(), 0.f);
        return npc;
    };
    // Puts the camera 3 m to the side of `at` and 1.6 m up, looking at a point 1.1 m up. The
    // capture has to be requested before the frame that draws it, and its success can be read only
    // afterwards.
    auto shot = [&](const char* file, Vec3 at, Vec3 side) {
        const Vec3 eye = at + side * 3.f + Vec3{0.f, 1.6f, 0.f};
        cam->transform().SetPositionAndRotation(eye, Quat::LookRotation(at + Vec3{0, 1.1f, 0} - eye));
        render.CaptureScreenshot((folder / file).string());
        engine.Frame(kStep);
        return render.lastScreenshotWritten();
    };
    // A level direction across the line from hero to NPC, so that the camera sees them in profile.
    // On flat ground, an NPC along +z gives (0,0,1) x (0,1,0) = (-1,0,0).
    auto side = [&](const Game::Enemy::HumanoidNPC* npc) {
        const Vec3 line = (npc->transform().position() - hero->transform().position()).normalized();
        return Vec3::Cross(line, Vec3::up()).normalized();
    };

    Game::Enemy::HumanoidNPC* gang = turned(content::kGangMember, 8.f, 0.f);
    if (!gang) return kNoPlace;
    bool aimed = false;
    // Waits up to 8 simulated seconds (480 frames). Past half of either state the NPC is well into
    // the pose, not just entering it.
    for (int frame = 0; frame < 8 * 60 && !aimed; ++frame) {
        engine.Frame(kStep);
        const Animator* a = gang->NPCAnimator.get();
        const AnimatorStateInfo info = a ? a->GetCurrentAnimatorStateInfo(0) : AnimatorStateInfo{};
        aimed = a && (info.IsName("Shoot") || info.IsName("Aim")) && info.normalizedTime > 0.5f;
    }
    if (!aimed) return kNeverAimed;
    const Vec3 gangSide = side(gang);
    // A fifth of the way towards the hero: at 8 m apart the view centres 1.6 m in front of the
    // gang member.
    const Vec3 gangAt = gang->transform().position() + (hero->transform().position() - gang->transform().position()) * 0.2f;
    if (!shot("gangaim.png", gangAt, gangSide * 1.f + Vec3{0, 0, 0})) return 5;
    // Returned before the thug arrives, so the gang member takes no part in the second picture.
    pools.ReturnToPool(&gang->gameObject());

    // 3.14 radians starts the search on the hero's other side, along -z.
    Game::Enemy::HumanoidNPC* thug = turned(content::kThugWithBat, 7.f, 3.14f);
    if (!thug) return kNoNpc;
    bool swung = false;
    for (int frame = 0; frame < 10 * 60 && !swung; ++frame) {
        engine.Frame(kStep);
        swung = InSwing(thug->NPCAnimator.get());
    }
    if (!swung) return kNeverSwung;
    // The middle of the two, to get both the hero and the thug into the picture.
    const Vec3 mid = (hero->transform().position() + thug->transform().position()) * 0.5f;
    if (!shot("thugswing.png", mid, side(thug))) return 5;
    return 0;
}

}  // namespace

// The window lives in a child process, so a crash or a hang there comes back as a result to check
// instead of taking the test run down.
TEST(ArmedNpcsWindow, AGangMemberAimsItsPistolAndAThugSwingsItsBat) {
    const windowtest::ShotFolder folder("herocity-armed-npcs");
    test::ChildResult r = test::RunInChild([&] { return RenderArmedNpcs(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished) << "the window did not finish in time";
    ASSERT_TRUE(r.exited) << "the window process " << r.Describe();
    // Must come before the check for 0, or a machine without a display would fail the test instead
    // of skipping it.
    if (r.exitCode == kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_NE(r.exitCode, kNoPlace) << "no walkable place near the hero";
    ASSERT_NE(r.exitCode, kNoNpc) << "no thug from the pools";
    ASSERT_NE(r.exitCode, kNeverAimed) << "the gang member never aimed";
    ASSERT_NE(r.exitCode, kNeverSwung) << "the thug never swung";
    ASSERT_EQ(r.exitCode, 0);
    for (const char* file : {"gangaim.png", "thugswing.png"}) {
        windowtest::RgbImage picture;
        ASSERT_TRUE(picture.Load(folder / file)) << file;
        ASSERT_EQ(picture.w, kWidth);
        // A blank picture would have too few colour bands to pass.
        EXPECT_GE(picture.ColourBands(0, kHeight), 4u) << file;
    }
}
