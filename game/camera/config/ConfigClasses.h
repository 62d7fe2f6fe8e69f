// The configuration classes, each a Config with its own default tables. All
// but ThirdPersonConfig and CarConfig blend their current values every frame;
// those two keep the "Default" values and, in development builds only, save
// their file when S goes down, and draw the live tuning window while `view`
// is set.
#pragma once

#include "game/camera/config/Config.h"

#define HC_CONFIG_CLASS(Name)                                     \
    class Name : public Config {                                  \
    public:                                                       \
        const char* ClassName() const override { return #Name; } \
        void LoadDefault() override;                              \
    };

HC_CONFIG_CLASS(ThirdPersonConfigBIG)
HC_CONFIG_CLASS(FlyConfig)
HC_CONFIG_CLASS(FPSConfig)
HC_CONFIG_CLASS(OrbitConfig)
HC_CONFIG_CLASS(DeadConfig)
HC_CONFIG_CLASS(LookAtConfig)
HC_CONFIG_CLASS(DebugConfig)
HC_CONFIG_CLASS(EmptyConfig)
HC_CONFIG_CLASS(RPGConfig)
HC_CONFIG_CLASS(RTSConfig)
HC_CONFIG_CLASS(CollisionConfig)
#undef HC_CONFIG_CLASS

// The two classes with their own frame step (no blending).
class TunedConfig : public Config {
public:
    bool view = false;  // draw the live tuning window
    int id = 0;         // its window id

protected:
    void Update() override;
    void OnGUI() override;
};

class ThirdPersonConfig final : public TunedConfig {
public:
    const char* ClassName() const override { return "ThirdPersonConfig"; }
    void LoadDefault() override;
};

class CarConfig final : public TunedConfig {
public:
    const char* ClassName() const override { return "CarConfig"; }
    void LoadDefault() override;
};
