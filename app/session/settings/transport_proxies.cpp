/*
 * Picks the proxies for a transport: TCP gets exactly one, carrying the TCP mark, and any other
 * transport gets the first one without the mark, or none.
 */
#include "app/session/settings/transport_proxies.h"

#include <algorithm>

namespace corvala {
namespace {

constexpr std::string_view tcpMark = ";transport=tcp";

std::string withoutTcpMark(std::string proxy) {
    for (auto at = proxy.find(tcpMark); at != std::string::npos; at = proxy.find(tcpMark, at)) {
        proxy.erase(at, tcpMark.size());
    }
    return proxy;
}

}  // namespace

std::vector<std::string> proxiesForTransport(std::string_view transport, const std::vector<std::string>& proxies,
                                             std::string_view domainName) {
    const std::string domainProxy = "sip:" + std::string(domainName) + std::string(tcpMark);
    if (transport == "TCP") {
        if (proxies.empty()) return {domainProxy};
        const std::string& first = proxies.front();
        return {first.find(tcpMark) == std::string::npos ? first + std::string(tcpMark) : first};
    }
    // The domain's own TCP proxy is what the TCP branch gives for an empty list, so finding it
    // here leads back to an empty list.
    if (proxies.empty() || std::find(proxies.begin(), proxies.end(), domainProxy) != proxies.end()) return {};
    return {withoutTcpMark(proxies.front())};
}

}  // namespace corvala
