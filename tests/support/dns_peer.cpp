/*
 * Answers DNS questions over UDP on loopback from a table that the test fills. A thread of its own
 * runs serve, which hands each datagram to answer and sends back what that returns, or nothing
 * when it is empty. The table and the question counts are shared with the test's thread and are
 * touched only under the mutex.
 */
#include "tests/support/dns_peer.h"

#include "tests/support/loopback_network.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>


namespace test_support {

namespace {

constexpr std::size_t kHeaderBytes = 12;
constexpr unsigned kTypeA = 1;
constexpr unsigned kNoSuchName = 3;

// DNS numbers have the high byte first: 0x01 0x02 gives 258. The casts keep bytes from 0x80 up
// from turning negative. The caller makes sure that two bytes are there.
unsigned number16(const std::string& bytes, std::size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]);
}

void append16(std::string& bytes, unsigned value) {
    bytes.push_back(static_cast<char>((value >> 8) & 0xff));
    bytes.push_back(static_cast<char>(value & 0xff));
}

}  // namespace

DnsPeer::DnsPeer() {
    const UdpSocket bound = udpSocketOn("127.0.0.1");
    socket_ = bound.fd;
    port_ = bound.port;
    // Started last, because serve uses the socket at once.
    thread_ = std::thread([this] { serve(); });
}

DnsPeer::~DnsPeer() {
    // The order matters: serve sees the flag after its current poll, 50 ms at most when nothing
    // arrives, and the socket is closed only once no thread uses it.
    stop_ = true;
    thread_.join();
    ::close(socket_);
}

std::string DnsPeer::address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

void DnsPeer::know(const std::string& name, const std::string& ipv4) {
    std::lock_guard lock(mutex_);
    known_[name] = ipv4;
}

int DnsPeer::questionsAbout(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto it = questions_.find(name);
    return it == questions_.end() ? 0 : it->second;
}

void DnsPeer::serve() {
    char buffer[512];
    while (!stop_) {
        pollfd watch{socket_, POLLIN, 0};
        if (::poll(&watch, 1, 50) <= 0) continue;
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t size = ::recvfrom(socket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (size < static_cast<ssize_t>(kHeaderBytes)) continue;
        const std::string reply = answer(std::string(buffer, static_cast<std::size_t>(size)));
        if (!reply.empty()) ::sendto(socket_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
    }
}

// One question (the name as labels, its type and class) answered with the
// address the name is known at, or "no such name".
std::string DnsPeer::answer(const std::string& query) {
    std::string name;
    std::size_t at = kHeaderBytes;
    while (at < query.size() && query[at] != 0) {
        const std::size_t label = static_cast<unsigned char>(query[at]);
        // A label that runs past the datagram gives an empty reply, so serve sends nothing.
        if (at + 1 + label > query.size()) return {};
        name += (name.empty() ? "" : ".") + query.substr(at + 1, label);
        at += 1 + label;
    }
    // Five bytes must remain: the closing zero, two of type and two of class.
    if (at + 5 > query.size()) return {};
    const unsigned type = number16(query, at + 1);
    const std::string question = query.substr(kHeaderBytes, at + 5 - kHeaderBytes);
    std::string known;
    {
        // Questions of other types are counted too. The address is copied out, so the reply is
        // built without the lock.
        std::lock_guard lock(mutex_);
        ++questions_[name];
        if (const auto it = known_.find(name); it != known_.end() && type == kTypeA) known = it->second;
    }
    // The query's id comes back unchanged; the asker matches replies by it.
    std::string reply = query.substr(0, 2);
    // For an unknown name the flags become 0x8180 | 3 = 0x8183.
    append16(reply, 0x8180 | (known.empty() ? kNoSuchName : 0));  // a response, recursion available
    // The four counts of the header: questions, answers, authority records, additional records.
    append16(reply, 1);
    append16(reply, known.empty() ? 0 : 1);
    append16(reply, 0);
    append16(reply, 0);
    reply += question;
    if (known.empty()) return reply;
    // The two top bits mark a pointer to an earlier name: 0xc000 | 12 = 0xc00c, the offset where
    // the question begins.
    append16(reply, 0xc000 | kHeaderBytes);  // the name, as the question's
    append16(reply, kTypeA);
    append16(reply, 1);  // IN
    append16(reply, 0);
    append16(reply, 0);  // TTL 0: asked again every time
    append16(reply, 4);
    // inet_pton writes network byte order, so the four bytes go into the reply as they are.
    in_addr address{};
    inet_pton(AF_INET, known.c_str(), &address);
    reply.append(reinterpret_cast<const char*>(&address), 4);
    return reply;
}

}  // namespace test_support
