// A one-dimensional damped spring, stepped by the camera's spring effects
// (the stomp bounce, the fall dip, the explosion push).
//
// Decision: the mass defaults to 1 (a spring made at run time would divide
// by 0), and a step with a mass of 0 or less changes nothing.
#pragma once

class Spring {
public:
    float mass = 1.f;
    float distance = 0.f;  // the displacement
    float springConstant = 0.f;
    float damping = 0.f;
    float acceleration = 0.f;
    float velocity = 0.f;
    float springForce = 0.f;

    // Sets the four values and stops the spring.
    void Setup(float mass, float distance, float springStrength, float damping);
    // Adds the force to the velocity (an impulse of unit mass).
    void AddForce(float force) { velocity += force; }
    // One step of `timeStep` seconds; returns the new displacement.
    float Calculate(float timeStep);
};
