/*
 * Looks up how a mark type appears and puts that look on a mark view. A MarkContainer takes what
 * it needs from a MarkDetails when built, then keeps view and target for later placing. The views'
 * references may be empty, so each setter checks its own and changes nothing without it.
 * UIMarkView adds a distance label and a colour blend over time.
 */
#include "game/ui/marks/Marks.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/time/Time.h"

namespace Game::UI {

int MarkListBase::GetIndexByType(const std::string& type) const {
    for (int i = 0; i < Count(); ++i) {
        if ((*this)[i].markType == type) return i;
    }
    return -1;
}

const MarkDetails& MarkListBase::GetMarkByType(const std::string& type) const {
    const int i = GetIndexByType(type);
    if (i < 0) throw std::out_of_range("no mark of type " + type);
    return (*this)[i];
}

// Returns a copy, not a reference, so the plain mark built here, or a result taken from a
// temporary list, outlives the call.
MarkDetails MarkListBase::DetailsFor(const std::string& type) const {
    const int i = GetIndexByType(type);
    if (i >= 0) return (*this)[i];
    engine::Log::Once("UIMarkType:" + type, "Screen marks: no mark of type \"{}\" in the list; {}", type,
                      Count() > 0 ? "the first mark stands in" : "a plain white mark stands in");
    if (Count() > 0) return (*this)[0];
    MarkDetails plain;
    plain.markType = type;
    return plain;
}

void UIMarkViewBase::Hide(bool hidden) {
    if (engine::CanvasGroup* g = m_CanvasGroup.get()) g->alpha = hidden ? 0.f : 1.f;
}

// Without a canvas group Hide has no effect and this reports false.
bool UIMarkViewBase::hidden() const {
    const engine::CanvasGroup* g = m_CanvasGroup.get();
    return g && g->alpha <= 0.f;
}

engine::Color UIMarkViewBase::IconColor() const {
    const engine::Image* i = m_Image.get();
    return i ? i->color : engine::Color::white();
}

void UIMarkViewBase::SetIconColor(engine::Color c) {
    if (engine::Image* i = m_Image.get()) i->color = c;
}

void UIMarkViewBase::SetIconSprite(std::shared_ptr<const engine::UiSprite> sprite) {
    if (engine::Image* i = m_Image.get()) i->sprite = std::move(sprite);
}

engine::RectTransform* UIMarkViewBase::Rect() {
    if (!m_Rect) m_Rect = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
    return m_Rect.get();
}

// Rounds down, so 12.9 gives "12 M". lastDistance starts at -1, so a first distance of 0 is
// written too.
void UIMarkView::UpdateDistanceLabel(float distance) {
    const int metres = static_cast<int>(std::floor(distance));
    if (metres == lastDistance) return;
    lastDistance = metres;
    if (engine::Text* t = m_DistanceLabel.get()) t->text = std::to_string(metres) + " M";
}

// Unscaled time keeps the blend running while the time scale is 0. At 0 the icon has m_ColorA, at
// 1 m_ColorB.
void UIMarkView::Update() {
    float t = m_Curve.Evaluate(engine::Time::unscaledTime());
    t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
    SetIconColor(engine::Color::Lerp(m_ColorA, m_ColorB, t));
}

MarkContainer::MarkContainer(UIMarkViewBase* view, engine::Transform* target_, const MarkDetails& details)
    : mark(view), target(target_), MinDistanceView(details.hideDistance),
      offset{details.offset.x, details.offset.y, 0.f} {
    // The target, hide distance and offset are set by now, even for a null view.
    if (!view) return;
    if (details.icon) view->SetIconSprite(details.icon);
    view->SetIconColor(details.color);
    view->transform().SetLocalScale(details.scale);
}

}  // namespace Game::UI
