// The game's persistent profile: every progress value (money, stats, relations,
// volumes, bought items, quest state) as one tagged JSON text per key in the
// stored settings, under "v1_3_" + key. No state of its own: the store is the state.
//
// Stored texts come from VelsaSerializier: {"$content":5,"$type":"System.Int32"} for a
// plain value, a record's members followed by "$type", "null" for an empty reference.
// An array of n values under K takes n + 1 entries: K + "Length" (an Int32 value) and
// K + "0" ... K + (n - 1), one value text each.
//
// What each reader does with a key that holds nothing usable (missing, empty text,
// malformed JSON, "null", a "$type" naming no known type):
//   ResolveValue               stores the default and returns it; also when a plain value
//                              does not convert to T ("abc" as an int).
//   ResolveValueWitoutDefault  reference kinds read as null (below); value kinds raise
//                              NullValueError. Never stores.
//   GetValue                   raises NullValueStoredExeption. Never stores.
// Plain values convert to T by the serializer's rules (Boxed::To): numbers both ways,
// fractions rounded to nearest with ties to even, out of range fails; booleans are 1/0
// and any non-zero number is true; text parses ("True"/"False" in any case); an
// enumeration comes back as itself or as its number; anything plain becomes text.
//
// The game's value and reference kinds in C++:
//   value kinds      numbers, bool, enumerations, records held by value (a record must
//                    be exactly T)
//   reference kinds  std::shared_ptr<R> (null: empty pointer; a stored R or a type
//                    derived from it is accepted), std::optional<V> (null: nullopt),
//                    Boxed (null box), and std::string, std::vector, engine::OrderedMap,
//                    whose null reads as the empty text, list or table.
//   ResolveArray gives std::optional<std::vector<T>>: nullopt is the game's null array
//   (never stored, or stored with length 0).
//
// Deliberate choices where the stored data could otherwise be lost or the game stopped:
// - ResolveValue of a key holding a record of another type than T logs an error and
//   returns the default without touching the stored text (only the readers without a
//   default raise InvalidCastException for it).
// - An array length no store could hold (negative, or beyond the number of stored keys)
//   is damaged: ResolveArray logs it and gives null for reference kinds, raises
//   NullValueError for value kinds; ClearArray then deletes the elements that exist;
//   StoreLastElementOfArray starts the array again at 0.
//
// Types: a "$type" resolves once its type is registered with the serializer. Each reader
// registers its own T (and the enumerations of this layer) first; a record type that a
// key may hold while another T is asked for must be registered at start-up by its owner,
// or it reads as a type no one knows and ResolveValue replaces it by the default. The
// areas' stored enumerations are registered so by RegisterAreaStoredTypes
// (game/missions/ProfileReset.h), which the game's start-up calls.
//
// This file is the game's ground floor and knows no area: the new-game resets below
// name every area's keys, so they are defined with the areas, in
// game/missions/ProfileReset.cpp.
//
// Every store saves at once (one small transaction of the changed entries); deletions
// reach the disk with the next store. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"
#include "game/foundation/serialization/VelsaSerializier.h"

namespace Game::GlobalComponent {

// GetValue found nothing readable under the key. No message of its own.
class NullValueStoredExeption : public std::runtime_error {
public:
    NullValueStoredExeption();
};

// A value kind (number, boolean, enumeration, record held by value) was read where
// nothing is stored: ResolveValueWitoutDefault, and the elements of ResolveArray.
class NullValueError : public std::runtime_error {
public:
    explicit NullValueError(const std::string& key);
};

class BaseProfile {
public:
    static constexpr std::string_view kKeyPrefix = "v1_3_";

    // Writes the value text under "v1_3_" + key and saves the store.
    template <class T>
    static void StoreValue(const T& value, const std::string& key);
    // The stored value, or `defaultValue` (then also stored) when nothing usable is there.
    template <class T>
    static T ResolveValue(const std::string& key, T defaultValue);
    // The stored value; null for reference kinds, NullValueError for value kinds.
    template <class T>
    static T ResolveValueWitoutDefault(const std::string& key);
    // The stored value; NullValueStoredExeption when nothing readable is there. Conversion
    // and type errors reach the caller.
    template <class T>
    static T GetValue(const std::string& key);

    // Length, then each element in ascending order, each saved at once. Elements beyond
    // the new length that a longer array left behind stay in the store.
    template <class T>
    static void StoreArray(const std::vector<T>& values, const std::string& key);
    template <class T>
    static void StoreLastElementOfArray(const T& value, const std::string& key);
    // nullopt when the stored length is 0 (a missing length is stored as 0). An element
    // inside the length that holds nothing raises NullValueError for value kinds and
    // reads as null for reference kinds.
    template <class T>
    static std::optional<std::vector<T>> ResolveArray(const std::string& key);
    // Deletes the elements below the stored length, then stores length 0.
    template <class T>
    static void ClearArray(const std::string& key) {
        ClearArrayElements(key);
    }

    static bool HasKey(const std::string& key);
    // Deletes "v1_3_" + key; not saved until the next store.
    static void ClearValue(const std::string& key);
    // Deletes every stored-settings entry, prefixed or not; not saved until the next store.
    static void ClearProfile();
    // The new-game reset: deletes every stat, weapon and quest-profile key and
    // "SkipTraining", then clears the completed trainings, the bought items, the
    // loadout, the player relations and the player info, in that order. The system
    // settings (volumes, "PerformanceDetected") and all unprefixed entries survive.
    static void ClearBaseProfileWithoutSystemSettings();
    // The same reset, keeping the player info (money, gems, experience, level).
    static void ClearBaseDataAtlastLevel();

    // Double-precision in the store (widened when stored, narrowed when read); default 1.
    static float SoundVolume();
    static void SetSoundVolume(float value);
    // Single-precision in the store; default 1.
    static float MusicVolume();
    static void SetMusicVolume(float value);
    static float VibrationVolume();
    static void SetVibrationVolume(float value);
    // Default false.
    static bool SkipTraining();
    static void SetSkipTraining(bool value);

    // Tests watch the resets: called after each call of step 3 with its name
    // ("TrainingManager.ClearCompletedTrainingsInfo", ...). Empty by default.
    static void SetResetStepObserver(std::function<void(std::string_view step)> observer);

private:
    template <class T>
    static constexpr bool kReferenceKind =
        Serialization::detail::IsSharedPtr<T>::value || Serialization::detail::IsOptional<T>::value ||
        std::is_same_v<T, Boxed> || std::is_same_v<T, std::string> || Serialization::detail::IsVector<T>::value ||
        Serialization::detail::IsOrderedMap<T>::value;

    static engine::StoredSettings& Store() { return engine::StoredSettings::Current(); }
    static std::string Prefixed(const std::string& key) { return std::string(kKeyPrefix) + key; }
    static std::string ElementKey(const std::string& key, int32_t index) { return key + std::to_string(index); }
    static std::string LengthKey(const std::string& key) { return key + "Length"; }

    // Makes T and the stored enumerations of the game known before an untyped read, so
    // that their "$type" names resolve.
    template <class T>
    static void RegisterTypes() {
        RegisterStoredTypes();
        Serialization::TypeRegistry::Register<T>();
    }
    static void RegisterStoredTypes();
    static void SaveStore();
    // The parsed text under the key; null for a missing entry or unreadable text.
    static Boxed ParseOrNull(const std::string& key);
    // Whether `length` (read under key + "Length") can be a real array's length.
    static bool PlausibleLength(const std::string& key, int32_t length);
    static void ClearArrayElements(const std::string& key);
    static void ClearProgress(bool withPlayerInfo);

    template <class T>
    static T ConvertPlain(const Boxed& value) {
        if constexpr (std::is_same_v<T, Boxed>) {
            return value;
        } else if constexpr (Serialization::detail::IsOptional<T>::value) {
            return T(value.To<typename T::value_type>());
        } else {
            return value.To<T>();
        }
    }
    // A parsed, non-null value as T; plain values convert, others must be a T.
    template <class T>
    static T FromParsed(const Boxed& value) {
        if (value.IsPlain()) return ConvertPlain<T>(value);
        return value.Cast<T>();
    }
};

template <class T>
void BaseProfile::StoreValue(const T& value, const std::string& key) {
    Store().SetString(Prefixed(key), VelsaSerializier::JSONSerialize(value));
    SaveStore();
}

template <class T>
T BaseProfile::ResolveValue(const std::string& key, T defaultValue) {
    RegisterTypes<T>();
    const std::string text = Store().GetString(Prefixed(key));
    Boxed value;
    try {
        value = VelsaSerializier::JSONDeserialize(text);
        if (value.IsPlain()) return ConvertPlain<T>(value);
    } catch (const std::exception& e) {
        if (!text.empty()) {
            engine::Log::Warning("Profile value '{}' cannot be read as {} ({}): the default replaces it", key,
                                 Serialization::TypeOf<T>().name, e.what());
        }
        StoreValue(defaultValue, key);
        return defaultValue;
    }
    if (value.IsNull()) {
        if (text != "null") {
            engine::Log::Warning("Profile value '{}' names no known type: the default replaces it", key);
        }
        StoreValue(defaultValue, key);
        return defaultValue;
    }
    if (!value.Is<T>()) {
        engine::Log::Error("Profile value '{}' holds a {}, not a {}: the default is used and the value kept", key,
                           value.TypeName(), Serialization::TypeOf<T>().name);
        return defaultValue;
    }
    return value.Cast<T>();
}

template <class T>
T BaseProfile::ResolveValueWitoutDefault(const std::string& key) {
    RegisterTypes<T>();
    Boxed value = ParseOrNull(key);
    if (!value.IsNull()) return FromParsed<T>(value);
    if constexpr (kReferenceKind<T>) {
        return T{};
    } else {
        throw NullValueError(key);
    }
}

template <class T>
T BaseProfile::GetValue(const std::string& key) {
    RegisterTypes<T>();
    Boxed value = ParseOrNull(key);
    if (value.IsNull()) throw NullValueStoredExeption();
    return FromParsed<T>(value);
}

template <class T>
void BaseProfile::StoreArray(const std::vector<T>& values, const std::string& key) {
    StoreValue<int32_t>(static_cast<int32_t>(values.size()), LengthKey(key));
    for (size_t i = 0; i < values.size(); ++i) {
        StoreValue<T>(static_cast<T>(values[i]), ElementKey(key, static_cast<int32_t>(i)));
    }
}

template <class T>
void BaseProfile::StoreLastElementOfArray(const T& value, const std::string& key) {
    int32_t n = ResolveValue<int32_t>(LengthKey(key), 0);
    if (n < 0 || n == std::numeric_limits<int32_t>::max()) {
        engine::Log::Warning("Profile array '{}' has a damaged length {}: it starts again", key, n);
        n = 0;
    }
    StoreValue<int32_t>(n + 1, LengthKey(key));
    StoreValue<T>(value, ElementKey(key, n));
}

template <class T>
std::optional<std::vector<T>> BaseProfile::ResolveArray(const std::string& key) {
    const int32_t n = ResolveValue<int32_t>(LengthKey(key), 0);
    if (n == 0) return std::nullopt;
    if (!PlausibleLength(key, n)) {
        if constexpr (kReferenceKind<T>) {
            return std::nullopt;
        } else {
            throw NullValueError(LengthKey(key));
        }
    }
    std::vector<T> result;
    result.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) result.push_back(ResolveValueWitoutDefault<T>(ElementKey(key, i)));
    return result;
}

}  // namespace Game::GlobalComponent
