// The device-wide settings whose member names are profile keys; stored values of
// this type are written by name ("SoundVolume"), so the names must not change.
#pragma once

#include <cstdint>

#include "game/foundation/serialization/TypeOf.h"

namespace Game::GlobalComponent {

enum class SystemSettingsList : int32_t {
    QualityLevel = 0,
    FarClipPlane = 1,
    SoundVolume = 2,
    MusicVolume = 3,
    VibrationVolume = 4,
    PerformanceDetected = 5,
};

inline auto DescribeType(Serialization::TypeTag<SystemSettingsList>) {
    using E = SystemSettingsList;
    return Serialization::Enum<E>("Game.GlobalComponent.SystemSettingsList",
                                  {{"QualityLevel", E::QualityLevel},
                                   {"FarClipPlane", E::FarClipPlane},
                                   {"SoundVolume", E::SoundVolume},
                                   {"MusicVolume", E::MusicVolume},
                                   {"VibrationVolume", E::VibrationVolume},
                                   {"PerformanceDetected", E::PerformanceDetected}});
}

}  // namespace Game::GlobalComponent
