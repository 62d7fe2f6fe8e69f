// Implemented by components of pooled objects: Init when the object is handed
// out of its pool, DeInit before it goes back.
#pragma once

namespace Game::GlobalComponent {

class IInitable {
public:
    virtual ~IInitable() = default;
    virtual void Init() = 0;
    virtual void DeInit() = 0;
};

}  // namespace Game::GlobalComponent
