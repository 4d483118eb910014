#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "telvox_core/engine/records.h"

struct _LinphoneCore;

namespace telvox_core::engine {

// The audio codecs in pjsua's terms: ids of the form "PCMA/8000/1" and
// priorities 0 to 255, where 0 disables a codec and a higher priority comes
// earlier in the SDP offer. Values above 255 mean "enabled, after all others".
// Engine thread only.
class CodecTable {
public:
    explicit CodecTable(_LinphoneCore* core);

    // The usable codecs in the order the core offers them.
    std::vector<CodecInfo> list() const;
    // Returns false for an id the core does not have.
    bool setPriority(const std::string& codecId, uint32_t priority);

private:
    void apply();

    _LinphoneCore* core_;
    std::map<std::string, uint32_t> priorities_;
};

}  // namespace telvox_core::engine
