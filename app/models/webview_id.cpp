/*
 * Gives a web panel's identity its log text and its hash, which takes in the same two fields that
 * the defaulted equality compares.
 */
#include "app/models/webview_id.h"

#include "app/models/hash_combine.h"
#include "app/models/record_text.h"

namespace corvala {

std::string WebviewId::toString() const {
    return RecordText("WebviewId").field("initialUrl", initialUrl).field("type", type).str();
}

}  // namespace corvala

std::size_t std::hash<corvala::WebviewId>::operator()(const corvala::WebviewId& id) const noexcept {
    return corvala::hashCombine(id.initialUrl, id.type);
}
