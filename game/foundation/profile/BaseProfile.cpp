#include "game/foundation/profile/BaseProfile.h"

#include <charconv>

#include "game/foundation/profile/SystemSettingsList.h"

namespace Game::GlobalComponent {

namespace {

// Arrays up to this length are read and cleared key by key without asking how
// many keys the store holds.
constexpr int32_t kCheapLength = 256;

std::string SettingKey(SystemSettingsList setting) { return Serialization::EnumName(setting); }

// The index of an element key `stored` of the array whose prefixed key is `prefix`:
// the rest must be a decimal number as the layout writes it (no sign, no leading zero).
std::optional<int64_t> ElementIndexOf(std::string_view stored, std::string_view prefix) {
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
    // This layer's stored enumeration reads back as a number without having been
    // asked for first; the areas register theirs at start-up (RegisterAreaStoredTypes).
    static const bool registered = [] {
        Serialization::TypeRegistry::Register<SystemSettingsList>();
        return true;
    }();
    (void)registered;
}

void BaseProfile::SaveStore() { Store().Save(); }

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
    if (length >= 0 && (length <= kCheapLength || static_cast<size_t>(length) <= Store().Keys().size())) return true;
    engine::Log::Error("Profile array '{}' has a damaged length {}", key, length);
    return false;
}

void BaseProfile::ClearArrayElements(const std::string& key) {
    const int32_t n = ResolveValue<int32_t>(LengthKey(key), 0);
    if (n == 0) return;
    engine::StoredSettings& store = Store();
    if (n <= kCheapLength || static_cast<size_t>(n) <= store.Keys().size()) {
        for (int32_t i = 0; i < n; ++i) store.DeleteKey(Prefixed(ElementKey(key, i)));
    } else {
        // A damaged length far beyond what the store holds: delete the elements that exist.
        engine::Log::Warning("Profile array '{}' has a damaged length {}; clearing the elements stored", key, n);
        const std::string prefix = Prefixed(key);
        for (const std::string& stored : store.Keys()) {
            if (auto index = ElementIndexOf(stored, prefix); index && *index < n) store.DeleteKey(stored);
        }
    }
    StoreValue<int32_t>(0, LengthKey(key));
}

bool BaseProfile::HasKey(const std::string& key) { return Store().HasKey(Prefixed(key)); }

void BaseProfile::ClearValue(const std::string& key) { Store().DeleteKey(Prefixed(key)); }

void BaseProfile::ClearProfile() { Store().DeleteAll(); }

float BaseProfile::SoundVolume() {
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

}  // namespace Game::GlobalComponent
