// The application: frame pacing, its identity and version, the development
// build flag, where it runs, quitting and opening links. Values live in the
// running engine's device module (each test starts from the defaults); the
// identity comes from the "app" section of "service-settings.json".
#pragma once

#include <string>

namespace engine {

class Application {
public:
    static constexpr int kDefaultFrameRate = 60;
    // Frames per second the window loop aims for; 0 or below: unpaced.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    static std::string version();          // the build's version, "0.1.0"
    static std::string identifier();       // "app.identifier"
    static std::string productName();      // "app.productName"
    static bool isDevelopmentBuild();      // the HEROCITY_DEVELOPMENT_BUILD build option
    static bool isRunningOnDevice();       // "app.isRunningOnDevice" (false on the desktop)
    static void SetRunningOnDevice(bool onDevice);  // tests

    // Ends the run after this frame.
    static void Quit();
    // Opens a link through the URL opener (its rules apply); false when refused.
    static bool OpenURL(const std::string& url);
};

}  // namespace engine
