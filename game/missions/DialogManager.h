// The quest dialog player. So far it remembers the dialogs it was asked to
// play, in order; the dialog records and their panel come with the dialogs.
#pragma once

#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"

namespace Game::GlobalComponent::Qwest {

class DialogManager : public engine::Behaviour {
public:
    static DialogManager* Instance() { return engine::Instance<DialogManager>::Find(); }

    void StartDialog(const std::string& dialog) { started.push_back(dialog); }
    std::vector<std::string> started;

protected:
    void Awake() override { engine::Instance<DialogManager>::Set(this); }
    void OnDestroy() override { engine::Instance<DialogManager>::Clear(this); }
};

}  // namespace Game::GlobalComponent::Qwest
