/*
 * Answers for the application from three sources: build macros for the version and development
 * flag, service settings for the identity, and the current device state for values set at run
 * time. Quitting goes to the running engine and links go to the URL opener.
 */
#include "engine/device/Application.h"

#include "engine/core/loop/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceModule.h"
#include "engine/device/SettingsFile.h"
#include "engine/device/UrlOpener.h"

#ifndef HEROCITY_VERSION
#define HEROCITY_VERSION "0.0.0"
#endif
#ifndef HEROCITY_DEVELOPMENT_BUILD
#define HEROCITY_DEVELOPMENT_BUILD 1
#endif

namespace engine {

int Application::targetFrameRate() { return DeviceModule::State().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { DeviceModule::State().targetFrameRate = fps; }

std::string Application::version() { return HEROCITY_VERSION; }
std::string Application::identifier() { return ServiceSettings().String("app.identifier", "com.herocity.game"); }
std::string Application::productName() { return ServiceSettings().String("app.productName", "Hero City"); }
bool Application::isDevelopmentBuild() { return HEROCITY_DEVELOPMENT_BUILD != 0; }

bool Application::isRunningOnDevice() {
    DeviceState& s = DeviceModule::State();
    // A value set at run time wins even when it is false; only an unset one falls through to the
    // settings.
    return s.runningOnDevice ? *s.runningOnDevice : ServiceSettings().Bool("app.isRunningOnDevice", false);
}
void Application::SetRunningOnDevice(bool onDevice) { DeviceModule::State().runningOnDevice = onDevice; }

void Application::Quit() {
    if (Engine* e = Engine::TryCurrent()) {
        e->Quit();
    } else {
        Log::Warning("Application.Quit: no engine is running");
    }
}

bool Application::OpenURL(const std::string& url) { return UrlOpener::Open(url); }

}  // namespace engine
