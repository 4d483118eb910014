#include "reply.h"

namespace fakepbx {

Reply Reply::json(const nlohmann::ordered_json& body, int status) {
    return {
        status, {}, body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), "application/json"};
}

Reply Reply::errors(int status, const nlohmann::ordered_json& errors) {
    return json({{"errors", errors}}, status);
}

}  // namespace fakepbx
