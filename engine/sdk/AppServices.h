// Small platform-service stand-ins: push messaging, the in-store review, the
// notification permission and the in-world (3D) ad SDK. Each answers on the
// main thread after its configured latency and is scripted per test or from
// "sdk-standins.json". Main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace engine {

class SdkModule;

// Push messaging: a registration token and incoming messages. The token is a
// `Secret`: it prints "***" in any log line.
class Push {
public:
    explicit Push(SdkModule& sdk);
    Event<const Secret&> tokenReceived;
    Event<const std::string& /*from*/, const std::string& /*messageId*/> messageReceived;
    // The platform hands over a token or a message (tests, the stand-in's start).
    void DeliverToken(const std::string& token);
    void DeliverMessage(const std::string& from, const std::string& messageId);

private:
    SdkModule& sdk_;
};

// The in-store review: prepare a request, then launch it.
class Review {
public:
    explicit Review(SdkModule& sdk);
    void Configure(const nlohmann::json& section);
    // done(ok): ok when a request was prepared (then kept until launched).
    void RequestReviewFlow(std::function<void(bool ok)> done);
    bool hasPreparedRequest() const { return prepared_; }
    // done(ok): false without a prepared request or when launching fails.
    void LaunchReviewFlow(std::function<void(bool ok)> done);
    int timesLaunched() const { return launched_; }

    bool prepareOk = true;
    bool launchOk = true;
    double latency = 0.0;  // s

private:
    SdkModule& sdk_;
    bool prepared_ = false;
    int launched_ = 0;
};

enum class PermissionResult { Granted = 0, Denied = 1, DeniedAndDontAskAgain = 2 };

// Runtime permissions (the notification permission): granted by default.
class NotificationPermission {
public:
    explicit NotificationPermission(SdkModule& sdk);
    void Configure(const nlohmann::json& section);
    bool HasPermission(const std::string& permission) const;
    void Request(const std::string& permission, std::function<void(PermissionResult)> done);

    PermissionResult answer = PermissionResult::Granted;  // what the player answers

private:
    SdkModule& sdk_;
    std::vector<std::string> granted_;
    bool askedAgainRefused_ = false;
};

// The in-world ad SDK: a no-op that records which camera it was handed and
// sends no personal data (age and gender setters are accepted and dropped).
class InGameAd {
public:
    void SetCamera(const std::string& cameraName);
    void Initialize();
    void SetUserAge(int) {}
    void SetUserGender(int) {}
    bool initialized() const { return initialized_; }
    const std::vector<std::string>& cameraHandOvers() const { return cameras_; }

private:
    bool initialized_ = false;
    std::vector<std::string> cameras_;
};

}  // namespace engine
