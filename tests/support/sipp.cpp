/*
 * Runs sipp as a child process on one scenario, with its logs in a temporary folder of its own.
 * The constructor turns the options into command-line arguments and starts the process; passed()
 * then waits for its exit code, and messages() and errors() read the log files in the folder.
 */
#include "tests/support/sipp.h"

#include <fstream>

#include "tests/support/loopback_network.h"
#include "tests/support/peer_files.h"

namespace test_support {

namespace {

std::string scenarioFile(const Sipp::Options& options, const std::string& folder) {
    const std::string original = peerFile("sipp/" + options.scenario + ".xml");
    if (options.fills.empty()) return original;
    std::string scenario = fileText(original);
    for (const auto& [name, value] : options.fills) {
        const std::string marker = "@" + name + "@";
        // Steps past the inserted value, so a value that contains its own marker is not replaced
        // again and the loop ends.
        for (size_t pos = 0; (pos = scenario.find(marker, pos)) != std::string::npos; pos += value.size()) {
            scenario.replace(pos, marker.size(), value);
        }
    }
    const std::string copy = folder + "/" + options.scenario + ".xml";
    // The temporary stream closes at the end of this statement, so the copy is complete on disk
    // before sipp opens it.
    std::ofstream(copy) << scenario;
    return copy;
}

}  // namespace

Sipp::Sipp(Options options) : port_(options.port ? options.port : freePort()), folder_(makeTempFolder("sipp")) {
    std::vector<std::string> args = {
        "-sf", scenarioFile(options, folder_),
        "-i", options.localAddress,
        "-p", std::to_string(port_),
        "-t", options.transport,
        "-m", std::to_string(options.calls),
        "-nostdin",
        "-timeout", std::to_string(options.timeout.count()) + "s",
        "-trace_err", "-error_file", folder_ + "/errors.log",
    };
    if (options.traced) args.insert(args.end(), {"-trace_msg", "-message_file", folder_ + "/messages.log"});
    if (options.callsPerSecond > 0) args.insert(args.end(), {"-r", std::to_string(options.callsPerSecond)});
    if (options.defaultPause > 0) args.insert(args.end(), {"-d", std::to_string(options.defaultPause)});
    for (const auto& [key, value] : options.keys) {
        args.insert(args.end(), {"-key", key, value});
    }
    // The remote party is a positional argument without a flag; a scenario that waits for calls
    // can leave it out.
    if (!options.remote.empty()) args.push_back(options.remote);
    process_ = std::make_unique<ChildProcess>("sipp", args, folder_ + "/output.log");
}

Sipp::~Sipp() {
    // The process goes first because its logs lie in the folder removed next.
    process_.reset();
    removeTempFolder(folder_);
}

bool Sipp::passed(std::chrono::milliseconds timeout) {
    // No exit code within the timeout counts as not passed, just like a nonzero one.
    const auto code = process_->waitForExit(timeout);
    return code && *code == 0;
}

std::string Sipp::messages() const { return fileText(folder_ + "/messages.log"); }

std::string Sipp::errors() const { return fileText(folder_ + "/errors.log"); }

}  // namespace test_support
