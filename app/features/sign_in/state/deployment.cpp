#include "app/features/sign_in/state/deployment.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

namespace corvala::auth {

Deployment Deployment::fromFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw DeploymentError("cannot read the deployment file " + file.string());
    try {
        const auto json = nlohmann::ordered_json::parse(in);
        return {.testDomains = json.at("testDomains").get<std::vector<std::string>>(),
                .testApiHost = json.at("testApiHost").get<std::string>(),
                .productionApiHost = json.at("productionApiHost").get<std::string>()};
    } catch (const nlohmann::json::exception& error) {
        throw DeploymentError("the deployment file " + file.string() + " is malformed: " + error.what());
    }
}

Deployment Deployment::ofApplication() {
    if (const char* named = std::getenv(fileVariable); named && *named) return fromFile(named);
    return fromFile(std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / fileName);
}

const std::string& Deployment::apiHostFor(const QString& domain) const {
    const std::string trimmed = domain.trimmed().toStdString();
    const bool isTest = std::find(testDomains.begin(), testDomains.end(), trimmed) != testDomains.end();
    return isTest ? testApiHost : productionApiHost;
}

}  // namespace corvala::auth
