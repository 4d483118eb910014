/*
 * Runs a baresip process on the loopback interface as a SIP peer and steers it through its
 * ctrl_tcp port. The constructor writes a configuration folder, starts the process and connects
 * once the control port listens. From then on incoming messages go through receive, which cuts
 * them out of pending_ and stores events in events_. command waits for the response with its own
 * token and nextEvent picks stored events by type, so an event that arrives during a command is
 * still found later. What the peer heard is measured from recordings in the folder.
 */
#include "tests/support/baresip.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/loopback_network.h"
#include "tests/support/peer_files.h"

namespace test_support {

namespace {

// baresip listens for SIP/TLS on the port after its SIP port.
int freePortPair() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int port = freePort();
        // The upper bound keeps port + 1 a valid port number.
        if (port > 0 && port < 65535 && !acceptsConnections(port + 1)) return port;
    }
    throw std::runtime_error("no free port pair for baresip");
}

// The streams are temporaries that close at the end of their statement, so the files are complete
// on disk before the process is started.
void writeConfig(const std::string& folder, const std::string& user, int sipPort, int controlPort) {
    std::ofstream(folder + "/config")
        << "poll_method epoll\n"
        << "sip_listen 127.0.0.1:" << sipPort << "\n"
        << "net_interface 127.0.0.1\n"
        // ausine produces 48 kHz stereo only; baresip resamples for G.711.
        << "audio_source ausine,440\n"
        << "ausrc_srate 48000\n"
        << "ausrc_channels 2\n"
        // What baresip plays goes nowhere; the sndfile filter keeps what it decoded.
        << "audio_player aubridge,nowhere-" << user << "\n"
        << "audio_alert aubridge,nowhere-" << user << "\n"
        << "snd_path " << folder << "/heard\n"
        << "module_path /usr/lib/baresip/modules\n"
        << "module g711.so\n"
        << "module ausine.so\n"
        << "module aubridge.so\n"
        << "module sndfile.so\n"
        << "module_app account.so\n"
        << "module_app menu.so\n"
        << "module_app ctrl_tcp.so\n"
        << "ctrl_tcp_listen 127.0.0.1:" << controlPort << "\n";
    // With regint=0 the account does not register anywhere, and answermode=auto makes it pick up
    // incoming calls by itself.
    std::ofstream(folder + "/accounts") << "<sip:" << user << "@127.0.0.1:" << sipPort
                                        << ">;regint=0;answermode=auto;audio_codecs=PCMU,PCMA\n";
    // Opening the stream is enough to leave an empty contacts file.
    std::ofstream(folder + "/contacts");
    std::filesystem::create_directories(folder + "/heard");
}

// The samples of a 16-bit PCM WAV file, read to its end: files of a running
// call do not have their final sizes in the header yet.
int loudestSample(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t data = bytes.find("data");
    if (data == std::string::npos) return 0;
    int loudest = 0;
    // Skips the four letters of "data" and the four size bytes after them, then runs to the end of
    // the file. A last odd byte, half of a sample still being written, is left out.
    for (size_t i = data + 8; i + 1 < bytes.size(); i += 2) {
        // Samples are stored low byte first, so the bytes 00 80 make -32768. The absolute value is
        // taken as an int, because 32768 does not fit in 16 bits.
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}

}  // namespace

Baresip::Baresip(const std::string& user) : user_(user), port_(freePortPair()), folder_(makeTempFolder("baresip")) {
    // The port after the SIP port is taken by SIP/TLS, so another one is requested until it
    // differs from that.
    int controlPort = freePort();
    while (controlPort == port_ + 1) controlPort = freePort();
    writeConfig(folder_, user, port_, controlPort);
    process_ = std::make_unique<ChildProcess>("baresip", std::vector<std::string>{"-f", folder_, "-v"}, folder_ + "/output.log");
    process_->awaitListening(controlPort, std::chrono::seconds(10));
    control_ = connectToLoopback(controlPort);
    if (control_ < 0) throw std::runtime_error("cannot reach baresip's ctrl_tcp:\n" + log());
}

Baresip::~Baresip() {
    if (control_ >= 0) close(control_);
    // The process goes before its folder, since its log and recordings are written there.
    process_.reset();
    removeTempFolder(folder_);
}

std::string Baresip::uri() const {
    return "sip:" + user_ + "@127.0.0.1:" + std::to_string(port_);
}

bool Baresip::command(const std::string& line) {
    // Splits at the first space: "dial sip:x" becomes command "dial" with params "sip:x". Without
    // a space the whole line is the command and params stays empty.
    const size_t space = line.find(' ');
    // A fresh token per command keeps a late response to an earlier, timed-out command from being
    // taken for this one.
    const std::string token = std::to_string(++nextToken_);
    const nlohmann::json request = {{"command", line.substr(0, space)},
                                    {"params", space == std::string::npos ? "" : line.substr(space + 1)},
                                    {"token", token}};
    const std::string payload = request.dump();
    const std::string netstring = std::to_string(payload.size()) + ":" + payload + ",";
    // MSG_NOSIGNAL turns a closed connection into a failed send, where a SIGPIPE would end the
    // test program. A partial send counts as failure too.
    if (send(control_, netstring.data(), netstring.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(netstring.size())) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Events read along the way have already been stored by receive; responses with another token
    // are dropped.
    while (auto message = receive(deadline)) {
        if (message->value("response", false) && message->value("token", "") == token) return message->value("ok", false);
    }
    return false;
}

std::optional<nlohmann::json> Baresip::nextEvent(const std::string& type, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Starts from the oldest stored event, so one that arrived before this call is found without
    // waiting. Events of other types stay untaken for later calls, and taken_ keeps an event from
    // being returned twice.
    for (size_t i = 0;; ++i) {
        // Receiving may bring a response instead of an event, which leaves events_ as long as it
        // was, so this repeats until it has grown or the time is up.
        while (i >= events_.size()) {
            if (!receive(deadline)) return std::nullopt;
        }
        if (!taken_[i] && events_[i].value("type", "") == type) {
            taken_[i] = true;
            return events_[i];
        }
    }
}

std::optional<nlohmann::json> Baresip::receive(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // A netstring: "<length>:<JSON>,".
        const size_t colon = pending_.find(':');
        if (colon != std::string::npos) {
            const size_t length = std::strtoul(pending_.c_str(), nullptr, 10);
            // The two extra bytes are the colon and the closing comma. For "2:{}," the colon is at
            // 1 and the length is 2, so 5 bytes must be there and 5 are erased; what follows stays
            // for the next call.
            if (pending_.size() >= colon + 1 + length + 1) {
                nlohmann::json message = nlohmann::json::parse(pending_.substr(colon + 1, length), nullptr, false);
                pending_.erase(0, colon + 1 + length + 1);
                // Parsing runs without exceptions, so malformed JSON yields a value that is no
                // object and is skipped.
                if (!message.is_object()) continue;
                if (message.value("event", false)) {
                    events_.push_back(message);
                    taken_.push_back(false);
                }
                return message;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd readable{control_, POLLIN, 0};
        // A timeout or an interrupted wait goes round again, and the check of the time left
        // decides whether to give up.
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t got = recv(control_, buffer, sizeof buffer, 0);
        // A closed or broken connection ends the wait before the deadline.
        if (got <= 0) return std::nullopt;
        pending_.append(buffer, static_cast<size_t>(got));
    }
}

int Baresip::loudestHeard() const {
    int loudest = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder_ + "/heard")) {
        // The sndfile filter marks decoded audio, what the peer received, with this ending.
        // Without any such file the result is 0, the same as for silence.
        if (file.path().string().ends_with("-dec.wav")) loudest = std::max(loudest, loudestSample(file.path()));
    }
    return loudest;
}

}  // namespace test_support
