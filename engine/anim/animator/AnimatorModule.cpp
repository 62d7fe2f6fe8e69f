/*
 * Feeds time to animators and clip players that have added themselves. Each phase callback passes
 * its list to Walk, which prunes it and then runs the callback's lambda on the members left. The
 * lambda matches update mode to delta, so an animator whose mode belongs to the other phase is
 * passed over.
 */
#include "engine/anim/animator/AnimatorModule.h"

#include "engine/anim/animator/Animator.h"
#include "engine/anim/clips/SimpleClipPlayer.h"
#include "engine/time/Time.h"

namespace engine {

void AnimatorModule::Add(Animator& a) {
    // The flag mirrors list membership. A member disabled and enabled again between two walks is
    // still listed, and a second entry would advance it twice per walk.
    if (a.listed_) return;
    a.listed_ = true;
    animators_.emplace_back(&a);
}

void AnimatorModule::Add(SimpleClipPlayer& p) {
    if (p.listed_) return;
    p.listed_ = true;
    players_.emplace_back(&p);
}

// Drops members that are gone or no longer running, then visits a snapshot
// (a callback may enable another member).
template <class T, class F>
void AnimatorModule::Walk(std::vector<Ref<T>>& list, F&& f) {
    std::erase_if(list, [](const Ref<T>& r) {
        T* t = r.get();
        if (t && t->isActiveAndEnabled() && !t->IsPendingDestroy()) return false;
        // Cleared along with the removal, or a later Add would return early and the member would
        // never run again.
        if (t) t->listed_ = false;
        return true;
    });
    std::vector<Ref<T>> snapshot = list;
    // Checked again because an earlier callback in this loop may have disabled or destroyed a
    // later member.
    for (auto& r : snapshot)
        if (T* t = r.get(); t && t->isActiveAndEnabled() && !t->IsPendingDestroy()) f(*t);
}

void AnimatorModule::OnAnimators() {
    Walk(animators_, [](Animator& a) {
        if (a.updateMode == AnimatorUpdateMode::Normal) a.Update(Time::deltaTime());
        else if (a.updateMode == AnimatorUpdateMode::UnscaledTime) a.Update(Time::unscaledDeltaTime());
    });
    Walk(players_, [](SimpleClipPlayer& p) { p.Advance(Time::deltaTime()); });
}

void AnimatorModule::OnFixedUpdateDone() {
    Walk(animators_, [](Animator& a) {
        if (a.updateMode == AnimatorUpdateMode::AnimatePhysics) a.Update(Time::fixedDeltaTime());
    });
}

}  // namespace engine
