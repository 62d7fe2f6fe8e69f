/*
 * Draws a character's stat as a scaled sprite and a rounded text facing the camera. Start fills in
 * the references left unset, and each UpdateDisplayValue then shows or hides the children before
 * touching scale, text and rotation.
 */
#include "game/ui/hud/WorldStatBar.h"

#include "engine/core/Format.h"
#include "engine/core/objects/GameObject.h"
#include "engine/render/camera/Camera.h"

void WorldStatBar::Start() {
    if (!CamTrf.get())
        if (engine::Camera* cam = engine::Camera::main()) CamTrf = engine::Ref<engine::Transform>(&cam->transform());
    if (!TextMesh.get()) TextMesh = engine::Ref<engine::Text>(GetComponentInChildren<engine::Text>());
    if (Children.empty())
        for (const auto& child : gameObject().children()) Children.emplace_back(child.get());
}

void WorldStatBar::ShowChildren(bool on) {
    // Skips the loop while the state is unchanged, as updates may come often.
    if (isSetActive == on) return;
    isSetActive = on;
    for (const auto& c : Children)
        if (engine::GameObject* g = c.get()) g->SetActive(on);
}

void WorldStatBar::UpdateDisplayValue() {
    // Written as a negation so that NaN also hides the bar. Past it max is above 0, so the
    // division holds: 30 of 40 gives 0.75 and "75/100".
    if (!(current > 0.f && current < max)) {
        ShowChildren(false);
        return;
    }
    ShowChildren(true);
    percentage = current / max;
    if (engine::Transform* front = SpriteFrontTrf.get()) {
        engine::Vec3 s = front->localScale();
        s.x = percentage;
        front->SetLocalScale(s);
    }
    if (engine::Text* t = TextMesh.get()) t->text = engine::Format("{0:F0}", percentage * 100.f) + ofHundredString;
    if (engine::Transform* cam = CamTrf.get()) transform().SetRotation(cam->rotation());
}
