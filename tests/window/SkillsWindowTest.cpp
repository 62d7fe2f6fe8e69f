// Power skills and the combo meter in a real window: the hero stands in the
// melee ring and an SDL click on the HUD's Grab button lifts the three thugs
// round it (lift.png, taken while they hang in the air); then, with the
// pistol in hand, three kills through the registry half a second apart show
// "X3 COMBO with Pistol" on the meter (combo.png). HEROCITY_SHOTS=<folder>
// keeps the pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "content/anim/SkillClips.h"
#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/hero/GameMelee.h"
#include "content/scenes/game/hero/GameSkills.h"
#include "engine/core/objects/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderModule.h"
#include "engine/time/Time.h"
#include "engine/ui/events/UiProbe.h"
#include "engine/ui/widgets/Text.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/player/PlayerManager.h"
#include "game/character/sensors/DontGoThroughThings.h"
#include "game/combat/ComboManager.h"
#include "game/combat/EntityManager.h"
#include "game/combat/enemy/arena/BreakableObject.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/combat/melee/CombatScript.h"
#include "game/combat/weapons/WeaponController.h"
#include "tests/support/ChildProcess.h"
#include "tests/window/WindowShot.h"

using namespace engine;
using Game::Enemy::EnemyScript;

namespace {

// A child process plays the whole scene in one window, and the parent checks its exit code and
// then the two pictures. The order of the steps matters: the hero is put in the ring and must be
// idle before the click, the thugs' resting heights are taken before they are lifted, and the
// skill gets time to end before the pistol is drawn. A picture is taken just when its condition is
// met, so a missing picture means that the lift or the combo did not happen.
constexpr int kWidth = 960, kHeight = 540;
constexpr auto kTimeout = std::chrono::seconds(300);
// The index ties things together: 0 is the lift and 1 the combo, here, in the shot flags and in
// the calls to capture.
const char* const kShots[] = {"lift.png", "combo.png"};

int Play(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City skills test", failure);
    if (!w) return failure;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) w->Frame();
    };
    frames(30);
    auto& players = Game::Character::PlayerManager::Instance();
    GameObject* hero = GameObject::Find(content::kHeroObject);
    GameObject* root = GameObject::Find(content::kMeleeRingObject);
    Transform* group = root ? root->transform().Find("Enemies") : nullptr;
    GameObject* grab = UiProbe::Find(std::string(content::kSkillSlotPrefix) + "7/Button");
    if (!hero || !group || !grab) return 4;

    // This component is off while the hero is moved to the ring in one jump, and on again once he
    // stands there, so that it has no say in the jump.
    auto* guard = hero->GetComponent<Game::Character::DontGoThroughThings>();
    if (guard) guard->SetEnabled(false);
    const Vec3 stand = content::kMeleeRingCentre + Vec3{-2.f, 0.05f, 0.f};
    // For 120 frames the position is set again and the velocity cleared, so that neither falling
    // nor a push from the thugs carries him off the spot.
    for (int i = 0; i < 120; ++i) {
        hero->transform().SetPosition(stand);
        if (auto* body = hero->GetComponent<Rigidbody>()) body->SetVelocity(Vec3::zero());
        w->Frame();
    }
    if (guard) guard->SetEnabled(true);
    // Ample health, so that blows taken in the ring during the waits below do not end the run.
    players.Player.get()->Health.Setup(5000.f, 5000.f);
    auto* body = hero->GetComponent<Game::Character::CharacterController::AnimationController>();
    // The wait ends as soon as he is free to act, after 300 frames at most. The same test follows
    // once more because the loop does not tell which of the two ended it.
    for (int i = 0; i < 300 && !(body && body->CanDoAnything()); ++i) w->Frame();
    if (!body || !body->CanDoAnything()) return 5;

    std::vector<EnemyScript*> thugs;
    for (EnemyScript* e : group->gameObject().GetComponentsInChildren<EnemyScript>(true))
        if (!e->GetComponent<Game::Enemy::BreakableObject>()) thugs.push_back(e);
    std::vector<float> before;
    for (EnemyScript* e : thugs) before.push_back(e->transform().position().y);

    bool shot[2] = {false, false};
    // The flag stays false when no picture was written, so the loop below tries again on the next
    // frame while the thugs are still up.
    auto capture = [&](int k) {
        w->render().CaptureScreenshot((folder / kShots[k]).string());
        w->Frame();
        shot[k] = w->render().lastScreenshotWritten();
        std::fprintf(stderr, "%s at %.1f s\n", kShots[k], Time::timeAsDouble());
    };
    const Vec2 at = UiProbe::ScreenCenter(*grab);
    // UI positions count y from the bottom and mouse events from the top: a button centre at y =
    // 100 is clicked at 540 - 100 = 440.
    const int x = int(at.x), y = kHeight - int(at.y);
    windowtest::PushMouse(SDL_MOUSEMOTION, x, y);
    windowtest::PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    w->Frame();
    windowtest::PushMouse(SDL_MOUSEBUTTONUP, x, y);
    for (int frame = 0; frame < 180 && !shot[0]; ++frame) {
        w->Frame();
        // Starts false for an empty list, so that a ring without thugs cannot pass. Otherwise
        // every thug must have risen to within 0.1 m of the full lift height, each measured from
        // his own start.
        bool high = !thugs.empty();
        for (size_t i = 0; i < thugs.size(); ++i)
            high = high && thugs[i]->transform().position().y > before[i] + content::kGrabLiftHeight - 0.1f;
        if (high) capture(0);
    }
    frames(120);  // the slam and the skill's end

    // The pistol, and three kills through the registry.
    if (auto* weapons = hero->GetComponent<Game::Weapons::WeaponController>()) weapons->ChooseSlot(2);
    frames(30);
    auto* player = players.Player.get();
    for (int k = 0; k < 3; ++k) {
        // The victims are bare objects with a HitEntity. The killer and the weapon are filled in
        // before OnDeath reports the kill, and 30 frames follow each one, the third included,
        // before the meter is read.
        GameObject* victim = GameObject::Create("Victim" + std::to_string(k));
        auto* entity = victim->AddComponent<Game::Character::HitEntity>();
        entity->LastHitOwner = Ref<Game::Character::HitEntity>(player);
        entity->KilledByAbillity = int32_t(Game::Items::WeaponNameList::Glock);
        Game::Combat::EntityManager::Instance().OnDeath(entity);
        frames(30);
    }
    auto* combos = Game::Combat::ComboManager::Instance();
    const Text* meter = combos ? combos->ComboMeterText.get() : nullptr;
    std::fprintf(stderr, "meter '%s'\n", meter ? meter->text.c_str() : "?");
    // The exact text is required: a wrong count or another weapon leaves the second flag false and
    // ends in code 7.
    if (meter && meter->text == "X3 COMBO with Pistol") capture(1);
    std::fprintf(stderr, "lift %d, combo %d\n", shot[0], shot[1]);
    return shot[0] && shot[1] ? 0 : 7;
}

}  // namespace

TEST(SkillsWindow, TheGrabLiftsTheThugsAndTheComboMeterCountsPistolKills) {
    const windowtest::ShotFolder folder("herocity-skills");
    test::ChildResult r = test::RunInChild([&] { return Play(folder.path()); }, kTimeout);
    // Time-out, crash, skip and failure are told apart in this order; the exit code means
    // something only once the child has exited by itself.
    ASSERT_TRUE(r.finished) << "the window did not finish in time";
    ASSERT_TRUE(r.exited) << "the window process " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0) << "see the lines above (4: no ring or Grab button, 5: the hero never stood idle, "
                                "7: a picture missing)";
    for (const char* name : kShots) {
        windowtest::RgbImage img;
        ASSERT_TRUE(img.Load(folder / name)) << name;
        EXPECT_EQ(img.w, kWidth) << name;
        EXPECT_GT(img.ColourBands(0, img.h), 8u) << name << " is more than a flat fill";
    }
}

