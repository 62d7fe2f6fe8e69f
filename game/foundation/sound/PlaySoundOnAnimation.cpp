/*
 * Forwards a state's position to the point-sound manager. The clip variant passes currentVolume
 * itself because PlaySound takes its volume as final, while the type variant leaves scaling to the
 * manager.
 */
#include "game/foundation/sound/PlaySoundOnAnimation.h"

namespace Game::GlobalComponent {

void PlaySoundOnAnimation::PlayAt(engine::Vec3 position) const {
    if (PointSoundManager* sounds = PointSoundManager::Instance()) {
        sounds->PlaySound(sound, position, sounds->currentVolume);
    }
}

void PlaySoundTypeOnAnimation::PlayAt(engine::Vec3 position) const {
    if (PointSoundManager* sounds = PointSoundManager::Instance()) sounds->PlaySoundAtPoint(position, soundType);
}

}  // namespace Game::GlobalComponent
