/*
 * Keeps the HUD's marks over their world targets. LateUpdate runs UpdateMarks, which finds the
 * view and the viewer's position once and hands both to UpdateMark for each mark, where visibility
 * is settled before placement. Adding appends a shared MarkContainer that the caller also gets, to
 * give back to RemoveDinamicMarks later. Removal only blanks the list entry; UpdateMarks compacts
 * the list at its end.
 */
#include "game/ui/marks/UIMarkManager.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/widgets/ScreenMarker.h"
#include "game/character/player/PlayerInteractionsManager.h"

namespace Game::UI {

void UIMarkManager::ActivateStaticMark(bool on) {
    if (staticMarkActive == on) return;
    staticMarkActive = on;
    if (UIMarkViewBase* view = m_StaticMark.mark.get()) view->gameObject().SetActive(on);
}

// Without a prefab, or when the copy has no view component, the container is still listed with an
// empty view: UpdateMark passes over it, and the returned pointer can be removed as usual.
UIMarkManager::MarkPtr UIMarkManager::AddDinamicMark(engine::Transform* target, const std::string& typeMark) {
    MarkDetails details = m_MarksData ? m_MarksData->DetailsFor(typeMark) : MarkListBase{}.DetailsFor(typeMark);
    UIMarkViewBase* view = nullptr;
    if (engine::GameObject* prefab = m_UIMarkSimplePrefab.get()) {
        engine::Placement at;
        at.parent = m_MarkParent.get();
        at.worldPositionStays = false;
        if (engine::GameObject* copy = engine::Instantiate(*prefab, at)) {
            if (!copy->activeSelf()) copy->SetActive(true);
            view = copy->GetComponent<UIMarkViewBase>();
        }
    }
    auto mark = std::make_shared<MarkContainer>(view, target, details);
    m_DinamicMarks.push_back(mark);
    return mark;
}

// The entry is blanked last because `mark` may be a reference to that very entry, and would turn
// null while its view is still to be destroyed. Null, unlisted and already removed marks are
// ignored.
void UIMarkManager::RemoveDinamicMarks(const MarkPtr& mark) {
    if (!mark) return;
    auto it = std::ranges::find(m_DinamicMarks, mark);
    if (it == m_DinamicMarks.end()) return;
    mark->target.reset();
    if (UIMarkViewBase* view = mark->mark.get()) engine::Object::Destroy(&view->gameObject());
    mark->mark.reset();
    it->reset();
}

engine::Vec2 UIMarkManager::PlaceViewport(const engine::UiView& view, engine::Vec3 target, engine::Vec3 offset,
                                          const engine::Rect& rect, engine::Vec2 center) {
    return engine::ScreenMarker::Place(view, target, offset, rect, center).viewport;
}

bool UIMarkManager::UpdateMark(MarkContainer& mark, const engine::UiView& view, engine::Vec3 viewer, bool dinamic) {
    UIMarkViewBase* v = mark.mark.get();
    if (!v) return false;
    engine::Transform* target = mark.target.get();
    const bool dialogOpen = m_DialogWindow && m_DialogWindow->activeInHierarchy();
    const bool targetGone = !target || !target->gameObject().activeInHierarchy();
    // An inactive target hides a dynamic mark only; the static mark goes on pointing at it.
    if (dialogOpen || (dinamic && targetGone)) {
        v->Hide(true);
        return false;
    }
    // A static mark without a target counts as distance 0, so the default MinDistanceView of 3
    // hides it. With a MinDistanceView of 0 it stays shown and is not moved.
    const float distance = target ? (target->position() - viewer).magnitude() : 0.f;
    if (mark.MinDistanceView > 0.f && distance < mark.MinDistanceView) {
        v->Hide(true);
        return false;
    }
    v->Hide(false);
    if (!dinamic) {
        if (auto* labelled = dynamic_cast<UIMarkView*>(v)) labelled->UpdateDistanceLabel(distance);
    }
    // The mark is visible by now; without a projection it stays where it last stood.
    if (!target || !view.canProject()) return true;
    const engine::Vec2 centre{CenterViewPort.x, CenterViewPort.y};
    const engine::Vec2 p = PlaceViewport(view, target->position(), mark.offset, m_RectView, centre);
    viewportPos = {p.x, p.y, 0.f};
    const engine::Vec2 screen = view.ViewportToScreen(p);
    if (engine::RectTransform* rt = v->Rect()) {
        rt->SyncChain();
        const engine::Vec3 at = v->transform().position();
        v->transform().SetPosition({screen.x, screen.y, at.z});
        rt->Sync();
    }
    return true;
}

void UIMarkManager::UpdateMarks() {
    engine::EventSystem* es = engine::EventSystem::Current();
    std::optional<engine::UiView> resolved = es ? es->ResolveView(m_Camera.get()) : std::nullopt;
    // When no view is resolved a default one stands in, so hiding by dialog, target or distance
    // still runs.
    const engine::UiView view = resolved ? *resolved : engine::UiView{};
    engine::Vec3 viewer = view.position;
    if (auto* players = engine::Instance<Character::PlayerInteractionsManager>::TryGet()) {
        viewer = players->GetPlayerPosition();
    }
    // Copied on each pass, so a new TargetStaticMark takes effect at the next one.
    m_StaticMark.target = TargetStaticMark;
    if (staticMarkActive) UpdateMark(m_StaticMark, view, viewer, false);
    // A removal during the pass blanks an entry; nothing is added meanwhile by index.
    for (size_t i = 0; i < m_DinamicMarks.size(); ++i) {
        // The local pointer keeps the container alive if its entry is blanked during the call.
        if (MarkPtr mark = m_DinamicMarks[i]) UpdateMark(*mark, view, viewer, true);
    }
    std::erase(m_DinamicMarks, nullptr);
}

}  // namespace Game::UI
