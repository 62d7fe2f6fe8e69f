/*
 * Runs the scrolling credits as an endless loop over CreditsLines. Awake completes the list and
 * works out the fade time, OnEnable starts from the first line, and Update both adds lines and
 * moves, fades and destroys the ones in initedTexts. lastInitedText is the newest line, and its
 * distance from the start decides when the next may appear. OnDisable clears the screen, so each
 * showing begins afresh.
 */
#include "game/ui/menus/CreditsManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/objects/Templates.h"
#include "engine/time/Time.h"
#include "game/foundation/sound/BackgroundMusic.h"
#include "game/foundation/sound/RadioManager.h"

namespace Game::GlobalComponent {

namespace {
// Clips count as the same when their names match, and null clips are skipped. `names` is kept
// apart from `lines` so that a credits line that happens to equal a clip's name doesn't keep the
// clip out.
void AddOnce(std::vector<std::string>& names, std::vector<std::string>& lines, const engine::AudioClipPtr& clip) {
    if (!clip || std::ranges::find(names, clip->name) != names.end()) return;
    names.push_back(clip->name);
    lines.push_back(clip->name);
}
}  // namespace

void CreditsManager::Awake() {
    CreditsLines.push_back(" ");
    CreditsLines.push_back("Used music:");
    std::vector<std::string> listed;
    if (BackgroundMusic* music = BackgroundMusic::instance()) {
        if (engine::AudioSource* s = music->GetAudioSource()) AddOnce(listed, CreditsLines, s->clip());
        for (const engine::AudioClipPtr& clip : music->Clips) AddOnce(listed, CreditsLines, clip);
    }
    engine::GameObject* radioObject = RadioManagerPrefub.empty() ? nullptr : engine::Templates::Prototype(RadioManagerPrefub);
    if (radioObject) {
        if (auto* radio = radioObject->GetComponent<RadioManager>()) {
            for (const RadioStation& station : radio->Stations) {
                for (const engine::AudioClipPtr& clip : station.AudioClips) AddOnce(listed, CreditsLines, clip);
            }
        }
    }
    CreditsLines.push_back(" ");

    // Written as a negated test so that NaN is refused along with 0 and negative speeds; the speed
    // is a divisor below.
    if (!(ScrollSpeed > 0.f)) {
        engine::Log::Error("Credits on {}: scroll speed {} refused; {} units per second used", gameObject().name,
                           ScrollSpeed, kDefaultScrollSpeed);
        ScrollSpeed = kDefaultScrollSpeed;
    }
    float distance = 0.f;
    if (StartTextPosition && EndTextPosition) {
        distance = (EndTextPosition->anchoredPosition() - StartTextPosition->anchoredPosition()).magnitude();
    }
    // 800 units at 80 units per second give 10 s. Missing positions or a zero distance give 1 s,
    // which keeps the division in Update away from zero.
    textLifeTime = distance > 0.f ? distance / ScrollSpeed : 1.f;
}

void CreditsManager::CreateLine(const std::string& line) {
    engine::Text* sample = TextSample.get();
    if (!sample) return;
    engine::Placement at;
    at.parent = CreditsPanel ? &CreditsPanel->transform() : nullptr;
    at.worldPositionStays = false;
    engine::GameObject* copy = engine::Instantiate(sample->gameObject(), at);
    if (!copy) return;
    copy->SetActive(true);
    copy->transform().SetLocalScale(engine::Vec3::one());
    auto* text = copy->GetComponent<engine::Text>();
    if (!text) return;
    // The anchors are set first because an anchored position is measured from them; with the same
    // anchors and position the line starts exactly on StartTextPosition.
    if (auto* rt = copy->GetComponent<engine::RectTransform>(); rt && StartTextPosition) {
        rt->SetAnchors(StartTextPosition->anchorMin(), StartTextPosition->anchorMax());
        rt->SetAnchoredPosition(StartTextPosition->anchoredPosition());
    }
    text->text = line;
    lastInitedText = engine::Ref<engine::Text>(text);
    // The creation time is game time, the clock Update reads to get the line's age.
    initedTexts.emplace_back(lastInitedText, engine::Time::time());
}

void CreditsManager::OnEnable() {
    lastInitedText.reset();
    currentLineIndex = 0;
    waitTimer = 0.f;
    if (CreditsLines.empty()) return;
    CreateLine(CreditsLines[0]);
    currentLineIndex = 1;
}

void CreditsManager::OnDisable() {
    for (auto& [text, created] : initedTexts) {
        if (engine::Text* t = text.get()) engine::Object::Destroy(&t->gameObject());
    }
    initedTexts.clear();
    lastInitedText.reset();
}

void CreditsManager::Update() {
    const float dt = engine::Time::deltaTime();
    // The pause holds back new lines only; those on screen go on moving and fading below.
    if (waitTimer > 0.f) {
        waitTimer -= dt;
    } else if (!CreditsLines.empty()) {
        const float height = TextSample ? TextSample->GetComponent<engine::RectTransform>()->rect().height : 0.f;
        engine::RectTransform* last = lastInitedText ? lastInitedText->GetComponent<engine::RectTransform>() : nullptr;
        // The next line waits until the newest has risen by more than the template's height, so
        // the two don't overlap: with a height of 40 at 80 units per second, about half a second.
        // A newest line that has already been destroyed counts as moved, which lets the credits go
        // on after the pause.
        const bool moved = !last || !StartTextPosition ||
                           (last->anchoredPosition() - StartTextPosition->anchoredPosition()).magnitude() > height;
        if (moved) {
            if (currentLineIndex >= static_cast<int>(CreditsLines.size())) currentLineIndex = 0;
            CreateLine(CreditsLines[size_t(currentLineIndex)]);
            ++currentLineIndex;
            // That was the last line: the list starts again from 0 once the pause has run out.
            if (currentLineIndex >= static_cast<int>(CreditsLines.size())) {
                currentLineIndex = 0;
                waitTimer = WaitTimeAfterFinishedLines;
            }
        }
    }
    const float now = engine::Time::time();
    for (auto it = initedTexts.begin(); it != initedTexts.end(); ++it) {
        engine::Text* t = it->first.get();
        if (!t) {  // destroyed elsewhere: forgotten like a faded line
            initedTexts.erase(it);
            break;
        }
        if (auto* rt = t->GetComponent<engine::RectTransform>()) {
            rt->SetAnchoredPosition(rt->anchoredPosition() + engine::Vec2{0.f, ScrollSpeed * dt});
        }
        // Alpha falls evenly with age: for a life of 10 s it is 0.5 after 5 s. The line is
        // destroyed below 0.1, just after 9 s, so it goes about nine tenths of the way to
        // EndTextPosition.
        t->color.a = 1.f - (now - it->second) / textLifeTime;
        if (t->color.a < 0.1f) {
            engine::Object::Destroy(&t->gameObject());
            initedTexts.erase(it);
            break;
        }
    }
}

}  // namespace Game::GlobalComponent
