// The menu's flow through the panel manager: the mode and sky choices with
// their events and where they lead, the way back from the shop, the rewarded
// requests and the configured pages; the new game, the return to the level
// list and the restore button; the main menu's wake and start, and quitting.
#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/device/SettingsFile.h"
#include "engine/device/UrlOpener.h"
#include "engine/sdk/PrivacyGate.h"
#include "engine/sdk/SdkModule.h"
#include "engine/storage/StoredSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "game/foundation/flow/AsyncSceneLoader.h"
#include "game/foundation/sound/BackgroundMusic.h"
#include "game/missions/AchievmentsViewController.h"
#include "game/foundation/profile/Preferences.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/services/analytics/firebasecall.h"
#include "game/services/config/GlobalConstant.h"
#include "engine/time/Time.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/widgets/Button.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/character/stats/StatsList.h"
#include "game/foundation/flow/MApplication.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/ui/menus/MainMenuManager.h"
#include "game/ui/menus/MenuPanelManager.h"
#include "game/ui/menus/MenuBits.h"
#include "game/ui/menus/UIMenu.h"
#include "game/ui/menus/UniversalYesNoPanel.h"
#include "tests/support/FirstRun.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

enum class Shown { None, Main, Mode, Sky, Level, Shop, Loading, ComingSoon };

// Wires a panel manager to one plain object per menu panel, with the ads, player info and data
// objects beside it. The panels have no Animator, so GetCurrentPanel stays null unless a test adds
// one; Visible reads which panel is shown instead. Tests call the manager directly and look at the
// panels, the stored mode and the recorded ad requests and events.
class MenuFlowTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Preferences::ResetInstance();
        GlobalConstant::CareerModeOff = 0;
        engine().RequireModule<SdkModule>();
        StoredSettings::Current().SetString("PPAccepted", "Yes");
        PrivacyGate::SetOpen(true);
        ads = GameObject::Create("Ads")->AddComponent<AdsManager>();
        GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
        data = GameObject::Create("Data")->AddComponent<Data_Darnwick>();
        GameObject& g = *GameObject::Create("MenuManager");
        m = g.AddComponent<MenuPanelManager>();
        m->sceneToLoad = "Game";
        m->sceneLoader = Ref<AsyncSceneLoader>(g.AddComponent<AsyncSceneLoader>());
        // Main and its hero start shown and the rest hidden, the state of a menu just opened;
        // Visible relies on one panel at a time.
        m->MainMenuPanal = Panel("Main", true);
        m->ModeSelectionPanal = Panel("Mode");
        m->SkySelectionPanal = Panel("Sky");
        m->LevelSelectionPanal = Panel("Level");
        m->ShopPanal = Panel("Shop");
        m->LoadingPanal = Panel("Loading");
        m->ComingSoonModeSelectionPanal = Panel("ComingSoon");
        m->MainMenuAnimations = Panel("MenuHero", true);
        m->GarageAnimations = Panel("Garage");
        Step();
    }
    void TearDown() override {
        // Statics and setting overrides outlive the scene objects, so a test that changed them
        // would leak into the next without this.
        GlobalConstant::CareerModeOff = 0;
        MApplication::MenuState = Constants::MenuState::None;
        ServiceSettings().ClearOverrides();
        HeadlessTest::TearDown();
        Preferences::ResetInstance();
    }
    void WithAnalytics() {
        // The flag is set by hand, so events pass without waiting for a real initialisation. Tests
        // that skip this call run with no adapter at all.
        GameObject::Create("Services")->AddComponent<firebasecall>()->firebaseInitialized = true;
        Step();
    }
    static Ref<GameObject> Panel(const char* name, bool shown = false) {
        GameObject* g = GameObject::Create(name);
        g->SetActive(shown);
        return Ref<GameObject>(g);
    }
    // The one menu panel shown (the coming-soon panel shows over the mode panel).
    Shown Visible() const {
        // Answered before the loop, because the mode panel stays shown underneath and would be
        // reported instead.
        if (m->ComingSoonModeSelectionPanal->activeSelf()) return Shown::ComingSoon;
        const std::pair<GameObject*, Shown> panels[] = {
            {m->MainMenuPanal.get(), Shown::Main},     {m->ModeSelectionPanal.get(), Shown::Mode},
            {m->SkySelectionPanal.get(), Shown::Sky},  {m->LevelSelectionPanal.get(), Shown::Level},
            {m->ShopPanal.get(), Shown::Shop},         {m->LoadingPanal.get(), Shown::Loading}};
        Shown seen = Shown::None;
        for (const auto& [g, which] : panels) {
            if (!g->activeSelf()) continue;
            EXPECT_EQ(seen, Shown::None) << "two panels shown";
            seen = which;
        }
        return seen;
    }
    // The menu's own events the analytics stand-in received.
    static std::vector<std::string> MenuEvents() {
        std::vector<std::string> out;
        for (const nlohmann::json& line : SdkModule::Get().analytics().sink()) {
            const std::string e = line.value("event", "");
            // Only names holding _selection are kept, so other events in the sink cannot upset the
            // comparisons; a menu event named otherwise would go unnoticed.
            if (e.find("_selection") != std::string::npos) out.push_back(e);
        }
        return out;
    }
    void GoToModePanel() { m->SwitchPanal(m->ModeSelectionPanal.get()); }

    AdsManager* ads = nullptr;
    Data_Darnwick* data = nullptr;
    MenuPanelManager* m = nullptr;
};

TEST_F(MenuFlowTest, ModeChoiceStoresTheModeAndLeadsOn) {
    struct Case {
        int32_t mode;
        int32_t careerOff;
        Shown shown;
        const char* event;
    };
    // Career goes to the coming-soon panel only when its switch is 1. Mode 5 is unknown: it stays
    // on the mode panel and sends no event, yet the number is still stored.
    const Case cases[] = {
        {0, 0, Shown::Sky, "open_world_mode_selection"},
        {1, 0, Shown::Sky, "career_mode_selection"},
        {1, 1, Shown::ComingSoon, "career_mode_selection"},
        {2, 0, Shown::Sky, "mission_mode_selection"},
        {5, 0, Shown::Mode, nullptr},
    };
    WithAnalytics();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " career off " << c.careerOff);
        SdkModule::Get().analytics().ClearSink();
        // Hidden by hand, since a case that ends on the coming-soon panel could otherwise make
        // Visible report it for the next one as well.
        m->ComingSoonModeSelectionPanal->SetActive(false);
        GoToModePanel();
        GlobalConstant::CareerModeOff = c.careerOff;
        m->SelectMode(c.mode);
        EXPECT_EQ(Visible(), c.shown);
        EXPECT_EQ(Preferences::Instance().GameMode(), c.mode);
        // Drops the object in memory, so the second read has to come from storage.
        Preferences::ResetInstance();
        EXPECT_EQ(Preferences::Instance().GameMode(), c.mode) << "stored";
        EXPECT_EQ(MenuEvents(), c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
    }
}

TEST_F(MenuFlowTest, ModeChoiceSwitchesWithoutTheAnalyticsAdapter) {
    // No adapter was made here, so the switches must not depend on one. Mode 2 stored by the first
    // choice is what sends the sky choice to the shop.
    GoToModePanel();
    m->SelectMode(2);
    EXPECT_EQ(Visible(), Shown::Sky);
    EXPECT_TRUE(MenuEvents().empty());
    m->SelectSky(3);
    EXPECT_EQ(Visible(), Shown::Shop);
    EXPECT_EQ(data->Sky, 3);
}

TEST_F(MenuFlowTest, SkyChoiceKeepsTheSkyAndLeadsByTheStoredMode) {
    struct Case {
        int32_t mode;
        int32_t sky;
        Shown shown;
        const char* event;
    };
    // The stored mode alone decides the way on: 2 to the shop, 1 to the level list, 0 straight to
    // loading. The sky picks only the event; 4 has none but is still kept. Mode 0 is last because
    // nothing here resets the loader's loading flag, which the other cases expect to be false.
    const Case cases[] = {
        {2, 0, Shown::Shop, "day_sky_selection"},    {1, 1, Shown::Level, "snow_sky_selection"},
        {1, 2, Shown::Level, "mountain_sky_selection"}, {2, 3, Shown::Shop, "night_sky_selection"},
        {2, 4, Shown::Shop, nullptr},                {0, 3, Shown::Loading, "night_sky_selection"},
    };
    WithAnalytics();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " sky " << c.sky);
        SdkModule::Get().analytics().ClearSink();
        Preferences::Instance().SetGameMode(c.mode);
        m->SwitchPanal(m->SkySelectionPanal.get());
        const int32_t mrecs = ads->mrecRequests;
        m->SelectSky(c.sky);
        EXPECT_EQ(Visible(), c.shown);
        EXPECT_EQ(data->Sky, c.sky);
        EXPECT_EQ(MenuEvents(), c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
        EXPECT_EQ(ads->mrecRequests - mrecs, c.mode == 0 ? 1 : 0);
        EXPECT_EQ(m->sceneLoader->loading, c.mode == 0);
    }
}

TEST_F(MenuFlowTest, ShopBackReturnsByMode) {
    // The way back mirrors the way in: mode 2 came from the sky panel, mode 1 from the level list.
    // Mode 0 skips the shop on its way to loading, so back has nowhere to go and the shop stays.
    const std::pair<int32_t, Shown> cases[] = {{2, Shown::Sky}, {1, Shown::Level}, {0, Shown::Shop}};
    for (const auto& [mode, shown] : cases) {
        SCOPED_TRACE(mode);
        Preferences::Instance().SetGameMode(mode);
        m->SwitchPanal(m->ShopPanal.get());
        m->ShopBack();
        EXPECT_EQ(Visible(), shown);
    }
}

TEST_F(MenuFlowTest, MenuHeroShowsOnlyWithTheMainPanelAndTheGarageOnlyWithTheShop) {
    m->SwitchPanal(m->ShopPanal.get());
    EXPECT_FALSE(m->MainMenuAnimations->activeSelf());
    EXPECT_TRUE(m->GarageAnimations->activeSelf());
    m->SwitchPanal(m->MainMenuPanal.get());
    EXPECT_TRUE(m->MainMenuAnimations->activeSelf());
    EXPECT_FALSE(m->GarageAnimations->activeSelf());
    m->SwitchPanal(m->SkySelectionPanal.get());
    EXPECT_FALSE(m->MainMenuAnimations->activeSelf());
    EXPECT_FALSE(m->GarageAnimations->activeSelf());
}

TEST_F(MenuFlowTest, SwitchingKeepsTheOpenPanelInStepWithWhatIsShown) {
    // The only animated panel in this test; SwitchPanal takes it as the current one, while a
    // switch to a plain object clears the current panel. If it were kept, OpenPanel would take the
    // panel for open already, do nothing, and leave it hidden.
    Animator* mode = m->ModeSelectionPanal->AddComponent<Animator>();
    m->SwitchPanal(m->ModeSelectionPanal.get());
    EXPECT_EQ(m->GetCurrentPanel(), mode);
    m->SwitchPanal(m->SkySelectionPanal.get());  // a plain object: no animated panel open
    EXPECT_EQ(m->GetCurrentPanel(), nullptr);
    m->OpenPanel(mode);  // hidden by the switch, so it opens again
    EXPECT_TRUE(m->ModeSelectionPanal->activeSelf());
    EXPECT_EQ(m->GetCurrentPanel(), mode);
}

TEST_F(MenuFlowTest, TheMainMenuHidesTheRectangleAndBuildsTheAchievementsThenStartsTheMusicAndTheBanner) {
    GameObject* musicObject = GameObject::Create("Music");
    musicObject->AddComponent<Game::GlobalComponent::BackgroundMusic>();
    auto* music = musicObject->AddComponent<AudioSource>();
    auto* view = GameObject::Create("Achievements")->AddComponent<AchievmentsViewController>();
    Step();
    // Switched off after its own start, so that finding it on later can only be the menu's doing.
    music->SetEnabled(false);
    AdsManager::mrecBannerShowing = true;
    const int32_t banners = ads->bannerRequests;
    GameObject* g = GameObject::Create("UIMenu");
    // Inactive while the view is assigned, because waking runs inside SetActive and uses it. The
    // checks between that call and the next Step tell the wake's work from the start's.
    g->SetActive(false);
    auto* menu = g->AddComponent<Game::UI::UIMenu>();
    menu->achievmentsView = Ref<AchievmentsViewController>(view);
    g->SetActive(true);  // wakes
    EXPECT_FALSE(AdsManager::mrecBannerShowing);
    EXPECT_EQ(view->initializeCalls, 1);
    EXPECT_FALSE(music->enabled()) << "the music waits for the start";
    EXPECT_EQ(ads->bannerRequests, banners);
    Step();  // starts
    EXPECT_TRUE(music->enabled());
    EXPECT_EQ(ads->bannerRequests, banners + 1);
}

TEST_F(MenuFlowTest, QuittingWithoutAQuestionPanelIsLoggedAndKeepsTheGameRunning) {
    auto* menu = GameObject::Create("UIMenu")->AddComponent<Game::UI::UIMenu>();
    menu->CloseApplication();
    EXPECT_EQ(Log::CountContaining("no yes/no panel to ask about quitting"), 1);
    EXPECT_FALSE(engine().quitRequested());
}

TEST_F(MenuFlowTest, FreeCashAndGemsAskForTheirRewardedAds) {
    m->FreeCashWatchVedio();
    // The id and the placement name belong together: 1 with menu_cash, 3 with menu_diamond. Both
    // are set as the ad is asked for, not when it pays out.
    EXPECT_EQ(Data_Darnwick::currentAdId, 1);
    ASSERT_EQ(ads->rewardedRequests.size(), 1u);
    EXPECT_EQ(ads->rewardedRequests.back(), "menu_cash");
    m->FreeDiamondWatchVedio();
    EXPECT_EQ(Data_Darnwick::currentAdId, 3);
    ASSERT_EQ(ads->rewardedRequests.size(), 2u);
    EXPECT_EQ(ads->rewardedRequests.back(), "menu_diamond");
}

TEST_F(MenuFlowTest, PagesAreTheConfiguredLinksAndAnEmptyOneOpensNothing) {
    ServiceSettings().Override("urlOpener.allowedHosts", {"store.example"});
    ServiceSettings().Override("links.privacyPolicy", "https://store.example/privacy");
    ServiceSettings().Override("links.menuStores.game3", "https://store.example/game3");
    // Recorded pages are counted from here, so entries of earlier tests do not matter. Three calls
    // must add exactly two.
    const size_t before = UrlOpener::Recorded().size();
    m->PrivacyPolicy();
    m->StoreLink3();
    m->StoreLink1();  // not configured: logged by its setting, nothing opened
    const std::vector<std::string> opened = UrlOpener::Recorded();
    ASSERT_EQ(opened.size(), before + 2);
    EXPECT_EQ(opened[before], "https://store.example/privacy");
    EXPECT_EQ(opened[before + 1], "https://store.example/game3");
}

// Adds saved progress, a question panel and a UIMenu to the menu fixture. StartNewGame and
// CloseApplication only open the question; YesClick or NoClick then decides, so each test answers
// before it checks the outcome.
class NewGameTest : public MenuFlowTest {
protected:
    void SetUp() override {
        MenuFlowTest::SetUp();
        using Game::GlobalComponent::BaseProfile;
        test::SkipFirstRunBenchmark();
        BaseProfile::SetMusicVolume(0.25f);
        BaseProfile::SetSoundVolume(0.5f);
        BaseProfile::StoreValue(7, std::string(Game::Character::Stats::kStatsListNames[0]));
        PlayerInfoManager::SetMoney(700);
        PlayerInfoManager::SetGems(40);
        // Written after SetMoney, so the settings say 9000 while the player info says 700.
        // Accepting must bring them together, declining must leave both as they are.
        settings().SetInt("Money", 9000);  // a stale mirror
        settings().SetInt("CharacterSelected", 2);
        Canvas& canvas = ui::CreateCanvas("Canvas");
        canvas.gameObject().AddComponent<Game::UI::UniversalYesNoPanel>();
        GameObject* loading = GameObject::Create("LoadingPanel");
        loading->SetActive(false);
        menu = GameObject::Create("UIMenu")->AddComponent<Game::UI::UIMenu>();
        menu->PanelManager = Ref<MenuPanelManager>(m);
        menu->LoadingPanel = Ref<Animator>(loading->AddComponent<Animator>());
        Step();
    }
    static StoredSettings& settings() { return StoredSettings::Current(); }
    static Game::UI::UniversalYesNoPanel& Question() { return *Game::UI::UniversalYesNoPanel::Instance(); }
    // The raw settings key, prefix and stat name, lets a test ask whether the value exists at all,
    // where a profile read might answer with a default.
    static std::string StatKey() {
        return std::string(Game::GlobalComponent::BaseProfile::kKeyPrefix) +
               std::string(Game::Character::Stats::kStatsListNames[0]);
    }
    Game::UI::UIMenu* menu = nullptr;
};

TEST_F(NewGameTest, AcceptedClearsProgressKeepsTheSystemSettingsAndMendsTheMirrors) {
    using Game::GlobalComponent::BaseProfile;
    menu->StartNewGame();
    ASSERT_TRUE(Question().open());
    Question().YesClick();
    EXPECT_FALSE(settings().HasKey(StatKey()));
    EXPECT_FLOAT_EQ(BaseProfile::MusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(BaseProfile::SoundVolume(), 0.5f);
    EXPECT_TRUE(BaseProfile::GetValue<bool>("PerformanceDetected"));
    EXPECT_EQ(PlayerInfoManager::Gems(), 0);
    // The fallback of -1 tells a missing key from a stored 0: the mirrors must be written again,
    // not just wiped.
    EXPECT_EQ(settings().GetInt("Gems", -1), 0);
    // Compared with the player info, not a fixed number, so the test holds whatever cash a new
    // game starts with.
    EXPECT_EQ(settings().GetInt("Money", -1), PlayerInfoManager::Money());
    EXPECT_EQ(settings().GetInt("CharacterSelected", -1), 0);
    EXPECT_EQ(m->GetCurrentPanel(), menu->LoadingPanel.get());
}

TEST_F(NewGameTest, DeclinedChangesNothing) {
    // The key list catches any entry added or removed; the values are checked one by one below
    // because it would not show a changed one.
    const std::vector<std::string> keys = settings().Keys();
    menu->StartNewGame();
    Question().NoClick();
    EXPECT_EQ(settings().Keys(), keys);
    EXPECT_TRUE(settings().HasKey(StatKey()));
    EXPECT_EQ(PlayerInfoManager::Money(), 700);
    EXPECT_EQ(PlayerInfoManager::Gems(), 40);
    EXPECT_EQ(settings().GetInt("Money"), 9000);
    EXPECT_EQ(settings().GetInt("CharacterSelected"), 2);
    EXPECT_EQ(m->GetCurrentPanel(), nullptr);
}

TEST_F(NewGameTest, QuittingAsksFirstAndOnlyYesQuits) {
    menu->CloseApplication();
    ASSERT_TRUE(Question().open());
    Question().NoClick();
    // Gives a quit that waits for the next frame its chance to show before the check.
    Step();
    EXPECT_FALSE(engine().quitRequested());
    menu->CloseApplication();
    ASSERT_TRUE(Question().open());
    Question().YesClick();
    EXPECT_TRUE(engine().quitRequested());
}

TEST_F(MenuFlowTest, AReturnForTheLevelListOpensItFirstOnce) {
    // Each call is one entry into the menu, with a manager and panels of its own; only the static
    // MenuState carries over. The first visit uses up Levels and sets None, so the second no
    // longer opens the level list.
    auto visit = [this] {
        GameObject& g = *GameObject::Create("Visit");
        g.SetActive(false);
        auto* panels = g.AddComponent<MenuPanelManager>();
        GameObject* mainPanel = GameObject::Create("MainPanel");
        GameObject* levelsPanel = GameObject::Create("LevelsPanel");
        panels->FirstOpen = Ref<Animator>(mainPanel->AddComponent<Animator>());
        auto* pre = g.AddComponent<MenuPreSetter>();
        pre->menuPanelManager = Ref<MenuPanelManager>(panels);
        pre->LevelsPanel = Ref<Animator>(levelsPanel->AddComponent<Animator>());
        g.SetActive(true);
        Step();
        return panels->GetCurrentPanel() == pre->LevelsPanel.get();
    };
    MApplication::MenuState = Constants::MenuState::Levels;
    EXPECT_TRUE(visit());
    EXPECT_EQ(MApplication::MenuState, Constants::MenuState::None);
    EXPECT_FALSE(visit());
}

TEST_F(MenuFlowTest, TheRestoreButtonWorksOnceAMissionIsComplete) {
    for (int done : {0, 1}) {
        SCOPED_TRACE(done);
        // Stored before the manager's object is activated, since the button is set during
        // activation and checked without a Step.
        StoredSettings::Current().SetInt("MissionComplete", done);
        GameObject& g = *GameObject::Create("MainMenuManager");
        g.SetActive(false);
        auto* manager = g.AddComponent<MainMenuManager>();
        GameObject* restore = GameObject::Create("Restore");
        restore->AddComponent<Button>();
        manager->restoreBtn = Ref<GameObject>(restore);
        g.SetActive(true);
        EXPECT_EQ(restore->GetComponent<Button>()->interactable(), done > 0);
        GameObject::Destroy(&g);
        Step();
    }
}

}  // namespace

namespace {

TEST_F(MenuFlowTest, TheVehicleChoiceIsStoredOnceWhenShownAndAgainWhenHidden) {
    StoredSettings& s = StoredSettings::Current();
    GameObject& g = *GameObject::Create("Vehicle");
    g.SetActive(false);
    auto* v = g.AddComponent<VehicleSelected>();
    v->vehicleCategory = "Cars";
    v->selected = "Jeep";
    g.SetActive(true);
    EXPECT_EQ(s.GetString("VehicleSelectedCars"), "Jeep");
    v->selected = "Truck";
    g.SetActive(false);
    EXPECT_EQ(s.GetString("VehicleSelectedCars"), "Truck") << "hiding stores it again";
    // Written past the component, so the store now differs from its Truck; showing must not
    // overwrite it. Only the first show, with no key stored, writes the choice.
    s.SetString("VehicleSelectedCars", "Bike");
    g.SetActive(true);
    EXPECT_EQ(s.GetString("VehicleSelectedCars"), "Bike") << "showing keeps a stored choice";
}

TEST_F(MenuFlowTest, TheWaitingPanelRunsItsCallbackAfterTwoEndsOfFrame) {
    GameObject& g = *GameObject::Create("Waiting");
    auto* w = g.AddComponent<WaitingPanelController>();
    Step();
    int ran = 0;
    // The timer holds a frame number, not seconds: ten frames past the current one.
    const int frame = Time::frameCount();
    w->StartWaiting([&] { ++ran; });
    EXPECT_EQ(w->timer, static_cast<float>(frame + 10));
    Step();
    EXPECT_EQ(ran, 0);
    Step();
    EXPECT_EQ(ran, 1);
    // Fourteen frames in all, past the limit of ten: the timer is back at 0 and the callback has
    // not run twice.
    Step(12);
    EXPECT_EQ(w->timer, 0.f);
    EXPECT_EQ(ran, 1);
}

}  // namespace
