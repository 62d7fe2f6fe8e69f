/*
 * Turns a controller description into layers, states and transitions whose names are already
 * resolved to slots, so an evaluation can index instead of search. Load answers from a cache or
 * reads the text and hands it to Parse, which either fills a new controller through the Read
 * helpers or copies a base controller with its clips swapped. Both routes end in Finish, which
 * computes hashes, finds clips and parameter slots, drops what does not resolve and puts the
 * transitions in order of priority. The readers and Finish log a problem and carry on, so a bad
 * list entry costs that entry and not the whole controller.
 */
#include "engine/anim/animator/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/anim/animator/StateMachineBehaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/storage/TextAssets.h"

namespace engine {

using Json = nlohmann::json;

int StringToHash(std::string_view text) {
    uint32_t h = 2166136261u;  // FNV-1a
    // Reading the bytes as unsigned keeps values above 127 from being sign-extended, which would
    // flip the upper bits of the hash for non-ASCII names.
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    // The cast keeps the bit pattern, so ids can be negative: "a" hashes to 0xE40C292C, which is
    // returned as -468965076. A negative id is therefore not a sign of "not found".
    return static_cast<int>(h);
}

// The first match wins when names repeat. Documents cannot repeat a state name within a layer, but
// a controller filled in C++ can.
int AnimatorLayer::FindState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// The slot is the same index that Finish stores in parameterIndex, speedIndex and the blend
// indices. With duplicate names both this search and the map in Finish settle on the first one.
int AnimatorController::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view n) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

std::string Where(const std::string& source) { return source.empty() ? std::string("controller") : ForLog(source); }

// Whether a condition fits its parameter's kind.
bool ConditionFits(ConditionMode mode, AnimatorParameterType type) {
    // The pairs follow the fields ConditionsHold reads: If and IfNot look at the bool that
    // triggers share, Greater and Less at the float or int as a number, and Equals and NotEqual at
    // the int alone.
    switch (mode) {
        case ConditionMode::If:
        case ConditionMode::IfNot: return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case ConditionMode::Greater:
        case ConditionMode::Less: return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        case ConditionMode::Equals:
        case ConditionMode::NotEqual: return type == AnimatorParameterType::Int;
    }
    return false;
}

}  // namespace

// May run again on a controller that is already finished, as WithOverrides does with its copy:
// hashes, clips and slots are worked out afresh, and the transitions keep their order. The state
// list is never shortened here, so the state indices held by transitions and defaultState stay
// valid while children, behaviours and transitions are dropped.
void AnimatorController::Finish(const std::string& source) {
    const std::string where = Where(source);
    // Names to slots in one hash map: a controller's lists can be long.
    std::unordered_map<std::string_view, int> parameterIndex;
    // The keys are views into the parameters' own strings, so the parameter list must not grow or
    // be renamed while this map is in use. emplace leaves an existing key alone, so the first of
    // two equal names keeps its slot.
    for (size_t i = 0; i < parameters.size(); ++i) parameterIndex.emplace(parameters[i].name, static_cast<int>(i));
    auto findParameter = [&](std::string_view n) {
        auto it = parameterIndex.find(n);
        return it == parameterIndex.end() ? -1 : it->second;
    };
    for (size_t li = 0; li < layers.size(); ++li) {
        AnimatorLayer& layer = layers[li];
        std::string lp = "layers[" + std::to_string(li) + "]";
        for (size_t si = 0; si < layer.states.size(); ++si) {
            AnimatorState& s = layer.states[si];
            std::string sp = lp + ".states[" + std::to_string(si) + "]";
            s.nameHash = StringToHash(s.name);
            s.tagHash = StringToHash(s.tag);
            // The path is the layer name, a dot and the state name, such as "Base Layer.Run". The
            // state's group is not part of it.
            s.fullPathHash = StringToHash(layer.name + "." + s.name);
            // The index moves on only when a child is kept. If child 1 of three is erased, the old
            // child 2 slides into slot 1 and is looked at next; stepping on after an erase would
            // skip it.
            for (size_t ci = 0; ci < s.children.size();) {
                BlendChild& c = s.children[ci];
                c.resolved = AnimationClips::Find(c.clip);
                if (!c.resolved) {
                    Log::Warning("{}: {}.clip: unknown clip '{}'", where, sp, ForLog(c.clip));
                    s.children.erase(s.children.begin() + static_cast<long>(ci));
                    continue;
                }
                ++ci;
            }
            // This has to come before the blend slots are looked up below: a blend that lost its
            // last child is now None and gets no blend parameter. Evaluation dereferences the clip
            // of a child it plays, so no unresolved child may remain.
            if (s.children.empty()) s.motion = MotionKind::None;
            // Returns the slot of a float parameter, or -1 for an empty, unknown or differently
            // typed name. Clearing a name that failed means a later Finish on a copy does not log
            // it again.
            auto floatSlot = [&](std::string& param, const char* field) {
                if (param.empty()) return -1;
                int p = findParameter(param);
                if (p < 0 || parameters[size_t(p)].type != AnimatorParameterType::Float) {
                    Log::Warning("{}: {}.{}: no float parameter '{}'", where, sp, field, ForLog(param));
                    param.clear();
                    return -1;
                }
                return p;
            };
            s.speedIndex = floatSlot(s.speedParameter, "speedParameter");
            // Both are reset first because a finished copy brings its old slots along. A slot of
            // -1 makes the blend value read as 0.
            s.blendIndex = s.blendIndexY = -1;
            if (s.motion == MotionKind::Blend1D || s.motion == MotionKind::Blend2D) {
                s.blendIndex = floatSlot(s.blendParameter, "blend.parameter");
                if (s.motion == MotionKind::Blend2D) s.blendIndexY = floatSlot(s.blendParameterY, "blend.parameterY");
            }
            std::erase_if(s.behaviours, [&](const std::string& b) {
                if (StateMachineBehaviours::Has(b)) return false;
                Log::Warning("{}: {}.behaviours: unknown behaviour '{}'", where, sp, ForLog(b));
                return true;
            });
        }
        for (StateGroup& g : layer.groups) {
            std::erase_if(g.behaviours, [&](const std::string& b) {
                if (StateMachineBehaviours::Has(b)) return false;
                Log::Warning("{}: {}.groups '{}': unknown behaviour '{}'", where, lp, ForLog(g.name), ForLog(b));
                return true;
            });
        }
        // ReadLayers leaves -1 here for a default name it could not find, and this turns it into
        // the first state. In a layer without states the result is still 0, which is no valid
        // index, so users of the layer have to check for an empty state list first.
        if (layer.defaultState < 0 || layer.defaultState >= static_cast<int>(layer.states.size())) layer.defaultState = 0;
        std::vector<AnimatorTransition> kept;
        for (size_t ti = 0; ti < layer.transitions.size(); ++ti) {
            AnimatorTransition& t = layer.transitions[ti];
            std::string tp = lp + ".transitions[" + std::to_string(ti) + "]";
            const int n = static_cast<int>(layer.states.size());
            // A source of -1 is legal and stands for "Any"; a destination must be a real state.
            // With three states, from may be -1 to 2 and to may be 0 to 2.
            bool ok = t.to >= 0 && t.to < n && t.from >= -1 && t.from < n;
            if (!ok) Log::Warning("{}: {}: unknown state", where, tp);
            // The loop ends at the first condition that fails, so a bad transition logs one line
            // even if several of its conditions are wrong.
            for (AnimatorCondition& c : t.conditions) {
                if (!ok) break;
                // ConditionsHold uses this index without a check. That works because a transition
                // with an index of -1 is never kept.
                int p = c.parameterIndex = findParameter(c.parameter);
                if (p < 0 || !ConditionFits(c.mode, parameters[size_t(p)].type)) {
                    Log::Warning("{}: {}.conditions: parameter '{}' missing or of the wrong kind", where, tp,
                                 ForLog(c.parameter));
                    ok = false;
                }
            }
            // An empty condition list counts as fulfilled, so without an exit time such a
            // transition would be taken the first time its source state was checked.
            if (ok && t.conditions.empty() && !t.hasExitTime) {
                Log::Warning("{}: {}: needs a condition or an exit time", where, tp);
                ok = false;
            }
            if (ok) kept.push_back(t);
        }
        // "Any" transitions are checked first, then the state's own, each in list order.
        std::stable_partition(kept.begin(), kept.end(), [](const AnimatorTransition& t) { return t.from < 0; });
        layer.transitions = std::move(kept);
    }
    // Gives a controller at least one layer, so layer 0 exists. The added layer has no states, and
    // evaluation steps over it.
    if (layers.empty()) layers.emplace_back();
    finished_ = true;
}

std::shared_ptr<AnimatorController> AnimatorController::WithOverrides(
    const std::unordered_map<std::string, std::string>& clips) const {
    // Works on a copy because the base may be the shared object in Load's cache, which other
    // animators can be using.
    auto copy = std::make_shared<AnimatorController>(*this);
    for (AnimatorLayer& l : copy->layers)
        for (AnimatorState& s : l.states)
            for (BlendChild& c : s.children) {
                // Each child is looked up once by its present name and the result is not looked up
                // again. Swapping "A" for "B" and "B" for "A" therefore exchanges them instead of
                // going round in a circle.
                auto it = clips.find(c.clip);
                if (it == clips.end()) continue;
                c.clip = it->second;
            }
    // Until this runs, the children still hold the clips resolved for their old names. A
    // replacement that names an unknown clip loses its child here, like any other unknown clip.
    copy->Finish(name + " (override)");
    return copy;
}

// --- JSON ------------------------------------------------------------------

namespace {

// Reads fields with logged fallbacks: a wrong kind keeps the default.
class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    // A missing key, or an entry that is not an object at all, gives the fallback silently, while
    // a value that is present but unusable also logs a line. Callers can thus read a malformed
    // entry field by field and reject it by its empty name.
    template <class T>
    T Get(const Json& obj, const char* key, T fallback, const std::string& path) const {
        // The check must come before the lookup: indexing a const JSON object with a key it lacks
        // is undefined in this library.
        if (!obj.is_object() || !obj.contains(key)) return fallback;
        const Json& v = obj[key];
        // bool counts as an arithmetic type in C++, so it is excluded here and takes the strict
        // path below.
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            if (v.is_number()) {
                if (std::optional<T> n = JsonNumber<T>(v)) return *n;
                Log::Warning("{}: {}.{}: {} does not fit; using {}", source_, path, key, ForLog(v.dump(), 40), fallback);
                return fallback;
            }
        }
        try {
            if constexpr (std::is_same_v<T, bool>) {
                if (!v.is_boolean()) throw std::invalid_argument("not a bool");
            } else if constexpr (std::is_arithmetic_v<T>) {
                // Numbers have returned by now, so an arithmetic field that gets here holds
                // something else. Throwing sends it to the one warning shared by the wrong kinds.
                throw std::invalid_argument("not a number");
            } else {
                if (!v.is_string()) throw std::invalid_argument("not a string");
            }
            return v.get<T>();
        } catch (const std::exception&) {
            Log::Warning("{}: {}.{}: wrong kind of value", source_, path, key);
            return fallback;
        }
    }
    // The pointer refers into the document, so it is good for as long as the parsed document
    // lives. Null stands for both an absent list, which is silent, and a value that is not a list,
    // which is logged.
    const Json* List(const Json& obj, const char* key, const std::string& path) const {
        if (!obj.is_object() || !obj.contains(key)) return nullptr;
        if (!obj[key].is_array()) {
            Log::Warning("{}: {}.{}: not a list", source_, path, key);
            return nullptr;
        }
        return &obj[key];
    }
    // Entries that are not strings are skipped one by one and the rest keep their order;
    // duplicates stay in.
    std::vector<std::string> Strings(const Json& obj, const char* key, const std::string& path) const {
        std::vector<std::string> out;
        if (const Json* l = List(obj, key, path)) {
            for (const Json& e : *l) {
                if (e.is_string()) out.push_back(e.get<std::string>());
                else Log::Warning("{}: {}.{}: not a name", source_, path, key);
            }
        }
        return out;
    }
    void Warn(const std::string& path, const std::string& what) const { Log::Warning("{}: {}: {}", source_, path, what); }
    const std::string& source() const { return source_; }

private:
    std::string source_;
};

std::optional<AnimatorParameterType> ParamType(const std::string& t) {
    if (t == "float") return AnimatorParameterType::Float;
    if (t == "int") return AnimatorParameterType::Int;
    if (t == "bool") return AnimatorParameterType::Bool;
    if (t == "trigger") return AnimatorParameterType::Trigger;
    return std::nullopt;
}

std::optional<ConditionMode> ModeOf(const std::string& m) {
    static const std::pair<const char*, ConditionMode> kModes[] = {
        {"If", ConditionMode::If},         {"IfNot", ConditionMode::IfNot},   {"Greater", ConditionMode::Greater},
        {"Less", ConditionMode::Less},     {"Equals", ConditionMode::Equals}, {"NotEqual", ConditionMode::NotEqual}};
    for (auto& [n, mode] : kModes)
        if (m == n) return mode;
    return std::nullopt;
}

// Slots follow the accepted parameters, not the positions in the document: if entry 0 is rejected,
// entry 1 gets slot 0.
void ReadParameters(const Reader& r, const Json& doc, AnimatorController& c) {
    const Json* list = r.List(doc, "parameters", "");
    if (!list) return;
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& p = (*list)[i];
        std::string path = "parameters[" + std::to_string(i) + "]";
        AnimatorParameter param;
        param.name = r.Get<std::string>(p, "name", "", path);
        // Leaving the type out means float. An unknown word gives no type and rejects the entry
        // below.
        auto type = ParamType(r.Get<std::string>(p, "type", "float", path));
        // The name is recorded last, after the other two tests have passed. An entry with a
        // misspelt type therefore does not claim its name, and a correct entry further down can
        // still use it.
        if (param.name.empty() || !type || !seen.insert(param.name).second) {
            r.Warn(path, "needs a new name and a type of float, int, bool or trigger");
            continue;
        }
        param.type = *type;
        switch (param.type) {
            case AnimatorParameterType::Float: param.defaultFloat = r.Get<float>(p, "default", 0.f, path); break;
            case AnimatorParameterType::Int: param.defaultInt = r.Get<int>(p, "default", 0, path); break;
            // Covers bool and trigger alike, since both keep their value in the bool.
            default: param.defaultBool = r.Get<bool>(p, "default", false, path); break;
        }
        c.parameters.push_back(std::move(param));
    }
}

// A "clip" key takes precedence, and "blend" is then not read. With neither key the state keeps
// MotionKind::None and plays no clip. Clip names are stored unchecked, because looking them up is
// left to Finish.
void ReadMotion(const Reader& r, const Json& s, AnimatorState& state, const std::string& path) {
    if (s.contains("clip")) {
        state.motion = MotionKind::Clip;
        BlendChild child;
        child.clip = r.Get<std::string>(s, "clip", "", path);
        state.children.push_back(std::move(child));
        return;
    }
    if (!s.contains("blend")) return;
    const Json& b = s["blend"];
    std::string bp = path + ".blend";
    if (!b.is_object()) {
        r.Warn(bp, "not an object");
        return;
    }
    state.blendParameter = r.Get<std::string>(b, "parameter", "", bp);
    state.blendParameterY = r.Get<std::string>(b, "parameterY", "", bp);
    // Naming a second parameter is what makes the blend two-dimensional. Children carry both a
    // threshold and a position, whichever kind it is.
    state.motion = state.blendParameterY.empty() ? MotionKind::Blend1D : MotionKind::Blend2D;
    if (const Json* kids = r.List(b, "children", bp)) {
        for (size_t i = 0; i < kids->size(); ++i) {
            const Json& k = (*kids)[i];
            std::string kp = bp + ".children[" + std::to_string(i) + "]";
            BlendChild child;
            child.clip = r.Get<std::string>(k, "clip", "", kp);
            child.threshold = r.Get<float>(k, "threshold", 0.f, kp);
            child.position = {r.Get<float>(k, "x", 0.f, kp), r.Get<float>(k, "y", 0.f, kp)};
            state.children.push_back(std::move(child));
        }
    }
}

// Fills `index` with each state's name and slot.
void ReadStates(const Reader& r, const Json& l, AnimatorLayer& layer, const std::string& lp,
                std::unordered_map<std::string, int>& index) {
    const Json* list = r.List(l, "states", lp);
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& s = (*list)[i];
        std::string path = lp + ".states[" + std::to_string(i) + "]";
        AnimatorState state;
        state.name = r.Get<std::string>(s, "name", "", path);
        // The slot comes from the accepted states and not from i: if entry 1 of three is rejected,
        // entry 2 gets slot 1. Once a name is in the index its state must be pushed as well, or
        // the slots of all later states would be off by one.
        if (state.name.empty() || !index.emplace(state.name, static_cast<int>(layer.states.size())).second) {
            r.Warn(path, "needs a new name");
            continue;
        }
        state.tag = r.Get<std::string>(s, "tag", "", path);
        ReadMotion(r, s, state, path);
        state.speed = r.Get<float>(s, "speed", 1.f, path);
        state.speedParameter = r.Get<std::string>(s, "speedParameter", "", path);
        // Without the key, loop stays unset, which differs from false: unset leaves the decision
        // to the clip.
        if (s.is_object() && s.contains("loop")) state.loop = r.Get<bool>(s, "loop", false, path);
        state.rootMotion = r.Get<bool>(s, "rootMotion", true, path);
        state.behaviours = r.Strings(s, "behaviours", path);
        state.group = r.Get<std::string>(s, "group", "", path);
        layer.states.push_back(std::move(state));
    }
}

void ReadTransitions(const Reader& r, const Json& l, AnimatorLayer& layer, const std::string& lp,
                     const std::unordered_map<std::string, int>& index) {
    const Json* list = r.List(l, "transitions", lp);
    if (!list) return;
    auto findState = [&](const std::string& n) {
        auto it = index.find(n);
        return it == index.end() ? -1 : it->second;
    };
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& t = (*list)[i];
        std::string path = lp + ".transitions[" + std::to_string(i) + "]";
        AnimatorTransition tr;
        std::string from = r.Get<std::string>(t, "from", "", path);
        std::string to = r.Get<std::string>(t, "to", "", path);
        // "Any" is reserved as a source, so a state of that name cannot be picked here. Since an
        // unknown name also gives -1, the test below has to look at the text again to tell the two
        // apart.
        tr.from = from == "Any" ? -1 : findState(from);
        tr.to = findState(to);
        if ((from != "Any" && tr.from < 0) || tr.to < 0) {
            r.Warn(path, "unknown state '" + ForLog(tr.to < 0 ? to : from) + "'");
            continue;
        }
        tr.hasExitTime = r.Get<bool>(t, "hasExitTime", false, path);
        tr.exitTime = r.Get<float>(t, "exitTime", 1.f, path);
        // A negative duration becomes 0, which makes the change of state immediate.
        tr.duration = std::max(0.f, r.Get<float>(t, "duration", 0.f, path));
        tr.fixedDuration = r.Get<bool>(t, "fixedDuration", true, path);
        tr.offset = r.Get<float>(t, "offset", 0.f, path);
        tr.canTransitionToSelf = r.Get<bool>(t, "canTransitionToSelf", false, path);
        // One unreadable condition drops the whole transition. Leaving out just that condition
        // would let the transition fire more easily than the document says.
        bool ok = true;
        if (const Json* conds = r.List(t, "conditions", path)) {
            for (size_t ci = 0; ci < conds->size(); ++ci) {
                const Json& c = (*conds)[ci];
                std::string cp = path + ".conditions[" + std::to_string(ci) + "]";
                auto mode = ModeOf(r.Get<std::string>(c, "mode", "", cp));
                if (!mode) {
                    r.Warn(cp, "mode must be If, IfNot, Greater, Less, Equals or NotEqual");
                    ok = false;
                    break;
                }
                tr.conditions.push_back({*mode, r.Get<std::string>(c, "parameter", "", cp),
                                         r.Get<float>(c, "threshold", 0.f, cp)});
            }
        }
        if (ok) layer.transitions.push_back(std::move(tr));
    }
}

// Works layer by layer with a separate name index for each, so two layers may both have an "Idle"
// and a transition cannot lead into another layer.
void ReadLayers(const Reader& r, const Json& doc, AnimatorController& c) {
    const Json* list = r.List(doc, "layers", "");
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& l = (*list)[i];
        std::string lp = "layers[" + std::to_string(i) + "]";
        AnimatorLayer layer;
        // Unnamed layers are called by position: "Base Layer" for the first, then "Layer 1",
        // "Layer 2" and so on.
        layer.name = r.Get<std::string>(l, "name", i == 0 ? "Base Layer" : "Layer " + std::to_string(i), lp);
        layer.weight = r.Get<float>(l, "weight", 1.f, lp);
        layer.ikPass = r.Get<bool>(l, "ikPass", false, lp);
        layer.mask = r.Strings(l, "mask", lp);
        std::unordered_map<std::string, int> stateIndex;
        // States are read first because the default state and the transitions are both looked up
        // in the index filled here.
        ReadStates(r, l, layer, lp, stateIndex);
        std::string def = r.Get<std::string>(l, "defaultState", "", lp);
        if (!def.empty()) {
            auto it = stateIndex.find(def);
            layer.defaultState = it == stateIndex.end() ? -1 : it->second;
            if (layer.defaultState < 0) r.Warn(lp + ".defaultState", "unknown state '" + ForLog(def) + "'");
        }
        if (const Json* groups = r.List(l, "groups", lp)) {
            for (size_t gi = 0; gi < groups->size(); ++gi) {
                std::string gp = lp + ".groups[" + std::to_string(gi) + "]";
                layer.groups.push_back(
                    {r.Get<std::string>((*groups)[gi], "name", "", gp), r.Strings((*groups)[gi], "behaviours", gp)});
            }
        }
        ReadTransitions(r, l, layer, lp, stateIndex);
        c.layers.push_back(std::move(layer));
    }
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, const std::string& source) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // that the next line tests for.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning("{}: not a JSON object; no controller", Where(source));
        return nullptr;
    }
    Reader r(Where(source));
    std::string base = r.Get<std::string>(doc, "base", "", "");
    // In a document with a base, just "overrides" is read further; its own parameters and layers
    // have no effect.
    if (!base.empty()) {
        // Load may call Parse again, so a base can itself be an override of another controller.
        auto baseController = Load(base);
        if (!baseController) {
            r.Warn("base", "no controller '" + ForLog(base) + "'");
            return nullptr;
        }
        std::unordered_map<std::string, std::string> swaps;
        if (doc.contains("overrides") && doc["overrides"].is_object()) {
            for (auto& [from, to] : doc["overrides"].items()) {
                if (to.is_string()) swaps[from] = to.get<std::string>();
                else r.Warn("overrides." + ForLog(from), "not a clip name");
            }
        }
        auto c = baseController->WithOverrides(swaps);
        // The copy still bears the base's name, which WithOverrides used to label its log lines;
        // from here on it goes by its own asset name.
        c->name = source;
        return c;
    }
    auto c = std::make_shared<AnimatorController>();
    c->name = source;
    ReadParameters(r, doc, *c);
    ReadLayers(r, doc, *c);
    c->Finish(r.source());
    return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& asset) {
    static std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> cache;
    auto it = cache.find(asset);
    if (it != cache.end()) return it->second;
    // Longer loops end the same way: if A names B and B names A, the inner Load of A returns null,
    // so B and then A are both stored as null.
    cache[asset] = nullptr;  // a base naming itself finds the miss
    std::shared_ptr<const AnimatorController> c;
    if (auto text = TextAssets::Load(asset)) c = Parse(*text, asset);
    // Looks the key up afresh, because a nested Load during Parse may have added entries and
    // rehashed the map, which invalidates iterators. A miss is stored too, so the asset is not
    // tried again while the program runs.
    cache[asset] = c;
    return c;
}

}  // namespace engine
