/*
 * Scales a length to whole device pixels, halves rounding up.
 */
#include "render/GLTools.h"

#include <cmath>

float ToDevicePixels(float logicalPixels, double pixelRatio)
{
    const double devicePixels = std::floor(static_cast<double>(logicalPixels) * pixelRatio + 0.5);
    // Length 1 at ratio 0.4 floors to 0, yet stays visible as 1.
    if (logicalPixels >= 1.0f && devicePixels < 1.0)
        return 1.0f;
    return static_cast<float>(devicePixels);
}
