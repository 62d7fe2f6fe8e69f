// The melee ring in a real window: the hero stands in the ring and SDL
// clicks on the HUD's Attack button fight the thugs and the crate. Three
// pictures: the hit counter at "3 连击" or more (counter.png), a "33" popup
// over a thug whose bar stands at a third (popup.png), and the final blow
// under its own camera (finalblow.png). HEROCITY_SHOTS=<folder> keeps them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/hero/GameMelee.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderModule.h"
#include "engine/render/camera/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/events/UiProbe.h"
#include "engine/ui/widgets/Text.h"
#include "game/character/player/PlayerManager.h"
#include "game/character/sensors/DontGoThroughThings.h"
#include "game/combat/enemy/arena/BreakableObject.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/combat/melee/CombatScript.h"
#include "game/combat/melee/EnemyDetection.h"
#include "tests/support/ChildProcess.h"
#include "tests/window/WindowShot.h"

using namespace engine;
using Game::Enemy::EnemyScript;

namespace {

// A child process plays the fight in one long loop that steers the hero's target, clicks the
// button and watches for the three moments worth a picture, in whatever order they come. Each
// moment is recognised from the game's state, such as the counter's text, a thug's health or the
// active camera, and not from pixels. The loop ends once all three pictures are written or its
// frames run out, and the exit code tells which. The test then merely confirms that the files load
// at the expected width.
constexpr int kWidth = 960, kHeight = 540;
constexpr auto kTimeout = std::chrono::seconds(300);
// The position in this list is the picture's number in capture() and shot[], so the order must
// match the calls in Fight.
const char* const kShots[] = {"counter.png", "popup.png", "finalblow.png"};

int Fight(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City melee ring test", failure);
    if (!w) return failure;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) w->Frame();
    };
    frames(30);
    auto& players = Game::Character::PlayerManager::Instance();
    GameObject* hero = GameObject::Find(content::kHeroObject);
    Game::Combat::CombatScript* combat = players.combatScript.get();
    GameObject* attack = UiProbe::Find(content::kMeleeAttackButton);
    GameObject* root = GameObject::Find(content::kMeleeRingObject);  // its group sleeps: not found by path
    Transform* group = root ? root->transform().Find("Enemies") : nullptr;
    GameObject* ring = group ? &group->gameObject() : nullptr;
    if (!hero || !combat || !attack || !ring) return 4;

    // Into the ring, held still while the square's sectors wake.
    auto* guard = hero->GetComponent<Game::Character::DontGoThroughThings>();
    // Switched off while the hero is put into the ring by hand, so that it does not act on the
    // sudden jump, and on again before the fight.
    if (guard) guard->SetEnabled(false);
    const Vec3 stand = content::kMeleeRingCentre + Vec3{-3.f, 0.05f, 0.f};
    // Position and velocity are set again on each of the 120 frames, so that speed gained in one
    // frame cannot carry the hero away in the next.
    for (int i = 0; i < 120; ++i) {
        hero->transform().SetPosition(stand);
        if (auto* body = hero->GetComponent<Rigidbody>()) body->SetVelocity(Vec3::zero());
        w->Frame();
    }
    if (guard) guard->SetEnabled(true);
    frames(30);
    if (!attack->activeInHierarchy()) return 6;
    // Plenty of health, so that the thugs' blows do not end the fight before the pictures are
    // taken.
    players.Player.get()->Health.Setup(5000.f, 5000.f);

    std::vector<EnemyScript*> thugs;
    for (EnemyScript* e : ring->GetComponentsInChildren<EnemyScript>(true))
        if (!e->GetComponent<Game::Enemy::BreakableObject>()) thugs.push_back(e);
    auto* crate = ring->GetComponentInChildren<Game::Enemy::BreakableObject>(true);
    // Held through a Ref and asked again on each pass, because the crate can be broken during the
    // fight and a plain pointer could outlive it.
    const Ref<GameObject> crateObject(crate ? &crate->gameObject() : nullptr);
    Game::Combat::EnemyDetection* probe = combat->enemyDetection.get();
    const Text* counter = players.damageCounterText.get();

    bool shot[3] = {false, false, false};
    // Runs a frame of its own, so the game has moved on by one frame when it returns. The flag
    // stays false if the file was not written, which lets the counter and popup checks try again
    // later.
    auto capture = [&](int k) {
        w->render().CaptureScreenshot((folder / kShots[k]).string());
        w->Frame();
        shot[k] = w->render().lastScreenshotWritten();
        std::fprintf(stderr, "%s at %.1f s\n", kShots[k], Time::timeAsDouble());
    };
    int blowFrames = 0;
    bool pressed = false;
    // At most 7200 passes, two minutes at 60 frames a second. The frames run inside capture() come
    // on top.
    for (int frame = 0; frame < 60 * 120 && !(shot[0] && shot[1] && shot[2]); ++frame) {
        // Aim at the crate first, so that a thug is the last one standing.
        const Game::Enemy::BreakableObject* standing =
            crateObject.get() ? crateObject.get()->GetComponent<Game::Enemy::BreakableObject>() : nullptr;
        // While the crate stands, direction and target are set anew before each frame, so the
        // game's own choice of target does not take over.
        if (probe && standing && !standing->isDead) {
            probe->inputDirection = standing->transform().position() - probe->transform().position();
            probe->SetCurrentTarget(standing->enemyScript.get());
        } else if (probe && probe->inputDirection != Vec3::zero()) {
            // Runs once after the crate has fallen: the direction is zero from then on, so the
            // branch is skipped and the game picks its targets undisturbed.
            probe->inputDirection = Vec3::zero();
            probe->SetCurrentTarget(nullptr);
        }
        const Vec2 at = UiProbe::ScreenCenter(*attack);
        // The button's centre is measured from the bottom of the screen and SDL's mouse from the
        // top, so y is flipped: a centre 60 above the bottom becomes 540 - 60 = 480.
        const int x = int(at.x), y = kHeight - int(at.y);
        // Press and release fall on separate frames. The release comes first in the chain, so a
        // held button is let go on the next pass even if an attack has begun or the button has
        // vanished meanwhile.
        if (pressed) {
            windowtest::PushMouse(SDL_MOUSEBUTTONUP, x, y);
            pressed = false;
        } else if (!combat->isAttackingEnemy && attack->activeInHierarchy()) {
            // The pointer is moved onto the button before the press.
            windowtest::PushMouse(SDL_MOUSEMOTION, x, y);
            windowtest::PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
            pressed = true;
        }
        w->Frame();

        // atoi reads the leading digits and stops at the first other character, so "3 连击" gives 3
        // and a text that starts with no digit gives 0.
        if (!shot[0] && counter && counter->gameObject().activeInHierarchy() && counter->text.size() > 1 &&
            std::atoi(counter->text.c_str()) >= 3)
            capture(0);
        // A thug just hit down to a third: its popup reads "33".
        if (!shot[1])
            for (EnemyScript* e : thugs) {
                const GameObject* popup = players.damageObject1.get();
                const GameObject* other = players.damageObject2.get();
                // The popup can appear in either of two objects, so one active object is enough.
                const bool shown = (popup && popup->activeInHierarchy()) || (other && other->activeInHierarchy());
                // A health of 1 is the third that remains of a thug's bar, and the stun ties the
                // moment to a fresh hit.
                if (shown && e->currentHealth == 1.f && e->isStunned) {
                    capture(1);
                    break;
                }
            }
        if (combat->lastHitCamera.get() && combat->lastHitCamera.get()->activeSelf()) {
            // Counts the frames on which the final-blow camera is active and takes the picture on
            // the 20th, about a third of a second into the blow. The count equals 20 just once, so
            // this picture gets a single attempt.
            if (++blowFrames == 20 && !shot[2]) capture(2);
        }
    }
    std::fprintf(stderr, "counter %d, popup %d, final blow %d\n", shot[0], shot[1], shot[2]);
    return shot[0] && shot[1] && shot[2] ? 0 : 7;
}

}  // namespace

TEST(MeleeArenaWindow, AttackClicksCountHitsShowPopupsAndEndInTheFinalBlow) {
    const windowtest::ShotFolder folder("herocity-melee");
    test::ChildResult r = test::RunInChild([&] { return Fight(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished) << "the window did not finish in time";
    ASSERT_TRUE(r.exited) << "the window process " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0) << "see the lines above (6: no Attack button in the ring, 7: a picture missing)";
    for (const char* name : kShots) {
        windowtest::RgbImage img;
        ASSERT_TRUE(img.Load(folder / name)) << name;
        // The content needs no pixel check here, because Fight took each picture only when the
        // game's state matched.
        EXPECT_EQ(img.w, kWidth) << name;
    }
}
