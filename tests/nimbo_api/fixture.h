#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "nimbo_api/json.h"

// A sample reply of the PBX from tests/nimbo_api/fixtures.
inline nimbo::Json fixture(const std::string& name) {
    std::ifstream in(std::string(NIMBO_FIXTURES_DIR) + "/" + name);
    if (!in) {
        throw std::runtime_error("missing fixture " + name);
    }
    std::stringstream text;
    text << in.rdbuf();
    return nimbo::Json::parse(text.str());
}
