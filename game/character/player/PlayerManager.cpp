/*
 * Holds one set of references to the current hero and drives what hangs on them. Start takes the
 * scene's hero, binds the HUD bars, swaps in the selected hero if it differs, and ends in
 * SetupCutScene, which runs the intro or places the hero at a spawn point. TakeHero has to run
 * before LinkHero, which reads the combat script and body controller stored by it. The intro flag
 * is stored only when SetupCutScene runs with false, so an intro that was cut off plays again at
 * the next start.
 */
#include "game/character/player/PlayerManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Templates.h"
#include "engine/math/Random.h"
#include "engine/render/camera/CameraTargetGroup.h"
#include "engine/storage/StoredSettings.h"
#include "engine/time/Time.h"
#include "engine/time/WallClock.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/player/PlayerInitializer.h"
#include "game/character/player/PlayerSetuper.h"
#include "game/character/powers/FlyingControl.h"
#include "game/character/powers/FlyingUI.h"
#include "game/character/stats/StatBar.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/combat/melee/CombatScript.h"
#include "game/combat/melee/ParticleSystemScript.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/analytics/AppmetricaAnalytics.h"
#include "game/services/analytics/GameAnalytics.h"
#include "game/services/analytics/firebasecall.h"
#include "game/ui/hud/UIGame.h"

namespace Game::Character {

namespace {

engine::StoredSettings& Settings() { return engine::StoredSettings::Current(); }

// Empty references are skipped, so a list may have unset entries.
void Show(const std::vector<engine::Ref<engine::GameObject>>& objects, bool on) {
    for (const auto& o : objects)
        if (engine::GameObject* g = o.get()) g->SetActive(on);
}

// The analytics progression event, the named event and the game-data event.
void ReportToAnalytics(const std::string& name) {
    GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, name);
    if (firebasecall* f = firebasecall::Instance()) f->Event(name);
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::GameData, {name});
}

// The HUD's bar of that name, or null.
CharacterStatDisplay* HudBar(const char* name) {
    // The first bar with a matching name wins.
    for (Stats::StatBar* bar : engine::FindObjectsOfType<Stats::StatBar>(true))
        if (bar->gameObject().name == name) return bar;
    return nullptr;
}

}  // namespace

std::string PlayerManager::SelectedHeroKey() { return std::string("Selected") + UI::UIGame::kHeroCategory; }

PlayerManager& PlayerManager::Instance() { return engine::Instance<PlayerManager>::FindOrThrow(); }

PlayerManager* PlayerManager::TryInstance() { return engine::Instance<PlayerManager>::Find(); }

void PlayerManager::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    // These strings are looked up by name. ShowSkipButton, PlayerOff and ShowFreeCointButton are
    // also the names SetupCutScene passes to Invoke and CancelInvoke, so a rename has to change
    // both places.
    t.Add("SetValues", &PlayerManager::SetValues);
    t.Add("SetupCutScene", &PlayerManager::SetupCutScene);
    t.Add("Tutorial", &PlayerManager::Tutorial);
    t.Add("StartSnap", &PlayerManager::StartSnap);
    t.Add("ResetPlayer", &PlayerManager::ResetPlayer);
    t.Add("WeaponsReset", &PlayerManager::WeaponsReset);
    t.Add("CharactersReset", &PlayerManager::CharactersReset);
    t.Add("Weapons", &PlayerManager::Weapons);
    t.Add("Attack", &PlayerManager::Attack);
    t.Add("OnSkill", &PlayerManager::OnSkill);
    t.Add("MoveTowardsEnemy", &PlayerManager::MoveTowardsEnemy);
    t.Add("ShowSkipButton", &PlayerManager::ShowSkipButton);
    t.Add("PlayerOff", &PlayerManager::PlayerOff);
    t.Add("ShowFreeCointButton", &PlayerManager::ShowFreeCointButton);
    t.Add("SetCollectables", &PlayerManager::SetCollectables);
    t.Add("ResurrectPlayer", &PlayerManager::ResurrectPlayer);
}

void PlayerManager::Awake() {
    engine::Instance<PlayerManager>::Set(this);
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();
}

void PlayerManager::Start() {
    // The default hero comes first, because KeepsSceneHero compares against defaultPlayerInstance.
    // An earlier GetDefaultHelper call may already have taken the hero, and then this step is
    // skipped.
    if (!defaultHelper) SetDefualtPlayer();
    SetValues();
    const int32_t selected = SelectedHeroIndex();
    if (!KeepsSceneHero(selected)) SwitchSpawnedPlayers(selected, nullptr);
    // Has to be read before SetupCutScene, which sets the key to 1 when called with false.
    const bool firstRun = Settings().GetInt(kCutSceneKey, 0) == 0;
    if (firstRun && CutSceneRequiredItems.empty())
        engine::Log::Info("PlayerManager: the scene has no intro; the first run starts at its end");
    // On a first run without intro objects this passes false while the key is still 0, so
    // SetupCutScene takes its own first-run branch: point 0 and the tutorial.
    SetupCutScene(firstRun && !CutSceneRequiredItems.empty());
}

void PlayerManager::OnDestroy() { engine::Instance<PlayerManager>::Clear(this); }

void PlayerManager::Update() {
    if (engine::Material* water = Water.get()) {
        engine::Vec2 offset = water->mainTextureOffset();
        // Unscaled time keeps the sea moving at its normal speed during the tutorial's slow
        // motion. At 0.02 units a second, one full unit takes 50 seconds.
        offset.y += kWaterScrollSpeed * engine::Time::unscaledDeltaTime();
        water->SetMainTextureOffset(offset);
    }
}

bool PlayerManager::KeepsSceneHero(int32_t index) const {
    // An index without a row leaves nothing to swap to. With an empty table SelectedHeroIndex
    // gives 0, and 0 >= 0 keeps the scene's hero.
    if (index < 0 || index >= static_cast<int32_t>(playerProperties.size())) return true;
    const engine::GameObject* row = playerProperties[static_cast<size_t>(index)].player.get();
    const engine::GameObject* sceneHero = defaultPlayerInstance.get();
    // Two cases share this return: a row without a template gives true and keeps the hero, while a
    // usable row gives false and swaps if the scene's hero is gone or no longer the one in use.
    if (!row || !sceneHero || currPlayerInstance.get() != sceneHero) return !row;
    // The scene's hero is an instance and the row holds a template, so the pointers cannot be
    // compared directly. The instance's recorded template name is resolved to its prototype first,
    // and a hero with no recorded template counts as different.
    const std::string& made = engine::Templates::TemplateOf(*sceneHero);
    return !made.empty() && engine::Templates::Exists(made) && engine::Templates::Prototype(made) == row;
}

void PlayerManager::ResurrectPlayer() {
    if (Character::Player* hero = Player.get()) hero->Resurrect();
}

int32_t PlayerManager::SelectedHeroIndex() const {
    const int32_t stored = Settings().GetInt(SelectedHeroKey(), 0);
    // With 3 heroes, 0 to 2 pass, while -1 or 3 falls through to 0. The stored value itself is not
    // rewritten.
    if (stored >= 0 && stored < static_cast<int32_t>(playerProperties.size())) return stored;
    // No warning for an empty table with 0 stored, which is the plain state of a scene without
    // heroes.
    if (!playerProperties.empty() || stored != 0)
        engine::Log::Warning("PlayerManager: stored hero {} is outside the {} heroes; hero 0", stored,
                             playerProperties.size());
    return 0;
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

CharacterController::AnimationController* PlayerManager::DefaulAnimationController() const {
    Character::Player* hero = DefaulPlayer();
    return hero ? hero->animController.get() : nullptr;
}

engine::GameObject* PlayerManager::PlayerRagdoll() {
    // A ragdoll is made only while the reference is empty, so repeated calls give the same object.
    // If the hero has no template the result is null, and the next call tries again.
    if (!playerRagdollInstance.get()) {
        Character::Player* hero = Player.get();
        engine::GameObject* ragdollTemplate = hero ? hero->Ragdoll.get() : nullptr;
        if (ragdollTemplate) {
            engine::GameObject* made = engine::Instantiate(*ragdollTemplate);
            made->SetActive(false);
            playerRagdollInstance = engine::Ref<engine::GameObject>(made);
        }
    }
    return playerRagdollInstance.get();
}

HitEntity* PlayerManager::PlayerAsTarget() const {
    Character::Player* hero = Player.get();
    if (!hero) return nullptr;
    // The ragdoll has to be active in the hierarchy: it exists, inactive, long before it is used.
    // One without a HitEntity falls back to the hero.
    if (engine::GameObject* ragdoll = hero->CurrentRagdoll(); ragdoll && ragdoll->activeInHierarchy())
        if (auto* status = ragdoll->GetComponent<HitEntity>()) return status;
    return hero;
}

bool PlayerManager::IsGettingInOrOut() const {
    const auto* body = AnimationController.get();
    return body && body->CurAnimState() == CharacterController::AnimState::GetInOutVehicle;
}

PlayerSetuperHelper* PlayerManager::GetDefaultHelper() {
    // Without a Player in the scene the helper stays empty, so the result can be null and each
    // later call searches again.
    if (!defaultHelper) SetDefualtPlayer();
    return defaultHelper.get();
}

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

void PlayerManager::TakeHero(Character::Player& hero) {
    Player = engine::Ref<Character::Player>(&hero);
    AnimationController = hero.animController;
    // Falls back to the component on the hero's own object when its animController reference is
    // not set.
    if (!AnimationController)
        AnimationController = engine::Ref<CharacterController::AnimationController>(
            hero.GetComponent<CharacterController::AnimationController>());
    playerPosition = engine::Ref<engine::Transform>(&hero.transform());
    currPlayerInstance = engine::Ref<engine::GameObject>(&hero.gameObject());
    combatScript = engine::Ref<Combat::CombatScript>(hero.GetComponent<Combat::CombatScript>());
}

void PlayerManager::LinkHero(PlayerSetuperHelper*, Character::Player& hero, const PlayerProperties* row) {
    if (Combat::CombatScript* combat = combatScript.get()) {
        // Unset values leave the combat script's own in place. The default hero comes with a null
        // row and so keeps its punch effect.
        if (row && row->hitParticle) combat->punchParticle = row->hitParticle;
        if (lastHitCamera) combat->lastHitCamera = lastHitCamera;
        if (lastHitFocusObject) combat->lastHitFocusObject = lastHitFocusObject;
    }
    if (engine::CameraTargetGroup* group = targetGroup.get()) group->SetFirstTarget(&hero.transform());
    // Assigned even when nothing is found, so that a hero without flight control does not leave
    // the previous hero's control bound to the flying UI.
    flyingControl = engine::Ref<FlyingControl>(hero.GetComponentInChildren<FlyingControl>(true));
    if (FlyingUI* ui = flyingUI.get()) {
        ui->Target = flyingControl;
        ui->SetFlyItems(false);
    }
    // -1 means no item. The range is checked against this hero's own Items, as the index may have
    // been chosen on a body with a longer list.
    if (currentItem != -1)
        if (CharacterController::AnimationController* body = AnimationController.get())
            if (currentItem >= 0 && currentItem < static_cast<int32_t>(body->Items.size()))
                if (engine::GameObject* item = body->Items[static_cast<size_t>(currentItem)].get()) item->SetActive(true);
}

void PlayerManager::SetDefualtPlayer() {
    Character::Player* hero = Player.get();
    if (!hero) hero = engine::FindObjectOfType<Character::Player>(true);
    if (!hero) {
        engine::Log::Warning("PlayerManager: no Player in the scene");
        return;
    }
    TakeHero(*hero);
    // The default references are copied here, before any swap in Start, because TakeHero
    // overwrites the current ones. IsOriginalPlayer and KeepsSceneHero compare against them later.
    defaulPlayer_ = Player;
    LinkHero(nullptr, *hero, nullptr);
    defaultPlayerInstance = currPlayerInstance;
    if (!playerRagdollInstance.get()) PlayerRagdoll();
    // Only the first ragdoll is kept as the default one; a repeated call leaves it alone.
    if (!defaultRagdollInstance.get()) defaultRagdollInstance = playerRagdollInstance;
    if (engine::GameObject* ragdoll = playerRagdollInstance.get()) ragdoll->SetActive(false);
    auto* helper = hero->GetComponent<PlayerSetuperHelper>();
    if (!helper) helper = hero->gameObject().AddComponent<PlayerSetuperHelper>();
    defaultHelper = engine::Ref<PlayerSetuperHelper>(helper);
    // Runs last, once the hero's references, combat links and ragdoll are in place.
    if (PlayerInitializer* initializer = helper->GetInitializer()) initializer->Initialaize();
    // The robot's weapon launchers get the camera's target controller once they come.
}

void PlayerManager::SetValues() {
    // A bar set in the scene data is kept, and the search by name runs only for an empty
    // reference.
    if (!HealthDisplay.get()) HealthDisplay = engine::Ref<CharacterStatDisplay>(HudBar(Stats::StatBar::kHealthBarName));
    if (!StaminaDisplay.get())
        StaminaDisplay = engine::Ref<CharacterStatDisplay>(HudBar(Stats::StatBar::kStaminaBarName));
    Character::Player* p = Player.get();
    // Comes before the null check, so the HUD's player is cleared too when there is no current
    // hero.
    if (UI::UIGame* hud = UI::UIGame::Instance()) hud->player = Player;
    if (!p) return;
    if (auto* initializer = p->GetComponent<PlayerInitializer>()) initializer->bullets = bullets;
    if (HealthDisplay.get()) p->Health.StatDisplay = HealthDisplay;
    if (StaminaDisplay.get()) p->stats.stamina.StatDisplay = StaminaDisplay;
    // The displays are bound above first. Passing the current and maximum values back in refreshes
    // the new bar with the amounts the hero already has.
    p->Health.Setup(p->Health.Current, p->Health.Max);
    p->stats.stamina.Setup(p->stats.stamina.Current, p->stats.stamina.Max);
}

void PlayerManager::WeaponsReset() {
    Weapons::WeaponController* dummy = WeaponSetDummy.get();
    // The size test has to come before the read of Slots[2], which needs at least three slots.
    if (!dummy || dummy->WeaponSet.Slots.size() < 3 || !dummy->WeaponSet.Slots[2].WeaponInstance) return;
    ++weaponResets;
}

// ---------------------------------------------------------------------------
// The intro, the spawn and the tutorial
// ---------------------------------------------------------------------------

bool PlayerManager::CheckArenaDate() {
    const std::string today = std::to_string(engine::WallClock::LocalDate(engine::WallClock::UtcNow()).day);
    // On the 17th the first call stores "17" and gives true; a second call that day gives false.
    // The day is taken in local time, so it changes at the player's midnight.
    if (Settings().HasKey(kDateKey) && Settings().GetString(kDateKey) == today) return false;
    Settings().SetString(kDateKey, today);
    return true;
}

int32_t PlayerManager::ReturningSpawnIndex(bool arenaAllowed, const std::function<int32_t(int32_t, int32_t)>& draw) const {
    const auto count = static_cast<int32_t>(spawnPoints.size());
    // Two points are enough for the arena, though the street draw below needs a third.
    if (arenaAllowed && count > kArenaPoint) return kArenaPoint;
    if (count <= kFirstStreetPoint) {
        engine::Log::Warning("PlayerManager: {} spawn points, no street point to draw; point 0", count);
        return kFirstRunPoint;
    }
    // The upper bound is exclusive: with 6 points this is draw(2, 6), giving 2 to 5.
    return draw(kFirstStreetPoint, count);
}

void PlayerManager::SetupCutScene(bool status) {
    const int32_t hero = SelectedHeroIndex();
    for (const auto* set : {&CutScenePlayers1, &CutScenePlayers2, &CutScenePlayers3, &CutScenePlayers4}) {
        // Each set is hidden whole before the selected hero's entry is shown, so one figure at
        // most stays visible per set. A set shorter than the hero table shows none for the later
        // heroes.
        Show(*set, false);
        if (hero < static_cast<int32_t>(set->size()))
            if (engine::GameObject* g = (*set)[static_cast<size_t>(hero)].get()) g->SetActive(true);
    }
    Show(CutSceneNotRequiredItems, !status);
    // Comes second, so an object listed in both groups ends up following the intro's own state.
    Show(CutSceneRequiredItems, status);
    cutSceneRunning = status;
    // Read before the key is set to 1 further down; it separates the end of a first intro from an
    // ordinary return to the game.
    const bool firstRun = Settings().GetInt(kCutSceneKey, 0) == 0;
    if (status) {
        Invoke("ShowSkipButton", kSkipButtonDelay);
        ReportToAnalytics("Cutscene_Start");
        Invoke("PlayerOff", kPlayerOffDelay);
        return;
    }
    // The intro may end before its delayed calls are due. Ended after half a second, PlayerOff
    // would still fire at one second and hide the hero just placed.
    CancelInvoke("PlayerOff");
    CancelInvoke("ShowSkipButton");
    UI::UIGame* hud = UI::UIGame::Instance();
    if (hud) {
        if (engine::Animator* animator = hud->GetComponent<engine::Animator>()) animator->SetEnabled(true);
        if (engine::GameObject* skip = hud->skipButton.get()) skip->SetActive(false);
    }
    if (!firstRun) {
        showTutorial = false;
        // More than 4 means at least 5 fights. CheckArenaDate stands last because a true result
        // uses up the day: a player with too few fights must not reach it.
        const bool arena = Settings().GetInt(kFightsKey, 0) > kArenaAfterFights && CheckArenaDate();
        if (!draws_) {
            // Read from the shared generator's state without drawing from it:
            // the same engine seed gives the same point, and the sequence is left alone.
            const engine::Rng::State st = engine::Random::state();
            const uint32_t mixed = st.s[0] ^ (st.s[1] * 0x9E3779B1u) ^ (st.s[2] * 0x85EBCA77u) ^ (st.s[3] * 0xC2B2AE3Du);
            // A nonzero spawnDrawSeed wins. The generator is kept after this, so changing the seed
            // later has no effect on this manager.
            draws_.emplace(spawnDrawSeed ? spawnDrawSeed : static_cast<int32_t>(mixed));
        }
        spawnIndex = ReturningSpawnIndex(arena, [this](int32_t lo, int32_t hi) { return draws_->Range(lo, hi); });
        // Odd points, such as the arena point 1 or street point 3, ask for the instant move;
        // StartSnap reads the flag later.
        snap = spawnIndex % 2 == 1;
    } else {
        spawnIndex = kFirstRunPoint;
        if (PlayerCamera* camera = PlayerCamera::Instance()) camera->StopTimer();
        showTutorial = true;
        snap = false;
    }
    // Without any spawn points the index is 0 and this test fails, leaving the hero where the
    // scene put it.
    if (spawnIndex < static_cast<int32_t>(spawnPoints.size()))
        if (engine::Transform* point = spawnPoints[static_cast<size_t>(spawnIndex)].get())
            if (engine::Transform* hero = playerPosition.get()) {
                hero->SetPosition(point->position());
                hero->SetRotation(point->rotation());
                // The rigidbody holds a pose of its own, so it is moved along with the transform;
                // otherwise physics could pull the hero back to the old place.
                if (Character::Player* p = Player.get())
                    if (engine::Rigidbody* body = p->MainRigidbody()) {
                        body->SetPosition(point->position());
                        body->SetRotation(point->rotation());
                    }
            }
    if (firstRun) ReportToAnalytics("Cutscene_End");
    // Stored only on this path, after the first-run branch is done; from the next start on the
    // player counts as returning.
    Settings().SetInt(kCutSceneKey, 1);
    // Undoes PlayerOff, which may have hidden the hero during the intro.
    if (engine::GameObject* hero = currPlayerInstance.get()) hero->SetActive(true);
    if (auto* panel = GlobalComponent::Qwest::QwestCompletePanel::Instance()) panel->HandleMissionLevels();
    Invoke("ShowFreeCointButton", kFreeButtonsDelay);
    if (hud)
        if (engine::GameObject* ad = hud->repeatingAd.get()) ad->SetActive(AdsManager::canShowGpAd);
}

void PlayerManager::Tutorial(bool status) {
    // Asking for the tutorial on a returning run acts like switching it off: the normal items
    // appear and time runs at full speed.
    const bool shows = status && showTutorial;
    Show(tutorialActiveItems, shows);
    Show(tutorialDeActiveItems, !shows);
    // The last entry of tutorialDeActiveItems is special. Show has just switched it on with the
    // rest, but it may stay on only if the selected hero's ButtonToOn lists it.
    if (!shows && !tutorialDeActiveItems.empty()) {
        engine::GameObject* last = tutorialDeActiveItems.back().get();
        const int32_t hero = SelectedHeroIndex();
        bool listed = false;
        // With an empty hero table nothing is listed, so that last entry is switched off.
        if (hero < static_cast<int32_t>(playerProperties.size()))
            for (const auto& o : playerProperties[static_cast<size_t>(hero)].ButtonToOn) listed |= o.get() == last;
        if (last) last->SetActive(listed);
    }
    engine::Time::SetTimeScale(shows ? kTutorialTimeScale : 1.f);
}

void PlayerManager::ShowSkipButton() {
    if (UI::UIGame* hud = UI::UIGame::Instance())
        if (engine::GameObject* skip = hud->skipButton.get()) skip->SetActive(true);
}

void PlayerManager::PlayerOff() {
    if (engine::GameObject* hero = currPlayerInstance.get()) hero->SetActive(false);
}

void PlayerManager::ShowFreeCointButton() {
    // Runs by delay after the intro's end, so the HUD is looked up again here; the collectables
    // appear even without one.
    if (UI::UIGame* hud = UI::UIGame::Instance()) Show(hud->freeRewardButtons, true);
    SetCollectables(true);
}

void PlayerManager::SetCollectables(bool on) { Show(collectables, on); }

void PlayerManager::StartSnap() {
    if (!snap) return;
    // The flag is not cleared here, so each further call repeats the move until SetupCutScene
    // chooses another point.
    if (CharacterController::AnimationController* body = AnimationController.get()) body->InstantMoveNow(true);
}

// ---------------------------------------------------------------------------
// The melee buttons
// ---------------------------------------------------------------------------

void PlayerManager::Attack() {
    // Like the other two melee buttons, this does nothing for a hero without a CombatScript.
    if (Combat::CombatScript* combat = combatScript.get()) combat->OnAttack();
}

void PlayerManager::OnSkill(int skillIndex) {
    if (Combat::CombatScript* combat = combatScript.get()) {
        // Set first, because OnSkill takes no index and the choice reaches it only through this
        // field.
        combat->powers = skillIndex;
        combat->OnSkill();
    }
}

void PlayerManager::MoveTowardsEnemy() {
    if (Combat::CombatScript* combat = combatScript.get())
        combat->MoveTorwardsTarget(combat->lockedTarget.get(), 0.f);
}

}  // namespace Game::Character
