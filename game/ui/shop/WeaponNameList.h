// The item names of the shop's weapons. Every member name is also a profile key
// (an old weapon owned before the save migration), so the names must not change.
#pragma once

#include <cstdint>
#include <string>

#include "game/foundation/serialization/TypeOf.h"

namespace Game::Items {

// -1 stands for no weapon; Any (-2) matches every weapon.
enum class WeaponNameList : int32_t {
    SuperKick = -11,
    Ability = -10,
    Any = -2,
    None = -1,
    Fists = 0,
    Baton = 1,
    Bat = 2,
    SmallKnife = 3,
    Crowbar = 4,
    GolfClub = 5,
    Knife = 6,
    Axe = 7,
    Glock = 8,
    Magnum = 9,
    DesertEagle = 10,
    Ak74 = 11,
    M4A1 = 12,
    PKM = 13,
    Shotgun = 14,
    ShortShotgun = 15,
    SPAS = 16,
    Uzi = 17,
    Launcher = 18,
    Blaster = 19,
    Lasergun = 20,
    Railgun = 21,
    FLASH = 22,
    RPG = 23,
    Minigun = 24,
    PlasmaBlades = 25,
};

// The name <-> value table, in declaration order; TypeOf<WeaponNameList>().enumMembers
// lists it, Serialization::EnumName and TryParseEnum read it.
inline auto DescribeType(GlobalComponent::Serialization::TypeTag<WeaponNameList>) {
    using E = WeaponNameList;
    return GlobalComponent::Serialization::Enum<E>(
        "Game.Items.WeaponNameList",
        {{"SuperKick", E::SuperKick},     {"Ability", E::Ability},
         {"Any", E::Any},                 {"None", E::None},
         {"Fists", E::Fists},             {"Baton", E::Baton},
         {"Bat", E::Bat},                 {"SmallKnife", E::SmallKnife},
         {"Crowbar", E::Crowbar},         {"GolfClub", E::GolfClub},
         {"Knife", E::Knife},             {"Axe", E::Axe},
         {"Glock", E::Glock},             {"Magnum", E::Magnum},
         {"DesertEagle", E::DesertEagle}, {"Ak74", E::Ak74},
         {"M4A1", E::M4A1},               {"PKM", E::PKM},
         {"Shotgun", E::Shotgun},         {"ShortShotgun", E::ShortShotgun},
         {"SPAS", E::SPAS},               {"Uzi", E::Uzi},
         {"Launcher", E::Launcher},       {"Blaster", E::Blaster},
         {"Lasergun", E::Lasergun},       {"Railgun", E::Railgun},
         {"FLASH", E::FLASH},             {"RPG", E::RPG},
         {"Minigun", E::Minigun},         {"PlasmaBlades", E::PlasmaBlades}});
}

inline std::string ToString(WeaponNameList name) { return GlobalComponent::Serialization::EnumName(name); }

// Makes the names known to the profile's serializer; the game's start-up calls it.
inline void RegisterStoredTypes() { GlobalComponent::Serialization::TypeRegistry::Register<WeaponNameList>(); }

}  // namespace Game::Items
