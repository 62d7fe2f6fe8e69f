/*
 * Moves the camera, the on-screen controls and the stat displays over to another hero, and
 * exchanges a hero's visual model for a new one. A helper on each hero finds and caches its
 * components, and the static set-up calls reach the hero through it. SetUpManagers points the
 * camera at the hero, while SetUpUI copies bindings from the default hero, so that hero must still
 * exist when it runs. The model swap is separate from both: it works on one hero's hierarchy and
 * ends by rebinding its animator.
 */
#include "game/character/player/PlayerSetuper.h"

#include <string>

#include "engine/anim/animator/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerInitializer.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/ui/hud/UIGame.h"

namespace Game::Character {

Player* PlayerSetuperHelper::GetPlayer() {
    // Only a found component is cached. A hero without one gets null and is searched again on the
    // next call, so callers must check the result.
    if (!PlayerScript) PlayerScript = engine::Ref<Player>(GetComponent<Player>());
    return PlayerScript.get();
}

CharacterController::AnimationController* PlayerSetuperHelper::GetAnimationController() {
    if (!AnimationController)
        AnimationController = engine::Ref<CharacterController::AnimationController>(
            GetComponent<CharacterController::AnimationController>());
    return AnimationController.get();
}

PlayerInitializer* PlayerSetuperHelper::GetInitializer() {
    if (!Initializer) Initializer = engine::Ref<PlayerInitializer>(GetComponent<PlayerInitializer>());
    return Initializer.get();
}

void PlayerSetuper::SetUpManagers(PlayerSetuperHelper& helper, engine::GameObject* UIGO) {
    if (PlayerCamera* camera = PlayerCamera::Instance()) {
        // Target and controller change together, so the camera does not follow one body while
        // reading another's movement.
        camera->target = engine::Ref<engine::Transform>(&helper.transform());
        camera->animationController =
            engine::Ref<CharacterController::AnimationController>(helper.GetAnimationController());
    }
    engine::GameObject* hud = UIGO;
    if (!hud)
        if (UI::UIGame* game = UI::UIGame::Instance()) hud = &game->gameObject();
    // The warning does not undo the camera link made above.
    if (!hud) engine::Log::Warning("PlayerSetuper: no HUD for '{}'", helper.gameObject().name);
    // The HUD carries no upgrade set-up holder yet: the upgrade screen keeps its panels.
}

void PlayerSetuper::SetUpUI(PlayerSetuperHelper& helper, PlayerSetuperHelper* defaultHelper, engine::GameObject*) {
    // Going back to the scene's hero passes the same helper twice; it already holds its own
    // bindings, so there is nothing to copy.
    if (!defaultHelper || defaultHelper == &helper) return;
    CharacterController::AnimationController* from = defaultHelper->GetAnimationController();
    CharacterController::AnimationController* to = helper.GetAnimationController();
    // A missing controller skips only these input bindings; the stat displays below are still
    // handed over.
    if (from && to) {
        to->ShootRopeButtons = from->ShootRopeButtons;
        to->SprintButton = from->SprintButton;
        to->FlyInputs = from->FlyInputs;
    }
    Player* oldHero = defaultHelper->GetPlayer();
    Player* newHero = helper.GetPlayer();
    if (!oldHero || !newHero) return;
    newHero->Health.StatDisplay = oldHero->Health.StatDisplay;
    // The extra display is replaced only when the old hero has one, so one set on the new hero
    // survives. The main health and stamina displays are overwritten in either case.
    if (oldHero->Health.ExtraStatDisplay) newHero->Health.ExtraStatDisplay = oldHero->Health.ExtraStatDisplay;
    newHero->stats.stamina.StatDisplay = oldHero->stats.stamina.StatDisplay;
    auto* oldWeapons = oldHero->GetComponent<Weapons::WeaponController>();
    auto* newWeapons = newHero->GetComponent<Weapons::WeaponController>();
    if (oldWeapons && newWeapons) {
        // These fill gaps only: a text or picture the new hero already has is kept.
        if (!newWeapons->AmmoText) newWeapons->AmmoText = oldWeapons->AmmoText;
        if (!newWeapons->WeaponImage) newWeapons->WeaponImage = oldWeapons->WeaponImage;
    }
}

namespace {

// Depth-first search that includes the root. The name must match exactly, and with duplicates the
// first one met wins; null means no match in the whole subtree.
engine::Transform* FindDeep(engine::Transform& root, const std::string& name) {
    if (root.gameObject().name == name) return &root;
    for (int i = 0; i < root.childCount(); ++i)
        if (engine::Transform* t = FindDeep(*root.GetChild(i), name)) return t;
    return nullptr;
}

// The old model is neither hidden nor destroyed here, so its fate stays with the caller. With
// either model missing nothing is changed.
engine::GameObject* SwapModel(PlayerSetuperHelper& helper, const engine::GameObject* newModelPrefab,
                              engine::GameObject* oldModel) {
    if (!newModelPrefab || !oldModel) {
        engine::Log::Warning("PlayerSetuper: a model swap on '{}' without both models", helper.gameObject().name);
        return nullptr;
    }
    engine::Transform& old = oldModel->transform();
    engine::GameObject* model = engine::Instantiate(*newModelPrefab, {.position = old.position(),
                                                                      .rotation = old.rotation(),
                                                                      .parent = old.parent()});
    // Bones are matched by name. If WeaponsPlaceholder hangs under a bone called "Hand" in the old
    // model, it moves to the first "Hand" found in the new one.
    for (const char* name : PlayerSetuper::kPlaceholders) {
        engine::Transform* placeholder = FindDeep(old, name);
        engine::Transform* bone = placeholder ? placeholder->parent() : nullptr;
        engine::Transform* newBone = bone ? FindDeep(model->transform(), bone->gameObject().name) : nullptr;
        // Without the placeholder, its parent or a bone of the same name, that placeholder stays
        // where it is and the others are still tried.
        if (!newBone) continue;
        // Read before the parent changes, so the offset from the old bone can be applied unchanged
        // to the new one.
        const engine::Vec3 at = placeholder->localPosition();
        const engine::Quat turn = placeholder->localRotation();
        placeholder->SetParent(newBone, false);
        placeholder->SetLocalPosition(at);
        placeholder->SetLocalRotation(turn);
    }
    // Done last, when the new bones and the moved placeholders are in place for the animator to
    // bind to.
    if (auto* animator = helper.GetComponent<engine::Animator>()) animator->Rebind();
    return model;
}

}  // namespace

engine::GameObject* PlayerSetuper::SwitchModel(PlayerSetuperHelper& helper, const engine::GameObject* newModelPrefab,
                                               engine::GameObject* oldModelInstance) {
    return SwapModel(helper, newModelPrefab, oldModelInstance);
}

// Performs the same swap as SwitchModel, with the same results on missing models.
engine::GameObject* PlayerSetuper::SwitchTransformationModel(PlayerSetuperHelper& helper,
                                                             const engine::GameObject* newModelPrefab,
                                                             engine::GameObject* oldModelInstance) {
    return SwapModel(helper, newModelPrefab, oldModelInstance);
}

}  // namespace Game::Character
