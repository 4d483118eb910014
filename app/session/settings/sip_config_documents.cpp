/*
 * Reads the shipped endpoint and account JSON, checks that the objects the app edits are there,
 * and writes the app's own values over them: the user agent into one, stored settings into the
 * other. Each loader fills a fresh local document and returns it only when every step has passed,
 * so a caller that replaces its shared document with the result never sees a half-filled one. An
 * unreadable asset, broken JSON and a stored value of the wrong type end as ConfigDocumentError.
 */
#include "app/session/settings/sip_config_documents.h"

#include <QCoreApplication>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>
#include <variant>

#include "app/core/box_store/box.h"
#include "app/core/logging/app_log.h"
#include "app/core/box_store/store_error.h"
#include "app/session/instance/package_info.h"
#include "app/session/settings/settings_table.h"
#include "platform/core/json.h"

namespace corvala {
namespace {

using platform::Json;

ConfigDocument readAsset(const std::filesystem::path& assetFolder, std::string_view asset) {
    const auto path = assetFolder / asset;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw ConfigDocumentError("cannot read the SIP configuration " + path.string() + ": " + std::strerror(errno));
    }
    std::ostringstream text;
    text << file.rdbuf();
    try {
        return ConfigDocument(Json::parse(text.str()));
    } catch (const Json::parse_error& error) {
        throw ConfigDocumentError("the SIP configuration " + std::string(asset) + " is not JSON: " + error.what());
    }
}

// Every object on the way to a path the app touches must be there, so that a
// faulty asset fails at load and not in the middle of a settings change.
void requireContainers(const ConfigDocument& document, std::initializer_list<std::string_view> paths) {
    for (const auto path : paths) {
        // Cuts off the last part of the path: "EpConfig.UaConfig.userAgent" asks for the object
        // "EpConfig.UaConfig", while the key userAgent itself is not checked.
        document.requireObject(path.substr(0, path.rfind('.')));
    }
}

// Settings whose stored values replace the shipped ones (their defaults), in this order.
constexpr std::array<const Setting<int>*, 4> storedAccountValues = {
    &setting::regExpiresMin, &setting::keepAliveInterval, &setting::rtpPortRage, &setting::rtpStartPortRange};

}  // namespace

// Needs the application object to exist already, since Qt takes the folder of the executable from
// it.
SipConfigSources SipConfigSources::ofApplication() {
    return {.assetFolder = QCoreApplication::applicationDirPath().toStdString(),
            .version = PackageInfo::ofThisBuild().version};
}

ConfigDocument loadEndpointDocument(const SipConfigSources& sources) {
    auto document = readAsset(sources.assetFolder, endpointAsset);
    requireContainers(document, {config_path::userAgent, config_path::logFilename});
    document.set(config_path::userAgent, "corvala-windows-" + sources.version);
    return document;
}

ConfigDocument loadAccountDocument(const std::filesystem::path& assetFolder, const store::Box& settings) {
    auto document = readAsset(assetFolder, accountAsset);
    requireContainers(document, {config_path::registrarUri, config_path::timeoutSec, config_path::proxies,
                                 config_path::authCreds, config_path::udpKaIntervalSec, config_path::rtpPort,
                                 config_path::rtpPortRange, config_path::defaultCaptureDevice});
    for (const Setting<int>* stored : storedAccountValues) {
        const auto value = settings.get(stored->key);
        if (value.isNull()) continue;
        // A value of another kind stops the whole load instead of being skipped.
        if (!value.is<std::int64_t>()) {
            throw ConfigDocumentError("the setting \"" + std::string(stored->key) + "\" holds " + value.kindName() +
                                      ", not an integer");
        }
        // Compares addresses, which works because the table points at the one inline object of
        // each setting. Both limits are allowed: 60 and 9999 are copied, 59 and 10000 leave the
        // shipped expiry, which the document still holds when the warning reads it.
        if (stored == &setting::regExpiresMin &&
            (value.asInt() < setting::shortestRegExpires || value.asInt() > setting::longestRegExpires)) {
            // Stored before the row refused such values; the registrar would drop the binding or refuse it.
            logging::appLog().warning("the stored registration expiry " + std::to_string(value.asInt()) +
                                      " is not used; the account keeps " +
                                      std::to_string(document.intAt(config_path::timeoutSec)));
            continue;
        }
        // Relies on each setting in storedAccountValues having an AccountDocumentValue as its
        // default; std::get throws for one with a plain number. A stored "rtpPortRage" of 100, for
        // example, lands in TransportConfig.portRange.
        document.set(std::get<AccountDocumentValue>(stored->byDefault).path, value.asInt());
    }
    return document;
}

}  // namespace corvala
