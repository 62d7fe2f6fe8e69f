// Menu choices and small counters (game mode, sky, score, coins, the level
// selected and unlocked per mode) cached in memory and kept in plain stored
// settings. A plain object made and loaded on first use, kept for the run.
#pragma once

#include <memory>
#include <string>

class Preferences {
public:
    // The one object, created and loaded on first use.
    static Preferences& Instance();
    // Drops the object so the next use loads again (tests: a new store each).
    static void ResetInstance();

    // Reads every cached field from its key (defaults when missing).
    void Load();
    // Writes the nine cached keys from memory, then saves the store.
    void Save();

    int GameMode() const { return _gameMode; }
    void SetGameMode(int value);  // saves all fields
    int Coins() const { return _coins; }
    void SetCoins(int value);  // saves all fields
    int UnlockedAll() const { return _unlockedAll; }

    int GameSky() const { return _gameSky; }
    void SetGameSky(int value) { _gameSky = value; }
    int Score() const { return _score; }
    void SetScore(int value) { _score = value; }
    int RateUs() const { return _rateUs; }
    void SetRateUs(int value) { _rateUs = value; }
    const std::string& UnlockedItems() const { return _unlockedItems; }
    void SetUnlockedItems(std::string value) { _unlockedItems = std::move(value); }
    int Itemselected() const { return _itemselected; }
    void SetItemselected(int value) { _itemselected = value; }
    int FreeModeVideo() const { return _freeModeVideo; }
    void SetFreeModeVideo(int value) { _freeModeVideo = value; }

    // "level " + the mode held in memory; default 1. Read and written directly.
    int GetLevelSelected() const;
    void SetLevelSelected(int value);
    // "levelUnlock " + the mode held in memory; default 1.
    int GetLevelUnlock() const;
    void SetLevelUnlock(int value);

private:
    int _gameMode = 0;
    int _gameSky = 0;
    int _score = 0;
    int _rateUs = 0;
    int _coins = 0;
    std::string _unlockedItems = "0";
    int _itemselected = 0;
    int _unlockedAll = 0;
    int _freeModeVideo = 0;
};
