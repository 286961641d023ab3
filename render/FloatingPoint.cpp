#include "render/FloatingPoint.h"

#include <cfenv>

// The default environment is what the rest of the program assumes (every exception masked,
// round to nearest even, full precision); it is set explicitly rather than trusted, because a
// library loaded earlier may have changed the control words.
void MaskFloatingPointExceptions() { std::fesetenv(FE_DFL_ENV); }
