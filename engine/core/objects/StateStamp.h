// A stamp of the objects' state: it rises whenever any object is created,
// freed or re-parented, gains or frees a component, is activated or
// deactivated, has a behaviour enabled or disabled, or is marked for
// destruction. A check of such flags that finds it unchanged since its last
// look can skip reading them (the retained UI's frame check). Main thread
// only, like every object.
#pragma once

#include <cstdint>

namespace engine {

uint64_t StateStamp();
void NoteStateChange();

}  // namespace engine
