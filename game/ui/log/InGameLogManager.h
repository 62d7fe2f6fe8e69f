// The HUD's message log: short coloured lines, one after another, for what
// just happened to the player (money, items, quests, radio, vehicles ...).
// Every subsystem writes through RegisterNewMessage; the MessageType picks
// the format and the colour.
//
// A message waits as its text and colour only; its line (a pooled copy of
// TextSample's object) is taken from the pool when it is shown, so any number
// of messages can wait while the log is hidden without filling the pool.
// At most one line comes up per StartedShowTime; a line stays MessageLifeTime
// seconds; when MaxMessageCount lines are shown the oldest goes at once.
// Timing is game time, and the log stands still while the time scale is 0
// (a paused game shows and expires nothing, even a first message).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/Text.h"
#include "game/ui/log/MessageType.h"

namespace Game::GlobalComponent {

class InGameLogManager : public engine::Behaviour {
public:
    static constexpr const char* kInstanceMissing = "InGameLogManager is not initialized";

    // A waiting message: what its line will show.
    struct PendingMessage {
        std::string text;
        engine::Color color;
    };

    engine::Ref<engine::Text> TextSample;                // the template line (scene object)
    engine::Ref<engine::Transform> InGameLogPanel;       // parent of the shown lines
    engine::Ref<engine::RectTransform> StartTextPosition;  // where a line appears
    int32_t MaxMessageCount = 4;
    float StartedShowTime = 0.5f;  // s between two lines appearing
    float MessageLifeTime = 3.f;   // s a line stays
    float lastMessageShowedTime = 0.f;

    std::deque<PendingMessage> messageStack;             // oldest first
    std::vector<engine::Ref<engine::Text>> showedMessage;  // oldest first

    // The registered log; raises engine::GameError(kInstanceMissing) without one.
    static InGameLogManager& Instance();
    // The registered log or null.
    static InGameLogManager* TryInstance();

    // The text and colour a message of `type` with `specificString` shows.
    static std::string FormatMessage(MessageType type, const std::string& specificString);
    static engine::Color ColorOf(MessageType type);

    void RegisterNewMessage(MessageType messageType, const std::string& specificString);
    // True when a waiting line would be shown now.
    bool LogFree() const;
    // Takes a shown line off the screen and returns it to its pool.
    void RemoveMessageImmediate(engine::Text* line);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void ShowNext();
    engine::Routine RemoveAfter(engine::Ref<engine::Text> line, float delay);

    std::unordered_map<engine::Text*, engine::RoutineHandle> removals_;
};

}  // namespace Game::GlobalComponent
