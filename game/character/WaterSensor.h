// The water sensor lives with the character sensors.
#pragma once

#include "game/character/CharacterSensors.h"
