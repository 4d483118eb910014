#pragma once

// The local demo's peers (scripts/demo-peers): the fake PBX, kamailio as
// registrar and presence server, and baresip registered as 200, which
// answers with a tone; on free ports of 127.0.0.1, stopped with the object.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/core/box_store/store_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/event_loop.h"
#include "tests/support/loopback_network.h"

namespace test_support {

inline std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The sign-in form's steps of the test input for a demo user, up to pressing Login.
inline std::vector<std::string> signInLines(const std::string& user, const std::string& registrar) {
    return {"type loginDomain demo.pbx.test", "type loginUsername " + user, "type loginPassword demo",
            "type loginProxy " + registrar, "click loginButton"};
}

struct DemoPeers {
    // `rabbitUrl`, when given, is the broker the domain settings name;
    // `fileRelay` ("host:port"), the relay of file transfers the sessions name.
    explicit DemoPeers(const std::string& rabbitUrl = {}, const std::string& fileRelay = {}) {
        std::set<int> ports;
        while (ports.size() < 3) ports.insert(test_support::freePort());
        auto port = ports.begin();
        pbxPort = *port++;
        sipPort = *port++;
        const int peerPort = *port;
        std::vector<std::string> arguments{"--folder", folder.path().string(), "--pbx-port", std::to_string(pbxPort),
                                           "--sip-port", std::to_string(sipPort), "--peer-port", std::to_string(peerPort),
                                           "--fake-pbx", FAKE_PBX_PROGRAM};
        if (!rabbitUrl.empty()) arguments.insert(arguments.end(), {"--rabbit-url", rabbitUrl});
        if (!fileRelay.empty()) arguments.insert(arguments.end(), {"--file-relay", fileRelay});
        script = std::make_unique<test_support::ChildProcess>(CORVALA_SOURCE_DIR "/scripts/demo-peers", arguments,
                                                              (folder.path() / "demo-peers.out").string());
    }

    bool ready() {
        return waitUntil([this] { return contains(script->output(), "demo peers ready") || script->waitForExit({}); },
                           std::chrono::seconds(30)) &&
               !script->waitForExit({});
    }
    std::string baresipLog() const { return contentOf(folder.path() / "baresip.log"); }
    std::string kamailioLog() const { return contentOf(folder.path() / "kamailio.log"); }
    std::string registrar() const { return "127.0.0.1:" + std::to_string(sipPort); }

    bool networkIsPrivate = test_support::enterLoopbackNetwork();
    store::TempFolder folder;
    int pbxPort = 0;
    int sipPort = 0;
    std::unique_ptr<test_support::ChildProcess> script;
};

}  // namespace test_support
