// A plain JSON settings document from the data folder ("service-settings.json",
// "sdk-standins.json"), read by dotted paths ("ads.mediation.sdkKey").
//
// The document names its secret paths under "secretKeys": those are read only
// through GetSecret (a `Secret` prints "***"), and String() on one of them
// refuses with a warning that names the path, never the value. A missing or
// malformed file logs once and reads as empty: every read gives its default.
// A number that does not fit what is asked for (an Int past int) gives the
// default too, with one warning naming the file and the path.
// Values set with Override sit on top of the file for the running engine (or
// the process, without one), so each test starts from the file. Main thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

class SettingsFile {
public:
    explicit SettingsFile(std::string assetName);

    std::string String(std::string_view path, std::string_view fallback = {}) const;
    Secret GetSecret(std::string_view path) const;
    bool Bool(std::string_view path, bool fallback = false) const;
    int Int(std::string_view path, int fallback = 0) const;
    double Number(std::string_view path, double fallback = 0.0) const;
    std::vector<std::string> StringList(std::string_view path) const;
    // The value at `path` (null when missing): objects for the readers that
    // take a whole section.
    nlohmann::json Value(std::string_view path) const;
    bool IsSecretPath(std::string_view path) const;

    // Tests and the command line: a value on top of the file.
    void Override(std::string_view path, nlohmann::json value);
    void ClearOverrides();
    // Reads the file again (after the data folder changed).
    void Reload();

    // Every secret value in the file and the overrides (for log checks).
    std::vector<std::string> SecretValues() const;

private:
    const nlohmann::json& Document() const;
    nlohmann::json Lookup(std::string_view path) const;

    std::string assetName_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable nlohmann::json doc_;
};

// The two documents of the platform's services.
SettingsFile& ServiceSettings();  // "service-settings.json"
SettingsFile& StandInSettings();  // "sdk-standins.json"

}  // namespace engine
