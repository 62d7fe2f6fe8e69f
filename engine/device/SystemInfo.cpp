/*
 * Builds one record of device facts by stacking sources, where a later one wins: the detected
 * values, the settings' "device" section, the renderer's graphics facts, then the overrides.
 * Detection runs once per process; the merged record is cached in the device module's state until
 * Override or SetGraphics clears factsValid. A change to the settings alone does not clear it. The
 * unique id takes a separate path: it is read from or written to the persistent folder and cached
 * together with that folder.
 */
#include "engine/device/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/DeviceModule.h"
#include "engine/device/SettingsFile.h"
#include "engine/storage/PersistentData.h"

namespace engine {
namespace {

constexpr float kDefaultDpi = 420.f;  // the phone-sized stand-in the headless screen also uses

// A file that cannot be opened gives an empty string, since getline then leaves the line empty.
// Trailing blanks and line ends are cut.
std::string FirstLine(const char* file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

std::string CpuModel() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 matches only at the start of the line, so this is a prefix test.
        if (line.rfind("model name", 0) == 0) {
            size_t colon = line.find(':');
            if (colon != std::string::npos) return line.substr(line.find_first_not_of(' ', colon + 1));
        }
    }
    return "Unknown";
}

// Uses the first two letters of LANG: "de_DE.UTF-8" becomes "de" and gives "German". The
// comparison is case-sensitive.
std::string LanguageName() {
    const char* lang = std::getenv("LANG");
    std::string code = lang ? std::string(lang).substr(0, 2) : std::string();
    static const std::pair<const char*, const char*> kNames[] = {
        {"en", "English"}, {"de", "German"},  {"fr", "French"},  {"es", "Spanish"}, {"it", "Italian"},
        {"pt", "Portuguese"}, {"ru", "Russian"}, {"zh", "Chinese"}, {"ja", "Japanese"}, {"ko", "Korean"},
        {"tr", "Turkish"}, {"ar", "Arabic"},  {"pl", "Polish"},  {"nl", "Dutch"},   {"uk", "Ukrainian"}};
    for (auto& [c, name] : kNames) {
        if (code == c) return name;
    }
    // An unset LANG, "C" and "POSIX" (cut to "PO" above) count as English; other codes outside the
    // table are "Unknown".
    return code.empty() || code == "C" || code == "PO" ? "English" : "Unknown";
}

// The static keeps the first answer for the whole process, so a new engine does not probe the
// hardware again.
const DeviceFacts& DetectedOnce() {
    static const DeviceFacts facts = SystemInfo::Detect();
    return facts;
}

bool IsIdText(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace

const char* DeviceTypeName(DeviceType t) {
    // There is no default case, so compilers can warn when a new enumerator is not handled here.
    switch (t) {
        case DeviceType::Handheld: return "Handheld";
        case DeviceType::Console: return "Console";
        case DeviceType::Desktop: return "Desktop";
        case DeviceType::Unknown: break;
    }
    return "Unknown";
}

DeviceFacts SystemInfo::Detect() {
    DeviceFacts f;
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    // Widened to 64 bits before multiplying, because the byte count overflows a 32-bit long. The
    // shift by 20 turns bytes into MB: 2097152 pages of 4096 bytes give 8192. If either query
    // fails, the size stays 0.
    if (pages > 0 && pageSize > 0) f.systemMemorySize = static_cast<int>((int64_t(pages) * pageSize) >> 20);
    f.processorType = CpuModel();
    // hardware_concurrency may return 0 when the count is unknown; the count kept here is at least
    // 1.
    f.processorCount = std::max(1u, std::thread::hardware_concurrency());
    utsname u{};
    if (uname(&u) == 0) f.operatingSystem = std::string(u.sysname) + " " + u.release + " " + u.machine;
    f.deviceModel = FirstLine("/sys/class/dmi/id/product_name");
    if (f.deviceModel.empty()) f.deviceModel = "PC";
    f.systemLanguage = LanguageName();
    f.dpi = kDefaultDpi;
    f.deviceType = DeviceType::Desktop;
    return f;
}

// Returns the cached record or rebuilds it from the detected copy. With 8192 MB detected, 4096 in
// the settings and an override of 599, the result is 599. The reference points into the module's
// state, so a later rebuild changes what it shows.
const DeviceFacts& SystemInfo::facts() {
    DeviceState& s = DeviceModule::State();
    if (s.factsValid) return s.facts;
    DeviceFacts f = DetectedOnce();
    // The settings' "device" section: 0 and "" leave the detected value.
    SettingsFile& settings = ServiceSettings();
    if (int mb = settings.Int("device.memoryMB"); mb > 0) f.systemMemorySize = mb;
    if (auto model = settings.String("device.model"); !model.empty()) f.deviceModel = model;
    if (double dpi = settings.Number("device.dpi"); dpi > 0) f.dpi = static_cast<float>(dpi);
    // All five fields are replaced together, even by an empty name or a zero size.
    if (s.graphics) {
        f.graphicsDeviceName = s.graphics->name;
        f.graphicsDeviceVendor = s.graphics->vendor;
        f.graphicsDeviceVersion = s.graphics->version;
        f.graphicsMemorySize = s.graphics->memoryMB;
        f.maxTextureSize = s.graphics->maxTextureSize;
    }
    const DeviceOverrides& o = s.overrides;
    // An override counts as soon as it is set, so 0 or "" replaces the value here, unlike in the
    // settings section.
    if (o.systemMemorySize) f.systemMemorySize = *o.systemMemorySize;
    if (o.processorType) f.processorType = *o.processorType;
    if (o.processorCount) f.processorCount = *o.processorCount;
    if (o.deviceModel) f.deviceModel = *o.deviceModel;
    if (o.operatingSystem) f.operatingSystem = *o.operatingSystem;
    if (o.systemLanguage) f.systemLanguage = *o.systemLanguage;
    if (o.dpi) f.dpi = *o.dpi;
    if (o.deviceType) f.deviceType = *o.deviceType;
    s.facts = std::move(f);
    s.factsValid = true;
    return s.facts;
}

// Copies only the fields that are set in o, so calls add up: OverrideMemory(599) followed by
// OverrideModel keeps both. An empty field leaves the earlier override in place and cannot remove
// it.
void SystemInfo::Override(const DeviceOverrides& o) {
    DeviceState& s = DeviceModule::State();
    auto layer = [](auto& to, const auto& from) {
        if (from) to = from;
    };
    layer(s.overrides.systemMemorySize, o.systemMemorySize);
    layer(s.overrides.processorType, o.processorType);
    layer(s.overrides.processorCount, o.processorCount);
    layer(s.overrides.deviceModel, o.deviceModel);
    layer(s.overrides.operatingSystem, o.operatingSystem);
    layer(s.overrides.systemLanguage, o.systemLanguage);
    layer(s.overrides.dpi, o.dpi);
    layer(s.overrides.deviceType, o.deviceType);
    // Without this, facts() would go on returning the record built before the change.
    s.factsValid = false;
}

void SystemInfo::OverrideMemory(int megabytes) {
    DeviceOverrides o;
    o.systemMemorySize = megabytes;
    Override(o);
}

void SystemInfo::OverrideModel(std::string model) {
    DeviceOverrides o;
    o.deviceModel = std::move(model);
    Override(o);
}

void SystemInfo::SetGraphics(const GraphicsFacts& g) {
    DeviceState& s = DeviceModule::State();
    s.graphics = g;
    s.factsValid = false;
}

std::string SystemInfo::applicationIdentifier() { return Application::identifier(); }
std::string SystemInfo::productName() { return Application::productName(); }
std::string SystemInfo::version() { return Application::version(); }

std::string SystemInfo::deviceUniqueIdentifier() {
    DeviceState& s = DeviceModule::State();
    std::filesystem::path folder = PersistentData::Folder();
    // The folder is compared too, so a changed persistent folder leads to a fresh read instead of
    // the old folder's id.
    if (!s.uniqueId.empty() && s.uniqueIdFolder == folder) return s.uniqueId;
    std::string id = PersistentData::ReadText(kIdFile, 256);
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    // A missing file reads as an empty id and is replaced silently; only text that is present but
    // malformed is warned about.
    if (!IsIdText(id)) {
        if (!id.empty()) Log::Warning("The stored device id is damaged; a new one is made");
        std::random_device rd;
        static const char* kHex = "0123456789abcdef";
        id.clear();
        // The low four bits pick an index from 0 to 15, so 32 digits carry 128 random bits.
        for (int i = 0; i < 32; ++i) id += kHex[rd() & 15u];
        if (!PersistentData::WriteText(kIdFile, id + "\n")) Log::Warning("The device id could not be stored");
    }
    // Cached even when the write failed, so the id stays the same for later calls on this state.
    s.uniqueId = id;
    s.uniqueIdFolder = folder;
    return id;
}

}  // namespace engine
