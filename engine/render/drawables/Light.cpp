/*
 * Adds a light to the render module's list when enabled and removes it when disabled.
 */
#include "engine/render/drawables/Light.h"

#include "engine/render/RenderModule.h"

namespace engine {

void Light::OnEnable() { RenderModule::Current().lights().Add(*this); }
void Light::OnDisable() { RenderList<Light>::Remove(*this); }

}  // namespace engine
