// A stamp of the UI elements' values: it rises whenever any element's
// anchors, pivot, anchored position or size may have changed. A check that
// finds it unchanged since its last look can skip comparing those values.
// Main thread only, like every element.
#pragma once

#include <cstdint>

namespace engine {

uint64_t RectValueStamp();
void NoteRectValueChange();

}  // namespace engine
