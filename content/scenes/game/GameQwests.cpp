/*
 * Builds two separate object trees for the game scene: an overlay canvas with the message log that
 * writes on it, and a root that holds the quest dispatcher, its map marks and its target mark. The
 * second tree is put together while its root is inactive and switched on last, after the
 * dispatcher has its marks, template and quest text. The two trees hold no references to each
 * other.
 */
#include "content/scenes/game/GameQwests.h"

#include <string>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Templates.h"
#include "engine/storage/TextAssets.h"
#include "engine/ui/UiBuild.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/QwestStart.h"
#include "game/ui/log/InGameLogManager.h"
#include "game/ui/minimap/MarkForMiniMap.h"
#include "game/ui/hud/UIGame.h"

namespace content {

namespace {

void AddInGameLog() {
    using namespace engine;
    Canvas& canvas = ui::CreateCanvas("InGameLogCanvas", RenderMode::ScreenSpaceOverlay, 30);
    RectTransform& root = *canvas.rectTransform();
    RectTransform& panel = ui::CreateRect("InGameLogPanel", root, {0.5f, 0.8f}, {0.f, 0.f}, {900.f, 260.f});
    // Has the same anchor, offset and size as the sample below, so the two rectangles coincide;
    // change both together.
    RectTransform& start = ui::CreateRect("StartTextPosition", panel, {0.5f, 0.f}, {0.f, 30.f}, {900.f, 52.f});
    Text& sample = ui::CreateText("TextSample", panel, {0.5f, 0.f}, {0.f, 30.f}, {900.f, 52.f}, "", 40);
    sample.gameObject().SetActive(false);

    auto* log = GameObject::Create(kInGameLogObject)->AddComponent<Game::GlobalComponent::InGameLogManager>();
    log->TextSample = &sample;
    log->InGameLogPanel = &panel.transform();
    log->StartTextPosition = &start;
    log->StartedShowTime = 0.5f;
    log->MessageLifeTime = 3.f;
}

}  // namespace

void AddGameQwests(engine::Scene&) {
    using namespace engine;
    using Game::GlobalComponent::Qwest::GameEventManager;
    AddInGameLog();

    // The name is checked first, so building the scene again does not register the template twice.
    if (!Templates::Exists(kQwestStartTemplate)) {
        Templates::Register(kQwestStartTemplate,
                            [](GameObject& g) { g.AddComponent<Game::GlobalComponent::Qwest::QwestStart>(); });
    }
    // The HUD builds its own facade; until it does, a bare one, so the dispatcher can wire its saves.
    if (!engine::Instance<Game::UI::UIGame>::Find()) GameObject::Create("UIGame")->AddComponent<Game::UI::UIGame>();

    GameObject* root = GameObject::Create(kGameEventManagerObject);
    root->SetActive(false);  // wakes with its fields set
    auto* dispatcher = root->AddComponent<GameEventManager>();
    GameObject* marks = GameObject::Create("MapMarks");
    marks->transform().SetParent(&root->transform());
    // Makes QwestMark0 to QwestMark6. Each mark gets its parent before its component, so the
    // component is added inside the sleeping tree.
    for (int i = 0; i < kQwestMarkCount; ++i) {
        GameObject* mark = GameObject::Create("QwestMark" + std::to_string(i));
        mark->transform().SetParent(&marks->transform());
        mark->AddComponent<Game::UI::MarkForMiniMap>();
    }
    // Sits beside the mark list, not in it, so walking the children of MapMarks does not meet it.
    GameObject* target = GameObject::Create("MMMark");
    target->transform().SetParent(&root->transform());
    dispatcher->MMMark = target->AddComponent<Game::UI::MarkForMiniMap>();
    dispatcher->MapMarksListTransform = &marks->transform();
    dispatcher->QwestStartPrefab = Templates::Prototype(kQwestStartTemplate);
    // A failed load becomes empty text, so the scene still builds without the asset.
    dispatcher->SerializedQwests = TextAssets::Load(kSerializedQwestsAsset).value_or("");
    root->SetActive(true);
}

}  // namespace content
