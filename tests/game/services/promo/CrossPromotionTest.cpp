// Cross-promotion against a loopback server: the cache and its updates, the
// per-address update check, the store action, and refused outside input.
#include <stb_image_write.h>

#include <nlohmann/json.hpp>

#include "engine/device/SettingsFile.h"
#include "engine/device/UrlOpener.h"
#include "engine/net/Http.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/PrivacyGate.h"
#include "engine/sdk/SdkModule.h"
#include "engine/storage/PersistentData.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "game/services/analytics/firebasecall.h"
#include "game/services/promo/CP_Get.h"
#include "game/services/promo/CP_Set.h"
#include "game/services/promo/CrossPromotions.h"
#include "tests/support/Headless.h"
#include "tests/support/LoopbackServer.h"

using engine::GameObject;
using engine::PersistentData;
using nlohmann::json;

namespace {

// Serves app lists and icons from a local server to cross-promotion blocks, and checks the files
// they cache, the requests they make and the links they open. A test registers its answers and any
// cached files first, then calls Block, which starts a block as it activates the object, and
// Settle, which steps until the view is built and no request is running. Icon sizes tell old from
// new: cached icons are usually 4 pixels wide and served ones 16. The record of addresses checked
// in this run is static, so it has to be reset wherever a second check is wanted.
std::string Png(int w, int h) {
    std::string out;
    std::vector<unsigned char> pixels(size_t(w) * h * 4, 180);
    // The encoder hands over its output through a plain function pointer, so the lambda captures
    // nothing and gets the string through ctx. It appends, since the data may come in several
    // pieces. The last argument is the length of a row in bytes.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size); },
        &out, w, h, 4, pixels.data(), w * 4);
    return out;
}

class CrossPromotion : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine().RequireModule<engine::SdkModule>();
        engine::PrivacyGate::SetOpen(true);
        // The test server speaks plain HTTP, which is refused without this permission.
        engine::Http::SetAllowLoopbackHttp(true);
        CrossPromotions::ResetRunForTests();
        // Must equal the id of the own entry in Doc, or that entry would not be recognised as this
        // app.
        engine::ServiceSettings().Override("app.identifier", "com.herocity.game");
        // The {id} part is replaced by the package name of the tapped game. The host also has to
        // be on the allowed list below, or the link is not opened.
        engine::ServiceSettings().Override("links.storeAppDetails", "https://store.example/details?id={id}");
        engine::ServiceSettings().Override("urlOpener.allowedHosts", {"store.example"});
        // Icons 0 to 5 are enough for the largest list here, and 7 is kept for this app's own
        // entry.
        for (int i = 0; i < 8; ++i) server.Answer("/icon" + std::to_string(i) + ".png", 200, Png(16, 16), "image/png");
    }
    // The permission, the overrides and the run state are shared by the whole process, so they are
    // undone before the engine goes down.
    void TearDown() override {
        engine::Http::SetAllowLoopbackHttp(false);
        engine::ServiceSettings().ClearOverrides();
        CrossPromotions::ResetRunForTests();
        HeadlessTest::TearDown();
    }
    // A document of `n` games (the first `own` of them this app itself).
    std::string Doc(int version, int n, bool withOwn = false) const {
        json list = json::array();
        // The own entry comes first, so leaving it out shifts the others: Game 0 is second in the
        // document but owns icon file 0.
        if (withOwn) list.push_back({{"AppTitle", "Hero City"}, {"IconUrl", server.Url("/icon7.png")}, {"Id", "com.herocity.game"}});
        for (int i = 0; i < n; ++i)
            list.push_back({{"AppTitle", "Game " + std::to_string(i)},
                            {"IconUrl", server.Url("/icon" + std::to_string(i) + ".png")},
                            {"Id", "com.maker.game" + std::to_string(i)}});
        // Object keys are written in sorted order, so equal arguments give equal text and tests
        // can compare a cached file with a second call.
        return json{{"Version", version}, {"AppsList-Android", list}}.dump();
    }
    // Makes a block the way a scene does, with its fields set before it wakes.
    CrossPromotions& Block(MenuName menu, const std::string& path, bool slider = false) {
        GameObject* go = GameObject::Create(std::string("CP_") + MenuNameText(menu));
        // While the object is inactive the component does not start, so the address and menu are
        // in place before the first request.
        go->SetActive(false);
        CrossPromotions* b = go->AddComponent<CrossPromotions>();
        b->image = engine::Ref<engine::Image>(go->AddComponent<engine::Image>());
        b->button = engine::Ref<engine::Button>(go->AddComponent<engine::Button>());
        b->menuName = menu;
        b->url = server.Url(path);
        b->slider = slider;
        go->SetActive(true);
        return *b;
    }
    // Runs until the block has built its view and has nothing in flight.
    void Settle(CrossPromotions& b) {
        // A failed assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(StepUntil([&] { return b.viewBuilt() && !b.busy(); }, 10.0));
        // A block shows its cached list first and asks for updates afterwards. These steps let
        // such a check begin, and the second wait lets it end.
        Step(10);
        ASSERT_TRUE(StepUntil([&] { return !b.busy(); }, 10.0));
    }
    static std::vector<std::string> Icons() {
        std::vector<std::string> out;
        // The prefix ends in an underscore, which leaves out LinkMainMenu.json. Sorting makes the
        // result independent of the directory order.
        for (const std::string& f : PersistentData::List())
            if (f.rfind("LinkMainMenu_", 0) == 0) out.push_back(f);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Counts requests for icons by their path, whatever the answer was.
    int IconRequests() const {
        int n = 0;
        for (const auto& s : server.requests()) n += s.path.find(".png") != std::string::npos ? 1 : 0;
        return n;
    }
    test::LoopbackServer server;
};

TEST_F(CrossPromotion, FirstFetchLeavesThisAppOutAndCachesTheIcons) {
    server.Answer("/doc", 200, Doc(1, 3, true), "application/json");
    CrossPromotions& b = Block(MenuName::MainMenu, "/doc");
    Settle(b);
    ASSERT_TRUE(b.currentDesc());
    EXPECT_EQ(b.currentDesc()->Items.size(), 3u);
    EXPECT_EQ(Icons(), (std::vector<std::string>{"LinkMainMenu_0.png", "LinkMainMenu_1.png", "LinkMainMenu_2.png"}));
    // The file holds the document as it was served, own entry included; that entry is left out
    // when the list is read.
    EXPECT_EQ(PersistentData::ReadText("LinkMainMenu.json"), Doc(1, 3, true));
    EXPECT_EQ(IconRequests(), 3) << "no icon fetched for this app itself";
    ASSERT_NE(b.image->sprite, nullptr);
    EXPECT_EQ(b.image->sprite->size.x, 16.f);
}

TEST_F(CrossPromotion, NewerVersionDropsStaleIconsAndFetchesTheRestAgain) {
    // Begins with version 3 and six small icons, as an earlier run would leave them.
    PersistentData::WriteText("LinkMainMenu.json", Doc(3, 6, true));
    for (int i = 0; i < 6; ++i) PersistentData::WriteText("LinkMainMenu_" + std::to_string(i) + ".png", Png(4, 4));
    server.Answer("/doc", 200, Doc(4, 4, true), "application/json");
    CrossPromotions& b = Block(MenuName::MainMenu, "/doc");
    // Waits for the file to change, because the block could settle on the old list before the
    // update has arrived.
    ASSERT_TRUE(StepUntil([&] { return PersistentData::ReadText("LinkMainMenu.json") == Doc(4, 4, true); }, 10.0));
    Settle(b);
    // Four games remain, so icons 4 and 5 are deleted.
    EXPECT_EQ(Icons(), (std::vector<std::string>{"LinkMainMenu_0.png", "LinkMainMenu_1.png", "LinkMainMenu_2.png",
                                                 "LinkMainMenu_3.png"}));
    EXPECT_EQ(IconRequests(), 4) << "every kept icon fetched again";
    // The length of the served 16 pixel icon shows that the 4 pixel one was replaced.
    EXPECT_EQ(PersistentData::ReadBytes("LinkMainMenu_0.png").size(), Png(16, 16).size());
    // No half-written file may stay behind after the update.
    for (const std::string& f : PersistentData::List()) EXPECT_EQ(f.find(".tmp"), std::string::npos) << f;
}

struct KeepCase {
    const char* name;
    int status;
    std::string body;
};

TEST_F(CrossPromotion, SameVersionOrABadAnswerLeavesTheCacheAlone) {
    // The bad answers claim version 9 where the body carries one, which is newer than the cached
    // 3, so they are refused for what is wrong with them and not for their age. In the last row
    // the version is text instead of a number.
    const KeepCase cases[] = {{"same version", 200, Doc(3, 2)},
                              {"server error", 500, Doc(9, 2)},
                              {"not JSON", 200, "{\"Version\": 9, \"AppsList-Android\": ["},
                              {"wrong shape", 200, R"({"Version": "9", "AppsList-Android": []})"}};
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the run state of the previous row would carry over into this one.
        CrossPromotions::ResetRunForTests();
        const std::string cached = Doc(3, 2);
        PersistentData::WriteText("LinkMainMenu.json", cached);
        PersistentData::WriteText("LinkMainMenu_0.png", Png(4, 4));
        PersistentData::WriteText("LinkMainMenu_1.png", Png(4, 4));
        // Each row has its own path, made from its index, so a request in the log belongs to one
        // row only.
        const std::string path = std::string("/doc-") + std::to_string(&c - cases);
        server.Answer(path, c.status, c.body, "application/json");
        const int before = IconRequests();
        CrossPromotions& b = Block(MenuName::MainMenu, path);
        Settle(b);
        // An unchanged cache proves nothing if no check took place, so the test first makes sure
        // that the request reached the server.
        ASSERT_TRUE(StepUntil([&] {
            for (const auto& s : server.requests()) if (s.path == path) return true;
            return false;
        }));
        Step(20);
        EXPECT_EQ(PersistentData::ReadText("LinkMainMenu.json"), cached);
        EXPECT_EQ(IconRequests(), before);
        EXPECT_EQ(PersistentData::ReadBytes("LinkMainMenu_0.png").size(), Png(4, 4).size());
        // The block goes away before the next row, which builds another one for the same menu and
        // the same files.
        engine::Object::Destroy(&b.gameObject());
        Step(1);
    }
}

// A cached file that cannot be parsed must not block the menu for good; it counts as no cache and
// the served version 2 takes its place.
TEST_F(CrossPromotion, DamagedCacheIsDeletedAndFetchedAgain) {
    PersistentData::WriteText("LinkMainMenu.json", "{ not a document");
    server.Answer("/doc", 200, Doc(2, 2), "application/json");
    CrossPromotions& b = Block(MenuName::MainMenu, "/doc");
    Settle(b);
    EXPECT_EQ(PersistentData::ReadText("LinkMainMenu.json"), Doc(2, 2));
    ASSERT_TRUE(b.currentDesc());
    EXPECT_EQ(b.currentDesc()->Version, 2);
}

TEST_F(CrossPromotion, EachMenuChecksItsOwnAddressOncePerRun) {
    // Both menus have a cached list, so the requests counted below are update checks.
    PersistentData::WriteText("LinkMainMenu.json", Doc(1, 1));
    PersistentData::WriteText("LinkExit.json", Doc(1, 1));
    server.Answer("/main", 200, Doc(1, 1), "application/json");
    server.Answer("/exit", 200, Doc(1, 1), "application/json");
    CrossPromotions& a = Block(MenuName::MainMenu, "/main");
    CrossPromotions& b = Block(MenuName::Exit, "/exit");
    // Same menu and address as the first block, so it must do without a request of its own.
    CrossPromotions& again = Block(MenuName::MainMenu, "/main");
    Settle(a);
    Settle(b);
    Settle(again);
    int main = 0, exit = 0;
    for (const auto& s : server.requests()) {
        // A comparison adds 1 or 0, so these are plain counts per address.
        main += s.path == "/main";
        exit += s.path == "/exit";
    }
    EXPECT_EQ(main, 1);
    EXPECT_EQ(exit, 1);
}

TEST_F(CrossPromotion, TapOpensTheStorePageAndReportsTheTitle) {
    firebasecall* services = GameObject::Create("Services")->AddComponent<firebasecall>();
    // Events sent before initialisation are lost, so the tap has to wait for it.
    ASSERT_TRUE(StepUntil([&] { return services->firebaseInitialized; }));
    engine::PrivacyGate::SetOpen(true);  // the start-up applied the stored answer (none: closed)
    // In the list value the outer braces make an array and the inner ones its single object.
    json doc = {{"Version", 1},
                {"AppsList-Android", {{{"AppTitle", "Night Bus Run"}, {"IconUrl", server.Url("/icon0.png")}, {"Id", "com.maker.nightbus"}}}}};
    server.Answer("/doc", 200, doc.dump(), "application/json");
    CrossPromotions& b = Block(MenuName::MainMenu, "/doc");
    Settle(b);
    EXPECT_EQ(b.AppName(), "Night Bus Run");
    // Stands in for the tap by calling the button's subscribers directly.
    b.button->onClick.Invoke();
    const std::vector<std::string> opened = engine::UrlOpener::Recorded();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), "https://store.example/details?id=com.maker.nightbus");
    bool sent = false;
    // The title is put into lower case with underscores for its spaces, after the menu name.
    for (const json& l : engine::SdkModule::Get().analytics().sink())
        sent |= l["service"] == "main" && l["event"] == "cp_mainmenu_app_night_bus_run";
    EXPECT_TRUE(sent);
}

TEST_F(CrossPromotion, SliderBlockMakesOneChildPerGameAndTheViewCopiesThem) {
    server.Answer("/doc", 200, Doc(1, 3), "application/json");
    GameObject* setGo = GameObject::Create("CP_Set");
    CP_Set* set = setGo->AddComponent<CP_Set>();
    set->crossPromotion.push_back({MenuName::MainMenu, server.Url("/doc"), true, 0.1f, 0.01f});
    GameObject* viewGo = GameObject::Create("View");
    CP_Get* view = viewGo->AddComponent<CP_Get>();
    GameObject* pic = GameObject::Create("Icon", &viewGo->transform());
    auto* place = pic->AddComponent<engine::RectTransform>();
    place->SetAnchoredPosition({-40.f, 10.f});
    place->SetSizeDelta({64.f, 64.f});
    // The view starts with one image and one button and copies them until there is one per game,
    // here three.
    view->Images.emplace_back(pic->AddComponent<engine::Image>());
    view->Buttons.emplace_back(pic->AddComponent<engine::Button>());
    // The set creates its blocks only once it runs, so front() has to wait until the list is
    // filled.
    ASSERT_TRUE(StepUntil([&] { return !set->cpObjects().empty(); }));
    CrossPromotions& b = *set->cpObjects().front().get();
    Settle(b);
    EXPECT_EQ(b.gameObject().transform().childCount(), 3);
    ASSERT_TRUE(StepUntil([&] { return view->animating(); }));
    EXPECT_EQ(view->Images.size(), 3u);
    for (const auto& img : view->Images) EXPECT_NE(img->sprite, nullptr);
    // The layout moves the first icon after the copies were made: the next
    // one fades in where the first stands now.
    place->SetAnchoredPosition({120.f, -30.f});
    place->SetSizeDelta({80.f, 80.f});
    engine::GameObject& second = view->Images[1]->gameObject();
    // The copies start out hidden and are shown one at a time, so both changes are awaited in
    // turn.
    ASSERT_TRUE(StepUntil([&] { return !second.activeSelf(); }, 2.0)) << "hidden until its turn";
    ASSERT_TRUE(StepUntil([&] { return second.activeSelf(); }, 2.0));
    const auto* secondPlace = second.GetComponent<engine::RectTransform>();
    ASSERT_NE(secondPlace, nullptr);
    // The second icon takes the place the first one has at its turn. Had it kept the place from
    // the time of copying, this would read -40, 10 and a size of 64.
    EXPECT_EQ(secondPlace->anchoredPosition().x, 120.f);
    EXPECT_EQ(secondPlace->anchoredPosition().y, -30.f);
    EXPECT_EQ(secondPlace->sizeDelta().x, 80.f);
    StepSeconds(1.5);  // the fill runs about a second
    EXPECT_NE(view->i, 0) << "the cross-fade moved on";
    // Switching the view off has to end the animation, not just hide it.
    viewGo->SetActive(false);
    Step(1);
    EXPECT_FALSE(view->animating());
}

// Refused outside input: each is logged and nothing is written for it.
TEST(CrossPromotionSafety, IdsAndTitles) {
    // Letters, digits, dots and underscores pass. An empty id, a slash, a space or a colon does
    // not, which also keeps an id from altering a path or a link.
    const struct {
        const char* id;
        bool ok;
    } ids[] = {{"com.maker.game", true}, {"a_b.c9", true}, {"", false}, {"../../etc", false},
               {"com/maker", false},     {"x y", false},   {"https://x", false}};
    for (const auto& c : ids) EXPECT_EQ(::CrossPromotion::IsPackageName(c.id), c.ok) << c.id;
    // The limit is 100 characters: 100 pass and 101 do not.
    EXPECT_FALSE(::CrossPromotion::IsPackageName(std::string(101, 'a')));
    EXPECT_TRUE(::CrossPromotion::IsPackageName(std::string(100, 'a')));
    // Each run of other characters becomes one underscore, so the colon, space and quote after
    // City give a single one, as do the quote, mark, line break and space before the 2.
    EXPECT_EQ(::CrossPromotion::EventName(MenuName::GamePause, "Big City: \"Run\"!\n 2"), "cp_gamepause_app_big_city_run_2");
    EXPECT_EQ(::CrossPromotion::IconFile(MenuName::Exit, 3), "LinkExit_3.png");
    EXPECT_EQ(::CrossPromotion::CacheFile(MenuName::ModeSelection), "LinkModeSelection.json");
}

TEST_F(CrossPromotion, RefusedEntriesAndOversizeInputWriteNothing) {
    // Five entries, of which only the last is usable: a bad id, a plain HTTP address on another
    // host, an image with too many pixels, a body with too many bytes, and a good one.
    json doc = {{"Version", 1},
                {"AppsList-Android",
                 {{{"AppTitle", "Bad"}, {"IconUrl", server.Url("/icon0.png")}, {"Id", "../escape"}},
                  {{"AppTitle", "Plain"}, {"IconUrl", "http://icons.example/a.png"}, {"Id", "com.maker.plain"}},
                  {{"AppTitle", "Huge"}, {"IconUrl", server.Url("/huge.png")}, {"Id", "com.maker.huge"}},
                  {{"AppTitle", "Big"}, {"IconUrl", server.Url("/big.png")}, {"Id", "com.maker.big"}},
                  {{"AppTitle", "Good"}, {"IconUrl", server.Url("/icon1.png")}, {"Id", "com.maker.good"}}}}};
    server.Answer("/doc", 200, doc.dump(), "application/json");
    // An even colour packs into few bytes, but 4096 * 4096 pixels of 4 bytes unpack to 64 MiB, so
    // the number of bytes received cannot reveal it.
    server.Answer("/huge.png", 200, Png(4096, 4096), "image/png");
    // Ten bytes past 4 MiB. A chunked answer does not announce its length, so the limit has to act
    // while the body is being read.
    server.AnswerChunked("/big.png", (4u << 20) + 10);
    CrossPromotions& b = Block(MenuName::MainMenu, "/doc");
    Settle(b);
    ASSERT_TRUE(b.currentDesc());
    ASSERT_EQ(b.currentDesc()->Items.size(), 4u) << "the bad id is dropped";
    // Dropping the bad id moves the rest up, so the good entry is number 3. The three refused
    // icons keep their numbers and leave gaps, not files.
    EXPECT_EQ(Icons(), (std::vector<std::string>{"LinkMainMenu_3.png"}));
    EXPECT_GE(engine::Log::CountContaining("not a package name"), 1);
    EXPECT_GE(engine::Log::CountContaining("icon 0 refused"), 1);

    CrossPromotions::ResetRunForTests();
    // A document ten bytes past 1 MiB, again without an announced length.
    server.AnswerChunked("/bigdoc", (1u << 20) + 10);
    // No cached list, so a file found at the end could only come from the refused document.
    PersistentData::Delete("LinkExit.json");
    CrossPromotions& e = Block(MenuName::Exit, "/bigdoc");
    // The block is not busy before its request has begun, so a few steps go first. Settle does not
    // fit here, because it waits for a view and there is no document to build one from.
    Step(5);
    ASSERT_TRUE(StepUntil([&] { return !e.busy(); }, 10.0));
    Step(5);
    EXPECT_FALSE(PersistentData::Exists("LinkExit.json"));
}

}  // namespace
