/*
 * Maps behaviour names to factories, and each Create calls the factory again, so instances are not
 * shared through this table.
 */
#include "engine/anim/animator/StateMachineBehaviour.h"

#include <unordered_map>

namespace engine {

namespace {
std::unordered_map<std::string, BehaviourFactory>& Factories() {
    // Built on first call, so registrations made during static initialisation find the map ready.
    static std::unordered_map<std::string, BehaviourFactory> f;
    return f;
}
}  // namespace

void StateMachineBehaviours::Register(const std::string& name, BehaviourFactory factory) {
    // Registering a name again replaces its factory.
    Factories()[name] = std::move(factory);
}

bool StateMachineBehaviours::Has(const std::string& name) { return Factories().count(name) != 0; }

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviours::Create(const std::string& name) {
    auto it = Factories().find(name);
    return it == Factories().end() ? nullptr : it->second();
}

}  // namespace engine
