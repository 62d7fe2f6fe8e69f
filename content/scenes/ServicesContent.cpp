/*
 * Assembles the advertising, configuration and consent objects at start-up, the in-world ad object
 * of the game scene, and the rewarded store in the menu. One table of packs drives both ends of
 * the store: start-up turns its rows into counters, and the menu turns the same rows into buttons.
 * The pack type is the key the two share, so a pack is added or changed in the table and not in
 * either function. The functions only create and wire components, and each is meant for a
 * different scene.
 */
#include "content/scenes/ServicesContent.h"

#include "content/scenes/game/GameCamera.h"
#include "engine/core/objects/GameObject.h"
#include "engine/render/camera/Camera.h"
#include "engine/ui/UiBuild.h"
#include "game/services/ANROptimizer.h"
#include "game/services/ads/AdmobManager.h"
#include "game/services/analytics/AnalyticsManage.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/services/config/FirebaseRemoteConfiguration.h"
#include "game/services/ads/GadsmeInit.h"
#include "game/services/ads/MaxManager.h"
#include "game/services/config/RemoteAbTestingController.h"
#include "game/services/ads/RewardedCounters.h"
#include "game/services/analytics/SendCustomScreenEvent.h"
#include "game/services/config/UmpManager.h"
#include "game/services/analytics/firebasecall.h"
#include "game/ui/menus/MainMenuManager.h"

namespace content {

namespace {

// One rewarded pack. The counters take type and targetCount; the menu button takes type and
// buttonIndex.
struct PackPlan {
    RewardedType type;
    int targetCount;  // ads to watch
    int buttonIndex;  // MainMenuManager::ShowRewarded's index
};

// Row order decides the place in the button grid, and buttonIndex here equals the row's position.
// Cash20000, for example, is row 3: eight ads, index 3, right column of the second row. Reordering
// rows moves the buttons, but the index travels with its row.
constexpr PackPlan kPacks[] = {
    {RewardedType::Cash1000, 1, 0}, {RewardedType::Cash5000, 3, 1}, {RewardedType::Cash10000, 5, 2},
    {RewardedType::Cash20000, 8, 3}, {RewardedType::Gems100, 2, 4}, {RewardedType::Gems200, 3, 5},
    {RewardedType::Gems500, 5, 6}, {RewardedType::Gems1000, 8, 7},
};

constexpr engine::Vec2 kPackButtonSize{260.f, 110.f};  // reference pixels
// Spacings are measured centre to centre. With buttons of 260 x 110, 280 and 130 both leave a gap
// of 20. The full grid is 540 x 500, which fits the 580 x 560 panel.
constexpr float kPackSpacing = 280.f;     // between the two columns
constexpr float kPackRowSpacing = 130.f;  // between the four rows
constexpr engine::Color kPacksColour{0.08f, 0.1f, 0.16f, 0.6f};

}  // namespace

// Creates four top-level objects: ads, services, rewarded data and pack counters. The ads manager
// and both network components share one object and are linked by references set here.
void AddStartupServices() {
    using namespace engine;
    GameObject* ads = GameObject::Create(kAdsObject);
    // The direct network serves rewarded ads and the banners; interstitials go
    // to the mediation layer first (below 2500 MB everything is direct).
    auto* manager = ads->AddComponent<AdsManager>();
    auto* admob = ads->AddComponent<AdmobManager>();
    auto* max = ads->AddComponent<MaxManager>();
    manager->admobManager = Ref<AdmobManager>(admob);
    manager->maxManager = Ref<MaxManager>(max);
    manager->interstitialAdPriority = AdPriority::MaxAds;
    manager->rewardedAdPriority = AdPriority::AdmobAds;
    manager->bannerAdPriority = AdPriority::AdmobAds;
    manager->mRecAdPriority = AdPriority::AdmobAds;
    manager->appOpenAdPriority = AdPriority::AdmobAds;
    // The placement is set for both networks alike, banner at the bottom and medium rectangle at
    // the top left, so an ad keeps its place whichever network shows it.
    admob->bannerSize = BannerSize::Adaptive;
    admob->bannerPosition = BannerPosition::Bottom;
    admob->rectMediumBannerSize = BannerSize::MediumRectangle;
    admob->rectMediumBannerPosition = BannerPosition::TopLeft;
    max->bannerPositionMax = BannerPositionMax::BottomCenter;
    max->mRecBannerPositionMax = BannerPositionMax::TopLeft;

    ads->AddComponent<AnalyticsManage>();

    // The services object: the consent answer and the analytics first, then
    // the configuration that switches the ads on (the watchdog starter's
    // object stays off until "anr" turns it on).
    GameObject* services = GameObject::Create(kServicesObject);
    // A child of the services object, which makes its path "Services/ANROptimizer", the value of
    // kAnrObject. It is switched off before its component is added.
    GameObject* anr = GameObject::Create("ANROptimizer", &services->transform());
    anr->SetActive(false);
    anr->AddComponent<ANROptimizer>();
    // The reference is to the child object, not to its component, because it is the object's
    // active state that gets switched.
    services->AddComponent<FirebaseRemoteConfiguration>()->ANROptimizer = Ref<GameObject>(anr);
    services->AddComponent<RemoteConfiguration>();
    services->AddComponent<firebasecall>();
    services->AddComponent<RemoteAbTestingController>();
    services->AddComponent<UmpManager>();

    GameObject::Create(kDataDarnwickObject)->AddComponent<Data_Darnwick>();
    auto* counters = GameObject::Create(kRewardedCountersObject)->AddComponent<RewardedCounters>();
    // Each counter starts from zero: the Cash5000 row becomes {Cash5000, 3, 0}. The button index
    // is not passed on, as only the menu needs it.
    for (const PackPlan& p : kPacks) counters->Rewarded_Configurations.push_back({p.type, p.targetCount, 0});
}

// Looks the camera up by name, so the game camera has to exist before this runs. Without one the
// object is still created and mainCamera stays unset.
void AddGameServices() {
    using namespace engine;
    auto* gadsme = GameObject::Create(kGadsmeObject)->AddComponent<GadsmeInit>();
    if (GameObject* camera = GameObject::Find(kMainCameraObject)) gadsme->mainCamera = Ref<Camera>(camera->GetComponent<Camera>());
}

// Creates the menu manager first because every pack button binds its clicks to it. The screen
// reporters go on the main panel and on the packs panel separately, so each reports under its own
// name.
void AddMenuPacks(engine::RectTransform& mainPanel) {
    using namespace engine;
    auto* menu = GameObject::Create(kMainMenuManagerObject)->AddComponent<MainMenuManager>();
    mainPanel.gameObject().AddComponent<SendCustomScreenEvent>()->customName = "Menu";
    // Left of the screen, below the title: Play and the hero take the middle.
    Image& panel = ui::CreateImage("Packs", mainPanel, {0.f, 0.5f}, {20.f, 0.f}, {580.f, 560.f}, kPacksColour);
    panel.gameObject().AddComponent<SendCustomScreenEvent>()->customName = "RewardedStore";
    RectTransform& root = *panel.GetComponent<RectTransform>();
    int column = 0;
    for (const PackPlan& p : kPacks) {
        // Fills the grid row by row around the panel's centre. x is -140 or 140; y relies on the
        // integer division column / 2 and steps through 195, 65, -65 and -195. Pack 5 (Gems200),
        // for example, lands at x = 140, y = -65.
        const float x = (column % 2 - 0.5f) * kPackSpacing;
        const float y = (1.5f - column / 2) * kPackRowSpacing;
        ++column;
        // The pack's type name serves as both the object name and the caption. The object name is
        // part of the path by which a pack button is found, so it must stay unique within the
        // panel.
        Button& button = ui::CreateButton(RewardedTypeName(p.type), root, {0.5f, 0.5f}, {x, y}, kPackButtonSize,
                                          RewardedTypeName(p.type), 30);
        RectTransform& b = *button.GetComponent<RectTransform>();
        // Starts without text; the LocalPrice component added next holds the pack's type and a
        // reference to this text.
        Text& price = ui::CreateText("Price", b, {0.5f, 0.f}, {0.f, 18.f}, {250.f, 36.f}, "", 24);
        auto* label = price.gameObject().AddComponent<LocalPrice>();
        label->Rewrad_Type = p.type;
        label->PriceText = Ref<Text>(&price);
        // Two calls are bound to one click, the selection first. SelectButton receives this
        // button's object, while ShowRewarded receives the table's index, 4 for Gems100.
        button.onClick.calls.Add(menu, "SelectButton", Ref<Object>(&button.gameObject()));
        button.onClick.calls.Add(menu, "ShowRewarded", p.buttonIndex);
    }
}

}  // namespace content
