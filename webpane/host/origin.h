#pragma once

#include <QString>
#include <QUrl>
#include <optional>
#include <string>
#include <vector>

namespace webpane::host {

// Where a page comes from: scheme, host and port, the scheme's usual port
// when the address names none. Addresses without a host (data:, about:)
// have none.
struct Origin {
    QString scheme;
    QString host;
    int port = -1;

    friend bool operator==(const Origin&, const Origin&) = default;
};

std::optional<Origin> originOf(const QUrl& url);

// "scheme://host:port", or "null" for an address without an origin; what
// log lines name instead of a page's address.
QString originText(const QUrl& url);

// The origins a browser trusts with its token and whose pages may post to
// the app; an empty list trusts none.
class AllowedOrigins {
public:
    AllowedOrigins() = default;
    // Texts that are no origin (no scheme or no host) are left out.
    explicit AllowedOrigins(const std::vector<std::string>& origins);

    bool allows(const QUrl& url) const;
    bool empty() const { return origins_.empty(); }

private:
    std::vector<Origin> origins_;
};

}  // namespace webpane::host
