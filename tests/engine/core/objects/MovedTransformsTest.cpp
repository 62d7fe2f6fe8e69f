// Transform's moved list: what a tracking module is told moved.
#include <algorithm>

#include "tests/support/Headless.h"

using namespace engine;

namespace {

class MovedTransformsTest : public test::HeadlessTest {
protected:
    static std::vector<Transform*> Take(bool* complete = nullptr) {
        std::vector<Transform*> out;
        // Starts as true, so a gap in the list shows only if TakeMoved clears it.
        bool c = true;
        Transform::TakeMoved(out, c);
        if (complete) *complete = c;
        return out;
    }
};

}  // namespace

TEST_F(MovedTransformsTest, ListsEachMovedTransformOnceWhileTracked) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", &parent->transform());
    GameObject* still = GameObject::Create("Still");
    (void)still;
    Transform::TrackMoves(true);
    Take();  // whatever moved before
    // Two changes to the parent make one entry and the child's scale makes the second, listed in
    // the order they first changed.
    parent->transform().SetPosition({1, 0, 0});
    parent->transform().Rotate({0, 30, 0});
    child->transform().SetLocalScale({2, 2, 2});
    bool complete = false;
    std::vector<Transform*> moved = Take(&complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0], &parent->transform());
    EXPECT_EQ(moved[1], &child->transform());
    EXPECT_TRUE(Take().empty());  // taken: the list starts again
    // A destroyed transform leaves the list.
    child->transform().SetPosition({0, 1, 0});
    Object::DestroyImmediate(child);
    EXPECT_TRUE(Take().empty());
    Transform::TrackMoves(false);
    // Untracked, nothing is kept.
    parent->transform().SetPosition({2, 0, 0});
    EXPECT_TRUE(Take().empty());
}

TEST_F(MovedTransformsTest, TwoTrackersOrAnOverflowSayTheListIsIncomplete) {
    GameObject* g = GameObject::Create("Mover");
    Transform::TrackMoves(true);
    // Trackers are counted, not flagged: after two calls with true, one call with false still
    // leaves tracking on.
    Transform::TrackMoves(true);
    g->transform().SetPosition({1, 0, 0});
    bool complete = true;
    Take(&complete);
    EXPECT_FALSE(complete);  // one taker would starve the other
    Transform::TrackMoves(false);
    std::vector<GameObject*> many;
    for (int i = 0; i < 9000; ++i) many.push_back(GameObject::Create("Many", &g->transform()));
    // Takes whatever creating the children put on the list, so the overflow below comes from their
    // moves alone.
    Take();
    for (GameObject* m : many) m->transform().SetPosition({0, 1, 0});
    Take(&complete);
    EXPECT_FALSE(complete);
    // Taking the list also resets the overflow, so a single move afterwards is reported as
    // complete again.
    g->transform().SetPosition({3, 0, 0});
    Take(&complete);
    EXPECT_TRUE(complete);
    Transform::TrackMoves(false);
}
