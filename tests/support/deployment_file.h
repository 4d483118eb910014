#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/features/sign_in/state/deployment.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/support/scoped_env.h"

namespace test_support {

// The PBX hosts of the login screen, in a file of a temporary folder that
// CORVALA_DEPLOYMENT_FILE names while this lives. A process started meanwhile
// inherits the variable.
struct DeploymentFile {
    explicit DeploymentFile(const std::string& productionApiHost = "api.example.test",
                            const std::vector<std::string>& testDomains = {},
                            const std::string& testApiHost = "api-test.example.test") {
        std::ofstream(path) << nlohmann::ordered_json{
            {"testDomains", testDomains}, {"testApiHost", testApiHost}, {"productionApiHost", productionApiHost}};
    }

    store::TempFolder folder;
    std::filesystem::path path = folder.path() / "deployment.json";
    ScopedEnv variable{corvala::auth::Deployment::fileVariable, path.string()};
};

}  // namespace test_support
