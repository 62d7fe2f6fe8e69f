#include "game/services/firebasecall.h"

#include "engine/core/Instance.h"
#include "engine/core/Log.h"

firebasecall& firebasecall::Instance() { return engine::Lazy<firebasecall>::Get(); }

void firebasecall::Event(const std::string& name) {
    engine::Log::Debug("Analytics event '{}'", name);
    if (events_.size() >= kRecordLimit) events_.erase(events_.begin());
    events_.push_back(name);
}
