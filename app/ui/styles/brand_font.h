#pragma once

namespace styles {

// Every window registers the brand font at its start, before any widget
// exists: Inter Regular, Medium and Black from the resources, and the brand
// family as a substitute for Inter, so that the text styles (which name
// "Orvanta Basis") find it in every window, also where it is not the
// application font. Repeated calls do nothing more. False when a face could
// not be read from the resources; text then falls back to the system fonts.
bool registerBrandFont();

}  // namespace styles
