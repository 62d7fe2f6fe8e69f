// The NPCs seated in traffic cars: the posed driver models (a humanoid of
// coloured blocks on the plain skeleton, "metarig"/"hips"), the seat's hit
// target ("DriverSeat"), the stand-in NPC each becomes when it leaves the car
// ("DriverNPC", "DriverNPCGangster": body, status, smart controller, and the
// pedestrian one it walks with once calm) and the
// dummy drivers that tie them together ("DummyDriver" for civilians,
// "DummyDriverGangster").
#pragma once

namespace content {

inline constexpr const char* kDummyDriverTemplate = "DummyDriver";
inline constexpr const char* kDummyDriverGangsterTemplate = "DummyDriverGangster";
inline constexpr const char* kDriverSeatTemplate = "DriverSeat";
inline constexpr const char* kDriverSmartControllerTemplate = "DriverSmartController";
inline constexpr const char* kDriverPedestrianControllerTemplate = "DriverPedestrianController";  // walks on, calmed
inline constexpr const char* kTrafficDriverTemplate = "TrafficDriver";
inline constexpr const char* kPoliceAutopilotTemplate = "PoliceAutopilot";

struct CarDriverTuning {
    static constexpr float kHealth = 100.f;
    static constexpr float kBulletDefence = 0.1f;
};

// Registers the driver templates and the AI driver stand-ins (once).
void RegisterCarDriverTemplates();

}  // namespace content
