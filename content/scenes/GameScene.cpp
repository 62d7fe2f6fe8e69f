#include "content/scenes/GameScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/foundation/PoolManager.h"

namespace content {

namespace {
constexpr bool kPoolDebug = false;  // records hand-out times for the debug view
}

void BuildGameScene(engine::Scene&) {
    engine::GameObject* pools = engine::GameObject::Create(kPoolManagerObject);
    pools->AddComponent<Game::GlobalComponent::PoolManager>()->IsDebug = kPoolDebug;
}

}  // namespace content
