/*
 * Checks who sees a material change: all users of a shared material, one renderer with its own
 * instance, or one renderer with an override. SetUp gives two boxes the same material, and tests
 * then change it, run a frame with Step and read the colours the null renderer recorded. Asking a
 * renderer for material() is itself a change, since it makes a private copy, whereas
 * sharedMaterial() just reads. Property storage and write recording are checked without a frame.
 */
#include "engine/core/objects/Templates.h"
#include "engine/render/drawables/Material.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

class MaterialTest : public test::RenderTest {
protected:
    void SetUp() override {
        // The base must run first: the camera and boxes below need the engine it brings up.
        RenderTest::SetUp();
        MakeCamera(Vec3(0, 0, -10));
        shared = std::make_shared<Material>("Paint");
        a = MakeBox("A", Vec3(-2, 0, 0), shared);
        b = MakeBox("B", Vec3(2, 0, 0), shared);
    }
    // Reports a missing draw as a failure and returns the clear colour, so the test goes on
    // instead of following a null pointer.
    Color Drawn(const char* object) {
        const DrawRecord* d = recorder().FindDraw(object);
        EXPECT_NE(d, nullptr) << object << " was not drawn";
        return d ? d->color : Color::clear();
    }
    std::shared_ptr<Material> shared;
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
};

}  // namespace

TEST_F(MaterialTest, SharedChangeShowsOnEveryUser) {
    shared->SetColor(Color::red());
    Step();
    EXPECT_EQ(Drawn("A"), Color::red());
    EXPECT_EQ(Drawn("B"), Color::red());
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
}

TEST_F(MaterialTest, InstanceChangeShowsOnlyOnItsOwnRenderer) {
    // The first call clones the shared material and puts the clone on this renderer; later calls
    // return the same clone.
    std::shared_ptr<Material> own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name, "Paint (Instance)");
    EXPECT_EQ(a->material(), own);        // made once
    EXPECT_EQ(a->sharedMaterial(), own);  // and read back as the renderer's material
    EXPECT_TRUE(a->HasInstanceMaterial());
    own->SetColor(Color::blue());
    Step();
    EXPECT_EQ(Drawn("A"), Color::blue());
    // B still uses the original, which the change to the clone has not touched.
    EXPECT_EQ(Drawn("B"), Color::white());
    EXPECT_EQ(shared->color(), Color::white());

    // A later shared change no longer reaches the renderer with its own copy.
    shared->SetColor(Color::green());
    Step();
    EXPECT_EQ(Drawn("A"), Color::blue());
    EXPECT_EQ(Drawn("B"), Color::green());
}

TEST_F(MaterialTest, OverrideChangesOneRendererWithoutCloning) {
    // An override lies on the renderer and wins over the material's value, so the material stays
    // shared.
    b->SetPropertyOverride("_Color", Color(1, 1, 1, 0.25f));
    Step();
    EXPECT_EQ(Drawn("A"), Color::white());
    EXPECT_EQ(Drawn("B"), Color(1, 1, 1, 0.25f));
    EXPECT_FALSE(b->HasInstanceMaterial());
    EXPECT_EQ(b->sharedMaterial(), shared);
    // See-through once faded: drawn in the blended pass.
    EXPECT_TRUE(recorder().FindDraw("B")->transparent);
    EXPECT_FALSE(recorder().FindDraw("A")->transparent);
    // With the override gone, the material's own white shows again.
    b->ClearPropertyOverrides();
    Step();
    EXPECT_EQ(Drawn("B"), Color::white());
}

TEST_F(MaterialTest, CopiesOfARendererDoNotShareItsInstance) {
    a->material()->SetColor(Color::red());
    // Copied after A got its own instance. The copy must not hold that instance as its own, or its
    // first colour change would turn A yellow too.
    GameObject* copy = Instantiate(a->gameObject());
    auto* r = copy->GetComponent<MeshRenderer>();
    EXPECT_FALSE(r->HasInstanceMaterial());
    r->material()->SetColor(Color::yellow());
    EXPECT_EQ(a->material()->color(), Color::red());
}

TEST(MaterialProperties, NamedPropertiesReadBackAsWritten) {
    Material m("M");
    EXPECT_EQ(m.color(), Color::white());
    EXPECT_EQ(m.mainTextureScale(), Vec2(1, 1));
    m.SetFloat("_Progress", 0.5f);
    m.SetFloat("_Rotation", 90.f);
    m.SetColor("_EmissionColor", Color(0.2f, 0.3f, 0.4f));
    m.SetVector("_Custom", Vec4(1, 2, 3, 4));
    m.SetInt("_Mode", 3);
    // The main texture calls are short forms for the name _MainTex, as the read further down
    // shows.
    m.SetMainTextureOffset(Vec2(0.25f, 0.5f));
    // A scale can be stored for a name that has no texture.
    m.SetTextureScale("_BumpMap", Vec2(2, 2));
    auto tex = Texture2D::Solid(Color::red());
    m.SetTexture("_EmissionMap", tex);
    EXPECT_FLOAT_EQ(m.GetFloat("_Progress"), 0.5f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Rotation"), 90.f);
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color(0.2f, 0.3f, 0.4f));
    EXPECT_EQ(m.GetVector("_Custom"), Vec4(1, 2, 3, 4));
    EXPECT_EQ(m.GetInt("_Mode"), 3);
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vec2(0.25f, 0.5f));
    EXPECT_EQ(m.GetTextureScale("_BumpMap"), Vec2(2, 2));
    EXPECT_EQ(m.GetTexture("_EmissionMap"), tex);
    // Unknown names read as empty values.
    EXPECT_FALSE(m.HasProperty("_Nothing"));
    EXPECT_FLOAT_EQ(m.GetFloat("_Nothing"), 0.f);
    // Clear, not white: the white default holds for the main colour, not for unknown names.
    EXPECT_EQ(m.GetColor("_Nothing"), Color::clear());
    EXPECT_EQ(m.GetTexture("_Nothing"), nullptr);
    // Scale falls back to 1, since 0 would collapse the texture coordinates.
    EXPECT_EQ(m.GetTextureScale("_Nothing"), Vec2(1, 1));

    m.EnableKeyword("_EMISSION");
    // Enabling twice stores the keyword once, so a single disable is enough to remove it.
    m.EnableKeyword("_EMISSION");
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(m.shaderKeywords().size(), 1u);
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));

    // A copy takes over the values but gets its own id, and later writes to it do not reach the
    // source.
    Material copy(m);
    EXPECT_NE(copy.id(), m.id());
    EXPECT_FLOAT_EQ(copy.GetFloat("_Progress"), 0.5f);
    copy.SetFloat("_Progress", 1.f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Progress"), 0.5f);
}

TEST_F(MaterialTest, EmissionShowsOnlyWithItsKeyword) {
    shared->SetColor("_EmissionColor", Color(0.5f, 0.f, 0.f));
    Step();
    const auto& batch = render().lastFrame().cameras.at(0).batches.at(0);
    // The colour is stored but stays out of the draw while the keyword is off.
    EXPECT_FLOAT_EQ(batch.instances[0].emission[0], 0.f);
    shared->EnableKeyword("_EMISSION");
    Step();
    // Looked up afresh, because the reference above belongs to the frame before this Step.
    EXPECT_FLOAT_EQ(render().lastFrame().cameras.at(0).batches.at(0).instances[0].emission[0], 0.5f);
}

TEST_F(MaterialTest, NullRendererRecordsPropertyWrites) {
    // Drops what setting up the scene may have recorded, so the indices below start at the first
    // write of this test.
    recorder().ClearRecords();
    shared->SetFloat("_Progress", 0.3f);
    shared->SetMainTextureOffset(Vec2(0.1f, 0.f));
    b->SetPropertyOverride("_Color", Color::red());
    // No Step has run: writes are recorded as they are made. This is an ASSERT because the lines
    // below index into the list.
    ASSERT_EQ(recorder().propertyWrites().size(), 3u);
    const PropertyWrite& w = recorder().propertyWrites()[0];
    EXPECT_EQ(w.target, "Paint");
    EXPECT_EQ(w.property, "_Progress");
    EXPECT_FLOAT_EQ(w.value.x, 0.3f);
    EXPECT_FALSE(w.isOverride);
    // The offset is filed under its texture's name.
    EXPECT_EQ(recorder().CountWrites("_MainTex", "Paint"), 1);
    const PropertyWrite& o = recorder().propertyWrites()[2];
    EXPECT_TRUE(o.isOverride);
    // For an override the target is the renderer's object, while a material write names the
    // material.
    EXPECT_EQ(o.target, "B");
    EXPECT_EQ(recorder().totalPropertyWrites(), 3);
}
