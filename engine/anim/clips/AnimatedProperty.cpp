/*
 * Maps property names to a channel count and a pair of read and write functions on a GameObject.
 * The table starts with built-in entries and grows through Register, while Find hands out pointers
 * into it. The component properties look their component up on each call, so none is cached
 * between calls.
 */
#include "engine/anim/clips/AnimatedProperty.h"

#include <unordered_map>

#include "engine/core/objects/GameObject.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/widgets/Graphic.h"

namespace engine {

namespace {

std::unordered_map<std::string, AnimatedProperty> BuiltIns() {
    std::unordered_map<std::string, AnimatedProperty> m;
    m["active"] = AnimatedProperty{
        1,
        [](const GameObject& g, float* out) {
            out[0] = g.activeSelf() ? 1.f : 0.f;
            return true;
        },
        [](GameObject& g, const float* v) {
            // The comparison is strict: 0.5 is off, 0.51 is on.
            bool on = v[0] > 0.5f;
            // Skips SetActive while the state already matches, so a curve held at 1 does not
            // repeat the call on each write.
            if (g.activeSelf() != on) g.SetActive(on);
        }};
    m["CanvasGroup.alpha"] = AnimatedProperty{
        1,
        [](const GameObject& g, float* out) {
            CanvasGroup* c = g.GetComponent<CanvasGroup>();
            if (c) out[0] = c->alpha;
            return c != nullptr;
        },
        [](GameObject& g, const float* v) {
            if (CanvasGroup* c = g.GetComponent<CanvasGroup>()) c->alpha = v[0];
        }};
    m["Graphic.color"] = AnimatedProperty{
        4,
        [](const GameObject& g, float* out) {
            Graphic* c = g.GetComponent<Graphic>();
            // On false, `out` is left unwritten, so the caller must not use its values.
            if (!c) return false;
            out[0] = c->color.r, out[1] = c->color.g, out[2] = c->color.b, out[3] = c->color.a;
            return true;
        },
        [](GameObject& g, const float* v) {
            if (Graphic* c = g.GetComponent<Graphic>()) c->color = Color(v[0], v[1], v[2], v[3]);
        }};
    return m;
}

std::unordered_map<std::string, AnimatedProperty>& Registry() {
    // The built-ins go in before the first Register can store anything, so registering one of
    // their names overrides it.
    static std::unordered_map<std::string, AnimatedProperty> r = BuiltIns();
    return r;
}

}  // namespace

void AnimatedProperties::Register(const std::string& name, AnimatedProperty property) {
    Registry()[name] = std::move(property);
}

const AnimatedProperty* AnimatedProperties::Find(const std::string& name) {
    auto it = Registry().find(name);
    // Map elements keep their address when the table grows, so the pointer stays good. Registering
    // the same name again changes the property behind it.
    return it == Registry().end() ? nullptr : &it->second;
}

}  // namespace engine
