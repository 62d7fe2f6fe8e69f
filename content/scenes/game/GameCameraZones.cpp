/*
 * Chooses the nearest city square that is large enough and puts a trigger box on it, whose event
 * is set to play the camera shake. The caller gets the event, or null if no square fits.
 */
#include "content/scenes/game/GameCameraZones.h"

#include "content/Layers.h"
#include "content/city/CityLayout.h"
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/zones/CameraEvent.h"

namespace content {

CameraEvent* AddGameCameraZones(const city::CityLayout& layout, engine::Vec3 near) {
    engine::GameObject* root = engine::GameObject::Create(kCameraZonesObject);
    const city::Area* square = nullptr;
    float best = 1e9f;
    for (const city::Area& a : layout.squares) {
        // Both sides must hold the full 12 m, so the box never reaches past the square.
        if (a.width() < kShakeSquareSize || a.depth() < kShakeSquareSize) continue;
        const float d = (a.centre() - engine::Vec2{near.x, near.z}).magnitude();
        // Distance is measured on the ground plane; on a tie the square listed first stays.
        if (d < best) best = d, square = &a;
    }
    if (!square) {
        engine::Log::Warning("The city has no square of {} m for the camera's shake zone", kShakeSquareSize);
        return nullptr;
    }
    engine::GameObject* zone = engine::GameObject::Create("ShakeSquare", &root->transform());
    zone->layer = Layer::kAmbiantSound;
    const engine::Vec2 c = square->centre();
    // Raised by half its 6 m, so the box's bottom rests on the ground.
    zone->transform().SetPosition({c.x, city::kGroundY + kShakeSquareHeight * 0.5f, c.y});
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->SetSize({kShakeSquareSize, kShakeSquareHeight, kShakeSquareSize});
    box->SetIsTrigger(true);
    auto* event = zone->AddComponent<CameraEvent>();
    event->Type = CameraEvent::EventType::Effect;
    event->CameraEffect = EffectManager::Type::CameraShake;
    event->RestoreOnExit = true;
    return event;
}

}  // namespace content
