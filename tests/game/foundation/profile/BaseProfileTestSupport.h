// A real store per test, with the raw texts of the profile's entries at hand.
#pragma once

#include <string>

#include "engine/storage/StoredSettings.h"
#include "game/foundation/profile/BaseProfile.h"
#include "tests/support/Headless.h"

namespace ProfileTestSupport {

class ProfileTest : public test::HeadlessTest {
protected:
    static engine::StoredSettings& settings() { return engine::StoredSettings::Current(); }
    // The raw text under "v1_3_" + key ("" when missing).
    static std::string Raw(const std::string& key) { return settings().GetString("v1_3_" + key); }
    static void Put(const std::string& key, const std::string& text) { settings().SetString("v1_3_" + key, text); }
    static bool Has(const std::string& key) { return settings().HasKey("v1_3_" + key); }
    static std::string Int(int value) {
        return R"({"$content":)" + std::to_string(value) + R"(,"$type":"System.Int32"})";
    }
    // What another process (or the game after a restart) finds on disk.
    std::string OnDisk(const std::string& key) const {
        return engine::StoredSettings::Open(folder())->GetString("v1_3_" + key);
    }
};

}  // namespace ProfileTestSupport
