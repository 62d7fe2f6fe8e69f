/*
 * Carries out what follows the player's death. OnPlayerDie branches: in mission mode it marks the
 * running mission as ended and schedules the fail panel by name, otherwise it starts DeathRoutine,
 * a coroutine spread over many frames. Once the fade-in has ended, that coroutine calls
 * RessurectPlayer, which revives, moves and charges the hero and starts HoldUntilGround as a
 * second coroutine beside it. The black image's alpha is itself the progress of the fade, read
 * back each frame, and deadEventTriggered keeps further deaths from restarting the sequence.
 */
#include "game/character/player/PlayerDieManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/StoredSettings.h"
#include "engine/time/Time.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/character/sensors/DontGoThroughThings.h"
#include "game/combat/EntityManager.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/foundation/profile/Preferences.h"
#include "game/input/panels/Controls.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/log/InGameLogManager.h"

namespace Game::Character {

using GlobalComponent::Qwest::QwestCompletePanel;

namespace {

// Bytes of the UTF-8 character starting at `i`.
size_t CharLength(const std::string& s, size_t i) {
    // Counts the lead byte, then the continuation bytes (binary 10xxxxxx) behind it: the bytes C3
    // A9 of one accented letter give 2. The result is at least 1, so the typing loop always
    // advances.
    size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// Drops the last UTF-8 character.
void PopChar(std::string& s) {
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    // The loop has stripped the continuation bytes; this takes the lead byte they belonged to,
    // unless nothing is left.
    if (!s.empty()) s.pop_back();
}

void HideControls() {
    if (UI::UIGame* hud = UI::UIGame::Instance())
        for (const auto& g : hud->GameplayComtrols)
            if (engine::GameObject* o = g.get()) o->SetActive(false);
}

}  // namespace

Player* PlayerDieManager::player() {
    PlayerManager* players = PlayerManager::TryInstance();
    return players ? players->Player.get() : nullptr;
}

void PlayerDieManager::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    // The names LevelFail and LevelFailArena are also the strings OnPlayerDie passes to Invoke, so
    // a rename has to reach both places.
    t.Add("OnPlayerDie", &PlayerDieManager::OnPlayerDie);
    t.Add("ResetPanel", &PlayerDieManager::ResetPanel);
    t.Add("LevelFail", &PlayerDieManager::LevelFail);
    t.Add("LevelFailArena", &PlayerDieManager::LevelFailArena);
    t.Add("RessurectPlayer", &PlayerDieManager::RessurectPlayer);
}

void PlayerDieManager::Awake() {
    engine::Instance<PlayerDieManager>::Set(this);
    CheckTuning();
}

void PlayerDieManager::CheckTuning() {
    // Written as a negated comparison so that NaN is refused too; a plain test for at or below 0
    // would let it through.
    if (!(FadeSpeed > 0.f)) {
        engine::Log::Warning("PlayerDieManager: FadeSpeed {} would never end a fade; {} kept", FadeSpeed,
                             kDefaultFadeSpeed);
        FadeSpeed = kDefaultFadeSpeed;
    }
    const float level = std::clamp(BlackScreenLevel, 0.f, 1.f);
    if (level != BlackScreenLevel) {
        engine::Log::Warning("PlayerDieManager: BlackScreenLevel {} read as {}", BlackScreenLevel, level);
        BlackScreenLevel = level;
    }
}

void PlayerDieManager::SetBlack(float alpha) {
    if (engine::Image* black = Links.BlackScreen.get()) black->color = engine::Color(0.f, 0.f, 0.f, alpha);
}

float PlayerDieManager::Black() const {
    const engine::Image* black = Links.BlackScreen.get();
    // Without an image the alpha reads 0, which ends the fade-out at once. The fade-in would never
    // get past 0 that way, so its loop tests the image as well.
    return black ? black->color.a : 0.f;
}

void PlayerDieManager::ResetPanel() {
    SetBlack(0.f);
    if (engine::Text* text = Links.DeadMessageText.get()) text->text.clear();
}

void PlayerDieManager::OnPlayerDie() {
    if (deadEventTriggered) return;
    if (Preferences::Instance().GameMode() == kMissionMode) {
        QwestCompletePanel* panel = QwestCompletePanel::Instance();
        ModesAndLevelsManager* runner = panel ? panel->CurrentActiveMissionModesAndLevelsManager.get() : nullptr;
        if (!runner) {
            engine::Log::Warning("PlayerDieManager: a death in mission mode without a running mission");
            return;
        }
        modesAndLevelsManager = engine::Ref<ModesAndLevelsManager>(runner);
        runner->gameEnd = true;
        if (engine::GameObject* counter = runner->TimeCounterPanel.get()) counter->SetActive(false);
        HideControls();
        if (runner->Type == LevelType::Arena) {
            // Lowered before the panel is shown, so anything that reads arenaWave from then on
            // sees the smaller number.
            --panel->arenaWave;
            panel->ShowMissionCompleteArena(runner->waveManager.get(), 0, false, true);
            Invoke("LevelFailArena", DeadEventDelay);
        } else {
            panel->ShowMissionFailWorld(runner->levelCompleteTasks, runner->missionName, true);
            Invoke("LevelFail", DeadEventDelay);
        }
        return;
    }
    CheckTuning();
    deadEventTriggered = true;
    ResetPanel();
    PlayerDiedEvent.Invoke(engine::Time::time());
    // Peace with the police does not change where the hero comes back: RessurectPlayer looks at
    // the killer's own Faction, not at these relations.
    if (auto* factions = engine::Instance<FactionsManager>::TryGet()) {
        factions->ChangePlayerRelations(Faction::Police, Relations::Neutral);
        factions->ChangeFriendlyFactionsRelation(Faction::Police, Relations::Neutral);
    }
    // An old sequence may still be fading out; left running, it would lower the same alpha that
    // the new one raises.
    if (routine_.id) StopRoutine(routine_);
    routine_ = StartRoutine(DeathRoutine());
}

engine::Routine PlayerDieManager::DeathRoutine() {
    MenuPanelManager* menus = Links.MenuManager.get();
    // Read before the dead panel opens, since afterwards the current panel would no longer be the
    // one to return to.
    engine::Animator* previous = menus ? menus->GetCurrentPanel() : nullptr;
    if (menus && Links.DeadPanel) menus->OpenPanel(Links.DeadPanel.get());

    // The step is per frame, so the duration follows the frame rate: with level 1 and speed 0.1
    // the fade-in takes about 10 frames and the fade-out about 5.
    while (Black() < BlackScreenLevel && Links.BlackScreen) {
        SetBlack(std::min(Black() + FadeSpeed, BlackScreenLevel));
        co_await engine::NextFrame();
    }
    // Has to come before RessurectPlayer, which moves the hero: the enemies cleared are those
    // round the place of death, not round the respawn point.
    if (Player* hero = player())
        Combat::EntityManager::Instance().ReturnToPoolAllEnemiesAroundPoint(hero->transform().position(),
                                                                           ClearAroundRadius);
    RessurectPlayer();

    engine::Text* text = Links.DeadMessageText.get();
    // Advances by whole characters, so the label never holds half of one. The label is fetched
    // again after each wait because it may have gone meanwhile. At the default delays, 10
    // characters take 2 s to type, stay 1 s and take 1 s to erase.
    for (size_t i = 0; i < DeadMessage.size();) {
        const size_t n = CharLength(DeadMessage, i);
        if ((text = Links.DeadMessageText.get())) text->text += DeadMessage.substr(i, n);
        i += n;
        co_await engine::RealSeconds(TextTypingDelay);
    }
    co_await engine::RealSeconds(WaitingTime);
    while ((text = Links.DeadMessageText.get()) && !text->text.empty()) {
        PopChar(text->text);
        co_await engine::RealSeconds(TextTypingDelay * 0.5f);
    }
    deadEventTriggered = false;

    while (Black() > 0.f) {
        SetBlack(std::max(Black() - 2.f * FadeSpeed, 0.f));
        co_await engine::NextFrame();
    }
    if (menus && previous) menus->OpenPanel(previous);
    Controls::SetControlsSubPanel(ControlsType::Character, 0);
    co_await engine::Seconds(DeadEventDelay);
}

void PlayerDieManager::RessurectPlayer() {
    Player* hero = player();
    if (!hero) {
        engine::Log::Warning("PlayerDieManager: no player to bring back");
        return;
    }
    // Damage kind and killer are read before Resurrect, so the choice of place rests on the death
    // itself, whatever Resurrect resets.
    const DamageType lastDamage = hero->LastDamageType;
    const HitEntity* killer = hero->LastHitOwner.get();
    const bool byPolice = killer && killer->Faction == Faction::Police;
    hero->Resurrect();

    const engine::Transform* place = HospitalRessurectPoint.get();
    int cost = HospitalRessurectCost;
    // Drowning is tested before the police, so a hero who drowned after a policeman's hit goes to
    // a port. The cost then stays the hospital's, as only the police branch changes it.
    if (lastDamage == DamageType::Water) {
        const engine::Vec3 at = hero->transform().position();
        const engine::Transform* nearest = nullptr;
        for (const auto& port : Ports) {
            const engine::Transform* p = port.get();
            if (!p) continue;
            // Squared distances are enough for a comparison. The strict test lets the earlier port
            // in the list win a tie.
            if (!nearest || (p->position() - at).sqrMagnitude() < (nearest->position() - at).sqrMagnitude())
                nearest = p;
        }
        if (nearest) {
            place = nearest;
        } else {
            engine::Log::Warning("PlayerDieManager: drowned with no port to come back at; the hospital");
        }
    } else if (byPolice) {
        place = PoliceRessurectPoint.get();
        cost = PoliceRessurectCost;
    }
    if (place) {
        // The guard's previous position moves along with the hero, so the teleport leaves no long
        // gap between the old position and the new one.
        if (DontGoThroughThings* guard = hero->dontGoThroughThings.get()) guard->SetPrevPostion(place->position());
        hero->transform().SetPosition(place->position());
        hero->transform().SetRotation(place->rotation());
        if (engine::Rigidbody* body = hero->rigidbody.get()) {
            body->SetPosition(place->position());
            body->SetRotation(place->rotation());
        }
        // An earlier hold would go on pulling the hero back to its own place every frame.
        if (hold_.id) StopRoutine(hold_);
        hold_ = StartRoutine(HoldUntilGround(place->position(), place->rotation()));
    } else {
        engine::Log::Warning("PlayerDieManager: no respawn point; the hero stands where it fell");
    }

    const int32_t money = PlayerInfoManager::Money();
    // A balance equal to the cost is enough: 500 pays 500 and leaves 0, while 499 pays nothing. A
    // transformer hero is never charged.
    if (!hero->IsTransformer && money > 0 && money >= cost) {
        if (auto* log = GlobalComponent::InGameLogManager::TryInstance())
            log->RegisterNewMessage(GlobalComponent::MessageType::NegativeMoney, "-" + std::to_string(cost));
        PlayerInfoManager::SetMoney(money - cost);
        engine::StoredSettings::Current().SetInt(PlayerInfoManager::kMoneyMirror, PlayerInfoManager::Money());
    }
    PlayerResurrectEvent.Invoke(engine::Time::time());
}

// The place and rotation are taken by value, because the coroutine outlives the caller's statement
// and uses them again after each wait.
engine::Routine PlayerDieManager::HoldUntilGround(engine::Vec3 at, engine::Quat facing) {
    const double until = engine::Time::realtimeAsDouble() + kGroundWait;
    Player* hero = player();
    engine::Rigidbody* body = hero ? hero->rigidbody.get() : nullptr;
    if (!body) co_return;
    // The body may be destroyed between frames, so the loop asks this reference for it each time
    // instead of keeping the raw pointer.
    const engine::Ref<engine::Rigidbody> held(body);
    // An empty blocked mask means every layer. The hero's own layer is always taken out, otherwise
    // the ray, which starts 1 m above the place, could hit the hero and report ground.
    const uint32_t mask = (hero->BlockedLayerMask ? hero->BlockedLayerMask : ~0u) & ~(1u << hero->gameObject().layer);
    const engine::Vec3 from = at + engine::Vec3::up() * kGroundProbeUp;
    const auto grounded = [&] {
        return engine::Physics::Raycast(from, engine::Vec3::down(), kGroundProbeUp + kGroundProbeDown, mask,
                                        engine::QueryTriggers::Ignore);
    };
    bool waited = false;
    // The ray is cast before the first wait, so where the ground is already there the body is
    // never touched. The deadline runs on real time and so passes in a paused game too.
    while (!grounded() && engine::Time::realtimeAsDouble() < until) {
        engine::Rigidbody* b = held.get();
        if (!b) co_return;
        waited = true;
        b->SetIsKinematic(true);
        b->SetPosition(at);
        b->SetRotation(facing);
        co_await engine::NextFrame();
    }
    // Only a body this routine has frozen is released. Position and velocity are set once more so
    // that the hero starts from rest at the place.
    if (engine::Rigidbody* b = held.get(); b && waited) {
        if (!grounded()) engine::Log::Warning("PlayerDieManager: no ground under the respawn point; the hero let go");
        b->SetIsKinematic(false);
        b->SetPosition(at);
        b->SetVelocity(engine::Vec3::zero());
    }
}

void PlayerDieManager::LevelFail() {
    // The panel is looked up anew, as it may have gone during the delay since OnPlayerDie.
    if (QwestCompletePanel* panel = QwestCompletePanel::Instance()) panel->ShowMissionFailNow();
}

void PlayerDieManager::LevelFailArena() {
    if (QwestCompletePanel* panel = QwestCompletePanel::Instance()) panel->ShowMissionFailArena();
}

}  // namespace Game::Character
