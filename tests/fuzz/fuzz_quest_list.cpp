// Quest lists from their text, as the game scene reads its shipped list.
#include "game/missions/QwestList.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    auto quests = Game::GlobalComponent::Qwest::ReadQwestListOrEmpty(fuzz::Text(data, size), "fuzz");
    if (!quests.empty()) (void)Game::GlobalComponent::Qwest::WriteQwestList(quests);
    return 0;
}
