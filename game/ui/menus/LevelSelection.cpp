/*
 * Fills the level list for the stored game mode, marks which buttons are open or selected, and
 * applies unlocks earned by watching an ad. OnEnable rebuilds currentModeLevels, and
 * HighlightSelectedLevel, SelectLevel and the unlock then work on that list, so its indexes matter
 * and not those of ModeLevels. Progress lives in Preferences: the methods write there first and
 * redraw from it afterwards. Two numberings meet here: the stored selected level counts from 1,
 * while list indexes and numToUnlockLevel count from 0.
 */
#include "game/ui/menus/LevelSelection.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Receivers.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "game/foundation/profile/Preferences.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/ui/menus/MenuPanelManager.h"

namespace {

// Null when the button has fewer children, which lets ShowChild be called for the optional fourth
// child without a check by the caller.
engine::GameObject* Child(engine::GameObject& button, int index) {
    engine::Transform& t = button.transform();
    if (index >= t.childCount()) return nullptr;
    return &t.GetChild(index)->gameObject();
}

void ShowChild(engine::GameObject& button, int index, bool shown) {
    if (engine::GameObject* c = Child(button, index)) c->SetActive(shown);
}

void SetImage(engine::GameObject& button, bool enabled) {
    if (engine::Image* image = button.GetComponent<engine::Image>()) image->SetEnabled(enabled);
}

}  // namespace

LevelSelection* LevelSelection::Instance() { return engine::Instance<LevelSelection>::TryGet(); }

void LevelSelection::Awake() { engine::Instance<LevelSelection>::Set(this); }

void LevelSelection::OnDestroy() { engine::Instance<LevelSelection>::Clear(this); }

void LevelSelection::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("WatchVideo", &LevelSelection::WatchVideo);
    t.Add("SelectLevel", &LevelSelection::SelectLevel);
    t.Add("HighlightSelectedLevel", &LevelSelection::HighlightSelectedLevel);
    t.Add("OnSuccessWatchVideo", &LevelSelection::OnSuccessWatchVideo);
}

void LevelSelection::OnEnable() {
    Preferences& prefs = Preferences::Instance();
    mode = prefs.GameMode();
    currentModeLevels.clear();
    levels = 0;
    // The buttons are shared by the modes, so hide them before showing some; otherwise a mode with
    // 10 levels would still show the extra buttons of one with 20.
    for (auto& level : ModeLevels)
        if (engine::GameObject* g = level.get()) g->SetActive(false);

    // Must come before the lookup below: mode 0 would give index -1, which turns into a huge
    // size_t.
    if (mode < 1 || mode > static_cast<int32_t>(levelScrolls.size())) {
        engine::Log::Warning("LevelSelection: no level list for game mode {}", mode);
        return;
    }
    const LevelScroll& scroll = levelScrolls[static_cast<size_t>(mode - 1)];
    int32_t count = std::max(scroll.noOfLevels, 0);
    if (count > static_cast<int32_t>(ModeLevels.size())) {
        engine::Log::Warning("LevelSelection: mode {} asks for {} levels, {} buttons", mode, count, ModeLevels.size());
        count = static_cast<int32_t>(ModeLevels.size());
    }
    for (int32_t i = 0; i < count; ++i) {
        engine::GameObject* g = ModeLevels[static_cast<size_t>(i)].get();
        if (!g) continue;
        g->SetActive(true);
        currentModeLevels.push_back(ModeLevels[static_cast<size_t>(i)]);
    }
    if (engine::RectTransform* c = content.get()) c->SetSizeDelta({scroll.contentSize, 0.f});
    // Counted from the list and not from count, because empty references were skipped: 10 asked
    // for with one empty gives 9.
    levels = static_cast<int32_t>(currentModeLevels.size());

    if (prefs.UnlockedAll() != 1) {
        // Store first, then refresh: HighlightSelectedLevel reads the selected level back from
        // Preferences and sets selectLevel, which the scroll position below needs.
        prefs.SetLevelSelected(prefs.GetLevelUnlock());
        HighlightSelectedLevel();
    }

    // Integer division picks the page: selectLevel 7 gives 7 / 5 = 1, so the content moves to x =
    // -1800, while 0 to 4 stay at 0.
    rectTransformValue = (selectLevel / kLevelsPerPage) * kPageWidth;
    if (engine::RectTransform* c = content.get()) {
        engine::Transform& t = c->transform();
        engine::Vec3 p = t.localPosition();
        p.x = -static_cast<float>(rectTransformValue);
        t.SetLocalPosition(p);
    }
    if (engine::GameObject* tutorial = Tutorial.get())
        tutorial->SetActive(engine::StoredSettings::Current().GetInt(kTrainingKey) != 1);
}

// Works in two passes: the first sets each button to plain open or locked and clears its marker,
// the second marks the selected one. The marking has to come last, since the first pass would undo
// it.
void LevelSelection::HighlightSelectedLevel() {
    Preferences& prefs = Preferences::Instance();
    const int32_t unlocked = prefs.GetLevelUnlock();
    for (int32_t i = 0; i < static_cast<int32_t>(currentModeLevels.size()); ++i) {
        engine::GameObject* g = currentModeLevels[static_cast<size_t>(i)].get();
        if (!g) continue;
        // With 3 levels unlocked, indexes 0, 1 and 2 are open and index 3 is the first locked one.
        const bool open = i <= unlocked - 1;
        if (engine::Button* b = g->GetComponent<engine::Button>()) b->SetInteractable(open);
        SetImage(*g, open);
        ShowChild(*g, kLockChild, !open);
        // Ends as the 1-based number of the last open button, which is also the 0-based index of
        // the next one. It keeps its earlier value when no button is open.
        if (open) VideoADPosition = i + 1;
        ShowChild(*g, kMarkerChild, false);
    }
    // Without buttons last would be -1, and std::clamp is undefined when the upper bound is below
    // the lower.
    if (currentModeLevels.empty()) return;
    const int32_t last = static_cast<int32_t>(currentModeLevels.size()) - 1;
    // From 1-based to 0-based: a stored 12 with 10 buttons shown gives wanted 11 and last 9, so
    // selectLevel becomes 9 and level 10 is marked. The stored value stays 12.
    const int32_t wanted = prefs.GetLevelSelected() - 1;
    selectLevel = std::clamp(wanted, 0, last);
    if (selectLevel != wanted)
        engine::Log::Warning("LevelSelection: selected level {} is not shown; marking {}", wanted + 1, selectLevel + 1);
    if (engine::GameObject* g = currentModeLevels[static_cast<size_t>(selectLevel)].get()) {
        SetImage(*g, false);
        ShowChild(*g, kMarkerChild, true);
        ShowChild(*g, kLockChild, false);
    }
}

// levelNo counts from 1, unlike the number given to WatchVideo. It is stored before the refresh,
// which reads it back to place the marker.
void LevelSelection::SelectLevel(int32_t levelNo) {
    if (engine::AudioSource* click = clickSound.get()) click->Play();
    Preferences::Instance().SetLevelSelected(levelNo);
    HighlightSelectedLevel();
    if (MenuPanelManager* menu = mainMenuManager.get()) {
        menu->SwitchPanal(menu->ShopPanal.get());
    } else {
        engine::Log::Warning("LevelSelection: no menu to go on to the shop");
    }
}

void LevelSelection::WatchVideo(int32_t no) {
    numToUnlockLevel = no;
    Data_Darnwick::currentAdId = kUnlockRewardId;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewarded(kUnlockPlacement);
}

// Unlocking is a count and not a set, so index 4 with 3 unlocked stores 5 and opens index 3 along
// with it.
bool LevelSelection::StoreUnlock(int32_t index) {
    Preferences& prefs = Preferences::Instance();
    if (index < 0) {
        engine::Log::Warning("LevelSelection: no level {} to unlock", index);
        return false;
    }
    if (index + 1 <= prefs.GetLevelUnlock()) return false;  // unlocked already
    prefs.SetLevelUnlock(index + 1);
    return true;
}

// Leaves the screen alone when StoreUnlock returns false, for a negative index or a level already
// open.
void LevelSelection::OnSuccessWatchVideoLevelUnlock() {
    if (!StoreUnlock(numToUnlockLevel)) return;
    if (numToUnlockLevel >= static_cast<int32_t>(currentModeLevels.size())) return;  // not shown: stored only
    engine::GameObject* g = currentModeLevels[static_cast<size_t>(numToUnlockLevel)].get();
    if (!g) return;
    SetImage(*g, false);
    ShowChild(*g, kUnlockedChild, true);
    ShowChild(*g, kLockChild, false);
    if (numToUnlockLevel < levels) {
        ShowChild(*g, kLockChild, false);
        ShowChild(*g, kNextUnlockedChild, true);
    }
}

void LevelSelection::UnlockByAd(int32_t level) {
    if (level <= 0) {
        engine::Log::Warning("Level unlock by ad: no level in the request");
        return;
    }
    if (LevelSelection* list = Instance()) {
        // The member function takes its level from this field, so the paid level replaces whatever
        // WatchVideo left there.
        list->numToUnlockLevel = level;
        list->OnSuccessWatchVideoLevelUnlock();
        return;
    }
    StoreUnlock(level);
}
