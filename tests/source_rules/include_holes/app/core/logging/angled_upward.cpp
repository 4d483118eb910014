// An angled include of a layer above.
#include <app/hub/call_rules.h>
