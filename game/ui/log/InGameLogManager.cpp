/*
 * Queues short game messages and shows them one at a time as pooled text lines. RegisterNewMessage
 * only adds to messageStack; Update passes the oldest to ShowNext once the previous line has had
 * its time. A shown line is held in showedMessage and its timed removal in removals_, and both
 * entries must go together. A line leaves when its routine runs out or when too many are shown, in
 * either case through RemoveMessageImmediate.
 */
#include "game/ui/log/InGameLogManager.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "game/foundation/pools/PoolManager.h"

namespace Game::GlobalComponent {

namespace {

struct Preset {
    const char* format;
    engine::Color color;
};

// Indexed by the MessageType value, so the rows must keep the order of the enum.
constexpr std::array<Preset, kMessageTypeCount> kPresets = {{
    {"{0}$", {0.8f, 1.f, 0.8f, 1.f}},              // Money
    {"+{0}HP", {1.f, 0.8f, 0.8f, 1.f}},            // HealthPack
    {"{0}", {0.7f, 0.4f, 0.7f, 1.f}},              // Item
    {"{0} ammo", {0.8f, 0.8f, 0.8f, 1.f}},         // Bullets
    {"{0}", {0.8f, 0.8f, 1.f, 1.f}},               // QuestItem
    {"'{0}' starting.", {1.f, 1.f, 0.8f, 1.f}},    // QuestStart
    {"'{0}' complete!", {1.f, 1.f, 0.8f, 1.f}},    // QuestFinished
    {"'{0}' failed!", {1.f, 0.f, 0.f, 1.f}},       // QuestFailed
    {"{0}", {1.f, 0.8f, 0.1f, 1.f}},               // SitInCar
    {"+{0} seconds", {1.f, 0.5f, 0.5f, 1.f}},      // AddQuestTime
    {"{0}", {0.f, 0.5f, 1.f, 1.f}},                // RadioName
    {"+{0} enegry", {1.f, 0.5f, 1.f, 1.f}},        // Enegry
    {"+{0} EXP", {0.f, 0.8f, 0.f, 1.f}},           // Experience
    {"+{0} Gems", {1.f, 1.f, 1.f, 1.f}},           // Gems
    {"+{0}", {1.f, 1.f, 1.f, 1.f}},                // Collect
    {"{0}$", {1.f, 0.f, 0.f, 1.f}},                // NegativeMoney
}};

const Preset& PresetOf(MessageType type) {
    // The unsigned cast turns a negative type into a huge index, so one comparison catches both
    // ends; such a type falls back to the first row.
    const auto i = static_cast<size_t>(type);
    return kPresets[i < kPresets.size() ? i : 0];
}

}  // namespace

InGameLogManager& InGameLogManager::Instance() {
    InGameLogManager* log = TryInstance();
    if (!log) throw engine::GameError(kInstanceMissing);
    return *log;
}

InGameLogManager* InGameLogManager::TryInstance() { return engine::Instance<InGameLogManager>::TryGet(); }

std::string InGameLogManager::FormatMessage(MessageType type, const std::string& specificString) {
    return engine::Format(PresetOf(type).format, specificString);
}

engine::Color InGameLogManager::ColorOf(MessageType type) { return PresetOf(type).color; }

void InGameLogManager::Awake() { engine::Instance<InGameLogManager>::Set(this); }

void InGameLogManager::OnDestroy() { engine::Instance<InGameLogManager>::Clear(this); }

// Text and colour are settled now, so the queue holds nothing that depends on later state.
void InGameLogManager::RegisterNewMessage(MessageType messageType, const std::string& specificString) {
    messageStack.push_back({FormatMessage(messageType, specificString), ColorOf(messageType)});
}

bool InGameLogManager::LogFree() const { return engine::Time::time() > lastMessageShowedTime + StartedShowTime; }

void InGameLogManager::Update() {
    // While the log is hidden or the game is paused, messages stay queued and are shown later
    // instead of being lost.
    if (!StartTextPosition || !StartTextPosition->gameObject().activeInHierarchy()) return;
    if (engine::Time::timeScale() <= 0.f) return;
    if (!messageStack.empty() && LogFree()) ShowNext();
    // Equality counts: with a maximum of 5, showing the fifth line sends the oldest back in the
    // same update and four remain.
    if (!showedMessage.empty() && static_cast<int32_t>(showedMessage.size()) >= MaxMessageCount) {
        RemoveMessageImmediate(showedMessage.front().get());
    }
}

void InGameLogManager::ShowNext() {
    // Taken off the queue before anything can fail, so a message that cannot be shown is dropped
    // and does not block those behind it. The early returns also leave lastMessageShowedTime
    // alone, so the next message need not wait for this one.
    PendingMessage message = std::move(messageStack.front());
    messageStack.pop_front();
    if (!TextSample) {
        engine::Log::Error("InGameLogManager: no template line; message dropped: {}", message.text);
        return;
    }
    engine::Text* line = nullptr;
    try {
        line = PoolManager::Instance().GetFromPool<engine::Text>(TextSample.get());
    } catch (const std::exception& e) {
        engine::Log::Error("InGameLogManager: no line for a message: {}", e.what());
        return;
    }
    if (!line) return;
    engine::Transform& t = line->transform();
    t.SetParent(InGameLogPanel.get(), false);
    // A pooled line may carry over values from its last use, so scale, text, colour and position
    // are set before it is activated.
    t.SetLocalScale(engine::Vec3::one());
    line->text = message.text;
    line->color = message.color;
    if (auto* rect = line->gameObject().GetComponent<engine::RectTransform>()) {
        rect->SetAnchoredPosition(StartTextPosition->anchoredPosition());
    }
    line->gameObject().SetActive(true);
    showedMessage.emplace_back(line);
    // Keyed by the line, so that an early removal can find and stop this routine.
    removals_[line] = StartRoutine(RemoveAfter(engine::Ref<engine::Text>(line), MessageLifeTime));
    lastMessageShowedTime = engine::Time::time();
}

// The reference is taken by value because the routine outlives the call that starts it, and the
// line may be destroyed during the wait.
engine::Routine InGameLogManager::RemoveAfter(engine::Ref<engine::Text> line, float delay) {
    co_await engine::Seconds(delay);
    if (!line) co_return;
    const bool shown = std::ranges::any_of(showedMessage, [&](const auto& l) { return l.get() == line.get(); });
    if (!shown) co_return;
    removals_.erase(line.get());  // this routine is ending; nothing to stop
    RemoveMessageImmediate(line.get());
}

void InGameLogManager::RemoveMessageImmediate(engine::Text* line) {
    if (!line) return;
    const auto it = std::ranges::find_if(showedMessage, [&](const auto& l) { return l.get() == line; });
    // A line that is not listed is ignored, so a second removal cannot return it to the pool
    // twice.
    if (it == showedMessage.end()) return;
    showedMessage.erase(it);
    if (auto r = removals_.find(line); r != removals_.end()) {
        StopRoutine(r->second);  // a routine never removes a later showing of the same line
        removals_.erase(r);
    }
    // Both records are already erased here, so a failed return is logged and the log itself stays
    // consistent.
    try {
        PoolManager::Instance().ReturnToPool(line);
    } catch (const std::exception& e) {
        engine::Log::Error("InGameLogManager: a line could not go back: {}", e.what());
    }
}

}  // namespace Game::GlobalComponent
