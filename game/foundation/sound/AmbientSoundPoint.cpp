/*
 * Drives playback and volume of a zone's pooled audio sources from the player's distance or from
 * trigger events. After a delayed set-up, a repeating pass refreshes `muting`, and Update applies
 * the fade every frame in between. `IsPlaing` links these steps: it gates the per-frame fade, and
 * enclosing zones read it to decide whether to fade down. Spheres change it in the detection pass,
 * boxes in the trigger callbacks.
 */
#include "game/foundation/sound/AmbientSoundPoint.h"

#include "engine/core/Layers.h"
#include "engine/math/Mathf.h"
#include "engine/time/Time.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/sound/SoundManager.h"

namespace Game::GlobalComponent {

using Managers::SoundManager;

int AmbientSoundPoint::ambiantSoundLayer = -1;
bool AmbientSoundPoint::AllGizmos = false;

namespace {
AmbientSoundPoint::PlayerLookup& Lookup() {
    // Built on first use, so setting a lookup does not depend on the construction order of statics
    // in other files.
    static AmbientSoundPoint::PlayerLookup lookup;
    return lookup;
}
engine::Transform* FindPlayer() { return Lookup() ? Lookup()() : nullptr; }
}  // namespace

void AmbientSoundPoint::SetPlayerLookup(PlayerLookup lookup) { Lookup() = std::move(lookup); }

void AmbientSoundPoint::Start() {
    ambiantSoundLayer = engine::LayerMask::NameToLayer(AmbiantSoundLayerName);
    // Set-up waits first, so `currentVolume` has been read below by the time SetUp multiplies by
    // it.
    StartRoutine(SetUpLater());
    SoundManager& sounds = SoundManager::instance();
    currentVolume = sounds.GetSoundValue();
    // Only the factor is stored here. The sources receive it at the next Mute call, so a silent
    // zone's sources keep their old volume until then.
    sounds.AddValueChangeByType(SoundManager::SoundType::GameSound, [this](float v) { currentVolume = v; }, this);
}

engine::Routine AmbientSoundPoint::SetUpLater() {
    co_await engine::Seconds(DetectTimeOut);
    SetUp();
}

void AmbientSoundPoint::SetUp() {
    player = engine::Ref<engine::Transform>(FindPlayer());
    pointsParent = engine::Ref<engine::Transform>(transform().root().Find(PointsParetName));
    ambientSoundPoints.clear();
    for (AmbientSoundPoint* zone : gameObject().GetComponentsInChildren<AmbientSoundPoint>()) {
        ambientSoundPoints.emplace_back(zone);
    }
    if (ambiantSoundLayer >= 0) gameObject().layer = ambiantSoundLayer;

    engine::GameObject* prefab = AmbiantPointPrefab.get();
    if (!prefab && !AmbientPoints.empty()) {
        engine::Log::Warning("Ambient zone '{}' has no sound template: it stays silent", gameObject().name);
    }
    for (size_t i = 0; prefab && i < AmbientPoints.size(); ++i) {
        AmbientPoint& point = AmbientPoints[i];
        engine::GameObject* obj = PoolManager::Instance().GetFromPool(prefab);
        obj->transform().SetParent(pointsParent.get());
        obj->transform().SetPosition(transform().position());
        obj->name = gameObject().name + "_" + std::to_string(i);
        engine::AudioSource* source = obj->GetComponent<engine::AudioSource>();
        point.AudioSource = engine::Ref<engine::AudioSource>(source);
        // Starting at the floor lets the first fade rise from MinVolume instead of jumping.
        point.CurrentVolume = point.MinVolume;
        if (!source) continue;
        source->SetClip(point.AmbientSound);
        source->SetVolume(point.MinVolume * currentVolume);
        source->maxDistance = SwitchingDistance;
    }

    if (CurrZoneType == ZoneType::Box) {
        auto* box = gameObject().AddComponent<engine::BoxCollider>();
        box->SetSize(BoxRect);
        box->SetIsTrigger(true);
        gameObject().AddComponent<ActivateOnTriggerStayHack>();
        BoxTrigger = engine::Ref<engine::BoxCollider>(box);
        // The mean side replaces the configured distance: a 30 x 6 x 24 box gives 60 / 3 = 20 m,
        // so its trigger is enabled within 40 m.
        SwitchingDistance = (BoxRect.x + BoxRect.y + BoxRect.z) / 3.f;
    }
    // Started last, so that the first pass finds the sources and the box trigger in place.
    StartRoutine(Detect());
}

float AmbientSoundPoint::PlayerDistance(const engine::Transform& p) const {
    return engine::Vec3::Distance(p.position(), transform().position());
}

engine::Routine AmbientSoundPoint::Detect() {
    for (;;) {
        if (!player.get()) player = engine::Ref<engine::Transform>(FindPlayer());
        if (!player.get()) co_await engine::Seconds(DetectTimeOut);
        DetectPass();
        co_await engine::Seconds(DetectTimeOut);
    }
}

void AmbientSoundPoint::DetectPass() {
    if (engine::Transform* p = player.get()) {
        const float distance = PlayerDistance(*p);
        if (CurrZoneType == ZoneType::Sphere) {
            // At exactly SwitchingDistance neither branch runs and the state holds.
            if (distance < SwitchingDistance && !IsPlaing) {
                PlayAll();
                IsPlaing = true;
            } else if (distance > SwitchingDistance && IsPlaing) {
                StopAll();
                IsPlaing = false;
            }
        } else if (engine::BoxCollider* box = BoxTrigger.get()) {
            box->SetEnabled(distance < SwitchingDistance + SwithOfset);
        }
    }
    muting = ChildCheck();
}

bool AmbientSoundPoint::ChildCheck() const {
    engine::Transform* p = player.get();
    if (!p) return false;
    // A 10 m sphere fades down between 9 and 10 m, ahead of the hard stop beyond 10.
    if (PlayerDistance(*p) > MuteLerpSensitivity * SwitchingDistance) return true;
    for (const engine::Ref<AmbientSoundPoint>& ref : ambientSoundPoints) {
        const AmbientSoundPoint* zone = ref.get();
        // The list includes this zone, which would otherwise mute itself as soon as it played. It
        // holds only this subtree, so an outer zone yields to a nested one and not the reverse.
        if (zone && zone != this && zone->IsPlaing) return true;
    }
    return false;
}

void AmbientSoundPoint::Update() {
    if (IsPlaing) Mute(muting);
}

bool AmbientSoundPoint::Mute(bool mute) {
    if (AmbientPoints.empty()) return false;
    // A 0.02 s frame closes 0.01 of the remaining gap, so a fade slows as it nears its target. The
    // clamp makes a frame of 2 s or more land on the target instead of overshooting.
    const float step = engine::Mathf::Clamp01(engine::Time::deltaTime() * MuteLerpSpeed);
    for (AmbientPoint& point : AmbientPoints) {
        const float target = mute ? point.MinVolume : point.MaxVolume;
        point.CurrentVolume += (target - point.CurrentVolume) * step;
        const float volume = currentVolume * point.CurrentVolume;
        if (engine::AudioSource* source = point.AudioSource.get()) source->SetVolume(volume);
        const bool reached = mute ? volume <= point.MinVolume + kBandWidth : volume >= point.MaxVolume - kBandWidth;
        if (reached) return false;
    }
    return true;
}

void AmbientSoundPoint::OnTriggerEnter(engine::Collider&) {
    // This must precede the IsPlaing test: the flag is already false during a soft stop, and a
    // routine left running would later silence the zone with the player inside.
    StopRoutine(softStop_);
    softStop_ = {};
    if (IsPlaing) return;
    PlayAll();
    IsPlaing = true;
}

void AmbientSoundPoint::OnTriggerExit(engine::Collider&) {
    if (!IsPlaing) return;
    // Cleared before the routine starts, so Update no longer fades and SoftStop alone moves the
    // volumes.
    IsPlaing = false;
    StopRoutine(softStop_);
    softStop_ = StartRoutine(SoftStop());
}

engine::Routine AmbientSoundPoint::SoftStop() {
    while (Mute(true)) co_await engine::NextFrame();
    StopAll();
    softStop_ = {};
}

void AmbientSoundPoint::PlayAll() {
    for (AmbientPoint& point : AmbientPoints) {
        engine::AudioSource* source = point.AudioSource.get();
        if (source && !source->isPlaying()) source->Play();
    }
}

void AmbientSoundPoint::StopAll() {
    for (AmbientPoint& point : AmbientPoints) {
        if (engine::AudioSource* source = point.AudioSource.get()) source->Stop();
    }
}

}  // namespace Game::GlobalComponent
