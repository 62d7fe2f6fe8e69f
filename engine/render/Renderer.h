// Renderer components: the shared base (materials, overrides, light map,
// visibility) and the mesh, skinned-mesh and sprite renderers.
//
// Rule (materials): `sharedMaterial` is the asset, so a change to it reaches
// every renderer using it. `material()` clones the shared material into an
// instance owned by this renderer on first access ("<name> (Instance)") and
// returns that instance afterwards; from then on `sharedMaterial` reads the
// instance too. `SetPropertyOverride` / `SetPropertyBlock` change this
// renderer's look only, without cloning anything (transparency fading).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/math/Quat.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/math/Geometry.h"
#include "engine/render/backend/RenderLink.h"

namespace engine {

class Renderer : public Behaviour {
public:
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> list);
    // This renderer's own instance of slot 0 (made on first access; a
    // renderer without a material gets a new default one).
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
    // Instances of every slot.
    std::vector<std::shared_ptr<Material>> materials();
    bool HasInstanceMaterial(int slot = 0) const;

    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    bool HasPropertyBlock() const { return !block_.empty(); }
    void SetPropertyOverride(std::string_view name, float value);
    void SetPropertyOverride(std::string_view name, Color value);
    void SetPropertyOverride(std::string_view name, Vec4 value);
    void ClearPropertyOverrides() { block_.Clear(); }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }

    // The light-map set entry this renderer takes its tint from (-1: none).
    int lightmapIndex = -1;
    int sortingOrder = 0;
    bool forceRenderingOff = false;

    // Seen by a camera in the last rendered frame.
    bool isVisible() const;
    // World-space box around what it draws.
    virtual Bounds bounds() const;

    // --- engine use ---
    RenderLink renderLink_;
    void MarkVisible(int64_t renderedFrame) { visibleFrame_ = renderedFrame; }

protected:
    Renderer() = default;
    Renderer(const Renderer& o);
    void OnEnable() override;
    void OnDisable() override;
    // Which list of the render module this renderer joins.
    virtual void Join(bool join);

private:
    void RecordOverride(std::string_view name, PropertyKind kind, Vec4 value);
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_;  // slot i holds this renderer's own instance
    MaterialPropertyBlock block_;
    int64_t visibleFrame_ = 0;  // the render module's frame number it was last seen in
};

// Draws the MeshFilter's mesh of its object, one material per sub-mesh.
class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& o) : Renderer(o) {}  // the copy finds its own filter
    // The mesh to draw: the object's MeshFilter mesh (or null).
    virtual const Mesh* drawnMesh() const;
    Bounds bounds() const override;

protected:
    void Join(bool join) override;

private:
    mutable Ref<MeshFilter> filter_;  // found once, looked up again when gone
};

// Holds its own mesh and bones; drawn unskinned until the animation module
// deforms it.
class SkinnedMeshRenderer final : public MeshRenderer {
public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer&) = default;
    std::shared_ptr<const Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
    const Mesh* drawnMesh() const override { return sharedMesh.get(); }
};

// A picture: a texture region drawn on a quad in the object's x-y plane.
struct Sprite {
    std::string name = "Sprite";
    std::shared_ptr<Texture> texture;
    float pixelsPerUnit = 100.f;
    // The world size of the drawn quad.
    Vec2 size() const;
};

class SpriteRenderer final : public Renderer {
public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer&) = default;
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false, flipY = false;
    Bounds bounds() const override;

protected:
    void Join(bool join) override;
};

namespace detail {
// A world box around a local box under a matrix.
Bounds TransformBounds(const Bounds& local, const Mat4& m);
}  // namespace detail

}  // namespace engine
