/*
 * Answers dotted-path reads from a JSON document that is loaded on first use and kept until
 * Reload. The typed getters fetch through Lookup, which tries the overrides first and walks the
 * document second; they then check the JSON type and give a default on a mismatch. Overrides are
 * keyed by the address of the SettingsFile and live in the current engine's module, or in a
 * process-wide map when no engine is current. g_overrideMutex guards both override maps, while
 * mutex_ guards loading.
 */
#include "engine/device/SettingsFile.h"

#include <map>

#include "engine/core/Numbers.h"
#include "engine/core/loop/Engine.h"
#include "engine/storage/TextAssets.h"

namespace engine {
namespace {

// Overrides per running engine, so a test's values end with its engine.
struct OverrideModule final : EngineModule {
    std::map<const SettingsFile*, std::map<std::string, nlohmann::json, std::less<>>> values;
};
std::map<const SettingsFile*, std::map<std::string, nlohmann::json, std::less<>>> g_processOverrides;
std::mutex g_overrideMutex;

// The caller must hold g_overrideMutex. Indexing by f adds an empty map on first use, so a plain
// read can insert too.
std::map<std::string, nlohmann::json, std::less<>>& OverridesOf(const SettingsFile* f) {
    if (Engine* e = Engine::TryCurrent()) return e->RequireModule<OverrideModule>().values[f];
    return g_processOverrides[f];
}

// Follows one object key per dot-separated part: "device.dpi" looks up "device", then "dpi" inside
// it. Gives null when a part is missing or its parent is not an object, so arrays cannot be
// indexed. The result points into root and lasts only as long as that document does.
const nlohmann::json* Walk(const nlohmann::json& root, std::string_view path) {
    const nlohmann::json* node = &root;
    size_t start = 0;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        std::string part(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string_view::npos) return node;
        start = dot + 1;
    }
    return nullptr;
}

}  // namespace

SettingsFile::SettingsFile(std::string assetName) : assetName_(std::move(assetName)) {}

const nlohmann::json& SettingsFile::Document() const {
    std::lock_guard lock(mutex_);
    if (!loaded_) {
        // Set before the load, so a missing or malformed file is not read and warned about again
        // until Reload.
        loaded_ = true;
        doc_ = nlohmann::json::object();
        if (auto text = TextAssets::Load(assetName_)) {
            // With exceptions off, bad JSON comes back as a discarded value, which fails the
            // is_object test.
            auto parsed = nlohmann::json::parse(*text, nullptr, false);
            if (parsed.is_object()) {
                doc_ = std::move(parsed);
            } else {
                Log::Warning("Settings '{}' are not a JSON object; every value takes its default", assetName_);
            }
        } else {
            Log::Warning("Settings '{}' are missing; every value takes its default", assetName_);
        }
    }
    return doc_;
}

// Only clears the flag; the next Document() call does the reading. Overrides are untouched.
void SettingsFile::Reload() {
    std::lock_guard lock(mutex_);
    loaded_ = false;
}

// Overrides match on the whole path: one set for "device" is not seen by a read of "device.model".
// An override of null still hides the file's value, so the getters then give their defaults. The
// block drops the override lock before Document() takes mutex_.
nlohmann::json SettingsFile::Lookup(std::string_view path) const {
    {
        std::lock_guard lock(g_overrideMutex);
        auto& o = OverridesOf(this);
        if (auto it = o.find(path); it != o.end()) return it->second;
    }
    const nlohmann::json* v = Walk(Document(), path);
    return v ? *v : nlohmann::json();
}

nlohmann::json SettingsFile::Value(std::string_view path) const { return Lookup(path); }

bool SettingsFile::IsSecretPath(std::string_view path) const {
    const nlohmann::json* list = Walk(Document(), "secretKeys");
    if (!list || !list->is_array()) return false;
    for (const auto& p : *list) {
        if (p.is_string() && p.get_ref<const std::string&>() == path) return true;
    }
    return false;
}

std::string SettingsFile::String(std::string_view path, std::string_view fallback) const {
    // Tested before Lookup, so an overridden secret is refused as well.
    if (IsSecretPath(path)) {
        Log::Warning("Setting '{}' is secret: read it with GetSecret", path);
        return std::string(fallback);
    }
    nlohmann::json v = Lookup(path);
    return v.is_string() ? v.get<std::string>() : std::string(fallback);
}

Secret SettingsFile::GetSecret(std::string_view path) const {
    nlohmann::json v = Lookup(path);
    return Secret{v.is_string() ? v.get<std::string>() : std::string()};
}

bool SettingsFile::Bool(std::string_view path, bool fallback) const {
    nlohmann::json v = Lookup(path);
    return v.is_boolean() ? v.get<bool>() : fallback;
}

int SettingsFile::Int(std::string_view path, int fallback) const {
    nlohmann::json v = Lookup(path);
    // A value written as 3.0 is not an integer to the parser and gives the fallback; Number takes
    // both forms.
    if (!v.is_number_integer()) return fallback;
    return NumberOr<int>(v, fallback, Format("{}: {}", assetName_, path));
}

double SettingsFile::Number(std::string_view path, double fallback) const {
    nlohmann::json v = Lookup(path);
    if (!v.is_number()) return fallback;
    return NumberOr<double>(v, fallback, Format("{}: {}", assetName_, path));
}

std::vector<std::string> SettingsFile::StringList(std::string_view path) const {
    std::vector<std::string> out;
    nlohmann::json v = Lookup(path);
    if (!v.is_array()) return out;
    for (const auto& s : v) {
        if (s.is_string()) out.push_back(s.get<std::string>());
    }
    return out;
}

void SettingsFile::Override(std::string_view path, nlohmann::json value) {
    std::lock_guard lock(g_overrideMutex);
    OverridesOf(this)[std::string(path)] = std::move(value);
}

void SettingsFile::ClearOverrides() {
    std::lock_guard lock(g_overrideMutex);
    OverridesOf(this).clear();
}

std::vector<std::string> SettingsFile::SecretValues() const {
    std::vector<std::string> out;
    const nlohmann::json* list = Walk(Document(), "secretKeys");
    if (!list || !list->is_array()) return out;
    for (const auto& p : *list) {
        if (!p.is_string()) continue;
        std::string v = GetSecret(p.get<std::string>()).value;
        if (!v.empty()) out.push_back(v);
    }
    return out;
}

SettingsFile& ServiceSettings() {
    static SettingsFile file("service-settings.json");
    return file;
}

SettingsFile& StandInSettings() {
    static SettingsFile file("sdk-standins.json");
    return file;
}

}  // namespace engine
