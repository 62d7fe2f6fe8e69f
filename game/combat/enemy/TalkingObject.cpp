/*
 * Chooses and plays an NPC's spoken phrases, with one time limit, nextAvaibleTalkTime, shared by
 * the phrase types. The greeting check is separate: TalkPhraseOfType does not consult it.
 */
#include "game/combat/enemy/TalkingObject.h"

#include "engine/audio/AudioSource.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/enemy/SimpleHumanoidController.h"

namespace Game::Combat {

void TalkingObject::Awake() {
    if (!audioSource) audioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
}

bool TalkingObject::IsGreetingAvaible() {
    if (!parentNPC) parentNPC = engine::Ref<Enemy::BaseNPC>(GetComponentInParent<Enemy::BaseNPC>());
    const Enemy::BaseNPC* npc = parentNPC.get();
    return npc && dynamic_cast<const Enemy::SimpleHumanoidController*>(npc->CurrentController()) != nullptr;
}

void TalkingObject::TalkPhraseOfType(PhraseType type) {
    const float now = engine::Time::time();
    if (now < nextAvaibleTalkTime) return;
    const Phrase* phrase = nullptr;
    for (const Phrase& p : Phrases)
        if (p.Type == type) {
            phrase = &p;
            break;
        }
    // Leaving here, before the limit is set, means a kind without clips costs no silence.
    if (!phrase || phrase->Clips.empty()) return;
    const engine::AudioClipPtr& clip = phrase->Clips[engine::Random::Range(0, int(phrase->Clips.size()))];
    if (!clip) return;
    float rest = clip->length();
    // The test above 0 keeps a phrase with no chance silent even when the roll draws exactly 0.
    // With a 2 s clip the next phrase can come after 4 s on a successful roll and after 2 s on a
    // failed one; a missing audio source does not shorten the 4 s.
    if (phrase->ChanceToProc > 0.f && engine::Random::Range(0.f, 1.f) <= phrase->ChanceToProc) {
        if (engine::AudioSource* source = audioSource.get()) source->PlayOneShot(clip);
        rest *= SuccessfulPhraseCooldownCounter;
    }
    nextAvaibleTalkTime = now + rest;
}

}  // namespace Game::Combat
