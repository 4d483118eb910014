/*
 * Builds the log text of the token record through RecordText's secret fields: a token that is
 * there prints as "***", an absent one as "null".
 */
#include "app/models/token_control.h"

#include "app/models/record_text.h"

namespace corvala {

std::string TokenControl::toString() const {
    return RecordText("TokenControl")
        .secret("nimboApiToken", nimboApiToken)
        .secret("nimboApiRefreshToken", nimboApiRefreshToken)
        .secret("pellixToken", pellixToken)
        .str();
}

}  // namespace corvala
