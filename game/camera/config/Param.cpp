/*
 * Implements the six kinds of parameter behind the configuration tables, along with their names
 * and the easing used to blend them. On loading, the kind's name is parsed, Make creates an empty
 * parameter of that kind, and Deserialize fills it from the same array layout that Serialize
 * writes. Interpolate writes a blend of two parameters into the receiver and Set copies one into
 * it; both leave the receiver unchanged when a parameter of another kind is passed. Numeric kinds
 * blend gradually, while flags, texts and selections switch at once.
 */
#include "game/camera/config/Param.h"

#include <stdexcept>

using Game::GlobalComponent::Boxed;

namespace {

// The position in this list is the numeric value of the ConfigValue, so the order must match the
// enum. The names are also the first element of each saved array, so changing one makes existing
// files unreadable for that kind.
constexpr const char* kNames[] = {"Bool", "Range", "Vector3", "Vector2", "String", "Selection"};

// The count includes the kind's name at index 0, but the message leaves it out: a Range array of
// three elements reports that 3 values are needed and 2 were given. Extra elements are accepted.
void Need(const std::vector<Boxed>& data, size_t count, const char* kind) {
    if (data.size() < count)
        throw std::runtime_error(std::string("A ") + kind + " needs " + std::to_string(count - 1) + " values, got " +
                                 std::to_string(data.empty() ? 0 : data.size() - 1));
}

float Number(const Boxed& b) {
    // A string is refused even if it spells a number, so "60" in quotes is an error.
    if (!b.IsPlain() || b.Is<std::string>()) throw std::runtime_error("Not a number: " + b.TypeName());
    return b.To<float>();
}

std::string Text(const Boxed& b) {
    // Any plain value passes, so an unquoted number is taken as its text.
    if (!b.IsPlain()) throw std::runtime_error("Not a text");
    return b.ToString();
}

template <class T>
const T* As(const Param& p) {
    // Casting a pointer gives null for another kind instead of throwing, which the Interpolate and
    // Set methods use as their kind check.
    return dynamic_cast<const T*>(&p);
}

}  // namespace

const char* ConfigValueName(ConfigValue v) { return kNames[static_cast<int>(v)]; }

std::optional<ConfigValue> ParseConfigValue(std::string_view name) {
    // The bound is the number of names above and has to grow with them. The comparison is exact,
    // including case.
    for (int i = 0; i < 6; ++i)
        if (name == kNames[i]) return static_cast<ConfigValue>(i);
    return std::nullopt;
}

// The weight t + t^2 - t^3 runs from 0 to 1, starts at the pace of a straight line and slows to a
// stop at the end. At t = 0.5 it is 0.625, so a FOV going from 60 to 40 stands at 47.5. t is not
// clamped, so callers keep it within 0 to 1.
float ConfigEase(float a, float b, float t) {
    const float w = t + t * t - t * t * t;
    return (1.f - w) * a + w * b;
}

ParamPtr Param::Make(ConfigValue kind) {
    switch (kind) {
        case ConfigValue::Bool: return std::make_shared<BoolParam>();
        case ConfigValue::Range: return std::make_shared<RangeParam>();
        case ConfigValue::Vector3: return std::make_shared<Vector3Param>();
        case ConfigValue::Vector2: return std::make_shared<Vector2Param>();
        case ConfigValue::String: return std::make_shared<StringParam>();
        case ConfigValue::Selection: return std::make_shared<SelectionParam>();
    }
    // Reached only with a value outside the enum; DeserializeText uses the result unchecked
    // because its kind comes from ParseConfigValue.
    return nullptr;
}

// --- Range ---
std::vector<Boxed> RangeParam::Serialize() const {
    return {Boxed(std::string("Range")), Boxed(value), Boxed(min), Boxed(max)};
}
void RangeParam::Deserialize(const std::vector<Boxed>& data) {
    Need(data, 4, "Range");
    // The fields are set one after another, so a bad limit throws after the value has already
    // changed. Reading into a newly made parameter keeps that away from live settings.
    value = Number(data[1]);
    min = Number(data[2]);
    max = Number(data[3]);
}
void RangeParam::Interpolate(const Param& p0, const Param& p1, float t) {
    const auto* a = As<RangeParam>(p0);
    const auto* b = As<RangeParam>(p1);
    if (!a || !b) return;
    // The limits blend with the same weight as the value, so a value inside its limits at both
    // ends stays inside them on the way.
    value = ConfigEase(a->value, b->value, t);
    min = ConfigEase(a->min, b->min, t);
    max = ConfigEase(a->max, b->max, t);
}
void RangeParam::Set(const Param& p) {
    if (const auto* o = As<RangeParam>(p)) {
        value = o->value;
        min = o->min;
        max = o->max;
    }
}

// --- Vector3 ---
std::vector<Boxed> Vector3Param::Serialize() const {
    return {Boxed(std::string("Vector3")), Boxed(value.x), Boxed(value.y), Boxed(value.z)};
}
void Vector3Param::Deserialize(const std::vector<Boxed>& data) {
    Need(data, 4, "Vector3");
    // All three numbers are converted before the assignment, so a bad one leaves the old vector
    // whole.
    value = {Number(data[1]), Number(data[2]), Number(data[3])};
}
void Vector3Param::Interpolate(const Param& p0, const Param& p1, float t) {
    const auto* a = As<Vector3Param>(p0);
    const auto* b = As<Vector3Param>(p1);
    if (!a || !b) return;
    value = {ConfigEase(a->value.x, b->value.x, t), ConfigEase(a->value.y, b->value.y, t),
             ConfigEase(a->value.z, b->value.z, t)};
}
void Vector3Param::Set(const Param& p) {
    if (const auto* o = As<Vector3Param>(p)) value = o->value;
}

// --- Vector2 ---
std::vector<Boxed> Vector2Param::Serialize() const {
    return {Boxed(std::string("Vector2")), Boxed(value.x), Boxed(value.y)};
}
void Vector2Param::Deserialize(const std::vector<Boxed>& data) {
    Need(data, 3, "Vector2");
    value = {Number(data[1]), Number(data[2])};
}
void Vector2Param::Interpolate(const Param& p0, const Param& p1, float t) {
    const auto* a = As<Vector2Param>(p0);
    const auto* b = As<Vector2Param>(p1);
    if (!a || !b) return;
    value = {ConfigEase(a->value.x, b->value.x, t), ConfigEase(a->value.y, b->value.y, t)};
}
void Vector2Param::Set(const Param& p) {
    if (const auto* o = As<Vector2Param>(p)) value = o->value;
}

// --- String ---
std::vector<Boxed> StringParam::Serialize() const { return {Boxed(std::string("String")), Boxed(value)}; }
void StringParam::Deserialize(const std::vector<Boxed>& data) {
    Need(data, 2, "String");
    value = Text(data[1]);
}
// Text has no halfway state: the target's text is taken on the first call, whatever t is.
void StringParam::Interpolate(const Param& p0, const Param& p1, float) {
    if (!As<StringParam>(p0)) return;
    if (const auto* b = As<StringParam>(p1)) value = b->value;
}
void StringParam::Set(const Param& p) {
    if (const auto* o = As<StringParam>(p)) value = o->value;
}

// --- Bool ---
std::vector<Boxed> BoolParam::Serialize() const { return {Boxed(std::string("Bool")), Boxed(value)}; }
void BoolParam::Deserialize(const std::vector<Boxed>& data) {
    Need(data, 2, "Bool");
    if (!data[1].IsPlain()) throw std::runtime_error("Not a flag");
    // Unlike Number, this does not turn strings away beforehand; the conversion decides what they
    // mean.
    value = data[1].To<bool>();
}
void BoolParam::Interpolate(const Param& p0, const Param& p1, float) {
    if (!As<BoolParam>(p0)) return;
    if (const auto* b = As<BoolParam>(p1)) value = b->value;
}
void BoolParam::Set(const Param& p) {
    if (const auto* o = As<BoolParam>(p)) value = o->value;
}

// --- Selection ---
int32_t SelectionParam::Find(std::string_view option) const {
    for (size_t i = 0; i < value.size(); ++i)
        if (value[i] == option) return static_cast<int32_t>(i);
    return -1;
}
std::optional<std::string> SelectionParam::Selected() const {
    // The index can come from a file without being compared with the list, so the check is made
    // here: index 3 with three options gives no value.
    if (index < 0 || static_cast<size_t>(index) >= value.size()) return std::nullopt;
    return value[static_cast<size_t>(index)];
}
std::vector<Boxed> SelectionParam::Serialize() const {
    std::vector<Boxed> out{Boxed(std::string("Selection")), Boxed(index)};
    for (const std::string& o : value) out.emplace_back(o);
    return out;
}
void SelectionParam::Deserialize(const std::vector<Boxed>& data) {
    // Only the index is required, so an empty list of options is valid.
    Need(data, 2, "Selection");
    if (!data[1].IsPlain() || data[1].Is<std::string>()) throw std::runtime_error("Not an index");
    index = data[1].To<int32_t>();
    // The options in the file replace the built-in ones; without the clear they would be appended
    // to them.
    value.clear();
    for (size_t i = 2; i < data.size(); ++i) value.push_back(Text(data[i]));
}
void SelectionParam::Interpolate(const Param& p0, const Param& p1, float) {
    if (!As<SelectionParam>(p0)) return;
    // Only the index is taken, and the receiver keeps its own options, so both lists need the same
    // order for the index to mean the same option.
    if (const auto* b = As<SelectionParam>(p1)) index = b->index;
}
void SelectionParam::Set(const Param& p) {
    // Copies by position, as in Interpolate: an index of 1 picks the receiver's second option,
    // whatever it was called in the source.
    if (const auto* o = As<SelectionParam>(p)) index = o->index;
}
