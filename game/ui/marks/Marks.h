// The pieces of the HUD's screen marks: the look of each mark type (a list
// asset of MarkDetails), the record that ties a mark view to its world target
// (MarkContainer), and the mark views themselves.
//
// Mark types: the list holds every type callers pass ("Kill", "Pickup",
// "Enter", ...). A type the list does not hold is served by the list's first
// entry, or by a plain white mark when the list is empty; each such type is
// logged once (DetailsFor).
#pragma once

#include <memory>
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"
#include "game/foundation/BaseListScriptable.h"

namespace Game::UI {

struct MarkDetails {
    std::string markType;
    std::shared_ptr<const engine::UiSprite> icon;
    engine::Color color = engine::Color::white();
    engine::Vec3 scale = engine::Vec3::one();
    engine::Vec2 offset;        // world offset of the mark point above the target
    float hideDistance = 0.f;   // m; 0 never hides
};

class MarkListBase : public BaseListScriptable<MarkDetails> {
public:
    // The first index with that type, else -1.
    int GetIndexByType(const std::string& type) const;
    // The details of that type; throws std::out_of_range when not listed.
    const MarkDetails& GetMarkByType(const std::string& type) const;
    // The details of that type, else the first entry, else a plain white mark;
    // an unlisted type is logged once per type.
    MarkDetails DetailsFor(const std::string& type) const;
};

class UIMarkViewBase : public engine::Behaviour {
public:
    engine::Ref<engine::Image> m_Image;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;

    // Alpha 0 when hidden, 1 when shown.
    void Hide(bool hidden);
    bool hidden() const;
    engine::Color IconColor() const;
    void SetIconColor(engine::Color c);
    void SetIconSprite(std::shared_ptr<const engine::UiSprite> sprite);
    // The placed rectangle, looked up on first use.
    engine::RectTransform* Rect();

private:
    engine::Ref<engine::RectTransform> m_Rect;
};

class UIMarkView : public UIMarkViewBase {
public:
    engine::Ref<engine::Text> m_DistanceLabel;
    engine::Color m_ColorA = engine::Color::white();
    engine::Color m_ColorB = engine::Color::white();
    engine::AnimationCurve m_Curve = engine::AnimationCurve::Constant(0.f, 1.f, 0.f);
    int lastDistance = -1;

    // Writes "<metres> M" when the whole number of metres changed.
    void UpdateDistanceLabel(float distance);

protected:
    void Update() override;
};

// A mark view and the world target it points at.
struct MarkContainer {
    MarkContainer() = default;
    // Gives the view the details' icon, colour and scale; takes their hide
    // distance and offset.
    MarkContainer(UIMarkViewBase* view, engine::Transform* target, const MarkDetails& details);

    engine::Ref<UIMarkViewBase> mark;
    engine::Ref<engine::Transform> target;
    float MinDistanceView = 3.f;  // m; the mark hides when the viewer is closer (0: never)
    engine::Vec3 offset;
};

}  // namespace Game::UI
