// A timeline (cut-scene) asset: a duration and tracks that name bindings,
// which a TimelineDirector maps to scene objects. Read from JSON text assets
// in data/Timelines/ (TimelineAsset::Load("PortalOpen") reads
// "Timelines/PortalOpen.json").
//
// Format (times in seconds from the start; unknown members are ignored):
// {
//   "duration": 2.5,
//   "activation": [                      // shows a bound object inside its intervals
//     {"binding": "Actor", "intervals": [[0.5, 2.0]], "postPlayback": "Inactive"}
//   ],
//   "signals": [                         // bound calls fired as playing time crosses them
//     {"binding": "Events", "markers": [
//       {"time": 0.0, "receiver": "SetEnemiesArenaTimeline"},
//       {"time": 1.0, "receiver": "SetSpeed", "arg": 2.5},
//       {"time": 2.5, "receiver": "Follow", "object": "Actor"}
//     ]}
//   ],
//   "transforms": [                      // poses a bound transform (a camera)
//     {"binding": "Camera", "space": "Local",
//      "position": {"x": <curve>, "y": <curve>, "z": <curve>},
//      "rotation": {"y": <curve>}}      // Euler degrees
//   ]
// }
// - "duration": a number >= 0. Required.
// - Activation: each interval is [start, end), 0 <= start < end; the object
//   is active while the time lies in any interval. "postPlayback" is the state
//   left when the director stops: "Active", "Inactive", "Revert" (the state
//   it had when playback began) or "LeaveAsIs" (the default).
// - Signals: "time" within [0, duration]; "receiver" names a receiver of the
//   bound component (Receivers.h), or "SetActive" of a bound game object.
//   "arg" is an optional constant (true/false, a whole number, a decimal, a
//   text); "object" passes another binding's object instead. At most one of
//   the two. Markers fire in time order; markers at one time fire in track,
//   then marker, order.
// - Transforms: "space" is "Local" (the default) or "World"; an axis without
//   a curve is left as it is. Curves use AnimationCurve's JSON form.
// A malformed asset (not JSON, a missing or wrong member) is refused as a
// whole with one error line naming the asset and the fault: the director
// then plays nothing.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/objects/Receivers.h"
#include "engine/math/AnimationCurve.h"

namespace engine {

enum class PostPlayback { Active, Inactive, Revert, LeaveAsIs };

struct ActivationTrack {
    std::string binding;
    std::vector<std::pair<double, double>> intervals;  // [start, end)
    PostPlayback postPlayback = PostPlayback::LeaveAsIs;
    bool ActiveAt(double time) const;
};

struct SignalMarker {
    double time = 0;
    std::string binding;        // the receiver's binding (its track's)
    std::string receiver;
    ReceiverArg constant;       // none when absent
    std::string objectBinding;  // passes this binding's object when set
};

struct TransformTrack {
    std::string binding;
    bool world = false;
    std::array<std::optional<AnimationCurve>, 3> position;
    std::array<std::optional<AnimationCurve>, 3> rotation;  // Euler degrees
};

struct TimelineAsset {
    std::string name;
    double duration = 0;
    std::vector<ActivationTrack> activations;
    std::vector<SignalMarker> signals;  // every track's markers, in firing order
    std::vector<TransformTrack> transforms;

    // Null (with one error line) when the text is malformed.
    static std::shared_ptr<const TimelineAsset> Parse(std::string_view json, const std::string& name);
    // "Timelines/<name>" from the data folder, parsed once and then shared.
    // Null when it is missing or malformed (logged).
    static std::shared_ptr<const TimelineAsset> Load(const std::string& name);
    static void ClearCache();
};

}  // namespace engine
