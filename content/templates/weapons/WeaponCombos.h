// The combo rewards of a special weapon: a combo controller on the weapon's
// object with an experience burst from x2, a health burst from x3 and a 5 s
// finisher at x5 (called by the pistol and bat builders).
#pragma once

namespace Game::Weapons {
class Weapon;
}

namespace content {

inline constexpr int kComboFinisherAt = 5;
inline constexpr float kComboFinisherTime = 5.f;  // s

void AddWeaponCombos(Game::Weapons::Weapon& weapon);

}  // namespace content
