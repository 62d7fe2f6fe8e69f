/*
 * Stores shader properties by name and reports the writes made through a Material's setters.
 * MaterialProperties keeps one entry per name, in which value, texture, offset and scale each have
 * their own flag, so `_MainTex` can carry a texture and an offset together. A Material setter
 * first changes `props_`, then passes the write to Record(); the setters of MaterialProperties
 * itself report nothing. Ids come from one atomic counter, and a copied material draws a new one.
 */
#include "engine/render/drawables/Material.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
// Starts at 1 because a PropertyWrite uses material id 0 for overrides.
std::atomic<uint64_t> g_nextMaterialId{1};

// substr() clamps its length, so a string shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
}  // namespace

// ---------------------------------------------------------------------------
// MaterialProperties

const MaterialProperties::Entry* MaterialProperties::Find(std::string_view name) const {
    for (const Entry& e : entries_) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

// Finds or creates the entry. The reference holds only until another new name is added, since
// push_back() may move the entries.
MaterialProperties::Entry& MaterialProperties::Slot(std::string_view name) {
    for (Entry& e : entries_) {
        if (e.name == name) return e;
    }
    entries_.push_back(Entry{});
    entries_.back().name = std::string(name);
    return entries_.back();
}

void MaterialProperties::SetFloat(std::string_view name, float v) {
    Entry& e = Slot(name);
    e.kind = PropertyKind::Float;
    // Filled into all four components, so a float of 0.5 reads back through GetColor() as (0.5,
    // 0.5, 0.5, 0.5).
    e.value = Vec4(v, v, v, v);
    e.hasValue = true;
}

void MaterialProperties::SetColor(std::string_view name, Color c) {
    Entry& e = Slot(name);
    e.kind = PropertyKind::Color;
    e.value = Vec4(c.r, c.g, c.b, c.a);
    e.hasValue = true;
}

void MaterialProperties::SetVector(std::string_view name, Vec4 v) {
    Entry& e = Slot(name);
    e.kind = PropertyKind::Vector;
    e.value = v;
    e.hasValue = true;
}

void MaterialProperties::SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    Entry& e = Slot(name);
    // A null texture sets the flag as well, so Overlay() can replace a texture with none.
    e.texture = std::move(t);
    e.hasTexture = true;
}

void MaterialProperties::SetTextureOffset(std::string_view name, Vec2 offset) {
    Entry& e = Slot(name);
    e.offset = offset;
    e.hasOffset = true;
}

void MaterialProperties::SetTextureScale(std::string_view name, Vec2 scale) {
    Entry& e = Slot(name);
    e.scale = scale;
    e.hasScale = true;
}

float MaterialProperties::GetFloat(std::string_view name) const {
    const Entry* e = Find(name);
    // Reads x whatever the kind: a name last written as a colour returns its red.
    return e && e->hasValue ? e->value.x : 0.f;
}

Color MaterialProperties::GetColor(std::string_view name) const {
    const Entry* e = Find(name);
    if (!e || !e->hasValue) return Color::clear();
    return {e->value.x, e->value.y, e->value.z, e->value.w};
}

Vec4 MaterialProperties::GetVector(std::string_view name) const {
    const Entry* e = Find(name);
    return e && e->hasValue ? e->value : Vec4{};
}

std::shared_ptr<Texture> MaterialProperties::GetTexture(std::string_view name) const {
    const Entry* e = Find(name);
    return e ? e->texture : nullptr;
}

Vec2 MaterialProperties::GetTextureOffset(std::string_view name) const {
    const Entry* e = Find(name);
    return e ? e->offset : Vec2{0.f, 0.f};
}

Vec2 MaterialProperties::GetTextureScale(std::string_view name) const {
    const Entry* e = Find(name);
    return e ? e->scale : Vec2{1.f, 1.f};
}

bool MaterialProperties::HasValue(std::string_view name) const {
    const Entry* e = Find(name);
    return e && e->hasValue;
}

bool MaterialProperties::HasTexture(std::string_view name) const {
    const Entry* e = Find(name);
    return e && e->hasTexture;
}

// Merges part by part: a block that set only the offset of `_MainTex` changes the offset and
// leaves texture and scale as they were.
void MaterialProperties::Overlay(const MaterialProperties& other) {
    for (const Entry& o : other.entries_) {
        Entry& e = Slot(o.name);
        if (o.hasValue) {
            e.kind = o.kind;
            e.value = o.value;
            e.hasValue = true;
        }
        if (o.hasTexture) {
            e.texture = o.texture;
            e.hasTexture = true;
        }
        if (o.hasOffset) {
            e.offset = o.offset;
            e.hasOffset = true;
        }
        if (o.hasScale) {
            e.scale = o.scale;
            e.hasScale = true;
        }
    }
}

// ---------------------------------------------------------------------------
// Material

Material::Material(std::string n, std::string s) : name(std::move(n)), shader(std::move(s)), id_(g_nextMaterialId++) {
    // Written to `props_` directly, so building a material records no property writes. `_MainTex`
    // exists from here on without a texture: HasProperty() is true while GetTexture() gives null.
    props_.SetColor("_Color", Color::white());
    props_.SetTextureOffset("_MainTex", {0.f, 0.f});
    props_.SetTextureScale("_MainTex", {1.f, 1.f});
    props_.SetColor("_EmissionColor", Color::black());
    // Tests the member, as `s` has been moved from. The queue is derived only here; a later change
    // of `shader` leaves it alone.
    if (StartsWith(shader, "Particles/") || StartsWith(shader, "Transparent/")) renderQueue = kTransparentQueue;
}

Material::Material(const Material& o)
    : name(o.name), shader(o.shader), renderQueue(o.renderQueue), props_(o.props_), keywords_(o.keywords_),
      id_(g_nextMaterialId++) {}

void Material::Record(std::string_view property, PropertyKind kind, Vec4 value) const {
    detail::NotifyPropertyWrite(PropertyWrite{name, std::string(property), kind, value, false, id_});
}

void Material::SetFloat(std::string_view n, float v) {
    props_.SetFloat(n, v);
    // The record has the float in x alone, unlike the stored value.
    Record(n, PropertyKind::Float, Vec4(v, 0.f, 0.f, 0.f));
}

void Material::SetColor(std::string_view n, Color c) {
    props_.SetColor(n, c);
    Record(n, PropertyKind::Color, Vec4(c.r, c.g, c.b, c.a));
}

void Material::SetVector(std::string_view n, Vec4 v) {
    props_.SetVector(n, v);
    Record(n, PropertyKind::Vector, v);
}

void Material::SetTexture(std::string_view n, std::shared_ptr<Texture> t) {
    props_.SetTexture(n, std::move(t));
    // The zero vector means the record tells that a texture was set, not which one.
    Record(n, PropertyKind::Texture, Vec4{});
}

void Material::SetTextureOffset(std::string_view n, Vec2 offset) {
    props_.SetTextureOffset(n, offset);
    Record(n, PropertyKind::TextureOffset, Vec4(offset.x, offset.y, 0.f, 0.f));
}

void Material::SetTextureScale(std::string_view n, Vec2 scale) {
    props_.SetTextureScale(n, scale);
    Record(n, PropertyKind::TextureScale, Vec4(scale.x, scale.y, 0.f, 0.f));
}

void Material::EnableKeyword(std::string_view keyword) {
    // The check keeps the list free of duplicates.
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

// Replaces rather than merges: properties missing in `other` are gone afterwards. The render queue
// comes along, shader and id stay, and no write is recorded.
void Material::CopyPropertiesFromMaterial(const Material& other) {
    if (&other == this) return;
    props_ = other.props_;
    keywords_ = other.keywords_;
    renderQueue = other.renderQueue;
}

bool Material::transparent() const {
    // 2500 lies between the geometry queue (2000) and the transparent queue (3000). The shader is
    // tested too, since `renderQueue` and `shader` can be changed independently, and 0.999 lets an
    // alpha that rounds to just below 1 count as opaque.
    return renderQueue >= 2500 || StartsWith(shader, "Particles/") || StartsWith(shader, "Transparent/") ||
           color().a < 0.999f;
}

bool Material::unlit() const { return StartsWith(shader, "Unlit/") || StartsWith(shader, "Particles/"); }

}  // namespace engine
