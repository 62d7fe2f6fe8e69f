// The timeline half of the tween phase: advances every playing director once
// per frame, after the tweens. A director started during the pass first
// advances in the next one.
#pragma once

#include <vector>

#include "engine/core/loop/EngineModule.h"
#include "engine/core/objects/Object.h"

namespace engine {

class TimelineDirector;

class TimelineModule final : public EngineModule {
public:
    static constexpr int kOrder = 10;  // after the tween module (order 0)

    // The running engine's module, made on first use; null without an engine.
    static TimelineModule* Current();

    int order() const override { return kOrder; }
    void Register(TimelineDirector& director);
    int playingCount() const;

    void OnTweens() override;

private:
    std::vector<Ref<TimelineDirector>> directors_;
};

}  // namespace engine
