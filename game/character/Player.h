// The user's human: reads the input slots each fixed step and drives the
// body controller. The per-step control comes with the character's movement.
#pragma once

#include "engine/core/Component.h"

class Player : public engine::Behaviour {};
