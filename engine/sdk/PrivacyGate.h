// The privacy gate: closed until the game opens it from the player's stored
// consent answer. While it is closed no analytics or measurement record
// reaches a file, a sink or the network (each one dropped is counted), and
// ads still serve but are requested non-personalised. Per running engine, so
// every run (and test) starts closed. Main thread (the services check their
// module's gate from any thread).
#pragma once

#include <string>

namespace engine {

class PrivacyGate {
public:
    static bool IsOpen();
    static void SetOpen(bool open);
    // Counts a dropped record of `service`; true when the gate is open (the
    // record may go on), so callers write `if (!PrivacyGate::Pass("main")) return;`.
    static bool Pass(const std::string& service);
    static int Dropped(const std::string& service);
    static int DroppedTotal();
};

}  // namespace engine
