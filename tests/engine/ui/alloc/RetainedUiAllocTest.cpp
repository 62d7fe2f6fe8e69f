// A UI frame in which nothing changed allocates nothing: the pointer pass, a
// hit query and the draw list reuse what the frame before left. Counted with
// the allocation counter of tests/support/alloc, which replaces operator new
// for its own executable; without it the count is skipped.
#if __has_include("tests/support/alloc/AllocationCounter.h")
#include "tests/support/alloc/AllocationCounter.h"
#define HC_HAVE_ALLOCATION_COUNTER 1
#endif

#include <vector>

#include "engine/ui/layout/Layout.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

class RetainedUiAllocTest : public uitest::UiTest {};

TEST_F(RetainedUiAllocTest, AnUnchangedFrameAllocatesNothing) {
#ifndef HC_HAVE_ALLOCATION_COUNTER
    GTEST_SKIP() << "the allocation counter (tests/support/alloc) is not in this build";
#else
    for (int r = 0; r < 3; ++r) {
        RectTransform& row = ui::CreateRect("Row", root(), {0.f, 1.f}, {20.f, -20.f - 70.f * r}, {1800.f, 60.f});
        row.gameObject().AddComponent<HorizontalLayoutGroup>()->spacing = 8.f;
        for (int b = 0; b < 10; ++b) ui::CreateButton("Button", row, {0.5f, 0.5f}, {}, {100.f, 60.f}, "Buy 1,250");
    }
    UiDrawList list;
    std::vector<UiPointer> none;
    // a finger came and went, so the pointer pass has kept its storage
    std::vector<UiPointer> tap{{1, {300, 1040}, {}, PointerPhase::Began}};
    es().ProcessPointers(tap, true);
    es().ProcessPointers(none, true);
    es().BuildDrawList(list);
    es().BuildDrawList(list);
    const UiCounters before = es().counters();

    int allocations = 0;
    {
        test::AllocationCounter counter;
        for (int frame = 0; frame < 3; ++frame) {
            es().ProcessPointers(none, true);
            EXPECT_TRUE(es().IsPointerOverUI(Vec2{300, 1040}));
            es().BuildDrawList(list);
        }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(es().counters().layoutPasses, before.layoutPasses);
    EXPECT_EQ(es().counters().batchRebuilds, before.batchRebuilds);
#endif
}

}  // namespace
