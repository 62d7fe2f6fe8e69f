// An NPC's voice: its talking object's phrase tables (greeting, alarm,
// running out and attack, a few clips each, from the recipes
// data/Audio/npc_*.json) and the 3D source it speaks from.
#pragma once

namespace engine {
class GameObject;
}
namespace Game::Combat {
class TalkingObject;
}

namespace content {

inline constexpr float kNpcVoiceRange = 25.f;  // m: beyond it a voice is not heard

// Fills `voice`'s phrase tables and gives it an AudioSource on `root`.
void AddNpcVoice(engine::GameObject& root, Game::Combat::TalkingObject& voice);

}  // namespace content
