/*
 * Fills each configuration class with the parameter tables it starts from, keyed by mode name and
 * then by parameter name. Every LoadDefault here puts its tables into the Config first and calls
 * FinishLoad last, so the tables are in place when that step runs. Modes that start out equal go
 * through AddEqualModes with a builder; the third-person classes add theirs one by one because
 * some modes differ. The frame step and window hook of TunedConfig stand at the end and lead into
 * the saving and drawing code of Config.
 */
#include "game/camera/config/ConfigClasses.h"

#include "engine/input/Input.h"

using namespace ConfigDefaults;

namespace {

// The third-person table with its "Default" values; the other modes differ in
// a few keys.
ParamTable ThirdPersonTable(float fov = 60.f, float followCoef = 1.f, float yMax = 80.f, float yMin = -80.f) {
    // Range takes the starting value, then the lower and upper limit. The four arguments change
    // starting values only: ThirdPersonTable(40, 0) gives FOV 40 within 20 to 100 and FollowCoef 0
    // within 0 to 10, and leaves the pitch limits at 80 and -80.
    return {{"FOV", Range(fov, 20, 100)},
            {"Distance", Range(2, 0, 10)},
            {"RotationSpeedX", Range(8, 0, 10)},
            {"RotationSpeedY", Range(5, 0, 10)},
            {"RotationYMax", Range(yMax, 0, 80)},
            {"RotationYMin", Range(yMin, -80, 0)},
            {"TargetOffset", Vec3(0, 0, 0)},
            {"FollowCoef", Range(followCoef, 0, 10)},
            {"Spring", Range(0, 0, 1)},
            {"DefaultYRotation", Range(0, -80, 80)},
            {"AutoYRotation", Range(0, 0, 1)},
            {"DeadZone", Vec2(0, 0)},
            {"Orthographic", Bool(false)}};
}

// Works on the Config base, through its Params and Transitions, because ThirdPersonConfig and
// ThirdPersonConfigBIG have no closer common class that owns these tables. A change here alters
// the defaults of both.
void BuildThirdPerson(Config& c) {
    auto add = [&c](const char* mode, ParamTable t) {
        // Replaces the whole table of a mode that is already there, so a repeated load puts the
        // mode back to its defaults instead of keeping old keys.
        c.Params.insert_or_assign(mode, std::move(t));
        // Each mode needs a transition time beside its table; a repeated load resets that time as
        // well.
        c.Transitions.insert_or_assign(mode, Config::kDefaultTransition);
    };
    // A table is built anew for every mode. Its entries are shared pointers, so a copy of one
    // table would leave two modes holding the same parameter objects, and a change to one would
    // show in the other.
    add("Default", ThirdPersonTable());
    add("Crouch", ThirdPersonTable());
    add("Aim", ThirdPersonTable(40, 0));
    add("Sprint", ThirdPersonTable());
    add("Ragdoll", ThirdPersonTable());
    add("MeleeAim", ThirdPersonTable(40, 0));
    // These five keep the FOV of 60 and differ from "Default" only in a FollowCoef of 0.
    for (const char* m : {"WallClimb", "BigFoot", "MechCrawler", "SuperFly", "SuperFlySprint"})
        add(m, ThirdPersonTable(60, 0));
    // The tighter pitch, 50 and -50, is only the starting value; the limits stay 0 to 80 and -80
    // to 0, so tuning can still widen it.
    add("SuperFlyNearWalls", ThirdPersonTable(60, 0, 50, -50));
}

// The vehicle and flight table; flight has no "DefaultYRotation".
ParamTable VehicleTable(bool withDefaultYRotation) {
    // Holds the keys that both variants share up to "Spring"; the rest follow one at a time
    // because one of them is conditional.
    ParamTable t{{"FOV", Range(60, 20, 100)},
                 {"Distance", Range(2, 0, 10)},
                 {"RotationSpeedX", Range(8, 0, 10)},
                 {"RotationSpeedY", Range(5, 0, 10)},
                 {"RotationYMax", Range(80, 0, 80)},
                 {"RotationYMin", Range(-80, -80, 0)},
                 {"TargetOffset", Vec3(0, 0, 0)},
                 {"FollowCoef", Range(1, 0, 10)},
                 {"Spring", Range(0, 0, 1)}};
    // Without this entry the flight modes do not have the key at all, which is different from
    // having it at 0, so code that reads it from a flight table must cope with its absence.
    if (withDefaultYRotation) t.insert_or_assign("DefaultYRotation", Range(0, -80, 80));
    t.insert_or_assign("AutoYRotation", Range(0, 0, 1));
    t.insert_or_assign("DeadZone", Vec2(0, 0));
    t.insert_or_assign("WhenRotateSpeed", Range(20, 0, 300));
    // The lower limit is above zero, as it is for the three AutoTurn keys below. Limits bound the
    // slider in the tuning window; a value read from a file is taken as written.
    t.insert_or_assign("SpeedRollback", Range(0.03f, 0.001f, 1));
    t.insert_or_assign("AutoResetTimeout", Range(1, 0, 360));
    t.insert_or_assign("AutoTurnMinSpeed", Range(5, 0.1f, 720));
    t.insert_or_assign("AutoTurnMaxSpeed", Range(180, 1, 720));
    // A lower limit of 1 means that the slider cannot go below a factor of 1; the start of 1.1
    // lies just above it.
    t.insert_or_assign("AutoTurnAcceleration", Range(1.1f, 1, 10));
    t.insert_or_assign("AutoReset", Bool(true));
    t.insert_or_assign("Orthographic", Bool(false));
    return t;
}

ParamTable RpgTable() {
    // Distance starts at 10, between DistanceMin 2 and DistanceMax 50. The three are separate
    // parameters with the same limits of 0 to 100, so whoever edits these defaults has to keep
    // that order by hand.
    return {{"FOV", Range(60, 20, 100)},         {"Distance", Range(10, 0, 100)},
            {"DistanceMin", Range(2, 0, 100)},   {"DistanceMax", Range(50, 0, 100)},
            {"ZoomSpeed", Range(0.5f, 0, 10)},   {"EnableZoom", Bool(true)},
            {"DefaultAngleX", Range(45, -180, 180)}, {"EnableRotation", Bool(true)},
            {"RotationSpeed", Range(8, 0, 10)},  {"AngleY", Range(50, 0, 85)},
            {"AngleZoomMin", Range(50, 0, 85)},  {"TargetOffset", Vec3(0, 0, 0)},
            {"Spring", Range(0, 0, 1)},          {"DeadZone", Vec2(0, 0)},
            {"Orthographic", Bool(false)},       {"OrthoMin", Range(1, 0, 100)},
            {"OrthoMax", Range(50, 0, 100)}};
}

}  // namespace

void ThirdPersonConfig::LoadDefault() {
    BuildThirdPerson(*this);
    FinishLoad();
}

void ThirdPersonConfigBIG::LoadDefault() {
    // Same tables as ThirdPersonConfig, but the class name differs, and with it the file that
    // Config reads and writes for them.
    BuildThirdPerson(*this);
    FinishLoad();
}

void CarConfig::LoadDefault() {
    // All four modes start with the same values, so any difference between, say, "Bike" and "Tank"
    // has to come from a loaded file or from later changes.
    AddEqualModes({"Default", "Bike", "Tank", "Helicopter"}, [] { return VehicleTable(true); });
    FinishLoad();
}

void FlyConfig::LoadDefault() {
    AddEqualModes({"Default", "Glide"}, [] { return VehicleTable(false); });
    FinishLoad();
}

void FPSConfig::LoadDefault() {
    // This table has neither "Distance" nor "FollowCoef", and it is the only one with
    // "HideTarget".
    AddEqualModes({"Default", "Crouch"}, [] {
        return ParamTable{{"FOV", Range(60, 20, 100)},         {"RotationSpeedX", Range(8, 0, 10)},
                          {"RotationSpeedY", Range(5, 0, 10)}, {"RotationYMax", Range(80, 0, 80)},
                          {"RotationYMin", Range(-80, -80, 0)}, {"TargetOffset", Vec3(0, 0, 0)},
                          {"Orthographic", Bool(false)},       {"HideTarget", Bool(true)}};
    });
    FinishLoad();
}

void OrbitConfig::LoadDefault() {
    // Pitch may reach 90 either way here, where the third-person tables stop at 80. With a single
    // mode, neither the file nor the tuning window gets a transitions section.
    AddEqualModes({"Default"}, [] {
        return ParamTable{{"FOV", Range(60, 20, 100)},
                          {"ZoomSpeed", Range(2, 0, 10)},
                          {"RotationSpeedX", Range(8, 0, 10)},
                          {"RotationSpeedY", Range(5, 0, 10)},
                          {"PanSpeed", Range(1, 0, 10)},
                          {"RotationYMax", Range(90, 0, 90)},
                          {"RotationYMin", Range(-90, -90, 0)},
                          {"DragLimits", Bool(false)},
                          {"DragLimitX", Vec2(-10, 10)},
                          {"DragLimitY", Vec2(-10, 10)},
                          {"DragLimitZ", Vec2(-10, 10)},
                          {"DisablePan", Bool(false)},
                          {"DisableZoom", Bool(false)},
                          {"DisableRotation", Bool(false)},
                          {"TargetInterpolation", Range(0.5f, 0, 1)},
                          {"Orthographic", Bool(false)}};
    });
    FinishLoad();
}

void DeadConfig::LoadDefault() {
    // RotationSpeed has limits of -10 to 10, so unlike the rotation speeds of the other tables it
    // can be negative.
    AddEqualModes({"Default"}, [] {
        return ParamTable{{"FOV", Range(60, 20, 100)},      {"Distance", Range(2, 0, 10)},
                          {"RotationSpeed", Range(0.5f, -10, 10)}, {"Angle", Range(50, 0, 80)},
                          {"TargetOffset", Vec3(0, 0, 0)},  {"Collision", Bool(true)},
                          {"Orthographic", Bool(false)}};
    });
    FinishLoad();
}

void LookAtConfig::LoadDefault() {
    AddEqualModes({"Default"}, [] {
        return ParamTable{
            {"FOV", Range(60, 20, 100)}, {"InterpolateTarget", Bool(true)}, {"Orthographic", Bool(false)}};
    });
    FinishLoad();
}

void DebugConfig::LoadDefault() {
    AddEqualModes({"Default"}, [] {
        return ParamTable{{"FOV", Range(60, 20, 100)},
                          {"Orthographic", Bool(false)},
                          {"RotationSpeedX", Range(8, 0, 10)},
                          {"RotationSpeedY", Range(5, 0, 10)},
                          {"MoveSpeed", Range(0.5f, 0, 1)}};
    });
    FinishLoad();
}

void EmptyConfig::LoadDefault() {
    // One key is enough to make the "Default" mode exist. "Orthographic" is the key that every
    // table in these classes has, except the collision one.
    AddEqualModes({"Default"}, [] { return ParamTable{{"Orthographic", Bool(false)}}; });
    FinishLoad();
}

void CollisionConfig::LoadDefault() {
    // Holds no FOV or "Orthographic", so code that walks all configurations cannot count on those
    // keys here. The algorithm is stored as an index: 0 selects "Simple", so reordering the names
    // changes what a stored index means. ConeSegments is a count kept as a float, like every
    // Range, and starts on its lower limit of 3.
    AddEqualModes({"Default", "Transformer"}, [] {
        return ParamTable{{"MinDistance", Range(0.5f, 0, 10)},
                          {"ReturnSpeed", Range(0.4f, 0, 1)},
                          {"ClipSpeed", Range(0.05f, 0, 1)},
                          {"IgnoreCollisionTag", String("Player")},
                          {"TransparentCollisionTag", String("CameraTransparent")},
                          {"TargetSphereRadius", Range(0.5f, 0, 1)},
                          {"RaycastTolerance", Range(0.5f, 0, 1)},
                          {"TargetClipSpeed", Range(0.1f, 0, 1)},
                          {"ReturnTargetSpeed", Range(0.1f, 0, 1)},
                          {"SphereCastRadius", Range(0.1f, 0, 1)},
                          {"SphereCastTolerance", Range(0.5f, 0, 1)},
                          {"CollisionAlgorithm", Selection(0, {"Simple", "Spherical", "Volumetric"})},
                          {"ConeRadius", Vec2(0.5f, 1)},
                          {"ConeSegments", Range(3, 3, 10)},
                          {"HeadOffset", Range(1.6f, 0, 10)},
                          {"NearClipPlane", Range(0.01f, 0, 1)}};
    });
    FinishLoad();
}

void RPGConfig::LoadDefault() {
    // RpgTable is handed over as the builder itself, not called here.
    AddEqualModes({"Default", "Interior"}, RpgTable);
    FinishLoad();
}

void RTSConfig::LoadDefault() {
    // The distance, zoom, angle and ortho keys repeat those of RpgTable with equal values but are
    // written out separately, so a change meant for both has to be made twice.
    AddEqualModes({"Default"}, [] {
        return ParamTable{{"FOV", Range(60, 20, 100)},
                          {"Distance", Range(10, 0, 100)},
                          {"DistanceMin", Range(2, 0, 100)},
                          {"DistanceMax", Range(50, 0, 100)},
                          {"ZoomSpeed", Range(0.5f, 0, 10)},
                          {"EnableZoom", Bool(true)},
                          {"EnableRotation", Bool(true)},
                          {"DefaultAngleX", Range(45, -180, 180)},
                          {"RotationSpeed", Range(8, 0, 10)},
                          {"GroundOffset", Range(0, -100, 100)},
                          {"AngleY", Range(50, 0, 85)},
                          {"AngleZoomMin", Range(50, 0, 85)},
                          {"FollowTargetY", Bool(true)},
                          {"DraggingMove", Bool(true)},
                          {"ScreenBorderMove", Bool(true)},
                          {"ScreenBorderOffset", Range(10, 1, 500)},
                          {"ScreenBorderSpeed", Range(1, 0, 10)},
                          {"KeyMove", Bool(true)},
                          {"MoveSpeed", Range(1, 0, 10)},
                          {"MapCenter", Vec2(0, 0)},
                          {"MapSize", Vec2(100, 100)},
                          {"SoftBorder", Range(5, 0, 20)},
                          {"DisableHorizontal", Bool(false)},
                          {"DisableVertical", Bool(false)},
                          {"DragMomentum", Range(1, 0, 3)},
                          {"Orthographic", Bool(false)},
                          {"OrthoMin", Range(1, 0, 100)},
                          {"OrthoMax", Range(50, 0, 100)}};
    });
    FinishLoad();
}

// Replaces the base step without calling it, which is why these classes do not blend. Outside
// development builds the body is empty.
void TunedConfig::Update() {
#if HEROCITY_DEVELOPMENT_BUILD
    // No modifier key is asked for, and each TunedConfig that is updated checks the key itself, so
    // one press can save both the third-person and the car file.
    if (engine::Input::GetKeyDown(engine::KeyCode::S)) SaveTheFile();
#endif
}

void TunedConfig::OnGUI() {
    // The id becomes part of the ImGui window name, so two instances of the same class need
    // different ids or they draw into one window.
    if (view) GUIWindow(id);
}
