// Fades see-through obstacles between the camera and its target. An object
// handed in by the camera collision fades toward TransparencyMax; once it has
// not been handed in for FadeOutDelay it fades back to its own alpha, is
// restored exactly once within kRestoreTolerance, and is dropped (at most one
// object is restored per frame). Everything is restored at quit.
//
// The fade is a per-renderer override of "_Color" on the object's mesh
// renderer (the engine's property block): the shared material, and so every
// other object drawn with it, is never changed. An object without a mesh
// renderer or material counts as opaque and is left alone. Each object keeps
// its own smoothing velocity.
#pragma once

#include "engine/core/OrderedMap.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"

class TransparencyManager final : public engine::Behaviour {
public:
    static constexpr float TransparencyMax = 0.5f;     // alpha
    static constexpr float TransparencyFadeIn = 0.1f;  // s, smoothing time
    static constexpr float TransparencyFadeOut = 0.2f; // s, smoothing time
    static constexpr float FadeOutDelay = 0.1f;        // s without a refresh before fading back
    static constexpr float kRestoreTolerance = 1e-3f;  // alpha

    struct Record {
        float originalAlpha = 1.f;
        float alpha = 1.f;
        bool fadeIn = true;
        float fadeoutTimer = 0.f;
        float fadeVelocity = 0.f;
    };

    // Starts or refreshes fading the object.
    void UpdateObject(engine::GameObject& object);
    // Gives every faded object its own alpha back and forgets them.
    void RestoreAll();
    // One frame of fading.
    void Advance(float dt);

    bool IsFading(const engine::GameObject& object) const;
    size_t Count() const { return objects.size(); }

protected:
    void Update() override;
    void OnApplicationQuit() override { RestoreAll(); }
    void OnDestroy() override { RestoreAll(); }

private:
    engine::OrderedMap<engine::Ref<engine::GameObject>, Record> objects;
};
