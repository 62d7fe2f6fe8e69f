// Config's files: the writer, the reader and their places.
#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/storage/TextAssets.h"
#include "game/camera/config/Config.h"
#include "game/camera/utils/CameraIO.h"
#include "game/foundation/serialization/VelsaSerializier.h"

using Game::GlobalComponent::Boxed;
using Game::GlobalComponent::VelsaSerializier;
namespace Serialization = Game::GlobalComponent::Serialization;

namespace {

using Table = engine::OrderedMap<std::string, Boxed>;
using Times = engine::OrderedMap<std::string, float>;
using Array = std::vector<Boxed>;

// The reader maps "$type" names only onto types already described.
void DescribeTables() {
    (void)Serialization::TypeOf<Table>();
    (void)Serialization::TypeOf<Times>();
    (void)Serialization::TypeOf<Array>();
}

}  // namespace

// The closing slash belongs to the result, since DefaultConfigPath appends the file name directly.
std::string Config::ResourceDir() const { return Game::CameraUtils::IO::ConfigFolder().string() + "/"; }

// The class name is the file name, as in "CarConfig.json", so renaming a class cuts it off from
// its saved file and its text asset.
std::string Config::DefaultConfigPath() const { return ResourceDir() + ClassName() + ".json"; }

// Builds a table of modes, each a table from key to an array that starts with the kind's name; the
// third-person FOV becomes "Range", 60, 20, 100. DeserializeText reads the same shape back.
std::string Config::SerializeToText() const {
    Table doc;
    for (const auto& [mode, params] : Params) {
        Table m;
        for (const auto& [key, p] : params)
            if (p) m.insert_or_assign(key, Boxed(p->Serialize()));
        doc.insert_or_assign(mode, Boxed(std::move(m)));
    }
    // The times sit beside the modes in the same table, so no mode may be called "Transitions". A
    // lone mode has nothing to change to, and its time is left out.
    if (Params.size() > 1) doc.insert_or_assign("Transitions", Boxed(Transitions));
    return VelsaSerializier::JSONSerialize(doc);
}

void Config::Serialize(const std::string& file) const {
    const std::string text = SerializeToText();
    // An empty result must not overwrite a file that holds earlier settings.
    if (text.empty()) return;
    Game::CameraUtils::IO::WriteTextFile(file, text);
}

void Config::SaveTheFile() const { Serialize(DefaultConfigPath()); }

void Config::RefreshResourceAsset() { ResourceAsset = engine::TextAssets::Load(std::string(ResourceDirRel) + ClassName()); }

// Tries the file first and falls back to the text asset when the file cannot be read or is empty.
// Values are laid over what is already in Params, so the code defaults have to be loaded before
// this.
void Config::Deserialize(const std::string& file) {
    std::string source = file;
    std::optional<std::string> text = Game::CameraUtils::IO::ReadTextFile(file);
    if (!text || text->empty()) {
        // The asset is fetched once and kept; after a change to it, RefreshResourceAsset has to be
        // called to see the new text.
        if (!ResourceAsset) RefreshResourceAsset();
        text = ResourceAsset;
        source = std::string(ResourceDirRel) + ClassName();
    }
    if (!text || text->empty()) return;  // the code defaults stand
    // DeserializeText stores entry by entry, so a throw halfway keeps the entries before the fault
    // and leaves the later ones at their former values.
    try {
        DeserializeText(*text, source);
    } catch (const std::exception& e) {
        engine::Log::Error("{}: {} is damaged, kept what loaded before the fault: {}", ClassName(), source, e.what());
    }
}

void Config::DeserializeText(const std::string& text, const std::string& source) {
    DescribeTables();
    // The table pointers taken below point into root, which therefore has to live until the loops
    // end.
    const Boxed root = VelsaSerializier::JSONDeserialize(text);
    const Table* doc = root.Get<Table>();
    if (!doc) {
        engine::Log::Warning("{}: {} holds no table of modes", ClassName(), source);
        return;
    }
    for (const auto& [name, value] : *doc) {
        if (name == "Transitions") {
            // The times may arrive as a table of floats or as a general table of boxed values. In
            // the second form, entries that are strings or not plain values are skipped, not
            // treated as damage.
            if (const Times* times = value.Get<Times>()) {
                for (const auto& [mode, seconds] : *times) Transitions.insert_or_assign(mode, seconds);
            } else if (const Table* plain = value.Get<Table>()) {
                for (const auto& [mode, seconds] : *plain)
                    if (seconds.IsPlain() && !seconds.Is<std::string>())
                        Transitions.insert_or_assign(mode, seconds.To<float>());
            }
            continue;
        }
        const Table* mode = value.Get<Table>();
        if (!mode) continue;
        for (const auto& [key, entry] : *mode) {
            const Array* array = entry.Get<Array>();
            // One malformed entry ends the whole load, whereas a mode that is not a table is
            // merely skipped.
            if (!array || array->empty() || !(*array)[0].Is<std::string>())
                throw std::runtime_error(name + "/" + key + " is not a parameter array");
            const std::string kindName = (*array)[0].ToString();
            const std::optional<ConfigValue> kind = ParseConfigValue(kindName);
            if (!kind) throw std::runtime_error(name + "/" + key + " has the unknown kind \"" + kindName + "\"");
            // The values go into a new object, so a failure while reading them leaves the current
            // parameter as it was.
            ParamPtr p = Param::Make(*kind);
            try {
                p->Deserialize(*array);
            } catch (const std::exception& e) {
                // Adds the mode and key, which the parameter itself does not know, to the message
                // that Deserialize logs.
                throw std::runtime_error(name + "/" + key + ": " + e.what());
            }
            // The kind a key must keep: its own in that mode, else the first mode's.
            const Param* known = nullptr;
            if (const ParamTable* t = Params.get(name))
                if (const ParamPtr* k = t->get(key)) known = k->get();
            // Example: a file adds a mode "Boat" whose FOV is a "Bool". Boat has no table yet, the
            // first mode keeps FOV as a Range, and the entry is ignored. A key found in neither
            // place is accepted with any kind.
            if (!known && !Params.empty())
                if (const ParamPtr* k = Params.entry(0).second.get(key)) known = k->get();
            if (known && known->Type() != *kind) {
                engine::Log::Warning("{}: {} gives {}/{} as a {}, where a {} is kept; ignored", ClassName(), source,
                                     name, key, kindName, ConfigValueName(known->Type()));
                continue;
            }
            // Comes after the kind check, so a mode whose entries are all ignored is not created.
            // It may also move the tables, so known must not be used from here on.
            auto [it, added] = Params.try_emplace(name);
            // Gives a new mode a time without overwriting one already read, so "Transitions" may
            // stand before or after the modes in the file.
            if (added) Transitions.try_emplace(name, kDefaultTransition);
            // Swaps the parameter object itself, limits and options included; a pointer kept from
            // before the load still refers to the old one.
            it->second.insert_or_assign(key, std::move(p));
        }
    }
}
