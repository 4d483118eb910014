// A header of a folder the layer table does not know.
#include "app/nowhere/thing.h"
