/*
 * Holds nine menu values in memory between the game and the stored settings. Load fills them
 * together on first use and Save writes them back together, so a plain setter's change reaches the
 * store only with a later Save. The level numbers skip this cache: they are read and written
 * directly, under a key built from the cached game mode.
 */
#include "game/foundation/profile/Preferences.h"

#include "engine/core/objects/Instance.h"
#include "engine/storage/StoredSettings.h"

using engine::StoredSettings;

namespace {
// Mode 2 gives "level 2"; the space is part of the stored key, so changing it would lose sight of
// saved levels.
std::string LevelKey(int mode) { return "level " + std::to_string(mode); }
std::string UnlockKey(int mode) { return "levelUnlock " + std::to_string(mode); }
}  // namespace

Preferences& Preferences::Instance() {
    // Asked before Get, which creates the object; asked afterwards, the answer would be true and
    // Load would never run.
    bool fresh = !engine::Lazy<Preferences>::exists();
    Preferences& p = engine::Lazy<Preferences>::Get();
    if (fresh) p.Load();
    return p;
}

void Preferences::ResetInstance() { engine::Lazy<Preferences>::Reset(); }

void Preferences::Load() {
    StoredSettings& s = StoredSettings::Current();
    _gameMode = s.GetInt("gameMode", 0);
    _gameSky = s.GetInt("gameSky", 0);
    _score = s.GetInt("score", 0);
    _rateUs = s.GetInt("rateUs", 0);
    _coins = s.GetInt("coins", 0);
    _unlockedItems = s.GetString("unlockedItems", "0");
    _itemselected = s.GetInt("itemselected", 0);
    _unlockedAll = s.GetInt("unlockedAll", 0);
    _freeModeVideo = s.GetInt("freeModeVideo", 0);
}

void Preferences::Save() {
    StoredSettings& s = StoredSettings::Current();
    s.SetInt("gameMode", _gameMode);
    s.SetInt("gameSky", _gameSky);
    s.SetInt("score", _score);
    s.SetInt("rateUs", _rateUs);
    s.SetInt("coins", _coins);
    s.SetString("unlockedItems", _unlockedItems);
    s.SetInt("itemselected", _itemselected);
    s.SetInt("unlockedAll", _unlockedAll);
    s.SetInt("freeModeVideo", _freeModeVideo);
    s.Save();
}

// Also moves the level getters and setters to the new mode's keys.
void Preferences::SetGameMode(int value) {
    _gameMode = value;
    Save();
}

void Preferences::SetCoins(int value) {
    _coins = value;
    Save();
}

int Preferences::GetLevelSelected() const { return StoredSettings::Current().GetInt(LevelKey(_gameMode), 1); }

int Preferences::GetLevelUnlock() const { return StoredSettings::Current().GetInt(UnlockKey(_gameMode), 1); }

// The level keys are saved at once: an unlocked level must survive the game
// being killed before anyone else saves.
void Preferences::SetLevelSelected(int value) {
    StoredSettings& s = StoredSettings::Current();
    s.SetInt(LevelKey(_gameMode), value);
    s.Save();
}

void Preferences::SetLevelUnlock(int value) {
    StoredSettings& s = StoredSettings::Current();
    s.SetInt(UnlockKey(_gameMode), value);
    s.Save();
}
