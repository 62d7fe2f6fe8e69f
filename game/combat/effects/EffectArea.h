// An area that applies a timed effect to what stands in it; the stash switches
// it with its sector (the effect-area issue completes it).
#pragma once

#include "engine/core/objects/Component.h"

class EffectArea : public engine::Behaviour {};
