#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fake_telvox_core/fake_core.h"

namespace telvox_core::fake {

// Everything the fake remembers and has been told to answer.
class FakeState {
public:
    FakeState();

    // Records a call of an operation and gives its answer.
    Answer record(Call call);
    std::optional<int32_t> takeHandshakeAnswer();
    std::optional<uint8_t> takeWaitAnswer();

    std::mutex mutex_;
    std::vector<Call> calls_;
    std::map<std::string, std::deque<Answer>, std::less<>> queued_;
    std::map<std::string, Answer, std::less<>> always_;
    std::map<std::string, std::function<Answer(const Call&)>, std::less<>> computed_;
    std::map<std::string, std::function<void(const Call&)>, std::less<>> actions_;
    std::vector<std::string> problems_;
    std::vector<std::string> releaseLog_;
    std::optional<int32_t> handshakeAnswer_;
    std::deque<uint8_t> waitAnswers_;
};

FakeState& state();

}  // namespace telvox_core::fake
