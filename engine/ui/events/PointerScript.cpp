/*
 * Keeps a table of scripted fingers and turns it into pointer reports, one per finger for each
 * Fill. Press, MoveTo, Release and Cancel just edit the table; Fill compares it with what was last
 * reported, appends the pointers in ascending id order and erases the fingers whose end it has
 * reported. A finger therefore still counts as held between its Release and the Fill that reports
 * it.
 */
#include "engine/ui/events/PointerScript.h"

#include "engine/core/Log.h"

namespace engine {

void PointerScript::Press(int id, Vec2 position) {
    auto it = fingers_.find(id);
    if (it != fingers_.end() && !it->second.release && !it->second.cancel) {
        Log::Warning("Pointer {} is already down; press ignored", id);
        return;
    }
    // An ending finger whose end is still unreported keeps its entry; replacing it would lose the
    // Ended or Canceled phase.
    if (it != fingers_.end()) {
        Log::Warning("Pointer {} pressed again before its release was reported; press ignored", id);
        return;
    }
    fingers_[id] = Finger{position, position, false, false, false};
}

void PointerScript::MoveTo(int id, Vec2 position) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    it->second.position = position;
}

void PointerScript::Release(int id) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) it->second.release = true;
}

void PointerScript::Cancel(int id) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) it->second.cancel = true;
}

void PointerScript::Fill(std::vector<UiPointer>& out, bool& backKeyDown) {
    if (backKey_) backKeyDown = true;
    backKey_ = false;
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        UiPointer p;
        p.id = it->first;
        p.position = f.position;
        // A release flag set before this first report stays set, so the next Fill ends the finger.
        if (!f.began) {
            p.phase = PointerPhase::Began;
            f.began = true;
            f.reported = f.position;
            out.push_back(p);
            ++it;
            continue;
        }
        // Moves between two fills merge: from a reported x of 10, moves to 15 and then 30 give one
        // delta of 20.
        p.delta = f.position - f.reported;
        f.reported = f.position;
        if (f.release || f.cancel) {
            // Cancel wins when both flags are set.
            p.phase = f.cancel ? PointerPhase::Canceled : PointerPhase::Ended;
            out.push_back(p);
            it = fingers_.erase(it);
            continue;
        }
        p.phase = p.delta.sqrMagnitude() > 0.f ? PointerPhase::Moved : PointerPhase::Stationary;
        out.push_back(p);
        ++it;
    }
}

}  // namespace engine
