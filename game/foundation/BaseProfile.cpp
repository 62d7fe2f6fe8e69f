/*
 * Keeps the player's profile as keyed values in the settings store and resets it in parts. Keys
 * pass through Prefixed before they reach the store, and the typed getters and setters at the end
 * go through ResolveValue and StoreValue. An array is spread over one key per element plus a
 * length key, and because that length may be damaged it is checked against the number of stored
 * keys before it is relied on. The progress reset first deletes a list of keys gathered from stat,
 * weapon and quest names, then runs the managers' own clearing steps in a fixed order, reporting
 * each finished step to an optional observer.
 */
#include "game/foundation/BaseProfile.h"

#include <charconv>

#include "game/character/PlayerInfoManager.h"
#include "game/character/StatsList.h"
#include "game/combat/FactionsManager.h"
#include "game/foundation/SystemSettingsList.h"
#include "game/missions/QwestProfileList.h"
#include "game/missions/TrainingManager.h"
#include "game/ui/PlayerStoreProfile.h"
#include "game/ui/ShopManager.h"
#include "game/ui/WeaponNameList.h"

namespace Game::GlobalComponent {

namespace {

// Arrays up to this length are read and cleared key by key without asking how
// many keys the store holds.
constexpr int32_t kCheapLength = 256;

// One observer slot for the whole process, built on first use. Setting another replaces the first,
// and an empty function turns the reporting off.
std::function<void(std::string_view)>& ResetObserver() {
    static std::function<void(std::string_view)> observer;
    return observer;
}

// The observer hears of a step after it has run, so a step that throws is not reported and the
// later ones do not start. `step` is a plain function pointer, so the lambdas passed in cannot
// capture anything.
void RunResetStep(std::string_view name, void (*step)()) {
    step();
    if (auto& observer = ResetObserver()) observer(name);
}

// The member names themselves are the store keys: a member added to the enumeration joins the
// reset by itself, while renaming one leaves the value saved under its old name behind.
template <class E>
void AppendMemberNames(std::vector<std::string>& names) {
    for (const Serialization::EnumMember& m : Serialization::TypeOf<E>().enumMembers) names.push_back(m.name);
}

// The keys of the new-game reset's step 1, in their order.
std::vector<std::string> ProgressKeys() {
    // The list is built anew on each call. "SkipTraining" has to match the literal used by
    // SkipTraining and SetSkipTraining, or the reset would miss that flag.
    std::vector<std::string> names;
    for (std::string_view stat : Character::Stats::kStatsListNames) names.emplace_back(stat);
    AppendMemberNames<Items::WeaponNameList>(names);
    AppendMemberNames<Qwest::QwestProfileList>(names);
    names.emplace_back("SkipTraining");
    return names;
}

// The setting is filed under its member name, so renaming a SystemSettingsList member makes its
// getter fall back to the default.
std::string SettingKey(SystemSettingsList setting) { return Serialization::EnumName(setting); }

// The index of an element key `stored` of the array whose prefixed key is `prefix`:
// the rest must be a decimal number as the layout writes it (no sign, no leading zero).
std::optional<int64_t> ElementIndexOf(std::string_view stored, std::string_view prefix) {
    // With the prefix "Arr", the key "Arr12" gives 12 and "Arr0" gives 0, while "Arr" has no
    // digits, "Arr07" has a leading zero and "Arr1x" has a tail, so these three give nothing. A
    // number too large for int64_t is refused through `ec`.
    if (stored.size() <= prefix.size() || stored.substr(0, prefix.size()) != prefix) return std::nullopt;
    std::string_view digits = stored.substr(prefix.size());
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    int64_t index = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (ec != std::errc() || end != digits.data() + digits.size() || index < 0) return std::nullopt;
    return index;
}

}  // namespace

NullValueStoredExeption::NullValueStoredExeption()
    : std::runtime_error("Exception of type 'Game.GlobalComponent.NullValueStoredExeption' was thrown.") {}

NullValueError::NullValueError(const std::string& key)
    : std::runtime_error("No value is stored under the profile key '" + key + "'") {}

void BaseProfile::RegisterStoredTypes() {
    // Enumerations stored as values can be read back as numbers without their
    // owner having been asked for first.
    static const bool registered = [] {
        Serialization::TypeRegistry::Register<SystemSettingsList>();
        Serialization::TypeRegistry::Register<Items::WeaponNameList>();
        Serialization::TypeRegistry::Register<Qwest::QwestProfileList>();
        Serialization::TypeRegistry::Register<PlayerInfoType>();
        return true;
    }();
    (void)registered;
}

void BaseProfile::SaveStore() { Store().Save(); }

// A missing key, an empty text and text that is not valid JSON all come back as an empty Boxed, so
// the caller cannot tell them apart. Exceptions other than JsonParseException pass through.
Boxed BaseProfile::ParseOrNull(const std::string& key) {
    const std::string text = Store().GetString(Prefixed(key));
    if (text.empty()) return {};
    try {
        return VelsaSerializier::JSONDeserialize(text);
    } catch (const JsonParseException&) {
        return {};
    }
}

bool BaseProfile::PlausibleLength(const std::string& key, int32_t length) {
    // An array with every element stored cannot be longer than the number of keys in the store.
    // With 120 keys a length of 200 passes unasked as it is within kCheapLength, 300 is refused,
    // and so is a negative length.
    if (length >= 0 && (length <= kCheapLength || static_cast<size_t>(length) <= Store().Keys().size())) return true;
    engine::Log::Error("Profile array '{}' has a damaged length {}", key, length);
    return false;
}

void BaseProfile::ClearArrayElements(const std::string& key) {
    // A missing length counts as 0 and ends the call without writing anything. A negative one
    // deletes no elements, since the loop does not run, but is still put back to 0 at the end.
    const int32_t n = ResolveValue<int32_t>(LengthKey(key), 0);
    if (n == 0) return;
    engine::StoredSettings& store = Store();
    if (n <= kCheapLength || static_cast<size_t>(n) <= store.Keys().size()) {
        for (int32_t i = 0; i < n; ++i) store.DeleteKey(Prefixed(ElementKey(key, i)));
    } else {
        // A damaged length far beyond what the store holds: delete the elements that exist.
        engine::Log::Warning("Profile array '{}' has a damaged length {}; clearing the elements stored", key, n);
        const std::string prefix = Prefixed(key);
        // The work here follows the size of the store and not the damaged length: a length of
        // 1000000 over 40 stored keys costs 40 checks. Indexes at or above `n` stay, just as they
        // would in the plain loop.
        for (const std::string& stored : store.Keys()) {
            if (auto index = ElementIndexOf(stored, prefix); index && *index < n) store.DeleteKey(stored);
        }
    }
    StoreValue<int32_t>(0, LengthKey(key));
}

bool BaseProfile::HasKey(const std::string& key) { return Store().HasKey(Prefixed(key)); }

// Removes this one key; the elements of an array have their own keys and need ClearArrayElements.
void BaseProfile::ClearValue(const std::string& key) { Store().DeleteKey(Prefixed(key)); }

// Takes no account of prefix or kind: the system settings go as well.
void BaseProfile::ClearProfile() { Store().DeleteAll(); }

// Nothing from SystemSettingsList is put on the key list, which is how volumes stay out of this
// deletion. The flag decides only whether the player info step runs, as the last one.
void BaseProfile::ClearProgress(bool withPlayerInfo) {
    engine::StoredSettings& store = Store();
    for (const std::string& name : ProgressKeys()) store.DeleteKey(Prefixed(name));

    RunResetStep("TrainingManager.ClearCompletedTrainingsInfo",
                 [] { Training::TrainingManager::ClearCompletedTrainingsInfo(); });
    RunResetStep("ShopManager.ClearBI", [] { Shop::ShopManager::ClearBI(false); });
    RunResetStep("PlayerStoreProfile.ClearLoadout", [] { Shop::PlayerStoreProfile::ClearLoadout(); });
    RunResetStep("FactionsManager.ClearPlayerRelations", [] { FactionsManager::ClearPlayerRelations(); });
    if (withPlayerInfo) RunResetStep("PlayerInfoManager.ClearPlayerInfo", [] { PlayerInfoManager::ClearPlayerInfo(); });
}

void BaseProfile::ClearBaseProfileWithoutSystemSettings() { ClearProgress(true); }

void BaseProfile::ClearBaseDataAtlastLevel() { ClearProgress(false); }

float BaseProfile::SoundVolume() {
    // Sound volume is stored as a double, unlike the music and vibration volumes, which are
    // floats. Getter and setter have to keep the same stored type.
    return static_cast<float>(ResolveValue<double>(SettingKey(SystemSettingsList::SoundVolume), 1.0));
}

void BaseProfile::SetSoundVolume(float value) {
    StoreValue<double>(static_cast<double>(value), SettingKey(SystemSettingsList::SoundVolume));
}

float BaseProfile::MusicVolume() { return ResolveValue<float>(SettingKey(SystemSettingsList::MusicVolume), 1.f); }

void BaseProfile::SetMusicVolume(float value) { StoreValue<float>(value, SettingKey(SystemSettingsList::MusicVolume)); }

float BaseProfile::VibrationVolume() {
    return ResolveValue<float>(SettingKey(SystemSettingsList::VibrationVolume), 1.f);
}

void BaseProfile::SetVibrationVolume(float value) {
    StoreValue<float>(value, SettingKey(SystemSettingsList::VibrationVolume));
}

bool BaseProfile::SkipTraining() { return ResolveValue<bool>("SkipTraining", false); }

void BaseProfile::SetSkipTraining(bool value) { StoreValue<bool>(value, "SkipTraining"); }

void BaseProfile::SetResetStepObserver(std::function<void(std::string_view)> observer) {
    ResetObserver() = std::move(observer);
}

}  // namespace Game::GlobalComponent
