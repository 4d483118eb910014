#pragma once

// One fake PBX for a whole test suite (made in SetUpTestSuite, ended in
// TearDownTestSuite), whose certificate the REST client trusts.

#include <cstdlib>
#include <string_view>

#include "nimbo_api/client/api_log.h"
#include "tests/peers/fake_pbx_peer.h"

namespace test_support {

// `quietRestLog` drops the REST client's lines, which for the expected
// failures of a suite would only clutter the output.
inline peers::FakePbx* startSuitePbx(bool quietRestLog = true, const peers::FakePbx::Options& options = {}) {
    auto* pbx = new peers::FakePbx(options);
    setenv("CORVALA_EXTRA_CA_CERTS", pbx->caFile().c_str(), 1);
    if (quietRestLog) nimbo::ApiLog::setSink([](nimbo::LogLevel, std::string_view) {});
    return pbx;
}

inline void stopSuitePbx(peers::FakePbx*& pbx) {
    nimbo::ApiLog::setSink(nullptr);
    delete pbx;
    pbx = nullptr;
}

}  // namespace test_support
