/*
 * Answers push, store review and permission calls with scripted results instead of a real
 * platform. Answers go through the module's dispatcher as named main-thread deliveries, so a
 * caller hears back by event or `done` callback and not as a return value. A review takes two
 * steps that share one flag: the request sets it and the launch uses it up. Permission requests
 * remember earlier grants and a final refusal.
 */
#include "engine/sdk/AppServices.h"

#include <algorithm>

#include "engine/sdk/SdkModule.h"

namespace engine {

Push::Push(SdkModule& sdk) : sdk_(sdk) {}

void Push::DeliverToken(const std::string& token) {
    sdk_.dispatcher().Deliver(CallbackThread::Main, 0.0, "push.token", [this, token = Secret{token}] {
        tokenReceived.Invoke(token);
    });
}

void Push::DeliverMessage(const std::string& from, const std::string& messageId) {
    sdk_.dispatcher().Deliver(CallbackThread::Main, 0.0, "push.message", [this, from, messageId] {
        messageReceived.Invoke(from, messageId);
    });
}

Review::Review(SdkModule& sdk) : sdk_(sdk) {}

void Review::Configure(const nlohmann::json& j) {
    if (!j.is_object()) return;
    if (auto it = j.find("prepareOk"); it != j.end() && it->is_boolean()) prepareOk = it->get<bool>();
    if (auto it = j.find("launchOk"); it != j.end() && it->is_boolean()) launchOk = it->get<bool>();
    if (auto it = j.find("latency"); it != j.end() && it->is_number()) latency = it->get<double>();
}

void Review::RequestReviewFlow(std::function<void(bool)> done) {
    sdk_.dispatcher().Deliver(CallbackThread::Main, latency, "review.request", [this, done = std::move(done)] {
        // `prepareOk` is read when the delivery runs, so a change made during the latency still
        // counts. A launch called before then finds nothing prepared.
        prepared_ = prepareOk;
        if (done) done(prepareOk);
    });
}

void Review::LaunchReviewFlow(std::function<void(bool)> done) {
    // The result is fixed at the call, and the prepared request is used up even when launching
    // fails: with `launchOk` false, `done` gets false and the next launch needs a new request.
    bool ok = prepared_ && launchOk;
    prepared_ = false;
    if (ok) ++launched_;
    sdk_.dispatcher().Deliver(CallbackThread::Main, latency, "review.launch", [ok, done = std::move(done)] {
        if (done) done(ok);
    });
}

NotificationPermission::NotificationPermission(SdkModule& sdk) : sdk_(sdk) {}

void NotificationPermission::Configure(const nlohmann::json& j) {
    if (!j.is_object()) return;
    if (auto it = j.find("answer"); it != j.end() && it->is_string()) {
        const auto& a = it->get_ref<const std::string&>();
        // Text other than the two refusals means Granted, while a missing or non-text "answer"
        // keeps the current one.
        answer = a == "Denied" ? PermissionResult::Denied
                 : a == "DeniedAndDontAskAgain" ? PermissionResult::DeniedAndDontAskAgain
                                                : PermissionResult::Granted;
    }
}

bool NotificationPermission::HasPermission(const std::string& permission) const {
    // A permission granted by an earlier request stays granted after `answer` changes to Denied.
    return answer == PermissionResult::Granted ||
           std::find(granted_.begin(), granted_.end(), permission) != granted_.end();
}

void NotificationPermission::Request(const std::string& permission, std::function<void(PermissionResult)> done) {
    // A final refusal sticks: once given, later requests get it again whatever `answer` says by
    // then.
    PermissionResult result = askedAgainRefused_ ? PermissionResult::DeniedAndDontAskAgain : answer;
    if (result == PermissionResult::Granted) granted_.push_back(permission);
    if (result == PermissionResult::DeniedAndDontAskAgain) askedAgainRefused_ = true;
    sdk_.dispatcher().Deliver(CallbackThread::Main, 0.0, "permission.request", [result, done = std::move(done)] {
        if (done) done(result);
    });
}

void InGameAd::SetCamera(const std::string& cameraName) { cameras_.push_back(cameraName); }

void InGameAd::Initialize() {
    initialized_ = true;
    Log::Debug("In-game ads: started (no personal data is sent)");
}

}  // namespace engine
