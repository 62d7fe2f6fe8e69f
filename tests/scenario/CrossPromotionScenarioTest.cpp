// The promoted games through the real start-up and "Menu" scenes, against a
// loopback document: the main menu shows the icons and a tap opens the store
// page; the next run, with the server gone, shows them from the cache.
#include <stb_image_write.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/device/SettingsFile.h"
#include "engine/device/UrlOpener.h"
#include "engine/net/Http.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/SdkModule.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/services/analytics/player/AnalyticsManager.h"
#include "engine/storage/PersistentData.h"
#include "engine/ui/events/UiProbe.h"
#include "engine/ui/widgets/Image.h"
#include "engine/core/objects/GameObject.h"
#include "game/services/promo/CP_Get.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/layout/RectTransform.h"
#include "game/services/promo/CrossPromotions.h"
#include "tests/scenario/GameFlowFixture.h"
#include "tests/support/FirstRun.h"
#include "tests/support/LoopbackServer.h"

using namespace engine;

namespace {

// Plays the promotion views and the player analytics through booted scenes, with a loopback HTTP
// server in place of the remote services. The promotion fixture serves a document and three
// generated icons, points the service settings at them, and the tests then look at the UI, the
// persistent files and the recorded store URLs. The analytics tests compare two outlets, the
// in-memory sink and the queries the server received, once with consent and once without.
// Settings, overrides and the loopback permission have to be in place before Boot, and the
// overrides and permission are undone afterwards.
std::string Png(int w, int h, unsigned char shade) {
    std::string out;
    std::vector<unsigned char> pixels(size_t(w) * h * 4, shade);
    // Every fourth byte, starting at index 3, is the alpha of an RGBA pixel. The fill above gave
    // it the shade too, so it is raised to 255 to make the image opaque.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    // The encoder hands its bytes to the callback, which appends, so the result is complete
    // however many calls it takes. The last argument is the row stride in bytes: 256 for a 64
    // pixel wide icon.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size); },
        &out, w, h, 4, pixels.data(), w * 4);
    return out;
}

std::string SampleDocument(const std::string& server) {
    // HEROCITY_DATA names the data directory; without it the path is relative to the working
    // directory. A document that cannot be opened comes back as an empty string, not as an error
    // here.
    std::ifstream in(std::string(std::getenv("HEROCITY_DATA") ? std::getenv("HEROCITY_DATA") : "data") +
                     "/services/cross-promotion-sample.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string doc = text.str();
    // 8 is the length of the placeholder. The search starts from the front again after each
    // replacement, so the loop ends only because the server's URL does not itself contain the
    // placeholder.
    for (size_t at; (at = doc.find("{server}")) != std::string::npos;) doc.replace(at, 8, server);
    return doc;
}

class CrossPromotionScenario : public test::GameFlowTest {
protected:
    void SetUp() override {
        GameFlowTest::SetUp();
        test::SkipFirstRunBenchmark();
        Http::SetAllowLoopbackHttp(true);
        CrossPromotions::ResetRunForTests();
        server = std::make_unique<test::LoopbackServer>();
        // The document carries the server's own address, so the server must exist before the text
        // is built.
        server->Answer("/promo.json", 200, SampleDocument(server->Url("")), "application/json");
        // Icons 0, 1 and 2 get the shades 60, 120 and 180, so their image data differs.
        for (int i = 0; i < 3; ++i)
            server->Answer("/icons/" + std::to_string(i) + ".png", 200, Png(64, 64, static_cast<unsigned char>(60 + 60 * i)),
                           "image/png");
        Configure();
    }
    // Used for both runs. While the server lives its URL is taken and remembered in url; once the
    // server is reset the remembered one is used, so the offline run asks for the same address as
    // the first.
    void Configure() {
        ServiceSettings().Override("links.crossPromotionLists.MainMenu", server ? server->Url("/promo.json") : url);
        ServiceSettings().Override("links.storeAppDetails", "https://store.example/details?id={id}");
        // The tap is expected to lead to this host, which is why it is listed along with the
        // details template above.
        ServiceSettings().Override("urlOpener.allowedHosts", {"store.example"});
        if (server) url = server->Url("/promo.json");
    }
    void TearDown() override {
        Http::SetAllowLoopbackHttp(false);
        ServiceSettings().ClearOverrides();
        CrossPromotions::ResetRunForTests();
        GameFlowTest::TearDown();
    }
    // Looked up afresh on each call, because the scene is loaded again for the second run and an
    // old pointer would not survive that. Gives null while the object or its Image is absent.
    Image* Icon() {
        GameObject* g = UiProbe::Find("MenuCanvas/Main/CP_MainMenu/Icon");
        return g ? g->GetComponent<Image>() : nullptr;
    }
    // A sprite alone is not enough: the component must be enabled and its whole parent chain
    // active, or the player would see nothing.
    bool IconShown() {
        Image* i = Icon();
        return i && i->sprite && i->enabled() && i->gameObject().activeInHierarchy();
    }
    std::unique_ptr<test::LoopbackServer> server;
    std::string url;
};

TEST_F(CrossPromotionScenario, MenuShowsTheIconsAndATapOpensTheStoreThenTheCacheServesAnOfflineRun) {
    Settings().SetString("PPAccepted", "Yes");
    Boot();
    Load("Menu");
    ASSERT_EQ(ActiveScene(), "Menu");
    // The icon arrives through HTTP requests over several frames, so the condition is polled
    // instead of checked once after the load.
    const bool shown = StepUntil([&] { return IconShown(); }, 20.0);
    // Reports which part of the condition failed, then leaves, since the steps below dereference
    // Icon().
    if (!shown) {
        Image* i = Icon();
        ADD_FAILURE() << "icon " << (i != nullptr) << " sprite " << (i && i->sprite) << " enabled " << (i && i->enabled())
                      << " active " << (i && i->gameObject().activeInHierarchy()) << " cache "
                      << PersistentData::Exists("LinkMainMenu.json") << " requests " << (server ? server->requestCount() : -1);
        return;
    }
    EXPECT_TRUE(PersistentData::Exists("LinkMainMenu.json"));
    // The cache keeps one file per icon, numbered from 0, next to the list itself.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(PersistentData::Exists("LinkMainMenu_" + std::to_string(i) + ".png"));
    EXPECT_FALSE(PersistentData::Exists("LinkMainMenu_3.png")) << "this app is not promoted";

    ASSERT_TRUE(UiProbe::Click(Icon()->gameObject()));
    Step(1);
    const std::vector<std::string> opened = UrlOpener::Recorded();
    ASSERT_FALSE(opened.empty());
    // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
    // id is left open.
    EXPECT_EQ(opened.back().rfind("https://store.example/details?id=com.maker.", 0), 0u) << opened.back();

    server.reset();  // the next run is offline
    // The run state is reset and the engine restarted, while the cached files are meant to carry
    // over. The settings are then put in again before Boot, this time without a server.
    CrossPromotions::ResetRunForTests();
    RestartEngine();
    Configure();
    Http::SetAllowLoopbackHttp(true);
    Boot();
    Load("Menu");
    ASSERT_TRUE(StepUntil([&] { return IconShown(); }, 20.0)) << "shown from the cache";
}

// Every promotion view's icon, on every panel it sits on, leaves the panel's
// buttons free to tap.
void ExpectIconsCoverNoButton(const std::vector<std::string>& views) {
    std::vector<std::string> seen;
    // The argument true takes in inactive views as well, so panels that are still closed are
    // checked too.
    for (CP_Get* view : FindObjectsOfType<CP_Get>(true)) {
        seen.push_back(view->gameObject().name);
        // A failed ASSERT returns from this helper only; the calling test goes on to its next
        // step.
        ASSERT_FALSE(view->Images.empty());
        auto* icon = view->Images.front()->gameObject().GetComponent<RectTransform>();
        const Transform* panel = view->gameObject().transform().parent();
        ASSERT_TRUE(icon && panel);
        const Rect at = icon->GetScreenRect();
        for (Button* b : panel->gameObject().GetComponentsInChildren<Button>(true)) {
            // Buttons inside the view belong to the promotion itself and may lie under its icon.
            if (b->transform().IsChildOf(view->gameObject().transform())) continue;
            if (auto* r = b->gameObject().GetComponent<RectTransform>()) {
                EXPECT_FALSE(at.Overlaps(r->GetScreenRect())) << view->gameObject().name << " covers " << b->gameObject().name;
            }
        }
    }
    // The order in which objects are found does not matter after sorting, so callers must pass the
    // names in ascending order. Duplicates stay in and would fail the comparison.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, views);
}

TEST_F(CrossPromotionScenario, TheIconsCoverNoButtonOfTheirPanels) {
    Boot();
    Load("Menu");
    ExpectIconsCoverNoButton({"CP_Exit", "CP_MainMenu", "CP_ModeSelection"});
    Settings().SetInt("CutScene", 1);
    Load("Game");
    ExpectIconsCoverNoButton({"CP_GamePause"});
}

// The player analytics through the real scenes: with consent and inside the
// measurement share a screen view goes per scene; declined, nothing leaves.
class PlayerAnalyticsScenario : public test::GameFlowTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        GameFlowTest::SetUp();
        test::SkipFirstRunBenchmark();
    }
    // Screen names in the order they were logged. The defaults given to value() turn a missing
    // field into an empty string instead of an exception.
    static std::vector<std::string> Screens() {
        std::vector<std::string> out;
        for (const auto& l : SdkModule::Get().analytics().sink())
            if (l["service"] == "measurement" && l.contains("params") && l["params"].value("t", "") == "screenview")
                out.push_back(l["params"].value("cd", ""));
        return out;
    }
};

TEST_P(PlayerAnalyticsScenario, ScreenViewsFollowTheScenesOnlyWithConsent) {
    const bool accepted = GetParam();
    Settings().SetString("PPAccepted", accepted ? "Yes" : "No");
    // Puts the player inside the measurement share in both variants, so consent is the only thing
    // that differs between them.
    Game::GlobalComponent::BaseProfile::StoreValue(true, Common::Analytics::AnalyticsManager::GoogleAnalyticStateKey);
    Boot();
    // Kept now, because loading the menu changes the active scene and the startup screen is
    // expected first in the list.
    const std::string startup = ActiveScene();
    Load("Menu");
    Step(5);
    if (!accepted) {
        EXPECT_TRUE(Screens().empty());
        for (const auto& l : SdkModule::Get().analytics().sink())
            EXPECT_NE(l["service"], "engine") << l.dump();
        return;
    }
    EXPECT_EQ(Screens(), (std::vector<std::string>{"level-" + startup, "level-Menu"}));
}

// A hit's parameters as the measurement server read them off the query.
std::map<std::string, std::string> HitParams(const std::string& query) {
    std::map<std::string, std::string> out;
    auto decode = [](const std::string& s) {
        std::string d;
        for (size_t i = 0; i < s.size(); ++i) {
            // "%2D" gives the hex digits 2D, that is 45, a hyphen; i then skips both digits. An
            // escape cut short at the end of the string is copied as it stands.
            if (s[i] == '%' && i + 2 < s.size()) {
                d += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                d += s[i] == '+' ? ' ' : s[i];
            }
        }
        return d;
    };
    std::stringstream in(query);
    for (std::string pair; std::getline(in, pair, '&');) {
        const size_t eq = pair.find('=');
        // Split at the first equals sign and decoded afterwards, so an escaped separator inside a
        // value survives. Pairs without one are dropped, and a repeated key keeps its last value.
        if (eq != std::string::npos) out[decode(pair.substr(0, eq))] = decode(pair.substr(eq + 1));
    }
    return out;
}

// Into "Game" through the menu, against a loopback measurement server: with
// consent it gets a screen view per scene and the first play-time report 20 s
// into play; declined, it gets nothing and no engine event is logged either.
TEST_P(PlayerAnalyticsScenario, TwentySecondsIntoTheGameReachTheMeasurementServer) {
    const bool accepted = GetParam();
    test::LoopbackServer server;
    server.Answer("/collect", 200, "", "image/gif");
    Http::SetAllowLoopbackHttp(true);
    ServiceSettings().Override("measurement.url", server.Url("/collect"));
    Settings().SetString("PPAccepted", accepted ? "Yes" : "No");
    Settings().SetInt("CutScene", 1);  // a returning player: no intro, no tutorial
    Game::GlobalComponent::BaseProfile::StoreValue(true, Common::Analytics::AnalyticsManager::GoogleAnalyticStateKey);
    Boot();
    const std::string startup = ActiveScene();
    Load("Menu");
    Step(5);
    Load("Game");
    ASSERT_EQ(ActiveScene(), "Game");
    // One second beyond the 20 second mark, so the report is due by then.
    StepSeconds(21.0);
    Step(30);  // the queue goes out one hit per answer

    std::vector<std::string> screens;
    bool twentySeconds = false;
    for (const test::LoopbackServer::Seen& seen : server.requests()) {
        std::map<std::string, std::string> hit = HitParams(seen.query);
        // Indexing a missing key adds an empty string to this local copy, so hits of other kinds
        // simply fail the comparisons.
        if (hit["t"] == "screenview") screens.push_back(hit["cd"]);
        twentySeconds |= hit["t"] == "event" && hit["ec"] == "d-category" && hit["ea"] == "T" && hit["el"] == "TInGame.20sec";
    }
    bool engineReport = false;
    // The same play-time report under the engine adapter's name: T and TInGame.20sec from the hit
    // become T_TInGame_20sec.
    for (const auto& l : SdkModule::Get().analytics().sink())
        engineReport |= l["service"] == "engine" && l.value("event", "") == "T_TInGame_20sec";
    // Undone before the declined variant returns early, as this fixture has no TearDown of its
    // own.
    Http::SetAllowLoopbackHttp(false);
    ServiceSettings().ClearOverrides();
    if (!accepted) {
        // Counts requests to any path, not just /collect.
        EXPECT_EQ(server.requestCount(), 0);
        for (const auto& l : SdkModule::Get().analytics().sink()) EXPECT_NE(l["service"], "engine") << l.dump();
        return;
    }
    EXPECT_EQ(screens, (std::vector<std::string>{"level-" + startup, "level-Menu", "level-Game"}));
    EXPECT_TRUE(twentySeconds) << server.requestCount() << " hits";
    EXPECT_TRUE(engineReport) << "the engine adapter reports the same";

    // The pause panel's resume button reports the way back to the game.
    auto engineEvents = [] {
        int n = 0;
        for (const auto& l : SdkModule::Get().analytics().sink())
            n += l["service"] == "engine" && l.value("event", "") == "AS_Back_game" ? 1 : 0;
        return n;
    };
    GameObject* pause = UiProbe::Find("UI/Canvas/Game/Hud/Pause");
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(UiProbe::Click(*pause));
    Step(40);
    GameObject* resume = UiProbe::Find("UI/Canvas/Game/Hud/PausePanel/Resume");
    ASSERT_NE(resume, nullptr);
    // Opening the pause panel must not count as a way back; the event may come only from the
    // resume click below.
    EXPECT_EQ(engineEvents(), 0);
    ASSERT_TRUE(UiProbe::Click(*resume));
    Step(2);
    EXPECT_EQ(engineEvents(), 1);
}

INSTANTIATE_TEST_SUITE_P(Consent, PlayerAnalyticsScenario, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Accepted" : "Declined"; });

}  // namespace
