// The HUD's screen marks: the static mark the quest arrow points at the
// current quest's target, and dynamic marks that the search tasks add and
// remove. Each frame: the static mark, then the dynamic marks, then the list
// drops the entries removed meanwhile (so removing during the pass is safe).
//
// A mark shows only while the dialog window is absent or hidden. Its distance
// is measured from the player's position (the player-interactions manager),
// else from the camera; closer than its MinDistanceView (when above 0) it
// hides. A dynamic mark also hides while its target is gone or inactive.
// Shown marks are placed with the engine's ScreenMarker rules in m_RectView
// round CenterViewPort: inside as they are, outside on the border along the
// line from the centre, behind the camera on the opposite border. Only the
// static mark has a distance label.
//
// The static mark's target is TargetStaticMark (the quest dispatcher sets
// it); its view comes from the scene (m_StaticMark.mark).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Geometry.h"
#include "engine/render/camera/Camera.h"
#include "engine/ui/UiTypes.h"
#include "game/ui/marks/Marks.h"

namespace Game::UI {

class UIMarkManager : public engine::Behaviour {
public:
    using MarkPtr = std::shared_ptr<MarkContainer>;

    static UIMarkManager* Instance() { return engine::Instance<UIMarkManager>::TryGet(); }
    static bool InstanceExist() { return Instance() != nullptr; }

    engine::Ref<engine::Transform> TargetStaticMark;  // what the static mark points at
    bool staticMarkActive = false;

    std::vector<MarkPtr> m_DinamicMarks;  // a removed mark leaves a null entry until the next compaction
    engine::Ref<engine::Camera> m_Camera;  // empty: the main camera
    MarkContainer m_StaticMark;
    engine::Rect m_RectView{0.1f, 0.1f, 0.8f, 0.8f};
    engine::Ref<engine::GameObject> m_DialogWindow;
    engine::Vec3 viewportPos;
    engine::Vec3 CenterViewPort{0.5f, 0.5f, 0.f};
    std::shared_ptr<const MarkListBase> m_MarksData;
    engine::Ref<engine::Transform> m_MarkParent;
    engine::Ref<engine::GameObject> m_UIMarkSimplePrefab;

    // Shows or hides the static mark (only on a change).
    void ActivateStaticMark(bool on);
    // A new mark of that type on `target` (an unlisted type: see MarkListBase::DetailsFor).
    MarkPtr AddDinamicMark(engine::Transform* target, const std::string& typeMark);
    // When listed: clears its target, destroys its view and leaves a blank entry.
    void RemoveDinamicMarks(const MarkPtr& mark);

    // Where a mark goes: ScreenMarker's placement in `rect` round `center`.
    static engine::Vec2 PlaceViewport(const engine::UiView& view, engine::Vec3 target, engine::Vec3 offset,
                                      const engine::Rect& rect, engine::Vec2 center);
    // The marks' own work of one frame (the manager's Update).
    void UpdateMarks();

protected:
    void Awake() override { engine::Instance<UIMarkManager>::Set(this); }
    void OnDestroy() override { engine::Instance<UIMarkManager>::Clear(this); }
    void LateUpdate() override { UpdateMarks(); }

private:
    // Shows and places one mark; false when it is hidden.
    bool UpdateMark(MarkContainer& mark, const engine::UiView& view, engine::Vec3 viewer, bool dinamic);
};

}  // namespace Game::UI
