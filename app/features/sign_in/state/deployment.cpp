/*
 * Loads the deployment values from JSON and picks the API host for a domain. ofApplication chooses
 * the path, fromFile reads the text and fromText parses it, so an unreadable path and malformed
 * content both surface as DeploymentError. The result is plain data that apiHostFor only reads.
 */
#include "app/features/sign_in/state/deployment.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace corvala::auth {

Deployment Deployment::fromFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw DeploymentError("cannot read the deployment file " + file.string());
    return fromText(std::string(std::istreambuf_iterator<char>(in), {}), file.string());
}

Deployment Deployment::fromText(std::string_view text, const std::string& origin) {
    try {
        const auto json = nlohmann::ordered_json::parse(text);
        // An absent key or a value of the wrong type throws a json exception here, which the catch
        // below turns into a DeploymentError naming the origin.
        Deployment read{.testDomains = json.at("testDomains").get<std::vector<std::string>>(),
                        .testApiHost = json.at("testApiHost").get<std::string>(),
                        .productionApiHost = json.at("productionApiHost").get<std::string>(),
                        .busAccount = std::nullopt};
        // This error is no json exception, so it passes the catch below unchanged.
        if (json.contains("busUser") != json.contains("busPassword")) {
            throw DeploymentError("the deployment file " + origin + " names only one of busUser and busPassword");
        }
        if (json.contains("busUser")) {
            read.busAccount = BusAccount{.user = json.at("busUser").get<std::string>(),
                                         .password = json.at("busPassword").get<std::string>()};
        }
        return read;
    } catch (const nlohmann::json::exception& error) {
        throw DeploymentError("the deployment file " + origin + " is malformed: " + error.what());
    }
}

Deployment Deployment::ofApplication() {
    // A variable that is set but empty counts as unset.
    if (const char* named = std::getenv(fileVariable); named && *named) return fromFile(named);
    return fromFile(std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / fileName);
}

// The reference points into this Deployment and must not outlive it.
const std::string& Deployment::apiHostFor(const QString& domain) const {
    const std::string trimmed = domain.trimmed().toStdString();
    // The match is exact and case-sensitive: with "test.example" listed, " test.example " is a
    // test domain, "Test.example" is not.
    const bool isTest = std::find(testDomains.begin(), testDomains.end(), trimmed) != testDomains.end();
    return isTest ? testApiHost : productionApiHost;
}

}  // namespace corvala::auth
