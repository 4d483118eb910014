#pragma once

#include <map>
#include <memory>
#include <string>

#include "tests/support/child_process.h"

namespace test_support {

// kamailio with a configuration of tests/peers/kamailio, listening on UDP and
// TCP at 127.0.0.1:port, a free port unless `values` names one as "PORT" (a
// restart in place of an earlier one). "@PORT@" and every "@NAME@" of
// `values` in the configuration are replaced before it starts.
class Kamailio {
public:
    Kamailio(const std::string& config, std::map<std::string, std::string> values = {});
    ~Kamailio();  // stops the peer and removes its files

    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string log() const { return process_->output(); }

private:
    int port_ = 0;
    std::string folder_;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace test_support
