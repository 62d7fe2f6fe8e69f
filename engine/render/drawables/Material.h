// Materials: a shader name, named float / colour / vector / texture
// properties (textures with an offset and scale), keywords and a render
// queue. Unknown names are stored and read back as written. A property block
// holds per-renderer overrides with the same property model.
//
// Sharing rule (see Renderer.h): `sharedMaterial` is the asset and a change
// to it reaches every renderer using it; `material` clones it into an
// instance owned by one renderer on first access.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/drawables/Texture.h"

namespace engine {

enum class PropertyKind { Float, Color, Vector, Texture, TextureOffset, TextureScale };

// One recorded property write (the null renderer keeps them for tests).
struct PropertyWrite {
    std::string target;    // the material's name, or the renderer's object name for overrides
    std::string property;  // "_Color", "_MainTex", ...
    PropertyKind kind = PropertyKind::Float;
    Vec4 value;            // float in x; colour as rgba; offset/scale in xy
    bool isOverride = false;
    uint64_t materialId = 0;  // 0 for overrides
};

class MaterialProperties {
public:
    struct Entry {
        std::string name;
        PropertyKind kind = PropertyKind::Float;  // the kind of the value last written
        Vec4 value;
        std::shared_ptr<Texture> texture;
        Vec2 offset{0.f, 0.f};
        Vec2 scale{1.f, 1.f};
        bool hasValue = false, hasTexture = false, hasOffset = false, hasScale = false;
    };

    void SetFloat(std::string_view name, float v);
    void SetColor(std::string_view name, Color c);
    void SetVector(std::string_view name, Vec4 v);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
    void SetTextureOffset(std::string_view name, Vec2 offset);
    void SetTextureScale(std::string_view name, Vec2 scale);

    // Missing names read as 0, clear, zero, null, offset (0, 0) and scale (1, 1).
    float GetFloat(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    Vec4 GetVector(std::string_view name) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    Vec2 GetTextureOffset(std::string_view name) const;
    Vec2 GetTextureScale(std::string_view name) const;
    bool HasProperty(std::string_view name) const { return Find(name) != nullptr; }
    bool HasValue(std::string_view name) const;
    bool HasTexture(std::string_view name) const;

    const Entry* Find(std::string_view name) const;
    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }
    // Writes every entry of `other` over this one.
    void Overlay(const MaterialProperties& other);

private:
    Entry& Slot(std::string_view name);
    std::vector<Entry> entries_;
};

class Material {
public:
    // Render queues: opaque geometry, and transparent from this value up.
    static constexpr int kGeometryQueue = 2000;
    static constexpr int kTransparentQueue = 3000;

    explicit Material(std::string name = "Material", std::string shader = "Standard");
    // A copy is a new material (new id) with the same properties and keywords.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::string name;
    // Only a name: "Unlit/..." draws without lighting, "Particles/..." and
    // "Transparent/..." blend; everything else is the flat-shaded lit look.
    std::string shader;
    int renderQueue = kGeometryQueue;

    uint64_t id() const { return id_; }

    // "_Color", "_MainTex" and its offset and scale.
    Color color() const { return props_.GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return props_.GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vec2 mainTextureOffset() const { return props_.GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(Vec2 v) { SetTextureOffset("_MainTex", v); }
    Vec2 mainTextureScale() const { return props_.GetTextureScale("_MainTex"); }
    void SetMainTextureScale(Vec2 v) { SetTextureScale("_MainTex", v); }

    void SetFloat(std::string_view name, float v);
    void SetInt(std::string_view name, int v) { SetFloat(name, float(v)); }
    void SetColor(std::string_view name, Color c);
    void SetVector(std::string_view name, Vec4 v);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
    void SetTextureOffset(std::string_view name, Vec2 offset);
    void SetTextureScale(std::string_view name, Vec2 scale);
    float GetFloat(std::string_view name) const { return props_.GetFloat(name); }
    int GetInt(std::string_view name) const { return int(props_.GetFloat(name)); }
    Color GetColor(std::string_view name) const { return props_.GetColor(name); }
    Vec4 GetVector(std::string_view name) const { return props_.GetVector(name); }
    std::shared_ptr<Texture> GetTexture(std::string_view name) const { return props_.GetTexture(name); }
    Vec2 GetTextureOffset(std::string_view name) const { return props_.GetTextureOffset(name); }
    Vec2 GetTextureScale(std::string_view name) const { return props_.GetTextureScale(name); }
    bool HasProperty(std::string_view name) const { return props_.HasProperty(name); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& shaderKeywords() const { return keywords_; }

    // Takes the other material's properties and keywords (not its name).
    void CopyPropertiesFromMaterial(const Material& other);

    // Blends: a transparent queue, a blending shader, or a colour alpha
    // below 1 (how fading objects become see-through).
    bool transparent() const;
    bool unlit() const;
    const MaterialProperties& properties() const { return props_; }

private:
    void Record(std::string_view property, PropertyKind kind, Vec4 value) const;
    MaterialProperties props_;
    std::vector<std::string> keywords_;
    uint64_t id_;
};

// Per-renderer overrides (Renderer::SetPropertyBlock).
class MaterialPropertyBlock : public MaterialProperties {
public:
    bool isEmpty() const { return empty(); }
};

namespace detail {
// Hands a write to the running render module's renderer (if any).
void NotifyPropertyWrite(PropertyWrite write);
}  // namespace detail

}  // namespace engine
