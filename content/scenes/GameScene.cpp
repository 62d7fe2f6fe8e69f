#include "content/scenes/GameScene.h"

#include "content/scenes/GameSound.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/foundation/PoolManager.h"

namespace content {

namespace {
constexpr bool kPoolDebug = false;  // records hand-out times for the debug view
}

void BuildGameScene(engine::Scene& scene) {
    engine::GameObject* pools = engine::GameObject::Create(kPoolManagerObject);
    pools->AddComponent<Game::GlobalComponent::PoolManager>()->IsDebug = kPoolDebug;
    BuildGameSound(scene);
}

}  // namespace content
