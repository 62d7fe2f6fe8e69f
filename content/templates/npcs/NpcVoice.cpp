/*
 * Sets up an NPC's speech from a fixed table: it prepares a 3D audio source on the object, then
 * rebuilds the phrase list with the clips that can be loaded.
 */
#include "content/templates/npcs/NpcVoice.h"

#include <string>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "game/combat/enemy/TalkingObject.h"

namespace content {

namespace {

using Game::Combat::TalkingObject;

struct Table {
    TalkingObject::PhraseType type;
    const char* recipe;  // data/Audio/<recipe>_<n>.json
    int clips;
    float chance;
};

// A greeting now and then, an alarm and a shout when running off more often.
constexpr Table kTables[] = {
    {TalkingObject::PhraseType::Greeting, "npc_greeting", 3, 0.3f},
    {TalkingObject::PhraseType::Alarm, "npc_alarm", 3, 0.6f},
    {TalkingObject::PhraseType::RunOut, "npc_runout", 2, 0.5f},
    {TalkingObject::PhraseType::Attack, "npc_attack", 3, 0.4f},
};

}  // namespace

void AddNpcVoice(engine::GameObject& root, TalkingObject& voice) {
    // Reuses a source already on the object, whose settings are then overwritten.
    auto* source = root.GetComponent<engine::AudioSource>();
    if (!source) source = root.AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1.f;
    source->minDistance = 2.f;
    source->maxDistance = kNpcVoiceRange;
    voice.audioSource = engine::Ref<engine::AudioSource>(source);
    // Emptied first, so a second call replaces the phrases instead of doubling them.
    voice.Phrases.clear();
    for (const Table& t : kTables) {
        TalkingObject::Phrase phrase;
        phrase.Type = t.type;
        phrase.ChanceToProc = t.chance;
        // Clip numbers start at 1: "npc_runout" with 2 clips loads npc_runout_1 and npc_runout_2.
        // A clip that fails to load is left out, and its phrase is still added, if need be without
        // clips.
        for (int i = 1; i <= t.clips; ++i)
            if (auto clip = engine::AudioClips::Load("Audio/" + std::string(t.recipe) + "_" + std::to_string(i)))
                phrase.Clips.push_back(clip);
        voice.Phrases.push_back(std::move(phrase));
    }
}

}  // namespace content
