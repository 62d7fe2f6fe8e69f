/*
 * Turns timeline JSON text into a shared, read-only TimelineAsset. Load answers from a cache keyed
 * by name and, for a new name, reads the text and passes it to Parse, which runs a Reader over the
 * JSON tree. The Reader's methods fill the asset as they go and return false at a fault, and each
 * caller passes that straight up. Parse then judges by the kept error text, so a half-filled asset
 * is dropped and never handed out.
 */
#include "engine/anim/timeline/TimelineAsset.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/storage/TextAssets.h"

namespace engine {

namespace {

using nlohmann::json;

// Reads one asset; the first fault found is kept in `error`.
struct Reader {
    // Empty means no fault so far. Parse tests this text and not the result of Asset, so a step
    // that returns false must also have called Fail.
    std::string error;

    // Returning false in every case lets callers write "return Fail(...)" or "test || Fail(...)".
    // A later message is dropped, so the log names the innermost fault.
    bool Fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }

    // `out` is written only on success. Whole numbers pass too and are widened, so 2 reads as 2.0.
    bool Number(const json& j, const char* what, double& out) {
        if (!j.is_number() || !std::isfinite(j.get<double>())) return Fail(std::string(what) + " must be a number");
        out = j.get<double>();
        return true;
    }

    // An absent optional key succeeds and leaves `out` as it was. An empty text is refused even
    // for an optional key, so a caller can take an empty `out` to mean that the key was absent.
    bool Text(const json& obj, const char* key, std::string& out, bool required = true) {
        auto it = obj.find(key);
        if (it == obj.end()) return !required || Fail(std::string("missing \"") + key + "\"");
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
            return Fail(std::string("\"") + key + "\" must be a non-empty text");
        }
        out = it->get<std::string>();
        return true;
    }

    // The array under `key` (absent: empty); false when it is something else.
    bool List(const json& obj, const char* key, const json*& out) {
        // Static because `out` is a pointer: it must stay valid after the return. In the other
        // case it points into the parsed document, which Parse keeps until reading is done.
        static const json empty = json::array();
        auto it = obj.find(key);
        out = it == obj.end() ? &empty : &*it;
        return out->is_array() || Fail(std::string("\"") + key + "\" must be an array");
    }

    bool Activation(const json& j, ActivationTrack& t) {
        if (!j.is_object()) return Fail("an activation track must be an object");
        const json* intervals = nullptr;
        if (!Text(j, "binding", t.binding) || !List(j, "intervals", intervals)) return false;
        for (const json& iv : *intervals) {
            double start = 0, end = 0;
            if (!iv.is_array() || iv.size() != 2) return Fail("an interval must be [start, end]");
            if (!Number(iv[0], "an interval start", start) || !Number(iv[1], "an interval end", end)) return false;
            // An interval excludes its end, so [2, 2] would hold no time at all and is refused
            // along with [2, 1]. An end beyond the timeline's duration is accepted.
            if (start < 0 || end <= start) return Fail("interval [" + iv[0].dump() + ", " + iv[1].dump() + "] is empty or negative");
            t.intervals.emplace_back(start, end);
        }
        auto post = j.find("postPlayback");
        if (post == j.end()) return true;
        static const std::map<std::string, PostPlayback> kNames = {{"Active", PostPlayback::Active},
                                                                   {"Inactive", PostPlayback::Inactive},
                                                                   {"Revert", PostPlayback::Revert},
                                                                   {"LeaveAsIs", PostPlayback::LeaveAsIs}};
        // A value that is not a text takes the same path as an unknown name, so 3 and "Hide" give
        // the same kind of error.
        auto found = post->is_string() ? kNames.find(post->get<std::string>()) : kNames.end();
        if (found == kNames.end()) return Fail("unknown postPlayback " + post->dump());
        t.postPlayback = found->second;
        return true;
    }

    // The JSON form picks the type the receiver gets: 2 becomes an int, 2.0 a float. A null is an
    // error here, not the same as leaving "arg" out.
    bool Constant(const json& arg, ReceiverArg& out) {
        if (arg.is_boolean()) {
            out = arg.get<bool>();
        } else if (arg.is_number_integer()) {
            const auto v = arg.get<int64_t>();
            // Compared while still 64 bits wide: 3000000000 is refused here, where the cast to int
            // would change its value.
            if (v < INT32_MIN || v > INT32_MAX) return Fail("signal arg " + arg.dump() + " is out of range");
            out = static_cast<int>(v);
        } else if (arg.is_number_float()) {
            std::optional<float> v = JsonNumber<float>(arg);
            if (!v) return Fail("signal arg " + arg.dump() + " is out of range");
            out = *v;
        } else if (arg.is_string()) {
            out = arg.get<std::string>();
        } else {
            return Fail("signal arg must be a bool, number or text, not " + arg.dump());
        }
        return true;
    }

    // Flattens one track into the asset's single marker list, copying the track's binding into
    // each marker, so that the markers of all tracks can be sorted and fired together. `duration`
    // must already be checked, because marker times are tested against it.
    bool Signals(const json& j, double duration, std::vector<SignalMarker>& out) {
        if (!j.is_object()) return Fail("a signal track must be an object");
        std::string binding;
        const json* markers = nullptr;
        if (!Text(j, "binding", binding) || !List(j, "markers", markers)) return false;
        for (const json& m : *markers) {
            SignalMarker s;
            s.binding = binding;
            auto time = m.is_object() ? m.find("time") : m.end();
            if (!m.is_object() || time == m.end()) return Fail("a signal marker needs a \"time\"");
            if (!Number(*time, "a signal time", s.time) || !Text(m, "receiver", s.receiver)) return false;
            // Both ends are allowed: with a duration of 2.5, markers at 0 and 2.5 pass and one at
            // 2.6 is refused.
            if (s.time < 0 || s.time > duration) return Fail("signal time " + time->dump() + " is outside the timeline");
            auto arg = m.find("arg");
            if (arg != m.end() && !Constant(*arg, s.constant)) return false;
            if (!Text(m, "object", s.objectBinding, false)) return false;
            // This works because Text leaves objectBinding empty when "object" is absent. One call
            // passes a single argument, so the two cannot be combined.
            if (arg != m.end() && !s.objectBinding.empty()) return Fail("a signal marker has both \"arg\" and \"object\"");
            out.push_back(std::move(s));
        }
        return true;
    }

    // An axis without a curve stays nullopt, which is how the director knows to leave that axis
    // alone. A missing `key` leaves all three that way.
    bool Axes(const json& j, const char* key, std::array<std::optional<AnimationCurve>, 3>& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_object()) return Fail(std::string("\"") + key + "\" must be an object of axis curves");
        const char* axes[3] = {"x", "y", "z"};
        for (int a = 0; a < 3; ++a) {
            auto c = it->find(axes[a]);
            if (c == it->end()) continue;
            std::string why;
            out[a] = AnimationCurve::FromJson(*c, &why);
            if (!out[a]) return Fail(std::string(key) + "." + axes[a] + ": " + why);
        }
        return true;
    }

    bool Transform(const json& j, TransformTrack& t) {
        if (!j.is_object()) return Fail("a transform track must be an object");
        if (!Text(j, "binding", t.binding)) return false;
        auto space = j.find("space");
        if (space != j.end()) {
            // Comparing a JSON value that is not a text with a text gives unequal, so a number or
            // null here is also reported as an unknown space.
            if (*space != "Local" && *space != "World") return Fail("unknown space " + space->dump());
            t.world = *space == "World";
        }
        return Axes(j, "position", t.position) && Axes(j, "rotation", t.rotation);
    }

    // Duration is read before the tracks because Signals checks marker times against it. The three
    // lists are optional, so an asset with just a duration is valid.
    bool Asset(const json& j, TimelineAsset& a) {
        if (!j.is_object()) return Fail("not a JSON object");
        auto duration = j.find("duration");
        if (duration == j.end()) return Fail("missing \"duration\"");
        if (!Number(*duration, "\"duration\"", a.duration)) return false;
        if (a.duration < 0) return Fail("\"duration\" is negative");
        const json *activation = nullptr, *signals = nullptr, *transforms = nullptr;
        if (!List(j, "activation", activation) || !List(j, "signals", signals) || !List(j, "transforms", transforms)) {
            return false;
        }
        for (const json& t : *activation) {
            // The track is added first and filled in place. On a fault it stays in the list half
            // read, which does no harm because Parse then discards the whole asset.
            if (!Activation(t, a.activations.emplace_back())) return false;
        }
        for (const json& t : *signals) {
            if (!Signals(t, a.duration, a.signals)) return false;
        }
        for (const json& t : *transforms) {
            if (!Transform(t, a.transforms.emplace_back())) return false;
        }
        // Time order; ties keep track and marker order.
        std::stable_sort(a.signals.begin(), a.signals.end(),
                         [](const SignalMarker& x, const SignalMarker& y) { return x.time < y.time; });
        return true;
    }
};

std::map<std::string, std::shared_ptr<const TimelineAsset>>& Cache() {
    static std::map<std::string, std::shared_ptr<const TimelineAsset>> cache;
    return cache;
}

}  // namespace

// The end is excluded: [0.5, 2.0] is on at 0.5 and off at 2.0. It follows that an interval ending
// exactly at the duration is already off when the director applies the end pose.
bool ActivationTrack::ActiveAt(double time) const {
    return std::any_of(intervals.begin(), intervals.end(),
                       [time](const auto& iv) { return time >= iv.first && time < iv.second; });
}

std::shared_ptr<const TimelineAsset> TimelineAsset::Parse(std::string_view text, const std::string& name) {
    // The last argument turns exceptions off: a syntax error gives a discarded value, tested
    // below, instead of a throw.
    const json j = json::parse(text, nullptr, false);
    auto asset = std::make_shared<TimelineAsset>();
    asset->name = name;
    Reader reader;
    if (j.is_discarded()) {
        reader.Fail("not valid JSON");
    } else {
        reader.Asset(j, *asset);
    }
    if (!reader.error.empty()) {
        Log::Error("Timeline '{}' is malformed ({}): it plays nothing", ForLog(name), ForLog(reader.error, 200));
        return nullptr;
    }
    return asset;
}

// A null entry counts as a hit, so a file that was missing or malformed is not read again until
// ClearCache, even if it has since been put right.
std::shared_ptr<const TimelineAsset> TimelineAsset::Load(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<const TimelineAsset> asset;
    if (std::optional<std::string> text = TextAssets::Load("Timelines/" + name)) asset = Parse(*text, name);
    cache[name] = asset;  // a miss is kept too: it is logged once
    return asset;
}

// Directors holding an asset keep it alive through their own shared_ptr and play on with the old
// data. Only a later Load reads the text again.
void TimelineAsset::ClearCache() { Cache().clear(); }

}  // namespace engine
