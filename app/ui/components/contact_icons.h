#pragma once

#include "app/core/models/app_enums.h"
#include "app/ui/icons/svg_gen_image.h"
#include "nimbo_api/enums.h"

// The pictures of contacts and their numbers, and the kind a directory
// number is dialled with.

namespace components {

// The 32-pixel group picture for a group, the 16-pixel user picture for
// every other kind.
icons::SvgGenImage getContactIconInternal(corvala::ContactType type);

// The 16-pixel picture of a directory number's kind; "other" and a kind the
// PBX did not name share the unknown-number picture.
icons::SvgGenImage getAddressNumberIcon(nimbo::NumberType type);

// "other" and a kind the PBX did not name are dialled as SIP.
corvala::CallNumberType callNumberTypeOf(nimbo::NumberType type);

}  // namespace components
