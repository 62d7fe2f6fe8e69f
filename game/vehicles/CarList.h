// The traffic's list of drivable-vehicle templates, by template name.
#pragma once

#include <string>

#include "game/foundation/BaseListScriptable.h"

class CarList : public BaseListScriptable<std::string> {};
