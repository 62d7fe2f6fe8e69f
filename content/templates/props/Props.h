// The city's breakable props: street furniture that stands still until hit
// hard enough, then tumbles as a body, and goes home when its sector sleeps.
#pragma once

namespace content {

inline constexpr const char* kBenchTemplate = "Bench";
inline constexpr const char* kHydrantTemplate = "Hydrant";
inline constexpr const char* kBarrierTemplate = "Barrier";

void RegisterPropTemplates();

}  // namespace content
