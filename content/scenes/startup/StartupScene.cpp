/*
 * Creates the start-up objects in a fixed order: application start-up, the main-thread executer,
 * services, promo and analytics, music, and last one canvas that the migration report and the
 * consent panel share. Components are tied together through Ref fields and, for buttons, through
 * method names. A press on a consent button thus lands in PrivacyPolicy, which holds the panel,
 * the loading display and the name of the menu scene.
 */
#include "content/scenes/startup/StartupScene.h"

#include "content/scenes/MusicContent.h"
#include "content/scenes/PromoContent.h"
#include "content/scenes/ServicesContent.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/ui/UiBuild.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/foundation/flow/Constants.h"
#include "game/foundation/flow/MApplication.h"
#include "game/foundation/MainThreadExecuter.h"
#include "game/foundation/flow/PrivacyPolicy.h"
#include "game/character/info/SyncStoredData.h"
#include "game/services/ads/AdsManager.h"
#include "game/ui/items/PlayerStoreProfile.h"

namespace content {

namespace {

// Old progress carries over one to one.
constexpr float kMoneyExchangeRate = 1.f;
constexpr float kExpExchangeRate = 1.f;
constexpr engine::Color kPanelColour{0.08f, 0.1f, 0.16f, 0.92f};
constexpr engine::Vec2 kPanelSize{1100.f, 560.f};  // reference pixels (1920 x 1080)
constexpr engine::Vec2 kButtonSize{360.f, 100.f};

// Puts the report text inside a "Migration" rect and hands both to SyncStoredData: the text as its
// debug output, the rect as its Panel. As the text is a child of the rect, switching the rect off
// hides the text with it.
void BuildMigration(engine::RectTransform& canvas) {
    engine::RectTransform& panel = engine::ui::CreateRect("Migration", canvas, {0.5f, 0.f}, {0.f, 40.f}, {1200.f, 120.f});
    engine::Text& report = engine::ui::CreateText("Report", panel, {0.5f, 0.5f}, {0.f, 0.f}, {1200.f, 120.f}, "", 28);

    engine::GameObject* go = engine::GameObject::Create(kSyncStoredDataObject);
    go->AddComponent<Game::Shop::PlayerStoreProfile>();
    auto* sync = go->AddComponent<SyncStoredData>();
    sync->work = true;
    sync->VersionKey = kVersionKey;
    sync->MoneyExchangeRate = kMoneyExchangeRate;
    sync->ExpExchangeRate = kExpExchangeRate;
    sync->debug = engine::Ref<engine::Text>(&report);
    sync->Panel = engine::Ref<engine::GameObject>(&panel.gameObject());
}

// Builds the question, its three buttons and the loading display, then connects them to one
// PrivacyPolicy on an object of its own, outside the canvas. Hiding a panel therefore does not
// switch that component off.
void BuildConsent(engine::RectTransform& canvas) {
    using namespace engine;
    Image& panel = ui::CreateImage("ConsentPanel", canvas, {0.5f, 0.5f}, {0.f, 0.f}, kPanelSize, kPanelColour);
    RectTransform& p = *panel.GetComponent<RectTransform>();
    ui::CreateText("Title", p, {0.5f, 1.f}, {0.f, -40.f}, {1000.f, 70.f}, "Privacy", 52);
    ui::CreateText("Message", p, {0.5f, 0.5f}, {0.f, 60.f}, {1000.f, 200.f},
                   "We use your data to show adverts and to improve the game. Do you agree?", 34);
    // The two offsets lie 440 apart and each button is 360 wide, which leaves a gap of 80 between
    // them; widen kButtonSize past 440 and they overlap.
    Button& accept = ui::CreateButton("Accept", p, {0.5f, 0.f}, {-220.f, 70.f}, kButtonSize, "Accept", 40);
    Button& decline = ui::CreateButton("Decline", p, {0.5f, 0.f}, {220.f, 70.f}, kButtonSize, "Decline", 40);
    Button& policy = ui::CreateButton("Policy", p, {0.5f, 0.f}, {0.f, 205.f}, {420.f, 70.f}, "Privacy policy", 30);

    // A sibling of the consent panel and not its child, so the count can show while the panel is
    // hidden.
    RectTransform& loading = ui::CreateRect("Loading", canvas, {0.5f, 0.5f}, {0.f, 0.f}, {800.f, 200.f});
    Text& percent = ui::CreateText("Percent", loading, {0.5f, 0.5f}, {0.f, 0.f}, {800.f, 120.f}, "", 64);

    GameObject* go = GameObject::Create(kPrivacyPolicyObject);
    auto* consent = go->AddComponent<PrivacyPolicy>();
    consent->ppPanel = Ref<GameObject>(&panel.gameObject());
    consent->switchSceneCutScene = Ref<GameObject>(&loading.gameObject());
    consent->loadingText = Ref<Text>(&percent);
    consent->scene = Constants::SceneName(Constants::Scenes::Menu);
    // The manager is looked up when the callback runs, not when it is stored, so it may appear
    // later than this panel; if there is none by then, the call does nothing.
    consent->showMrec = [] {
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowMrec();
    };
    // Clicks are bound by method name, so these strings must change together with PrivacyPolicy's
    // methods; the compiler does not compare them.
    accept.onClick.calls.Add(consent, "PrivacyPolicyAccepted");
    decline.onClick.calls.Add(consent, "PrivacyPolicyDeclined");
    policy.onClick.calls.Add(consent, "PP");
}

}  // namespace

void BuildStartupScene(engine::Scene&) {
    MApplication::StartUp();
    engine::GameObject* executer = engine::GameObject::Create(kMainThreadExecuterObject);
    executer->AddComponent<Game::GlobalComponent::MainThreadExecuter>()->RunsPerFrame =
        Game::GlobalComponent::MainThreadExecuter::kDefaultRunsPerFrame;
    AddStartupServices();
    AddStartupPromoAndAnalytics();
    AddBackgroundMusic();

    engine::Canvas& canvas = engine::ui::CreateCanvas("StartupCanvas", engine::RenderMode::ScreenSpaceOverlay, 20);
    BuildMigration(*canvas.rectTransform());
    // Keep this after BuildMigration: SyncStoredData has to be in place before the player info
    // seeds its first-start values.
    engine::GameObject::Create(kPlayerInfoObject)->AddComponent<PlayerInfoManager>();
    BuildConsent(*canvas.rectTransform());
}

}  // namespace content
