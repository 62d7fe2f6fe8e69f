/*
 * Keeps a stored parameter table per mode in Params and two working tables, currParams and
 * oldParams. SetCameraMode snapshots the current values into oldParams and restarts the timer;
 * Advance then blends from that snapshot toward the new mode's stored values, writing into
 * currParams. Mode-less float and vector getters read the blended values, apart from
 * GetVector3Direct, while range limits, bools, strings and selections come straight from the
 * stored tables. LoadDefault has to fill the working tables before the blended getters can find
 * anything.
 */
#include "game/camera/config/Config.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/objects/Instance.h"
#include "engine/time/Time.h"

namespace {

// Separates two failures: a missing entry passes through as null, so the caller picks its
// fallback, while an entry of another kind throws. The getters' default values therefore cover
// absence only.
template <class T>
const T* Kind(const Param* p, std::string_view key, const char* accessor) {
    if (!p) return nullptr;
    const T* t = dynamic_cast<const T*>(p);
    if (!t)
        throw engine::GameError(std::string(accessor) + ": \"" + std::string(key) + "\" holds a " +
                                ConfigValueName(p->Type()));
    return t;
}

// Being noreturn, it lets callers use their pointer right after the null check.
[[noreturn]] void Missing(std::string_view key, const char* accessor) {
    throw engine::GameError(std::string(accessor) + ": no parameter \"" + std::string(key) + "\"");
}

}  // namespace

void Config::Awake() {
    try {
        // The virtual call runs a subclass's table building. A std::exception from it is logged
        // and goes no further.
        LoadDefault();
    } catch (const std::exception& e) {
        engine::Log::Error("{}: loading {} failed: {}", ClassName(), DefaultConfigPath(), e.what());
    }
}

void Config::LoadDefault() {
    currentMode = "Default";
    transitionTime = 0.f;
    // Without a "Default" table the mode name and timer are already reset, but the working tables
    // keep their contents.
    const ParamTable* def = Params.get("Default");
    if (!def) {
        engine::Log::Error("{} has no \"Default\" mode", ClassName());
        return;
    }
    // Clearing first removes keys left from an earlier load, as CopyParams only adds or updates.
    // Two separate copies are needed because Advance writes into currParams, which must alter
    // neither the start values nor the stored table.
    currParams.clear();
    oldParams.clear();
    CopyParams(*def, currParams);
    CopyParams(*def, oldParams);
}

void Config::FinishLoad() {
    // A failed file is caught here, so "Default" is still selected, with the code defaults and
    // whatever was applied before the failure.
    try {
        Deserialize(DefaultConfigPath());
    } catch (const std::exception& e) {
        engine::Log::Error("{}: loading {} failed: {}", ClassName(), DefaultConfigPath(), e.what());
    }
    // The qualified name bypasses virtual dispatch; a plain call would re-enter a subclass's
    // LoadDefault, and one that calls FinishLoad would recurse without end.
    Config::LoadDefault();
}

// Updates existing entries in place and clones the others, so the tables never share a parameter
// object. Keys found only in dst stay, and null source entries are skipped.
void Config::CopyParams(const ParamTable& src, ParamTable& dst) {
    for (const auto& [key, p] : src) {
        if (!p) continue;
        if (ParamPtr* d = dst.get(key); d && *d) {
            (*d)->Set(*p);
        } else {
            dst.insert_or_assign(key, p->Clone());
        }
    }
}

// --- lookups ---
// The tables are keyed by std::string: a lookup copies its key into a kept
// buffer, so reading a value every frame allocates nothing (main thread only).
namespace {
// Slot 0 serves mode names and slot 1 parameter keys, so one lookup can hold both. The reference
// is good only until the next call with the same slot.
const std::string& KeyText(int slot, std::string_view text) {
    static std::string buffers[2];
    return buffers[slot].assign(text);
}
}  // namespace

// Unknown mode, unknown key and empty entry all give null; callers cannot tell them apart.
const Param* Config::Find(std::string_view mode, std::string_view key) const {
    const ParamTable* t = Params.get(KeyText(0, mode));
    if (!t) return nullptr;
    const ParamPtr* p = t->get(KeyText(1, key));
    return p ? p->get() : nullptr;
}

// LoadDefault fills currParams from "Default", so a key that only another mode has is not found
// here.
const Param* Config::FindCurrent(std::string_view key) const {
    const ParamPtr* p = currParams.get(KeyText(1, key));
    return p ? p->get() : nullptr;
}

const Param* Config::GetParam(std::string_view mode, std::string_view key) const { return Find(mode, key); }

// Gives the mode's stored value even during a glide. A stored -1 looks the same as a missing key.
float Config::GetFloat(std::string_view mode, std::string_view key) const {
    const auto* r = Kind<RangeParam>(Find(mode, key), key, "GetFloat");
    return r ? r->value : -1.f;
}
float Config::GetFloatMin(std::string_view mode, std::string_view key) const {
    const auto* r = Kind<RangeParam>(Find(mode, key), key, "GetFloatMin");
    return r ? r->min : -1.f;
}
float Config::GetFloatMax(std::string_view mode, std::string_view key) const {
    const auto* r = Kind<RangeParam>(Find(mode, key), key, "GetFloatMax");
    return r ? r->max : -1.f;
}
float Config::GetFloat(std::string_view key) const {
    const auto* r = Kind<RangeParam>(FindCurrent(key), key, "GetFloat");
    if (!r) Missing(key, "GetFloat");
    return r->value;
}
// Limits are not blended: they switch with the mode at once, so a gliding value may briefly lie
// outside them. A missing key gives -1 here instead of an exception.
float Config::GetFloatMin(std::string_view key) const { return GetFloatMin(currentMode, key); }
float Config::GetFloatMax(std::string_view key) const { return GetFloatMax(currentMode, key); }

engine::Vec3 Config::GetVector3(std::string_view mode, std::string_view key) const {
    const auto* v = Kind<Vector3Param>(Find(mode, key), key, "GetVector3");
    return v ? v->value : engine::Vec3{};
}
engine::Vec2 Config::GetVector2(std::string_view mode, std::string_view key) const {
    const auto* v = Kind<Vector2Param>(Find(mode, key), key, "GetVector2");
    return v ? v->value : engine::Vec2{};
}
engine::Vec3 Config::GetVector3(std::string_view key) const {
    const auto* v = Kind<Vector3Param>(FindCurrent(key), key, "GetVector3");
    if (!v) Missing(key, "GetVector3");
    return v->value;
}
engine::Vec2 Config::GetVector2(std::string_view key) const {
    const auto* v = Kind<Vector2Param>(FindCurrent(key), key, "GetVector2");
    if (!v) Missing(key, "GetVector2");
    return v->value;
}
// Gives the value the glide is heading for, not the one it has reached.
engine::Vec3 Config::GetVector3Direct(std::string_view key) const {
    const auto* v = Kind<Vector3Param>(Find(currentMode, key), key, "GetVector3Direct");
    if (!v) Missing(key, "GetVector3Direct");
    return v->value;
}
bool Config::GetBool(std::string_view mode, std::string_view key) const {
    const auto* b = Kind<BoolParam>(Find(mode, key), key, "GetBool");
    return b && b->value;
}
bool Config::GetBool(std::string_view key) const { return GetBool(currentMode, key); }
std::optional<std::string> Config::GetString(std::string_view mode, std::string_view key) const {
    const auto* s = Kind<StringParam>(Find(mode, key), key, "GetString");
    if (!s) return std::nullopt;
    return s->value;
}
std::optional<std::string> Config::GetString(std::string_view key) const { return GetString(currentMode, key); }
std::optional<std::string> Config::GetSelection(std::string_view mode, std::string_view key) const {
    const auto* s = Kind<SelectionParam>(Find(mode, key), key, "GetSelection");
    if (!s) return std::nullopt;
    return s->Selected();
}
std::optional<std::string> Config::GetSelection(std::string_view key) const {
    return GetSelection(currentMode, key);
}
// These tests check presence, not kind. Each looks where its mode-less getter reads: stored table
// for bools, blended table for floats and vectors.
bool Config::IsBool(std::string_view key) const { return Find(currentMode, key) != nullptr; }
bool Config::IsFloat(std::string_view key) const { return FindCurrent(key) != nullptr; }
bool Config::IsVector3(std::string_view key) const { return FindCurrent(key) != nullptr; }

// --- writing ---
void Config::Store(std::string_view mode, std::string_view key, ParamPtr p) {
    // Only an existing slot is refilled, and with a new object, so other holders of the earlier
    // pointer keep the earlier value.
    ParamTable* t = Params.get(std::string(mode));
    if (!t) return;
    ParamPtr* slot = t->get(std::string(key));
    if (!slot) return;
    *slot = std::move(p);
}

// The value is not clamped to the entry's range. For the current mode the blended value follows at
// the next Advance.
void Config::SetFloat(std::string_view mode, std::string_view key, float v) {
    ParamTable* t = Params.get(std::string(mode));
    ParamPtr* slot = t ? t->get(std::string(key)) : nullptr;
    if (!slot || !*slot) return;
    // Ranges are shared: the change is made in place.
    if (Kind<RangeParam>(slot->get(), key, "SetFloat")) static_cast<RangeParam&>(**slot).value = v;
}
// Kind checks the existing entry first: a missing one means no write, another kind throws. The
// setters below work the same way.
void Config::SetBool(std::string_view mode, std::string_view key, bool v) {
    if (Kind<BoolParam>(Find(mode, key), key, "SetBool")) Store(mode, key, std::make_shared<BoolParam>(v));
}
void Config::SetVector3(std::string_view mode, std::string_view key, engine::Vec3 v) {
    if (Kind<Vector3Param>(Find(mode, key), key, "SetVector3")) Store(mode, key, std::make_shared<Vector3Param>(v));
}
void Config::SetVector2(std::string_view mode, std::string_view key, engine::Vec2 v) {
    if (Kind<Vector2Param>(Find(mode, key), key, "SetVector2")) Store(mode, key, std::make_shared<Vector2Param>(v));
}
void Config::SetString(std::string_view mode, std::string_view key, std::string v) {
    if (Kind<StringParam>(Find(mode, key), key, "SetString"))
        Store(mode, key, std::make_shared<StringParam>(std::move(v)));
}
// The option list carries over to the new entry; the index is stored unchecked.
void Config::SetSelection(std::string_view mode, std::string_view key, int index) {
    if (const auto* s = Kind<SelectionParam>(Find(mode, key), key, "SetSelection"))
        Store(mode, key, std::make_shared<SelectionParam>(index, s->value));
}
void Config::SetSelection(std::string_view mode, std::string_view key, std::string_view option) {
    const auto* s = Kind<SelectionParam>(Find(mode, key), key, "SetSelection");
    if (!s) return;
    const int32_t i = s->Find(option);
    // An unknown option leaves the selection as it was.
    if (i < 0) return;
    Store(mode, key, std::make_shared<SelectionParam>(i, s->value));
}

// --- modes ---
bool Config::SetCameraMode(const std::string& mode) {
    // Asking again for the active mode returns false without restarting the glide, so callers may
    // repeat the request every frame.
    if (!Params.contains(mode) || mode == currentMode) return false;
    // Listeners run before the switch, so GetCurrentMode still gives them the old mode.
    TransitionStartCallback.Invoke(currentMode, mode);
    currentMode = mode;
    transitionTime = 0.f;
    // The snapshot takes the blended values, so a switch in mid-glide continues smoothly: a value
    // at 3 on its way from 2 to 4 now starts from 3.
    CopyParams(currParams, oldParams);
    return true;
}

// Returns a fraction, not seconds: 0.1 s into a 0.25 s transition gives 0.4. The timer belongs to
// the latest switch, whichever mode is asked about.
float Config::GetTransitionTime(std::string_view mode) const {
    const float* span = Transitions.get(std::string(mode));
    const float total = span ? *span : kDefaultTransition;
    if (!(total > 0.f)) return 1.f;  // no transition: done at once (never 0/0)
    return std::min(1.f, transitionTime / total);
}

void Config::AddMode(const std::string& name) {
    const ParamTable* def = Params.get("Default");
    if (!def || Params.contains(name)) return;
    ParamTable table;
    // Cloning matters because SetFloat edits in place; shared entries would change "Default" along
    // with the new mode.
    for (const auto& [key, p] : *def)
        if (p) table.insert_or_assign(key, p->Clone());
    Params.insert_or_assign(name, std::move(table));
    Transitions.insert_or_assign(name, kDefaultTransition);
}

void Config::DeleteMode(const std::string& name) {
    // Deleting the current mode leaves its name in currentMode; Advance then finds no table and
    // the blended values stand still.
    Params.erase(name);
    Transitions.erase(name);
    ModeIndex = 0;
}

// --- the frame ---
void Config::Update() { Advance(engine::Time::deltaTime()); }

void Config::Advance(float dt) {
    if (Params.empty()) return;
    transitionTime += dt;
    const float t = GetTransitionTime(currentMode);
    // Listeners never receive t = 1: with 0.25 s and 0.1 s frames they get 0.4 and 0.8, then
    // nothing.
    if (t > 0.f && t < 1.f) TransitCallback.Invoke(currentMode, t);
    const ParamTable* target = Params.get(currentMode);
    if (!target) return;
    // The first table supplies the key list, hence the empty check above. Blending goes on after t
    // reaches 1, which is how later edits to stored values reach currParams.
    for (const auto& [key, unused] : Params.entry(0).second) {
        (void)unused;
        ParamPtr* cur = currParams.get(key);
        const ParamPtr* old = oldParams.get(key);
        const ParamPtr* own = target->get(key);
        if (!cur || !*cur || !old || !*old || !own || !*own) continue;  // a mode lacking the key keeps it
        (*cur)->Interpolate(**old, **own, t);
    }
}
