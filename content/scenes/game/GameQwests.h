// The game scene's message log and quest dispatcher: the log's canvas with
// its panel, template line and start position; the dispatcher with its
// seven start marks, the target mark, the start trigger template and the
// shipped quest list (data/Qwests/SerializedQwests, empty for now). The mode
// object sets are empty until the areas they switch exist.
#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kInGameLogObject = "InGameLog";
inline constexpr const char* kGameEventManagerObject = "GameEventManager";
inline constexpr const char* kQwestStartTemplate = "QwestStart";
inline constexpr const char* kSerializedQwestsAsset = "Qwests/SerializedQwests";
inline constexpr int kQwestMarkCount = 7;

// Builds both; wakes the dispatcher after the HUD facade (made here when the
// scene has none yet).
void AddGameQwests(engine::Scene& scene);

}  // namespace content
