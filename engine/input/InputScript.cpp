/*
 * Builds a frame-ordered list of input entries and replays it into a feed. The builder calls pack
 * their arguments into entries and hand them to Add, which places them by frame. Poll walks
 * forward from next_, the cursor that splits applied entries from waiting ones. Applied entries
 * stay in the list, so size() counts them too.
 */
#include "engine/input/InputScript.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

InputScript& InputScript::Add(Entry entry) {
    if (entry.frame < 0) {
        Log::Warning("Input script entry at frame {} is before the first frame; ignored", entry.frame);
        return *this;
    }
    // Keep frame order, adding after entries of the same frame. Entries already
    // applied stay put: a late entry for a past frame applies at the next poll.
    auto at = std::upper_bound(entries_.begin() + static_cast<std::ptrdiff_t>(next_), entries_.end(), entry.frame,
                               [](int frame, const Entry& e) { return frame < e.frame; });
    // With frames 1, 2 and 5 stored and the first two applied, next_ is 2, so a late entry for
    // frame 1 lands at index 2, ahead of frame 5. Placed before next_, it would be skipped and
    // push an applied entry back under the cursor.
    entries_.insert(at, std::move(entry));
    return *this;
}

InputScript& InputScript::Touch(int frame, int fingerId, TouchPhase phase, float x, float y) {
    Entry e;
    e.frame = frame;
    e.kind = Kind::Touch;
    e.id = fingerId;
    e.phase = phase;
    e.value = {x, y};
    return Add(std::move(e));
}

InputScript& InputScript::Drag(int frame, int fingerId, Vec2 from, Vec2 to, int frames) {
    // A count of zero or less becomes one, which keeps the division below from dividing by zero.
    frames = std::max(frames, 1);
    Touch(frame, fingerId, TouchPhase::Began, from.x, from.y);
    for (int i = 1; i <= frames; ++i) {
        // Starting at i = 1 avoids a move that stays at `from`. A drag from x 0 to 100 on frame 10
        // over 4 frames moves to 25, 50, 75 and 100 on frames 11 to 14 and ends on 15.
        Vec2 p = Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames));
        Touch(frame + i, fingerId, TouchPhase::Moved, p.x, p.y);
    }
    return Touch(frame + frames + 1, fingerId, TouchPhase::Ended, to.x, to.y);
}

InputScript& InputScript::KeyDown(int frame, KeyCode key) {
    Entry e;
    e.frame = frame;
    e.kind = Kind::Key;
    e.id = static_cast<int>(key);
    e.down = true;
    return Add(std::move(e));
}

InputScript& InputScript::KeyUp(int frame, KeyCode key) {
    Entry e;
    e.frame = frame;
    e.kind = Kind::Key;
    e.id = static_cast<int>(key);
    // `down` keeps its default of false, which is what makes this entry a release.
    return Add(std::move(e));
}

InputScript& InputScript::MouseMove(int frame, float x, float y) {
    Entry e;
    e.frame = frame;
    e.kind = Kind::MouseMove;
    e.value = {x, y};
    return Add(std::move(e));
}

InputScript& InputScript::MouseDown(int frame, int button) {
    Entry e;
    e.frame = frame;
    e.kind = Kind::MouseButton;
    e.id = button;
    e.down = true;
    return Add(std::move(e));
}

InputScript& InputScript::MouseUp(int frame, int button) {
    Entry e;
    e.frame = frame;
    e.kind = Kind::MouseButton;
    e.id = button;
    return Add(std::move(e));
}

InputScript& InputScript::MouseWheel(int frame, float dx, float dy) {
    Entry e;
    e.frame = frame;
    e.kind = Kind::MouseWheel;
    e.value = {dx, dy};
    return Add(std::move(e));
}

InputScript& InputScript::Axis(int frame, std::string_view name, float value) {
    Entry e;
    e.frame = frame;
    e.kind = Kind::Axis;
    e.value = {value, 0.f};
    // The entry may wait many frames, so it keeps its own copy of the name rather than the
    // caller's view.
    e.name = std::string(name);
    return Add(std::move(e));
}

InputScript& InputScript::WithdrawAxis(int frame, std::string_view name) {
    Entry e;
    e.frame = frame;
    e.kind = Kind::WithdrawAxis;
    e.name = std::string(name);
    return Add(std::move(e));
}

InputScript& InputScript::Press(int frame, std::string_view name) {
    Entry e;
    e.frame = frame;
    e.kind = Kind::Press;
    e.name = std::string(name);
    return Add(std::move(e));
}

InputScript& InputScript::Release(int frame, std::string_view name) {
    Entry e;
    e.frame = frame;
    e.kind = Kind::Release;
    e.name = std::string(name);
    return Add(std::move(e));
}

void InputScript::Poll(int frameCount, InputFeed& feed) {
    while (next_ < entries_.size() && entries_[next_].frame <= frameCount) {
        // The cursor moves on before the entry is applied, so an entry whose feed call throws is
        // not tried again at the next poll.
        const Entry& e = entries_[next_++];
        switch (e.kind) {
            case Kind::Touch: feed.Touch(e.id, e.phase, e.value); break;
            case Kind::Key: feed.Key(static_cast<KeyCode>(e.id), e.down); break;
            case Kind::MouseMove:
                feed.MouseMove(e.value, e.value - lastMouse_);
                lastMouse_ = e.value;
                break;
            case Kind::MouseButton: feed.MouseButton(e.id, e.down); break;
            case Kind::MouseWheel: feed.MouseWheel(e.value); break;
            case Kind::Axis: feed.SetAxis(e.name, e.value.x); break;
            case Kind::WithdrawAxis: feed.WithdrawAxis(e.name); break;
            case Kind::Press: feed.PressButton(e.name); break;
            case Kind::Release: feed.ReleaseButton(e.name); break;
        }
    }
}

}  // namespace engine
