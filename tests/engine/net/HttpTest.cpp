/*
 * Runs HTTP requests against local ports inside a headless engine and checks what the callbacks
 * receive. A request returns before its answer exists and the callback runs in a later engine
 * step, so the tests send first and then step until a captured flag or optional is filled. The
 * fixture switches plain HTTP to loopback on for a test and off again afterwards, because that
 * switch belongs to `Http` as a whole and not to one engine or test. Failure kinds come from a
 * table; ownership, redirects, timeouts, images and engine restart have tests of their own.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/loop/EngineModule.h"
#include "engine/core/objects/GameObject.h"
#include "engine/net/Http.h"
#include "tests/support/Headless.h"
#include "tests/support/LoopbackServer.h"

using engine::Http;
using engine::HttpError;
using engine::HttpOptions;
using engine::HttpResult;

namespace {

// Records which phase of the frame the engine is in, as far as modules see it.
class PhaseProbe final : public engine::EngineModule {
public:
    // Holds the number of the last hook that ran, 0 until the first. The numbers rise in frame
    // order, so a callback that reads 2 ran after `OnInput` and before `OnFixedStepBegin`.
    int phase = 0;
    void OnFrameBegin() override { phase = 1; }
    void OnInput() override { phase = 2; }
    void OnFixedStepBegin() override { phase = 4; }
    void OnNavigation() override { phase = 6; }
};

class HttpTest : public test::HeadlessTest {
protected:
    // The server's URLs are plain HTTP, which is refused with a Scheme error while this switch is
    // off.
    void SetUp() override {
        HeadlessTest::SetUp();
        Http::SetAllowLoopbackHttp(true);
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        Http::SetAllowLoopbackHttp(false);
    }
    // Requests `url` and steps until the answer arrives.
    HttpResult GetAndWait(const std::string& url, HttpOptions o = {}) {
        // Stays empty until the callback fills it, which tells "no answer yet" from an answer that
        // reports failure. After 20 seconds without one the expectation fails and a default result
        // is returned, so callers need no null check.
        std::optional<HttpResult> got;
        Http::Get(url, [&](const HttpResult& r) { got = r; }, o);
        EXPECT_TRUE(StepUntil([&] { return got.has_value(); }, 20.0)) << url;
        return got.value_or(HttpResult{});
    }
    test::LoopbackServer server;
};

TEST_F(HttpTest, TextArrivesOnTheMainThreadInTheHandOverPhase) {
    server.Answer("/hello", 200, "hi there");
    auto& probe = engine().RequireModule<PhaseProbe>();
    std::optional<HttpResult> got;
    int phaseSeen = -1;
    Http::Get(server.Url("/hello"), [&](const HttpResult& r) {
        got = r;
        phaseSeen = probe.phase;
    });
    // No step has run since `Get`, so even a quick local answer must still be waiting here.
    EXPECT_FALSE(got) << "never inside the call";
    ASSERT_TRUE(StepUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->ok);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "hi there");
    EXPECT_EQ(phaseSeen, 2) << "after input, before the fixed steps and Update";
}

// One row of the failure table. The two functions take the server as an argument because the rows
// are built before any fixture, and so any port, exists.
struct FailCase {
    const char* name;
    std::function<void(test::LoopbackServer&)> setUp;
    std::function<std::string(test::LoopbackServer&)> url;
    HttpError expected;
    // True where the URL must be refused before anything is sent; the test then requires a request
    // count of zero. A refused redirect has false here, since its first hop does reach the server.
    bool serverSeesNothing;
};

class HttpFails : public HttpTest, public testing::WithParamInterface<FailCase> {};

TEST_P(HttpFails, WithItsKind) {
    const FailCase& c = GetParam();
    c.setUp(server);
    HttpResult r = GetAndWait(c.url(server));
    EXPECT_FALSE(r.ok);
    // Comparing names instead of enum values makes a mismatch readable in the test output. The
    // `std::string` on one side forces a comparison by content, not by pointer.
    EXPECT_EQ(engine::HttpErrorName(r.error), std::string(engine::HttpErrorName(c.expected))) << r.message;
    if (c.serverSeesNothing) {
        EXPECT_EQ(server.requestCount(), 0);
    }
}

// 5 << 20 is 5,242,880 bytes. The chunked case streams the same amount without announcing a
// length, so the cap has to hold while the body is arriving as well.
const std::string kFiveMegabytes(5u << 20, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpFails,
    testing::Values(
        FailCase{"BodyOverTheCap", [](auto& s) { s.Answer("/big", 200, kFiveMegabytes); },
                 [](auto& s) { return s.Url("/big"); }, HttpError::TooLarge, false},
        FailCase{"UnannouncedBodyOverTheCap", [](auto& s) { s.AnswerChunked("/stream", 5u << 20); },
                 [](auto& s) { return s.Url("/stream"); }, HttpError::TooLarge, false},
        FailCase{"PlainHttpToAnotherHost", [](auto&) {}, [](auto&) { return std::string("http://10.255.255.1/x"); },
                 HttpError::Scheme, true},
        FailCase{"OtherProtocol", [](auto&) {},
                 [](auto& s) { return "ftp://127.0.0.1:" + std::to_string(s.port()) + "/x"; }, HttpError::Scheme, true},
        FailCase{"NotFound", [](auto&) {}, [](auto& s) { return s.Url("/missing"); }, HttpError::Http, false},
        FailCase{"RedirectToPlainHttpElsewhere", [](auto& s) { s.Redirect("/r", "http://10.255.255.1/"); },
                 [](auto& s) { return s.Url("/r"); }, HttpError::Scheme, false},
        FailCase{"FourRedirects",
                 [](auto& s) {
                     // Builds /r0 to /r1 and so on up to /r3 to /r4, four hops in all. The 200
                     // waiting at /r4 must not be reached: one hop beyond the allowed three ends
                     // as an Http error.
                     for (int i = 0; i < 4; ++i) s.Redirect("/r" + std::to_string(i), "/r" + std::to_string(i + 1));
                     s.Answer("/r4", 200, "end");
                 },
                 [](auto& s) { return s.Url("/r0"); }, HttpError::Http, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpTest, ThreeRedirectsAreFollowed) {
    // The longest chain that still succeeds: /r0, /r1, /r2, then the body at /r3.
    for (int i = 0; i < 3; ++i) server.Redirect("/r" + std::to_string(i), "/r" + std::to_string(i + 1));
    server.Answer("/r3", 200, "end");
    HttpResult r = GetAndWait(server.Url("/r0"));
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.body, "end");
}

TEST_F(HttpTest, PlainHttpToLoopbackNeedsTheSetting) {
    // Undoes what `SetUp` allowed, so the same kind of URL the other tests fetch is now refused,
    // and the zero request count shows it never left the client.
    Http::SetAllowLoopbackHttp(false);
    EXPECT_EQ(GetAndWait(server.Url("/x")).error, HttpError::Scheme);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(Http::IsAllowedUrl("https://example.invalid/list.json"));
    // User information in front of the host is refused even over https.
    EXPECT_FALSE(Http::IsAllowedUrl("https://user@example.invalid/"));
}

TEST_F(HttpTest, SilentServerTimesOutWithinItsTimeoutAndASecond) {
    test::SilentPort silent;
    HttpOptions o;
    o.totalTimeout = std::chrono::milliseconds(1000);
    auto start = std::chrono::steady_clock::now();
    HttpResult r = GetAndWait("http://127.0.0.1:" + std::to_string(silent.port()) + "/", o);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.error, HttpError::Timeout) << r.message;
    // The timeout is 1 second and the bound 2, which leaves one second for noticing it and handing
    // the result over in a step.
    EXPECT_LT(took, 2.0);
}

TEST_F(HttpTest, CallbackOfADestroyedOwnerDoesNotRun) {
    server.Answer("/hello", 200, "hi");
    auto* owner = engine::GameObject::Create("Owner");
    bool ran = false, witness = false;
    Http::Get(server.Url("/hello"), [&](const HttpResult&) { ran = true; }, {}, owner);
    // Sent without an owner, to the same path, so its arrival shows that answers are being
    // delivered. Without it, `ran` staying false could just mean that nothing had arrived yet.
    Http::Get(server.Url("/hello"), [&](const HttpResult&) { witness = true; });
    engine::Object::Destroy(owner);
    ASSERT_TRUE(StepUntil([&] { return witness; }));
    // The two answers may come in either order, so a few more frames give the owned one its chance
    // to run wrongly.
    Step(3);
    EXPECT_FALSE(ran);

    // Marked for destruction but not freed yet (the answer comes before the
    // frame's destruction phase): already gone for its callbacks.
    auto* marked = engine::GameObject::Create("Marked");
    engine::HttpOwner markedOwner(marked);
    EXPECT_TRUE(markedOwner.alive());
    engine::Object::Destroy(marked);
    EXPECT_FALSE(markedOwner.alive());

    auto guard = std::make_shared<int>(0);
    bool guarded = false;
    witness = false;
    // A weak pointer can stand as owner too. The request does not keep the object alive, so
    // `guard.reset()` below drops the last reference and the callback must be skipped.
    Http::Get(server.Url("/hello"), [&](const HttpResult&) { guarded = true; }, {}, std::weak_ptr<const void>(guard));
    Http::Get(server.Url("/hello"), [&](const HttpResult&) { witness = true; });
    guard.reset();
    ASSERT_TRUE(StepUntil([&] { return witness; }));
    Step(3);
    EXPECT_FALSE(guarded);
}

std::string Png(int w, int h) {
    std::string out;
    std::vector<unsigned char> pixels(size_t(w) * h * 4, 200);
    stbi_write_png_to_func([](void* ctx, void* data, int size) {
        // The writer may deliver its output in several pieces, so each is appended.
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
    }, &out, w, h, 4, pixels.data(), w * 4);
    return out;
}

TEST_F(HttpTest, ImagesAreSizeCheckedBeforeDecoding) {
    server.Answer("/icon.png", 200, Png(8, 4), "image/png");
    // Only 2,050 pixels, but 1025 across is already too wide.
    server.Answer("/wide.png", 200, Png(1025, 2), "image/png");
    // Served as image/png, yet the bytes are no picture: the result must follow the content, not
    // the declared type.
    server.Answer("/text.png", 200, "BM not a picture", "image/png");
    std::optional<engine::HttpImageResult> icon, wide, text;
    Http::GetImage(server.Url("/icon.png"), [&](const auto& r) { icon = r; });
    Http::GetImage(server.Url("/wide.png"), [&](const auto& r) { wide = r; });
    Http::GetImage(server.Url("/text.png"), [&](const auto& r) { text = r; });
    ASSERT_TRUE(StepUntil([&] { return icon && wide && text; }));
    ASSERT_TRUE(icon->http.ok) << icon->http.message;
    EXPECT_EQ(icon->width, 8);
    EXPECT_EQ(icon->height, 4);
    EXPECT_EQ(icon->rgba.size(), 8u * 4u * 4u);
    EXPECT_EQ(wide->http.error, HttpError::TooLarge);
    EXPECT_TRUE(wide->rgba.empty());
    EXPECT_EQ(text->http.error, HttpError::Decode);
}

TEST_F(HttpTest, AnEngineGoingAwayStopsItsRequests) {
    test::SilentPort silent;
    bool ran = false;
    Http::Get("http://127.0.0.1:" + std::to_string(silent.port()) + "/", [&](const HttpResult&) { ran = true; });
    auto start = std::chrono::steady_clock::now();
    // The request is still pending, as its port never answers. The restart has to abandon it
    // rather than wait it out, and the steps afterwards show that the new engine does not deliver
    // its callback.
    RestartEngine();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
    Step(2);
    EXPECT_FALSE(ran);
}

}  // namespace
