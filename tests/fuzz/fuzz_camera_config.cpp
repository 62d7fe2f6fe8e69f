// Camera tuning files from their text, overlaid on the code defaults as a
// configuration component does when it is created, then written back and
// blended through every mode the file left.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/storage/TextAssets.h"
#include "game/camera/config/ConfigClasses.h"
#include "tests/fuzz/FuzzSupport.h"

// The reader's own entry, as the component's file load calls it.
struct ConfigTestAccess {
    static void Read(Config& config, const std::string& text) {
        try {
            config.DeserializeText(text, "fuzz");
        } catch (const std::exception&) {
            // what the component logs and keeps going from
        }
    }
};

namespace {

struct World {
    World() {
        engine::TextAssets::SetFolder("/nonexistent-fuzz-data");  // code defaults only
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{});
        // Three classes between them hold every kind of parameter.
        auto* object = engine::GameObject::Create("Config");
        configs = {object->AddComponent<ThirdPersonConfig>(), object->AddComponent<CollisionConfig>(),
                   object->AddComponent<CarConfig>()};
    }
    std::unique_ptr<engine::Engine> engine;
    std::vector<Config*> configs;  // owned by their object
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    static World world;
    const std::string text(fuzz::Text(data, size));
    for (Config* config : world.configs) {
        config->Params.clear();
        config->Transitions.clear();
        config->LoadDefault();
        ConfigTestAccess::Read(*config, text);
        (void)config->SerializeToText();
        std::vector<std::string> modes;
        for (const auto& [mode, table] : config->Params) modes.push_back(mode);
        for (const std::string& mode : modes) {
            config->SetCameraMode(mode);
            config->Advance(0.1f);
        }
    }
    return 0;
}
