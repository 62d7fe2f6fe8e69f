// One typed camera tuning value (a range, a vector, a flag, a text or a choice
// among options) as the configuration tables hold it, with its array form in
// the configuration files: ["Range", value, min, max], ["Vector3", x, y, z],
// ["Vector2", x, y], ["String", text], ["Bool", flag],
// ["Selection", index, option 0, option 1, ...].
//
// Tables hold every kind through a shared pointer. A range is changed in place
// (everything holding it sees the change); the other kinds behave as values:
// a write stores a new entry (Config's setters), so no other holder sees it.
// Clone gives an independent copy, options included.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "engine/math/Vector.h"
#include "game/foundation/serialization/Boxed.h"

enum class ConfigValue { Bool = 0, Range = 1, Vector3 = 2, Vector2 = 3, String = 4, Selection = 5 };

// The member name ("Range"); nullopt for a name that is none of them.
const char* ConfigValueName(ConfigValue v);
std::optional<ConfigValue> ParseConfigValue(std::string_view name);

class Param {
public:
    virtual ~Param() = default;
    virtual ConfigValue Type() const = 0;
    // The file array, the kind name first.
    virtual std::vector<Game::GlobalComponent::Boxed> Serialize() const = 0;
    // Takes the values from a file array (element 0 is the kind name). An array
    // shorter than the kind needs, or an element that does not convert, raises
    // std::runtime_error. Numbers convert by value (an integer where a float is kept).
    virtual void Deserialize(const std::vector<Game::GlobalComponent::Boxed>& data) = 0;
    // Sets self between p0 and p1 at t (w = t + t² − t³ for numbers); p0 or p1
    // of another kind leaves self unchanged.
    virtual void Interpolate(const Param& p0, const Param& p1, float t) = 0;
    // Copies p's value into self (a selection copies its index only).
    virtual void Set(const Param& p) = 0;
    virtual std::shared_ptr<Param> Clone() const = 0;

    // An empty parameter of that kind.
    static std::shared_ptr<Param> Make(ConfigValue kind);
};

using ParamPtr = std::shared_ptr<Param>;
// Key to value, in insertion order (the order of writing).
using ParamTable = engine::OrderedMap<std::string, ParamPtr>;

// The easing of every numeric transition: w = t + t² − t³.
float ConfigEase(float a, float b, float t);

class RangeParam final : public Param {
public:
    RangeParam() = default;
    RangeParam(float v, float lo, float hi) : value(v), min(lo), max(hi) {}
    float value = 0.f, min = 0.f, max = 0.f;

    ConfigValue Type() const override { return ConfigValue::Range; }
    std::vector<Game::GlobalComponent::Boxed> Serialize() const override;
    void Deserialize(const std::vector<Game::GlobalComponent::Boxed>& data) override;
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;
    ParamPtr Clone() const override { return std::make_shared<RangeParam>(*this); }
};

class Vector3Param final : public Param {
public:
    Vector3Param() = default;
    explicit Vector3Param(engine::Vec3 v) : value(v) {}
    engine::Vec3 value{};

    ConfigValue Type() const override { return ConfigValue::Vector3; }
    std::vector<Game::GlobalComponent::Boxed> Serialize() const override;
    void Deserialize(const std::vector<Game::GlobalComponent::Boxed>& data) override;
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;
    ParamPtr Clone() const override { return std::make_shared<Vector3Param>(*this); }
};

class Vector2Param final : public Param {
public:
    Vector2Param() = default;
    explicit Vector2Param(engine::Vec2 v) : value(v) {}
    engine::Vec2 value{};

    ConfigValue Type() const override { return ConfigValue::Vector2; }
    std::vector<Game::GlobalComponent::Boxed> Serialize() const override;
    void Deserialize(const std::vector<Game::GlobalComponent::Boxed>& data) override;
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;
    ParamPtr Clone() const override { return std::make_shared<Vector2Param>(*this); }
};

class StringParam final : public Param {
public:
    StringParam() = default;
    explicit StringParam(std::string v) : value(std::move(v)) {}
    std::string value;

    ConfigValue Type() const override { return ConfigValue::String; }
    std::vector<Game::GlobalComponent::Boxed> Serialize() const override;
    void Deserialize(const std::vector<Game::GlobalComponent::Boxed>& data) override;
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;
    ParamPtr Clone() const override { return std::make_shared<StringParam>(*this); }
};

class BoolParam final : public Param {
public:
    BoolParam() = default;
    explicit BoolParam(bool v) : value(v) {}
    bool value = false;

    ConfigValue Type() const override { return ConfigValue::Bool; }
    std::vector<Game::GlobalComponent::Boxed> Serialize() const override;
    void Deserialize(const std::vector<Game::GlobalComponent::Boxed>& data) override;
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;
    ParamPtr Clone() const override { return std::make_shared<BoolParam>(*this); }
};

class SelectionParam final : public Param {
public:
    SelectionParam() = default;
    SelectionParam(int32_t i, std::vector<std::string> options) : index(i), value(std::move(options)) {}
    int32_t index = 0;
    std::vector<std::string> value;  // the option texts

    // The first option equal to `option`, −1 when none is.
    int32_t Find(std::string_view option) const;
    // The option at the index; nullopt when the index is outside the options.
    std::optional<std::string> Selected() const;

    ConfigValue Type() const override { return ConfigValue::Selection; }
    std::vector<Game::GlobalComponent::Boxed> Serialize() const override;
    void Deserialize(const std::vector<Game::GlobalComponent::Boxed>& data) override;
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;
    ParamPtr Clone() const override { return std::make_shared<SelectionParam>(*this); }
};
