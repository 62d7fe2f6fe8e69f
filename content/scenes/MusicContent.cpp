/*
 * Supplies the game's music and radio: it loads clips by short name, fills the background music
 * and radio components with them, and builds the radio's panel on the HUD. The background music is
 * one object with its own source plus two looping child sources. The radio gets its input and its
 * message log through two hooks, which are connected before the radio object is made.
 */
#include "content/scenes/MusicContent.h"

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/render/drawables/Texture.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/widgets/Image.h"
#include "game/foundation/sound/BackgroundMusic.h"
#include "game/input/panels/Controls.h"
#include "game/ui/log/InGameLogManager.h"

namespace content {

namespace {

using Game::GlobalComponent::BackgroundMusic;
using Game::GlobalComponent::RadioManager;
using Game::GlobalComponent::RadioStation;

constexpr engine::Vec2 kRadioPanelAt{300.f, -240.f};  // from the top-left corner, reference pixels
constexpr engine::Vec2 kRadioPanelSize{360.f, 80.f};
constexpr engine::Vec2 kLogoSize{70.f, 70.f};
constexpr engine::Color kRadioPanelColour{0.06f, 0.08f, 0.14f, 0.85f};

// Takes the bare track name, so callers leave out the "Audio/" folder.
engine::AudioClipPtr Clip(const char* name) { return engine::AudioClips::Load(std::string("Audio/") + name); }

std::shared_ptr<const engine::UiSprite> Logo(engine::Color colour, const char* name) {
    return engine::UiSprite::FromTexture(engine::Texture2D::Solid(colour, name), name);
}

// Makes a looping source on a child object of its own, so it can sound alongside the parent's
// music at its own volume. It stays silent until something plays it.
engine::AudioSource* AddSource(engine::GameObject& parent, const char* name, const char* clip, float volume) {
    engine::GameObject* go = engine::GameObject::Create(name, &parent.transform());
    auto* s = go->AddComponent<engine::AudioSource>();
    s->playOnAwake = false;
    s->loop = true;
    s->SetVolume(volume);
    s->SetClip(Clip(clip));
    return s;
}

}  // namespace

// The pointers are to string literals, so they stay valid after the vector is gone.
std::vector<const char*> MenuTracks() { return {"skyline_drive", "rooftop_run", "harbour_nights"}; }

std::vector<RadioStation> MakeRadioStations() {
    RadioStation hero;
    hero.Name = "Hero FM";
    hero.LogoSprite = Logo({0.95f, 0.35f, 0.15f, 1.f}, "HeroFMLogo");
    hero.AudioClips = {Clip("neon_highway"), Clip("concrete_groove")};
    RadioStation talk;
    talk.Name = "City Talk";
    talk.LogoSprite = Logo({0.2f, 0.6f, 0.95f, 1.f}, "CityTalkLogo");
    talk.AudioClips = {Clip("morning_show"), Clip("traffic_report")};
    return {hero, talk};
}

engine::GameObject& AddBackgroundMusic() {
    engine::GameObject* go = engine::GameObject::Create(kBackgroundMusicObject);
    // Kept inactive while it is filled, so that the components wake up with their clips and
    // sources already set. Activating it earlier would let them start on empty fields.
    go->SetActive(false);
    auto* source = go->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    auto* music = go->AddComponent<BackgroundMusic>();
    for (const char* track : MenuTracks()) music->Clips.push_back(Clip(track));
    music->gameplayBGSound = Clip("hero_city");
    music->arenaBGSound = Clip("arena_clash");
    music->TimeQuestClip = Clip("against_the_clock");
    music->LevelComplete = Clip("level_complete");
    music->LevelFail = Clip("level_fail");
    music->PlayerTrailsMusic = engine::Ref<engine::AudioSource>(AddSource(*go, "PlayerTrails", "hero_trail", 0.5f));
    music->BreathSound = engine::Ref<engine::AudioSource>(AddSource(*go, "Breath", "hero_breath", 0.4f));
    go->SetActive(true);
    return *go;
}

// Drops the current clip when it belongs to the other kind of scene. What plays next is not chosen
// here.
void SwitchMusicForScene(bool gameScene) {
    BackgroundMusic* music = BackgroundMusic::instance();
    engine::AudioSource* s = music ? music->GetAudioSource() : nullptr;
    // With no music object, no source or no clip there is nothing to drop.
    if (!s || !s->clip()) return;
    const bool gameTrack = s->clip() == music->gameplayBGSound;
    // Entering the game with a menu track gives false against true, so the clip goes; the gameplay
    // track gives true against true and plays on. Any clip other than the gameplay one counts as
    // not the game's, the arena track included.
    if (gameTrack != gameScene) music->RemoveAudioClip();
}

void RegisterRadioTemplate() {
    // Makes repeated calls harmless, as the name is registered once.
    if (engine::Templates::Exists(kRadioTemplate)) return;
    engine::Templates::Register(kRadioTemplate, [](engine::GameObject& root) {
        // Instances of the template get stations only. The source and the panel are wired in
        // BuildRadio.
        root.AddComponent<RadioManager>()->Stations = MakeRadioStations();
    });
}

// The hooks are set on the class, not on one radio, and capture nothing, so they do not depend on
// the lifetime of any scene object.
void ConnectRadio() {
    RadioManager::SetAxisReader([](const std::string& axis) { return Controls::GetAxis(axis); });
    RadioManager::SetNamePoster([](const std::string& name) {
        using Game::GlobalComponent::InGameLogManager;
        // Without a log in the scene the station name is simply not announced.
        if (auto* log = InGameLogManager::TryInstance()) {
            log->RegisterNewMessage(Game::GlobalComponent::MessageType::RadioName, name);
        }
    });
}

engine::GameObject& BuildRadio(engine::RectTransform& hud) {
    using namespace engine;
    ConnectRadio();
    Image& panel = ui::CreateImage(kRadioPanelObject, hud, {0.f, 1.f}, kRadioPanelAt, kRadioPanelSize,
                                   kRadioPanelColour);
    RectTransform& p = *RectTransform::Of(panel.gameObject());
    // The panel's background is only for show and must not catch touches meant for what lies under
    // it.
    panel.raycastTarget = false;
    Image& logo = ui::CreateImage("Logo", p, {0.f, 0.5f}, {50.f, 0.f}, kLogoSize, Color::white());
    Text& name = ui::CreateText("Name", p, {0.f, 0.5f}, {220.f, 0.f}, {250.f, 70.f}, "", 34, TextAnchor::MiddleLeft);
    // Starts hidden. The radio receives a reference to the panel below, so it can still reach it
    // while it is inactive.
    panel.gameObject().SetActive(false);

    GameObject* go = GameObject::Create(kRadioObject);
    auto* source = go->AddComponent<AudioSource>();
    source->playOnAwake = false;
    auto* radio = go->AddComponent<RadioManager>();
    radio->audioSource = Ref<AudioSource>(source);
    radio->RadioPanel = Ref<GameObject>(&panel.gameObject());
    radio->RadioLogoImage = Ref<Image>(&logo);
    radio->RadioNameText = Ref<Text>(&name);
    radio->Stations = MakeRadioStations();
    return *go;
}

}  // namespace content
