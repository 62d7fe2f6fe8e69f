/*
 * Advances the spring one step at a time, turning displacement and velocity into a force, then
 * into motion.
 */
#include "game/camera/effects/Spring.h"

void Spring::Setup(float mass_, float distance_, float springStrength, float damping_) {
    mass = mass_;
    distance = distance_;
    springConstant = springStrength;
    damping = damping_;
    velocity = 0.f;
}

float Spring::Calculate(float timeStep) {
    if (!(mass > 0.f)) return distance;
    springForce = -springConstant * distance - velocity * damping;
    acceleration = springForce / mass;
    // Velocity moves first and the displacement uses the new value; the opposite order tends to
    // feed energy into the swing.
    velocity += acceleration * timeStep;
    distance += velocity * timeStep;
    return distance;
}
