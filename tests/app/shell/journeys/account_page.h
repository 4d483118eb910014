#pragma once

// The demo's account page as a test drives it, through the fake PBX's
// go-between (turned on before sign-in): messages handed to the page, which
// posts them to the program as the PBX's page would, and the messages the
// program posted into the page.

#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/shell/startup/demo_peers.h"
#include "tests/peers/fake_pbx_peer.h"

namespace test_support {

class AccountPage {
public:
    explicit AccountPage(const DemoPeers& peers)
        : endpoint_("127.0.0.1:" + std::to_string(peers.pbxPort)), caFile_((peers.folder.path() / "ca.pem").string()) {
        control("PUT", "config", {{"accountPageRelay", true}});
    }

    // The page posts `message` to the program.
    void post(const nlohmann::ordered_json& message) const { control("POST", "page/hand-in", message); }

    // Every message the program posted into the page so far, oldest first.
    nlohmann::ordered_json received() const { return control("GET", "page/reported"); }

    // How many of the received messages have that "type".
    std::size_t receivedOfType(const std::string& type) const {
        std::size_t count = 0;
        for (const auto& message : received()) count += message.is_object() && message.value("type", "") == type ? 1 : 0;
        return count;
    }

private:
    nlohmann::ordered_json control(const std::string& method, const std::string& what,
                                   const nlohmann::ordered_json& body = nullptr) const {
        return peers::controlFakePbx(endpoint_, caFile_, method, what, body);
    }

    std::string endpoint_;
    std::string caFile_;
};

}  // namespace test_support
