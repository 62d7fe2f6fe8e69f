// A transform keeps its world pose and matrix between readings: after every
// kind of change to it or an ancestor, what it reads must match the pose
// worked out afresh from the local values up the chain.
#include <functional>

#include "engine/core/objects/Templates.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

// The world pose from the local values alone, the uncached way.
struct Fresh {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    Mat4 matrix;
};

// Works from the root down: the parent's pose is composed first, then the local offset is scaled,
// turned and added to it. In Build's chain the middle's local (0, 0, 5) under an unturned,
// unscaled root at (1, 2, 3) lands at (1, 2, 8). The matrix is multiplied up the chain instead of
// being rebuilt from the world values, since an uneven scale above a rotation gives a skew that
// position, rotation and scale can't hold.
Fresh Compose(const Transform& t) {
    const Transform* p = t.parent();
    if (!p) return {t.localPosition(), t.localRotation(), t.localScale(),
                    TRS(t.localPosition(), t.localRotation(), t.localScale())};
    const Fresh up = Compose(*p);
    return {up.position + up.rotation * Vec3::Scale(up.scale, t.localPosition()), up.rotation * t.localRotation(),
            Vec3::Scale(up.scale, t.localScale()), up.matrix * TRS(t.localPosition(), t.localRotation(), t.localScale())};
}

// Calling this also counts as a reading, so a call before a change gives the transform world
// values that the change must then make stale. The label `what` names the case in a failure.
void ExpectFresh(const Transform& t, const char* what) {
    const Fresh f = Compose(t);
    EXPECT_TRUE(t.position() == f.position) << what;
    EXPECT_NEAR(Quat::Angle(t.rotation(), f.rotation), 0.f, 1e-3f) << what;
    EXPECT_TRUE(t.lossyScale() == f.scale) << what;
    const Mat4 m = t.localToWorldMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(m[c][r], f.matrix[c][r], 1e-4f) << what << " [" << c << "][" << r << "]";
}

class WorldPoseTest : public test::HeadlessTest {
public:
    // A fresh chain root > middle > leaf (turned and moved) and a scaled other root.
    void Build() {
        root = GameObject::Create("Root");
        middle = GameObject::Create("Middle", &root->transform());
        leaf = GameObject::Create("Leaf", &middle->transform());
        other = GameObject::Create("Other");
        // The root has no parent, so its world position is its local one.
        root->transform().SetPosition({1, 2, 3});
        middle->transform().SetLocalPosition({0, 0, 5});
        middle->transform().SetLocalRotation(Quat::Euler(0, 90, 0));
        leaf->transform().SetLocalPosition({2, 0, 0});
        other->transform().SetPosition({-10, 0, 0});
        // The scale shows whether a new parent is really taken into account: the middle's local
        // (0, 0, 5) kept under this object reads as (-10, 0, 10) in the world.
        other->transform().SetLocalScale({2, 2, 2});
    }
    GameObject* root = nullptr;
    GameObject* middle = nullptr;
    GameObject* leaf = nullptr;
    GameObject* other = nullptr;
};

}  // namespace

TEST_F(WorldPoseTest, ReadingsFollowEveryChangeUpTheChain) {
    const struct {
        const char* what;
        std::function<void(WorldPoseTest&)> change;
    } cases[] = {
        {"the root moved", [](WorldPoseTest& t) { t.root->transform().SetPosition({4, 0, -1}); }},
        {"the middle turned", [](WorldPoseTest& t) { t.middle->transform().Rotate({0, 0, 30}); }},
        {"the root scaled", [](WorldPoseTest& t) { t.root->transform().SetLocalScale({1, 3, 1}); }},
        {"the leaf moved itself", [](WorldPoseTest& t) { t.leaf->transform().SetPosition({7, 7, 7}); }},
        {"the middle reparented, world pose kept",
         [](WorldPoseTest& t) { t.middle->transform().SetParent(&t.other->transform()); }},
        {"the middle reparented, local pose kept",
         [](WorldPoseTest& t) { t.middle->transform().SetParent(&t.other->transform(), false); }},
        {"the middle made a root", [](WorldPoseTest& t) { t.middle->transform().SetParent(nullptr, false); }},
    };
    for (const auto& c : cases) {
        // Build replaces the four pointers with new objects, so a change made by one case can't
        // leak into the next.
        Build();
        ExpectFresh(leaf->transform(), "before");  // read once: kept from here
        c.change(*this);
        ExpectFresh(leaf->transform(), c.what);
        // The middle is checked too, as it must stay put when the leaf alone moves and must follow
        // when the root does.
        ExpectFresh(middle->transform(), c.what);
    }
}

TEST_F(WorldPoseTest, ACopyReadsItsOwnPlaceNotItsSources) {
    Build();
    // Reading the source first gives it world values that a careless copy could carry along.
    ExpectFresh(leaf->transform(), "source");
    Placement place;
    place.parent = &other->transform();
    // The copy keeps its local pose under the new parent, so its world pose has to differ from the
    // source's.
    place.worldPositionStays = false;
    GameObject* copy = Instantiate(*middle, place);
    ASSERT_NE(copy, nullptr);
    Transform* copiedLeaf = copy->transform().Find("Leaf");
    ASSERT_NE(copiedLeaf, nullptr);
    ExpectFresh(*copiedLeaf, "the copy's leaf under another parent");
    EXPECT_FALSE(copiedLeaf->position() == leaf->transform().position());
    ExpectFresh(leaf->transform(), "the source after the copy");
}
