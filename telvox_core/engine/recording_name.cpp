#include "telvox_core/engine/recording_name.h"

#include <cctype>
#include <ctime>

namespace telvox_core::engine {

std::filesystem::path recordingPath(const std::filesystem::path& folder, std::chrono::system_clock::time_point started,
                                    const std::string& remoteUser, int callId, int take) {
    std::string user;
    for (char c : remoteUser) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '_') user += c;
    }
    if (user.empty()) user = "unknown";
    const std::time_t seconds = std::chrono::system_clock::to_time_t(started);
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d_%H-%M-%S", &local);
    std::string name = std::string(date) + "_" + user + "_" + std::to_string(callId);
    if (take > 1) name += "-" + std::to_string(take);
    return folder / (name + ".wav");
}

}  // namespace telvox_core::engine
