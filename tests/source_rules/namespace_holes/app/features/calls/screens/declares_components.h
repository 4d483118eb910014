#pragma once

// Declares a shared component first, then is the feature's.
namespace components {
class ElidedLabel;
}

namespace corvala {

class DeclaringWidget {};

}  // namespace corvala
