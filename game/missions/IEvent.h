// The eleven game events that quest tasks and achievements hear, in the
// interface's slot order. Every handler does nothing by default; a listener
// overrides the ones it cares about. Raisers go through the dispatcher's
// `Event` (GameEventManager), never to a listener directly.
#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Vector.h"
#include "game/combat/factions/Faction.h"

namespace Game::Character {
class HitEntity;
}

namespace Game::Vehicle {
class DrivableVehicle;
}
namespace Game::Items {
class GameItem;
}

namespace Game::GlobalComponent::Qwest {

class BaseTask;

// The kinds of quest item a collecting task drops.
enum class QwestPickupType : int32_t {
    Phone = 0,
    Drug = 1,
    Alcohol = 2,
    Ball = 3,
    Book = 4,
    CameraItem = 5,
    Case = 6,
    Cigars = 7,
    CrossItem = 8,
    DocumentsFolder = 9,
    Dynamics = 10,
    FlashCard = 11,
    Hamster = 12,
    KeyCard = 13,
    Nipple = 14,
    Note_book = 15,
    Paper = 16,
};

class IEvent {
public:
    using Vehicle = Game::Vehicle::DrivableVehicle;

    virtual ~IEvent() = default;
    // 0: an entity died for the first time; `killer` is its last hitter.
    virtual void NpcKilledEvent(engine::Vec3 /*position*/, Faction /*faction*/, Character::HitEntity* /*victim*/,
                                Character::HitEntity* /*killer*/) {}
    // 1: a quest item of `task` was taken.
    virtual void PickedQwestItemEvent(engine::Vec3 /*position*/, QwestPickupType /*type*/, BaseTask* /*task*/) {}
    // 2: the player reached a point of `task`.
    virtual void PointReachedEvent(engine::Vec3 /*position*/, BaseTask* /*task*/) {}
    // 3: the player drove `vehicle` into a point of `task`.
    virtual void PointReachedByVehicleEvent(engine::Vec3 /*position*/, BaseTask* /*task*/, Vehicle* /*vehicle*/) {}
    // 4, 5: the player took the wheel of `vehicle`, or has left it.
    virtual void GetIntoVehicleEvent(Vehicle* /*vehicle*/) {}
    virtual void GetOutVehicleEvent(Vehicle* /*vehicle*/) {}
    // 6: an element of the named collection was taken.
    virtual void PickUpCollectionEvent(const std::string& /*collectionName*/) {}
    // 7: the player reached `level`.
    virtual void GetLevelEvent(int32_t /*level*/) {}
    // 8: a purchase in the shop.
    virtual void GetShopEvent() {}
    // 9: the driven `vehicle` is under water (every physics step).
    virtual void VehicleDrawingEvent(Vehicle* /*vehicle*/) {}
    // 10: `item` was bought (paid, not yet given).
    virtual void BuyItemEvent(Game::Items::GameItem* /*item*/) {}
};

}  // namespace Game::GlobalComponent::Qwest
