#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvala {

// The account's outbound proxies after a change to the transport. "TCP":
// the first proxy marked ";transport=tcp" (marked once, however often TCP is
// chosen), or the domain's own TCP proxy "sip:" + domain + ";transport=tcp"
// when there is none. Any other transport: the first proxy without the mark,
// or no proxy when there is none or the list holds the domain's own TCP proxy.
std::vector<std::string> proxiesForTransport(std::string_view transport, const std::vector<std::string>& proxies,
                                             std::string_view domainName);

}  // namespace corvala
