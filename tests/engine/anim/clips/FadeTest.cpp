/*
 * Runs fades on a UI image in frames of 0.125 s and checks that only alpha changes, that the
 * starting alpha is read when the delay ends, and that a destroyed or killed fade never calls its
 * completion callback.
 */
#include "engine/anim/clips/Fade.h"

#include "engine/ui/widgets/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

class FadeTest : public uitest::UiTest {
protected:
    void SetUp() override {
        frameDelta = 0.125;
        UiTest::SetUp();
    }
    Image& MakeImage() { return ui::CreateImage("Fading", root(), {0, 0}, {0, 0}, {100, 100}); }
};

TEST_F(FadeTest, FadesAlphaFromWhereItIsWhenItStarts) {
    Image& img = MakeImage();
    img.color = {0.2f, 0.4f, 0.6f, 1.f};
    int done = 0;
    Fade(img, 0.f, 0.5f).Delay(0.25f).OnComplete([&] { ++done; });
    img.color.a = 0.8f;  // changed before the delay ends: the fade starts from here
    Step(2);
    EXPECT_FLOAT_EQ(img.color.a, 0.8f);
    Step(2);
    // The 0.25 s delay used two frames; two more cover half of the 0.5 s fade, taking 0.8 to 0.4.
    EXPECT_FLOAT_EQ(img.color.a, 0.4f);
    EXPECT_FLOAT_EQ(img.color.r, 0.2f);
    Step(2);
    EXPECT_FLOAT_EQ(img.color.a, 0.f);
    EXPECT_EQ(done, 1);
}

TEST_F(FadeTest, ADestroyedGraphicEndsItsFadeSilentlyAndKillsReachIt) {
    Image& gone = MakeImage();
    Image& kept = MakeImage();
    int done = 0;
    Fade(gone, 0.f, 1.f).OnComplete([&] { ++done; });
    Fade(kept, 0.f, 1.f).OnComplete([&] { ++done; });
    Step();
    Object::Destroy(&gone);
    EXPECT_EQ(Tween::Kill(kept.gameObject()), 1);
    Step(10);
    EXPECT_EQ(done, 0);
    // One frame took alpha from 1 to 0.875, and the kill leaves it there instead of jumping to 0.
    EXPECT_FLOAT_EQ(kept.color.a, 0.875f);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

}  // namespace
