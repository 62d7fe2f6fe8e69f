// The power skills and kill combos of the "Game" scene: the hero's skill
// props (the grab, clap and stomp areas, the rope glove and its anchor, the
// rock in its holder, the tongue and its anchor), its skill sounds, hip
// attachment and skill table; the HUD's skill buttons for the hero's skills
// (each on its counter and ad marker) and the combo meter; the scene's combo
// manager. The combo rewards the pistol and the bat carry are the weapon
// templates' (content/templates/weapons/WeaponCombos.h).
#pragma once

#include <array>

namespace engine {
class GameObject;
}
namespace engine {
class RectTransform;
}
namespace Game::Combat {
class CombatScript;
class ComboManager;
}

namespace content {

inline constexpr const char* kComboManagerObject = "ComboManager";
inline constexpr const char* kComboMeterObject = "UI/Canvas/Game/Hud/ComboMeter";
inline constexpr const char* kComboMeterText = "UI/Canvas/Game/Hud/ComboMeter/Text";
inline constexpr const char* kComboMeterSlider = "UI/Canvas/Game/Hud/ComboMeter/Slider";
// The skill slot of index `power` - 1 is "UI/Canvas/Game/Hud/Skill<power - 1>", its button "…/Button".
inline constexpr const char* kSkillSlotPrefix = "UI/Canvas/Game/Hud/Skill";

// The default hero's skills, in the order of their buttons.
inline constexpr std::array<int, 6> kDefaultHeroSkills = {7, 8, 10, 11, 12, 15};
inline constexpr float kComboWindow = 3.f;  // s between two kills of a combo

// The hero template's skill props, areas and sounds (called by its melee builder).
void AddHeroSkills(engine::GameObject& hero, Game::Combat::CombatScript& combat);
// The scene's combo manager with its meter (panel, text, slider) on `hud`, hidden.
Game::Combat::ComboManager& AddComboManager(engine::RectTransform& hud);
// The arena enemy template's choke, chain and acid particles and its shadow.
void AddEnemySkillEffects(engine::GameObject& enemy);
// The scene's side, after the hero, the HUD and the melee pieces.
void AddGameSkills();

}  // namespace content
