#include "tests/support/kamailio.h"

#include <fstream>

#include "tests/support/loopback_network.h"
#include "tests/support/peer_files.h"

namespace test_support {

namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size()) text.replace(pos, from.size(), to);
}

}  // namespace

Kamailio::Kamailio(const std::string& config, std::map<std::string, std::string> values)
    : port_(values.contains("PORT") ? std::stoi(values.at("PORT")) : freePort()), folder_(makeTempFolder("kamailio")) {
    std::string cfg = fileText(peerFile("kamailio/" + config));
    values["PORT"] = std::to_string(port_);
    for (const auto& [name, value] : values) replaceAll(cfg, "@" + name + "@", value);
    const std::string path = folder_ + "/kamailio.cfg";
    std::ofstream(path) << cfg;
    // 32 MB of shared memory ran out at 2,000 presence subscriptions, where
    // its transactions stopped sending NOTIFYs; kamailio touches only what it uses.
    process_ = std::make_unique<ChildProcess>(
        "kamailio", std::vector<std::string>{"-f", path, "-DD", "-E", "-Y", folder_, "-w", folder_, "-m", "128", "-M", "8"},
        folder_ + "/output.log");
    // kamailio is ready once it accepts TCP connections; it starts within a second.
    process_->awaitListening(port_, std::chrono::seconds(10));
}

Kamailio::~Kamailio() {
    process_.reset();
    removeTempFolder(folder_);
}

}  // namespace test_support
