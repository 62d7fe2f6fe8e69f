/*
 * Two calls drive the fade. UpdateObject records an object or marks it as still in the way, and
 * Advance, run from Update, moves the recorded alphas and writes them to the renderers. Both work
 * on `objects`, whose entries leave once their alpha is back, once renderer or material is gone,
 * or through RestoreAll.
 */
#include "game/camera/collision/TransparencyManager.h"

#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"

namespace {

engine::MeshRenderer* FadeRenderer(engine::GameObject& go) {
    auto* r = go.GetComponent<engine::MeshRenderer>();
    return r && r->sharedMaterial() ? r : nullptr;
}

engine::Color BaseColor(const engine::Renderer& r) {
    const auto m = r.sharedMaterial();
    return m && m->HasProperty("_Color") ? m->color() : engine::Color::white();
}

// Colour comes from the shared material at each write, so repeated writes never build on an
// earlier override.
void WriteAlpha(engine::Renderer& r, float alpha) {
    engine::Color c = BaseColor(r);
    c.a = alpha;
    r.SetPropertyOverride("_Color", c);
}

// Takes the override away again, keeping any other overrides of the renderer.
void Restore(engine::Renderer& r, float originalAlpha) {
    // Clearing drops the whole block, so it is done only when _Color is the sole entry. Otherwise
    // _Color stays overridden, with the original alpha.
    const auto& block = r.propertyBlock();
    if (block.entries().size() == 1 && block.Find("_Color")) {
        r.ClearPropertyOverrides();
    } else {
        WriteAlpha(r, originalAlpha);
    }
}

}  // namespace

void TransparencyManager::UpdateObject(engine::GameObject& object) {
    engine::MeshRenderer* r = FadeRenderer(object);
    if (!r) return;  // opaque: nothing to fade
    const engine::Ref<engine::GameObject> key(&object);
    // A refresh keeps alpha and velocity, so an object already fading back turns round from where
    // it is, without a jump.
    if (Record* rec = objects.get(key)) {
        rec->fadeIn = true;
        rec->fadeoutTimer = 0.f;
        return;
    }
    Record rec;
    rec.originalAlpha = BaseColor(*r).a;
    rec.alpha = rec.originalAlpha;
    objects.insert_or_assign(key, rec);
}

bool TransparencyManager::IsFading(const engine::GameObject& object) const {
    return objects.contains(engine::Ref<engine::GameObject>(const_cast<engine::GameObject*>(&object)));
}

void TransparencyManager::Update() { Advance(engine::Time::deltaTime()); }

void TransparencyManager::Advance(float dt) {
    for (size_t i = 0; i < objects.size(); ++i) {
        auto& [ref, rec] = objects.entry(i);
        engine::GameObject* go = ref.get();
        engine::MeshRenderer* r = go ? FadeRenderer(*go) : nullptr;
        if (!r) {  // gone, or no longer drawn with a material
            // The key is copied because `ref` lives inside the entry being erased. Stepping i back
            // revisits this position; at 0 the unsigned wrap is undone by ++i.
            objects.erase(engine::Ref<engine::GameObject>(ref));
            --i;
            continue;
        }
        rec.fadeoutTimer += dt;
        // With 0.03 s frames and no refresh the timer reads 0.12 on the fourth frame, and the fade
        // turns back.
        if (rec.fadeoutTimer > FadeOutDelay) rec.fadeIn = false;
        const float inf = std::numeric_limits<float>::infinity();
        if (rec.fadeIn) {
            rec.alpha = engine::Mathf::SmoothDamp(rec.alpha, TransparencyMax, rec.fadeVelocity, TransparencyFadeIn, inf, dt);
            WriteAlpha(*r, rec.alpha);
            continue;
        }
        rec.alpha = engine::Mathf::SmoothDamp(rec.alpha, rec.originalAlpha, rec.fadeVelocity, TransparencyFadeOut, inf, dt);
        if (std::abs(rec.alpha - rec.originalAlpha) < kRestoreTolerance) {
            Restore(*r, rec.originalAlpha);
            objects.erase(engine::Ref<engine::GameObject>(ref));
            break;  // one restoration per frame
        }
        WriteAlpha(*r, rec.alpha);
    }
}

// Emptying the list makes a second call, at quit and then on destruction, do nothing.
void TransparencyManager::RestoreAll() {
    for (auto& [ref, rec] : objects)
        if (engine::GameObject* go = ref.get())
            if (engine::MeshRenderer* r = FadeRenderer(*go)) Restore(*r, rec.originalAlpha);
    objects.clear();
}
