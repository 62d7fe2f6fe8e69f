/*
 * Holds the equipped items in tables keyed by slot name and keeps weapon trials apart from them. A
 * trial must begin before the slot is overwritten, because BeginWeaponTrial copies the value it
 * finds there; Lasting later uses that copy to build what is saved.
 */
#include "game/ui/items/Loadout.h"

#include <algorithm>
#include <charconv>

namespace Game::Shop {

Loadout::Loadout() {
    for (const std::string& key : SkinSlotKeys()) Skin[key] = 0;
}

std::string Loadout::KeyFromWeaponSlot(int slot) { return WeaponsKeyPrefix + std::to_string(slot); }

// The whole rest of the key must be a number: "WeaponSlot12" gives 12, while "WeaponSlot" and
// "WeaponSlot2x" give -1.
int Loadout::WeaponSlotFromKey(const std::string& key) {
    const std::string_view prefix = WeaponsKeyPrefix;
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return -1;
    int slot = -1;
    const char* first = key.data() + prefix.size();
    const char* last = key.data() + key.size();
    const auto [end, ec] = std::from_chars(first, last, slot, fromBase);
    return ec == std::errc() && end == last ? slot : -1;
}

const std::vector<std::string>& Loadout::SkinSlotKeys() {
    static const std::vector<std::string> keys = {
        "HeadID",         "FaceID",          "BodyID",         "ArmsID",          "ForearmsID",
        "HandsID",        "UpperLegsID",     "LowerLegsID",    "FootsID",         "HatID",
        "GlassID",        "MaskID",          "LeftBraceletID", "RightBraceletID", "LeftHuckleID",
        "RightHuckleID",  "LeftPalmID",      "RightPalmID",    "LeftToeID",       "RightToeID",
        "ExternalBodyID", "ExternalForearmsID", "ExternalFootsID"};
    return keys;
}

std::vector<int32_t> Loadout::GetEquipedSkinIDs() const {
    std::vector<int32_t> ids;
    for (const auto& [key, id] : Skin) {
        // One item can fill several slots, so an id already collected is skipped.
        if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

void Loadout::BeginWeaponTrial(const std::string& key) {
    // A second trial on the slot must not record the first trial's weapon as the value to return
    // to.
    if (IsOnTrial(key)) return;
    Trial t{key, std::nullopt};
    if (auto it = Weapons.find(key); it != Weapons.end()) t.before = it->second;
    trials_.push_back(std::move(t));
}

void Loadout::EndWeaponTrial(const std::string& key) {
    std::erase_if(trials_, [&](const Trial& t) { return t.key == key; });
}

bool Loadout::IsOnTrial(const std::string& key) const {
    return std::any_of(trials_.begin(), trials_.end(), [&](const Trial& t) { return t.key == key; });
}

// Works on a copy, so the trial weapon stays equipped in memory. A slot that held 7 and now tries
// 9 is saved as 7; a key created by the trial is removed.
Loadout Loadout::Lasting() const {
    Loadout out = *this;
    out.trials_.clear();
    for (const Trial& t : trials_) {
        if (t.before) {
            out.Weapons[t.key] = *t.before;
        } else {
            out.Weapons.erase(t.key);
        }
    }
    return out;
}

}  // namespace Game::Shop
