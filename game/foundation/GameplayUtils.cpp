/*
 * Pauses and resumes the game through a time scale request and names and requests screenshots. The
 * request sits in a component on an object kept across scene loads; PauseGame creates that object
 * when needed, and ResumeGame only looks it up.
 */
#include "game/foundation/GameplayUtils.h"

#include <algorithm>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/render/Screen.h"
#include "engine/storage/PersistentData.h"
#include "engine/time/Time.h"
#include "engine/time/WallClock.h"
#include "game/foundation/sound/SoundManager.h"

namespace {

// Holds the pause request of GameplayUtils in the persistent scene.
class PauseHolder final : public engine::Behaviour {
public:
    engine::TimeScaleRequest request;
};

engine::Ref<PauseHolder>& Holder() {
    static engine::Ref<PauseHolder> holder;
    return holder;
}

// Once the held reference is empty, the next pause builds a fresh object.
PauseHolder& HolderObject() {
    if (PauseHolder* h = Holder().get()) return *h;
    engine::GameObject* go = engine::GameObject::Create(GameplayUtils::kPauseHolderObject);
    engine::DontDestroyOnLoad(go);
    PauseHolder* h = go->AddComponent<PauseHolder>();
    Holder() = engine::Ref<PauseHolder>(h);
    return *h;
}

}  // namespace

engine::Event<>& GameplayUtils::GamePaused() {
    static engine::Event<> paused;
    return paused;
}

bool GameplayUtils::OnPause() { return engine::Time::timeScale() == 0.f; }

void GameplayUtils::PauseGame() {
    PauseHolder& holder = HolderObject();
    // Pausing twice keeps a single request, so one ResumeGame undoes both, yet GamePaused is
    // raised each time.
    if (!holder.request.active()) holder.request = engine::TimeScale::Pause();
    GamePaused().Invoke();
}

void GameplayUtils::ResumeGame() {
    Game::Managers::SoundManager::instance().SetGameSoundMuted(false);
    // Reads the reference directly, so resuming without an earlier pause creates no object.
    if (PauseHolder* h = Holder().get()) h->request.Release();
    engine::Time::SetTimeScale(kResumeScale);
}

void GameplayUtils::ResumeGame(bool /*ShowBanner*/) { ResumeGame(); }

std::string GameplayUtils::PerformScreenshot(int superSize) {
    const int s = std::max(1, superSize);
    const std::string stamp = engine::WallClock::FormatLocal(engine::WallClock::UtcNow(), "yyMMdd-hhmmss");
    // The product is taken in 64 bits so a large factor cannot overflow int. A 1920x1080 screen at
    // factor 2 gives "screen-3840x2160-"; factors below 1 count as 1.
    const std::string name = "screen-" + std::to_string(int64_t{engine::Screen::width()} * s) + "x" +
                             std::to_string(int64_t{engine::Screen::height()} * s) + "-" + stamp + ".png";
    const std::string file = (engine::PersistentData::Folder() / name).string();
    engine::ScreenCapture::CaptureScreenshot(file, s);
    return file;
}
