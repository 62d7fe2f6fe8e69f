// navbake: bakes a scene's navigation mesh into a file of the data folder.
//
//   navbake --scene NAME --out FILE [--layers MASK] [--size METRES]
//   navbake --scene NAME --out FILE --as-built
//
// The scene is built headless from the game's build list; its static,
// non-trigger colliders on the layer mask (default all) within a square of
// the given size round the origin (default 4000 m) are baked with the default
// agent settings, and the bake written to FILE (for example data/nav/City.nav).
// A scene loads it with NavMesh::LoadOrBake over the same sources, which
// bakes again, with a log line, whenever the file no longer matches them.
// With --as-built the mesh the scene prepared itself while it was built (the
// "Game" scene's city, see content/city/CityNav.h) is written as it is.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "content/scenes/BuildList.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Scene.h"
#include "engine/nav/NavMesh.h"

namespace {

int Usage(const char* why) {
    std::fprintf(stderr,
                 "navbake: %s\nusage: navbake --scene NAME --out FILE [--layers MASK] [--size METRES | --as-built]\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scene, out;
    bool asBuilt = false;
    uint32_t layers = engine::kAllLayers;
    float size = 4000.f;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--as-built") {
            asBuilt = true;
            continue;
        }
        if (i + 1 >= argc) return Usage("an option needs a value");
        const char* v = argv[++i];
        char* end = nullptr;
        if (a == "--scene") {
            scene = v;
        } else if (a == "--out") {
            out = v;
        } else if (a == "--layers") {
            layers = uint32_t(std::strtoul(v, &end, 0));
            if (!end || *end) return Usage("--layers takes a number");
        } else if (a == "--size") {
            size = std::strtof(v, &end);
            if (!end || *end || !(size > 0.f)) return Usage("--size takes a positive number");
        } else {
            return Usage("unknown option");
        }
    }
    if (scene.empty() || out.empty()) return Usage("--scene and --out are needed");

    engine::EngineOptions options;
    options.headless = true;
    engine::Engine engine(options);
    content::RegisterBuildList(engine);
    engine::SceneManager::LoadScene(scene);
    engine.RunFrames(2, 1.0 / 60.0);
    if (engine::SceneManager::GetActiveScene().name() != scene) {
        std::fprintf(stderr, "navbake: no scene named \"%s\"\n", scene.c_str());
        return 1;
    }
    const engine::Bounds bounds({0, 0, 0}, {size, size, size});
    if (asBuilt && !engine::NavMesh::isBuilt()) {
        std::fprintf(stderr, "navbake: \"%s\" prepared no navigation mesh\n", scene.c_str());
        return 1;
    }
    if (!asBuilt && !engine::NavMesh::BakeFromPhysics(layers, bounds)) {
        std::fprintf(stderr, "navbake: nothing walkable in \"%s\"\n", scene.c_str());
        return 1;
    }
    if (!engine::NavMesh::Save(out)) return 1;
    std::printf("navbake: %s -> %s\n", scene.c_str(), out.c_str());
    return 0;
}
