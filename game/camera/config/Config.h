// Camera tuning tables: one parameter table per named mode (a camera
// situation such as aiming or crouching), grouped by configuration class,
// each class a component on the camera object. When created it builds its
// code defaults, overlays its configuration file (or the built-in text
// asset "Config/<class name>") and selects "Default". A switch of mode glides
// the current values from the old mode's values to the new mode's ones over
// the mode's transition time (w = t + t² − t³).
//
// Files: read from <data folder>/Prefabs/Managers/GameCamera/Resources/Config/
// <class name>.json (the data folder is the text assets' one), else the
// built-in asset; SaveTheFile writes that same read place. The text is the
// serializer's tagged compact form: every table followed by "$type",
// parameter arrays as tagged object arrays of tagged elements, bare numbers
// in "Transitions" (written last, only with more than one mode).
//
// Rules where the reading leaves a choice:
// - A file entry whose kind differs from the kind the key already has in that
//   mode (else in the first mode) is refused with a warning; the load goes on.
// - An unknown kind name or a short array ends the load; what was applied
//   before stays. Any load error is logged with the file name, never raised
//   out of the component's creation.
// - A mode that only the file brings gets the 0.25 s transition of AddMode
//   unless the file's "Transitions" names it.
// - A selection whose index lies outside its options reads as none.
// - A transition time of 0 (or less) counts as done: t = 1.
// - The per-frame blend skips keys the current mode lacks.
// - The "$type" names read back only as the three table types written here;
//   any other document shape loads nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/OrderedMap.h"
#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"
#include "game/camera/config/Param.h"

class Config : public engine::Behaviour {
public:
    static constexpr float kDefaultTransition = 0.25f;  // s
    static constexpr const char* ResourceDirSuffix = "/Prefabs/Managers/GameCamera/Resources/Config/";
    static constexpr const char* ResourceDirRel = "Config/";

    engine::OrderedMap<std::string, ParamTable> Params;
    engine::OrderedMap<std::string, float> Transitions;
    std::optional<std::string> ResourceAsset;
    engine::Event<std::string, float> TransitCallback;               // (newMode, t)
    engine::Event<std::string, std::string> TransitionStartCallback;  // (oldMode, newMode)

    // Live tuning window state.
    bool enableLiveGUI = false;
    int ModeIndex = 0;
    int modeIndex = 0;
    bool showTransitions = false;
    engine::Vec2 scrolling{};
    engine::Vec2 WindowPos{10.f, 10.f};
    engine::Vec2 WindowSize{400.f, 800.f};

    // The configuration class's own name ("CollisionConfig").
    virtual const char* ClassName() const = 0;

    // Builds the tables (code defaults, then the file) and selects "Default".
    // Subclasses build their defaults and the transitions, call
    // Deserialize(DefaultConfigPath()), then Config::LoadDefault().
    virtual void LoadDefault();

    // --- reading (mode-less forms use the current mode) ---
    float GetFloat(std::string_view mode, std::string_view key) const;     // −1 when missing
    float GetFloatMin(std::string_view mode, std::string_view key) const;  // −1 when missing
    float GetFloatMax(std::string_view mode, std::string_view key) const;  // −1 when missing
    float GetFloat(std::string_view key) const;  // current interpolated; GameError when missing
    float GetFloatMin(std::string_view key) const;
    float GetFloatMax(std::string_view key) const;
    engine::Vec3 GetVector3(std::string_view mode, std::string_view key) const;  // zero when missing
    engine::Vec2 GetVector2(std::string_view mode, std::string_view key) const;
    engine::Vec3 GetVector3(std::string_view key) const;  // current interpolated; GameError when missing
    engine::Vec2 GetVector2(std::string_view key) const;
    engine::Vec3 GetVector3Direct(std::string_view key) const;  // the current mode's own; GameError when missing
    bool GetBool(std::string_view mode, std::string_view key) const;  // false when missing
    bool GetBool(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view mode, std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;
    std::optional<std::string> GetSelection(std::string_view mode, std::string_view key) const;
    std::optional<std::string> GetSelection(std::string_view key) const;
    // The stored entry itself (null when missing), read without copying.
    const Param* GetParam(std::string_view mode, std::string_view key) const;
    bool IsBool(std::string_view key) const;
    bool IsFloat(std::string_view key) const;
    bool IsVector3(std::string_view key) const;

    // --- writing (no-ops for a missing mode or key) ---
    void SetFloat(std::string_view mode, std::string_view key, float v);
    void SetBool(std::string_view mode, std::string_view key, bool v);
    void SetVector3(std::string_view mode, std::string_view key, engine::Vec3 v);
    void SetVector2(std::string_view mode, std::string_view key, engine::Vec2 v);
    void SetString(std::string_view mode, std::string_view key, std::string v);
    void SetSelection(std::string_view mode, std::string_view key, int index);
    void SetSelection(std::string_view mode, std::string_view key, std::string_view option);

    // --- modes ---
    bool SetCameraMode(const std::string& mode);
    const std::string& GetCurrentMode() const { return currentMode; }
    float GetTransitionTime(std::string_view mode) const;
    void AddMode(const std::string& name);
    void DeleteMode(const std::string& name);

    // --- files and tools ---
    std::string ResourceDir() const;
    std::string DefaultConfigPath() const;
    void Deserialize(const std::string& file);
    void Serialize(const std::string& file) const;
    // The file text of the tables (what Serialize writes).
    std::string SerializeToText() const;
    void SaveTheFile() const;
    void RefreshResourceAsset();
    void EnableLiveGUI(bool status) { enableLiveGUI = status; }
    // The live tuning window (a Dear ImGui window; call from OnGUI).
    void GUIWindow(int id);

    static void CopyParams(const ParamTable& src, ParamTable& dst);

    // The per-frame step: advance the transition and blend the current values.
    void Advance(float dt);

protected:
    void Awake() override;
    void Update() override;

    // Builds `modes` equal tables made by `build`, in order, with 0.25 s each.
    template <class Build>
    void AddEqualModes(std::initializer_list<const char*> modes, Build build) {
        for (const char* m : modes) {
            Params.insert_or_assign(m, build());
            Transitions.insert_or_assign(m, kDefaultTransition);
        }
    }
    // The code-default part of LoadDefault: build, transitions, file, base.
    void FinishLoad();

    std::string currentMode;
    float transitionTime = 0.f;
    ParamTable currParams;
    ParamTable oldParams;

private:
    const Param* Find(std::string_view mode, std::string_view key) const;
    const Param* FindCurrent(std::string_view key) const;
    void DeserializeText(const std::string& text, const std::string& source);
    void Store(std::string_view mode, std::string_view key, ParamPtr p);
    friend struct ConfigTestAccess;
};

// Table-building helpers for the default tables.
namespace ConfigDefaults {
inline ParamPtr Range(float v, float lo, float hi) { return std::make_shared<RangeParam>(v, lo, hi); }
inline ParamPtr Vec3(float x, float y, float z) { return std::make_shared<Vector3Param>(engine::Vec3{x, y, z}); }
inline ParamPtr Vec2(float x, float y) { return std::make_shared<Vector2Param>(engine::Vec2{x, y}); }
inline ParamPtr Bool(bool v) { return std::make_shared<BoolParam>(v); }
inline ParamPtr String(std::string v) { return std::make_shared<StringParam>(std::move(v)); }
inline ParamPtr Selection(int32_t i, std::vector<std::string> o) { return std::make_shared<SelectionParam>(i, std::move(o)); }
}  // namespace ConfigDefaults
