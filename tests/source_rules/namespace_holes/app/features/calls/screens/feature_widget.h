#pragma once

// A feature's widget in the namespace of the shared components.
namespace components {

class FeatureWidget {};

}  // namespace components
