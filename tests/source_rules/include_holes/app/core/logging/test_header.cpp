// A product file that includes a test helper.
#include "tests/support/event_loop.h"
