#include "nimbo_api/client/pellix_api.h"

#include "nimbo_api/client/nimbo_api.h"

namespace nimbo {

HttpRequest PellixApi::auth(const AuthRequest& body) {
    return withJsonBody(HttpRequest{"POST", "/auth/token", {}, {}, {}, false}, body.toJson());
}

}  // namespace nimbo
