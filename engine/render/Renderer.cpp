/*
 * Keeps each renderer's materials, per-renderer property overrides and world bounds, and enters it
 * in the render module's lists while enabled. OnEnable and OnDisable call the virtual Join,
 * through which mesh and sprite renderers pick their own list. Materials stay shared until
 * material() or materials() clones them, and owned_ remembers which slots hold clones. Overrides
 * go into block_ and are also announced as property writes.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/render/RenderModule.h"

namespace engine {

namespace {
// A world box around a local box under a matrix.
Bounds Transformed(const Bounds& local, const Mat4& m) {
    Vec3 c = TransformPoint(m, local.center);
    Vec3 e;
    for (int row = 0; row < 3; ++row) {
        // Absolute values give the smallest axis-aligned box round the turned one. Under a quarter
        // turn about z, extents (2, 1, 0) become (1, 2, 0).
        e[row] = std::abs(m[0][row]) * local.extents.x + std::abs(m[1][row]) * local.extents.y +
                 std::abs(m[2][row]) * local.extents.z;
    }
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}
}  // namespace

// The copy shares the material pointers but owns none, so its first material() call clones even an
// instance made by the source. The list link and visible frame start at their defaults.
Renderer::Renderer(const Renderer& o)
    : Behaviour(o), lightmapIndex(o.lightmapIndex), sortingOrder(o.sortingOrder), forceRenderingOff(o.forceRenderingOff),
      materials_(o.materials_), owned_(o.materials_.size(), false), block_(o.block_) {}

void Renderer::OnEnable() { Join(true); }
void Renderer::OnDisable() { Join(false); }
void Renderer::Join(bool) {}

bool Renderer::isVisible() const {
    RenderModule* m = RenderModule::TryCurrent();
    // Frame 0 means never seen; without that test a new renderer would count as visible while the
    // module's counter is still 0.
    return m && visibleFrame_ != 0 && visibleFrame_ == m->renderedFrames();
}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        // owned_ must stay as long as materials_, because both are indexed by the same slot.
        owned_.assign(1, false);
    } else {
        materials_[0] = std::move(m);
        owned_[0] = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> list) {
    materials_ = std::move(list);
    owned_.assign(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::material() {
    if (materials_.empty()) {
        // A null entry gives slot 0 a place, which the step below fills with a default material.
        materials_.push_back(nullptr);
        owned_.assign(1, false);
    }
    if (!owned_[0]) {
        // This refers into materials_[0], so it must not be read after the slot is overwritten
        // below.
        const std::shared_ptr<Material>& shared = materials_[0];
        auto own = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>("Default-Material");
        own->name += " (Instance)";
        materials_[0] = std::move(own);
        owned_[0] = true;
    }
    return materials_[0];
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    // Called for its side effect: an empty list gains one owned default material, so the result is
    // never empty.
    if (materials_.empty()) material();
    for (size_t i = 0; i < materials_.size(); ++i) {
        if (owned_[i]) continue;
        auto own = materials_[i] ? std::make_shared<Material>(*materials_[i]) : std::make_shared<Material>("Default-Material");
        own->name += " (Instance)";
        materials_[i] = std::move(own);
        owned_[i] = true;
    }
    return materials_;
}

bool Renderer::HasInstanceMaterial(int slot) const {
    return slot >= 0 && slot < int(owned_.size()) && owned_[size_t(slot)];
}

void Renderer::RecordOverride(std::string_view name, PropertyKind kind, Vec4 value) {
    detail::NotifyPropertyWrite(PropertyWrite{gameObject().name, std::string(name), kind, value, true, 0});
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    // Replaces the whole block, so overrides missing from the new one are gone. One write is
    // announced per entry.
    block_ = block;
    for (const auto& e : block.entries()) RecordOverride(e.name, e.kind, e.value);
}

void Renderer::SetPropertyOverride(std::string_view name, float value) {
    block_.SetFloat(name, value);
    RecordOverride(name, PropertyKind::Float, Vec4(value, 0.f, 0.f, 0.f));
}

void Renderer::SetPropertyOverride(std::string_view name, Color value) {
    block_.SetColor(name, value);
    RecordOverride(name, PropertyKind::Color, Vec4(value.r, value.g, value.b, value.a));
}

void Renderer::SetPropertyOverride(std::string_view name, Vec4 value) {
    block_.SetVector(name, value);
    RecordOverride(name, PropertyKind::Vector, value);
}

// A box of no size at the object's position, which MeshRenderer also uses when it has no mesh.
Bounds Renderer::bounds() const { return Bounds(transform().position(), Vec3::zero()); }

const Mesh* MeshRenderer::drawnMesh() const {
    MeshFilter* filter = filter_.get();
    // A filter about to be destroyed counts as gone. While none is found, each call searches
    // again.
    if (!filter || filter->IsPendingDestroy()) {
        filter = GetComponent<MeshFilter>();
        filter_ = Ref<MeshFilter>(filter);
    }
    return filter ? filter->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = drawnMesh();
    if (!m) return Renderer::bounds();
    return Transformed(m->bounds(), transform().localToWorldMatrix());
}

void MeshRenderer::Join(bool join) {
    if (join) {
        RenderModule::Current().meshRenderers().Add(*this);
    } else {
        RenderList<MeshRenderer>::Remove(*this);
    }
}

Vec2 Sprite::size() const {
    // A missing texture or a scale of zero or less gives a 1 x 1 quad and avoids the division. A
    // 256 x 128 texture at 100 pixels per unit measures 2.56 x 1.28.
    if (!texture || pixelsPerUnit <= 0.f) return {1.f, 1.f};
    return {float(texture->width()) / pixelsPerUnit, float(texture->height()) / pixelsPerUnit};
}

Bounds SpriteRenderer::bounds() const {
    Vec2 s = sprite ? sprite->size() : Vec2{1.f, 1.f};
    Bounds local(Vec3::zero(), Vec3(s.x, s.y, 0.f));
    return Transformed(local, transform().localToWorldMatrix());
}

void SpriteRenderer::Join(bool join) {
    if (join) {
        RenderModule::Current().spriteRenderers().Add(*this);
    } else {
        RenderList<SpriteRenderer>::Remove(*this);
    }
}

namespace detail {
Bounds TransformBounds(const Bounds& local, const Mat4& m) { return Transformed(local, m); }
}  // namespace detail

}  // namespace engine
