/*
 * Runs a radio whose stations seem to keep broadcasting while another is tuned in. No clip
 * advances in the background: DisableStation notes the time and play position, and EnableStation
 * works out from them where the broadcast would be now. TurnClipFromPlace then starts the chosen
 * clip at that place. While the radio is on, FixedUpdate follows a finished clip with another, and
 * Update turns releases of the control into station changes.
 */
#include "game/foundation/sound/RadioManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"

namespace Game::GlobalComponent {

namespace {
// Kept as a function-local static, so it is constructed on first use and a hook can be set before
// any radio exists.
RadioManager::AxisReader& axisReader() {
    static RadioManager::AxisReader r;
    return r;
}
RadioManager::NamePoster& namePoster() {
    static RadioManager::NamePoster p;
    return p;
}
}  // namespace

void RadioManager::SetAxisReader(AxisReader reader) { axisReader() = std::move(reader); }
void RadioManager::SetNamePoster(NamePoster poster) { namePoster() = std::move(poster); }

void RadioManager::Awake() {
    engine::Instance<RadioManager>::Set(this);
    if (!audioSource) audioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
}

// Gives null for an index outside the list, which callers test for. The pointer leads into
// Stations and is good only until that vector changes.
RadioStation* RadioManager::station() {
    if (currentRadioIndex < 0 || currentRadioIndex >= static_cast<int>(Stations.size())) return nullptr;
    return &Stations[size_t(currentRadioIndex)];
}

void RadioManager::EnableRadio() {
    if (BlockRadio) return;
    if (Stations.empty()) {
        engine::Log::Once("RadioWithoutStations", "Radio on {}: no stations; the radio stays off", gameObject().name);
        return;
    }
    if (engine::GameObject* p = RadioPanel.get()) p->SetActive(true);
    isPlay = true;
    // The upper bound is exclusive, so each draw is a valid index.
    currentRadioIndex = engine::Random::Range(0, static_cast<int>(Stations.size()));
    EnableStation();
}

void RadioManager::DisableRadio() {
    if (!isPlay) return;
    if (engine::GameObject* p = RadioPanel.get()) p->SetActive(false);
    isPlay = false;
    if (engine::AudioSource* s = audioSource.get(); s && s->isPlaying()) s->Stop();
}

void RadioManager::NextStation() {
    if (Stations.empty()) return;
    // Must run before the index moves, since it saves into the current station, and before
    // EnableStation gives the source another clip and position.
    DisableStation();
    const int n = static_cast<int>(Stations.size());
    currentRadioIndex = (currentRadioIndex + 1) % n;
    EnableStation();
}

void RadioManager::PrevStation() {
    if (Stations.empty()) return;
    DisableStation();
    const int n = static_cast<int>(Stations.size());
    // Adding n keeps the remainder from going negative: with 4 stations, index 0 gives (0 - 1 + 4)
    // % 4 = 3.
    currentRadioIndex = (currentRadioIndex - 1 + n) % n;
    EnableStation();
}

// Shows the station's logo and name, then resumes its clip or draws another. A station without a
// logo has the logo object hidden.
void RadioManager::EnableStation() {
    RadioStation* s = station();
    if (!s) return;
    if (engine::Image* logo = RadioLogoImage.get()) {
        logo->sprite = s->LogoSprite;
        logo->gameObject().SetActive(s->LogoSprite != nullptr);
    }
    if (engine::Text* name = RadioNameText.get()) name->text = s->Name;
    if (namePoster()) namePoster()(s->Name);
    const int count = static_cast<int>(s->AudioClips.size());
    if (count == 0) {
        TurnClipFromPlace(0.f, true);
        return;
    }
    // Brings an index outside the clip list back into range before it is used for the lookup
    // below.
    s->CurrentClipIndex = std::clamp(s->CurrentClipIndex, 0, count - 1);
    const engine::AudioClipPtr& current = s->AudioClips[size_t(s->CurrentClipIndex)];
    const float away = engine::Time::fixedTime() - s->LastTime;
    const float left = (current ? current->length() : 0.f) - s->LastClipTime;
    float offset = 0.f;
    // For a 60 s clip left at 20 s, 40 s remain. After 10 s away, 11.5 < 40 holds and it resumes
    // at 30 s; after 39 s, 40.5 is too much, so another clip is drawn and the offset stays 0.
    if (away + ClipOffset < left) {
        offset = away + s->LastClipTime;
        // A station not tuned in before keeps the computed offset but goes on to the random draw
        // below.
        if (s->StationEnabled) {
            TurnClipFromPlace(offset, false);
            s->StationEnabled = true;
            return;
        }
    }
    s->CurrentClipIndex = GetRandomIndex(0, count, s->CurrentClipIndex);
    TurnClipFromPlace(offset, false);
    s->StationEnabled = true;
}

void RadioManager::DisableStation() {
    RadioStation* s = station();
    if (!s) return;
    s->LastTime = engine::Time::fixedTime();
    engine::AudioSource* src = audioSource.get();
    s->LastClipTime = src ? src->time() : 0.f;
}

int RadioManager::GetRandomIndex(int start, int end, int exclusion) {
    if (end - start <= 1) return start < end ? start : 0;
    // Redraws until the index differs from the excluded one. The loop can end because the check
    // above leaves at least two candidates.
    int i = exclusion;
    while (i == exclusion) i = engine::Random::Range(start, end);
    return i;
}

// An offset of exactly 0 means "anywhere in the clip", not its beginning. For a 10 s clip the
// latest start is 8.5 s: offset 0 draws from 0 to 8.5, offset 9 is cut to 8.5, and a negative one
// starts at 0.
void RadioManager::TurnClipFromPlace(float timeOffset, bool isStop) {
    engine::AudioSource* src = audioSource.get();
    if (!src) return;
    if (isStop) {
        if (src->isPlaying()) src->Stop();
        return;
    }
    RadioStation* s = station();
    if (!s || s->AudioClips.empty()) return;
    const engine::AudioClipPtr& clip = s->AudioClips[size_t(s->CurrentClipIndex)];
    if (!clip) return;
    // A clip shorter than ClipOffset would give a negative limit, so it starts at 0 instead.
    const float m = std::max(0.f, clip->length() - ClipOffset);
    float at = 0.f;
    if (timeOffset == 0.f) {
        at = engine::Random::Range(0.f, m);
    } else if (timeOffset > 0.f) {
        at = std::min(m, timeOffset);
    }
    src->SetClip(clip);
    src->SetTime(at);
    if (!src->isPlaying()) src->Play();
}

void RadioManager::NextClip() {
    engine::AudioSource* src = audioSource.get();
    RadioStation* s = station();
    // Called at every fixed step while the radio is on; a source that is still playing makes it
    // return, so a new clip is drawn only after the last one ends.
    if (!src || !s || s->AudioClips.empty() || src->isPlaying()) return;
    const int count = static_cast<int>(s->AudioClips.size());
    s->CurrentClipIndex = GetRandomIndex(0, count, s->CurrentClipIndex);
    src->SetClip(s->AudioClips[size_t(s->CurrentClipIndex)]);
    src->SetTime(0.f);
    // An empty clip entry is not played; the source stays silent and the next fixed step draws
    // again.
    if (src->clip()) src->Play();
}

void RadioManager::FixedUpdate() {
    if (isPlay) NextClip();
}

void RadioManager::Update() {
    if (!isPlay) return;
    const float input = axisReader() ? axisReader()(kRadioAxis) : 0.f;
    // Acts only when the axis is back at 0. Readings of 0, 1, 1, 0 therefore change the station
    // once, at the last one, however long the control was held.
    if (input == 0.f) {
        if (prevRadioInput > 0.f) {
            NextStation();
        } else if (prevRadioInput < 0.f) {
            PrevStation();
        }
    }
    prevRadioInput = input;
}

void RadioManager::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("EnableRadio", &RadioManager::EnableRadio);
    t.Add("DisableRadio", &RadioManager::DisableRadio);
    t.Add("NextStation", &RadioManager::NextStation);
    t.Add("PrevStation", &RadioManager::PrevStation);
}

}  // namespace Game::GlobalComponent
