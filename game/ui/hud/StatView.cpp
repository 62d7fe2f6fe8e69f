/*
 * Fills one row's widgets from plain values, with each setter doing nothing while its widget
 * reference is empty.
 */
#include "game/ui/hud/StatView.h"

#include <cctype>

#include "engine/core/Format.h"

void StatView::SetIcon(std::shared_ptr<const engine::UiSprite> icon) {
    if (engine::Image* i = m_Icon.get()) i->sprite = std::move(icon);
}

void StatView::SetNameStat(const std::string& name) {
    engine::Text* t = m_NameStat.get();
    if (!t) return;
    std::string upper = name;
    // The cast to unsigned char is required: toupper has undefined behaviour for negative values,
    // which non-ASCII bytes can be.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    t->text = upper;
}

void StatView::SetValue(float value) {
    // 1.5 is written "+1.50" and 0 "0.00"; a negative value brings its own minus.
    if (engine::Text* t = m_Value.get()) t->text = (value > 0.f ? "+" : "") + engine::Format("{0:F2}", value);
}
