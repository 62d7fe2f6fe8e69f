// Small templates for pools, benchmarks and smoke runs: a plain object and an
// object whose components hear the pool's Init and DeInit.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "game/foundation/pools/IInitable.h"

namespace content {

inline constexpr const char* kTestPlainTemplate = "TestPlain";
inline constexpr const char* kTestInitableTemplate = "TestInitable";

// Counts its hand-outs and returns.
class TestInitableCounter final : public engine::Behaviour, public Game::GlobalComponent::IInitable {
public:
    int32_t inits = 0;
    int32_t deInits = 0;
    void Init() override { ++inits; }
    void DeInit() override { ++deInits; }
};

// A plain behaviour beside the initable ones (pools skip it).
class TestMarker final : public engine::Behaviour {
public:
    int32_t value = 0;
};

// "TestPlain": an object with no components of its own.
// "TestInitable": three components, two of them IInitable.
void RegisterTestTemplates();

}  // namespace content
