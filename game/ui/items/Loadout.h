// What the player has equipped: the weapon item in each weapon slot, the skin
// item on each body slot and the abilities in the active and passive slots.
// Kept in memory as PlayerStoreProfile::CurrentLoadout and saved whole under
// the profile key "Loadout" after every change.
//
// A weapon tried on for a while (a temporary equip) sits in memory like any
// other, but every save writes the slot's value from before the trial: a
// save made by anyone during the trial never stores the trial weapon. A
// lasting equip or an emptying of the slot ends its trial.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "game/foundation/serialization/TypeOf.h"

namespace Game::Shop {

struct Loadout {
    static constexpr const char* WeaponsKeyPrefix = "WeaponSlot";
    static constexpr int fromBase = 10;  // number base of the slot index in a weapon key
    static constexpr int kActiveSlots = 3;
    static constexpr int kPassiveSlots = 5;

    using IdTable = engine::OrderedMap<std::string, int32_t>;

    IdTable Weapons;  // "WeaponSlot" + n -> weapon item id, 0 for an emptied slot
    IdTable Skin;     // skin slot key -> worn item id, 0 for nothing
    std::vector<int32_t> ActiveSuperpowers = std::vector<int32_t>(kActiveSlots, 0);
    std::vector<int32_t> PasiveSuperpowers = std::vector<int32_t>(kPassiveSlots, 0);

    // A new loadout: no weapon keys, every skin key at 0, empty ability slots.
    Loadout();

    static std::string KeyFromWeaponSlot(int slot);
    // The number after "WeaponSlot"; -1 for a key without one.
    static int WeaponSlotFromKey(const std::string& key);
    // The skin slot keys in the order a new loadout creates them.
    static const std::vector<std::string>& SkinSlotKeys();
    // The distinct non-zero skin ids, in key order.
    std::vector<int32_t> GetEquipedSkinIDs() const;

    // Records the trial of a weapon under `key`; the first trial keeps the
    // value from before it (none: the key did not exist).
    void BeginWeaponTrial(const std::string& key);
    void EndWeaponTrial(const std::string& key);
    bool IsOnTrial(const std::string& key) const;
    // The loadout as a save writes it: every trial slot back at its value
    // from before the trial.
    Loadout Lasting() const;

    static auto DescribeType() {
        using Game::GlobalComponent::Serialization::Record;
        return Record<Loadout>("Game.Shop.Loadout")
            .Field("Weapons", &Loadout::Weapons)
            .Field("Skin", &Loadout::Skin)
            .Field("ActiveSuperpowers", &Loadout::ActiveSuperpowers)
            .Field("PasiveSuperpowers", &Loadout::PasiveSuperpowers);
    }

private:
    struct Trial {
        std::string key;
        std::optional<int32_t> before;
    };
    std::vector<Trial> trials_;  // never saved
};

}  // namespace Game::Shop
