// The car radio: stations that play on like live broadcasts while the player
// sits in a vehicle. Leaving a station remembers where it was; coming back
// picks up where the broadcast would be by now (in the same clip while time
// remains of it, else a new random clip at a random position). The first
// tune-in of a station starts a random clip other than its first, at the game
// time so far when that fits into its first clip.
//
// The radio control's axis ("Radio") changes station on release: right held
// then let go -> the next station, left -> the previous (both wrap round).
// A station's name goes to the on-screen message log. The foundation knows no
// game area: the axis and the message line reach it through the two hooks
// that content's start-up sets.
//
// Faults kept safe: a radio without stations stays off (logged once); a
// station without clips stops the source.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Receivers.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"

namespace Game::GlobalComponent {

struct RadioStation {
    std::string Name;
    std::shared_ptr<const engine::UiSprite> LogoSprite;
    std::vector<engine::AudioClipPtr> AudioClips;
    int CurrentClipIndex = 0;
    bool StationEnabled = false;  // tuned in before
    float LastTime = 0.f;         // fixed-step time when it was left
    float LastClipTime = 0.f;     // play position in the clip when it was left
};

class RadioManager : public engine::Behaviour {
public:
    static constexpr float ClipOffset = 1.5f;  // s kept clear of a clip's end
    static constexpr const char* kRadioAxis = "Radio";

    using AxisReader = std::function<float(const std::string& axis)>;
    using NamePoster = std::function<void(const std::string& name)>;
    // Process-wide; empty: the axis reads 0, names go nowhere.
    static void SetAxisReader(AxisReader reader);
    static void SetNamePoster(NamePoster poster);

    static RadioManager* Instance() { return engine::Instance<RadioManager>::TryGet(); }

    engine::Ref<engine::GameObject> RadioPanel;
    engine::Ref<engine::Image> RadioLogoImage;
    engine::Ref<engine::Text> RadioNameText;
    std::vector<RadioStation> Stations;
    bool BlockRadio = false;
    int currentRadioIndex = 0;
    engine::Ref<engine::AudioSource> audioSource;
    bool isPlay = false;
    float prevRadioInput = 0.f;

    void EnableRadio();
    void DisableRadio();
    void NextStation();
    void PrevStation();
    void EnableStation();
    void DisableStation();
    void NextClip();
    // A random index in start .. end - 1 other than `exclusion` (0 for a range of 0 or 1).
    static int GetRandomIndex(int start, int end, int exclusion);
    void TurnClipFromPlace(float timeOffset, bool isStop);

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void OnDestroy() override { engine::Instance<RadioManager>::Clear(this); }
    void FixedUpdate() override;
    void Update() override;

private:
    RadioStation* station();
};

}  // namespace Game::GlobalComponent
