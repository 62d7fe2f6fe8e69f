// Marks an object (the hero) whose colliders set camera zones off.
#pragma once

#include "engine/core/objects/Component.h"

class CameraTrigger final : public engine::Behaviour {};
