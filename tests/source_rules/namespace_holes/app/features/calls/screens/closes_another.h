#pragma once

// A feature's widget whose closing comment names another namespace.
namespace corvala {

class ClosingWidget {};

}  // namespace components
