// The back end of headless runs and tests: plays nothing and records the
// calls made on sources (play, stop, one-shot, schedule, pause, volume,
// pitch) and every voice's end. The voices of each push, with their
// effective gains, are kept by the module (AudioModule::lastPush); tests
// read both through AudioProbe. The record keeps the latest kMaxCalls calls.
#pragma once

#include <deque>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend final : public AudioBackend {
public:
    static constexpr size_t kMaxCalls = 4096;

    Kind kind() const override { return Kind::Null; }
    void Record(const AudioCall& call) override {
        if (calls_.size() == kMaxCalls) calls_.pop_front();
        calls_.push_back(call);
    }
    void Push(const std::vector<AudioVoice>& /*voices*/, const std::vector<uint64_t>& /*finished*/) override {
        ++pushes_;
    }

    const std::deque<AudioCall>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    int pushes() const { return pushes_; }

private:
    std::deque<AudioCall> calls_;
    int pushes_ = 0;
};

}  // namespace engine
