#pragma once

// The followed particle shown in the scene: a ring about where the latest frame drew it and the
// path of its current life as a line, drawn over the frame in window pixels so that neither
// the example's transforms nor its depth hide them.

#include "scene/FollowParticle.h"

// Ring radius and line width in logical pixels.
inline constexpr float FollowMarkRadius = 9.0f;
inline constexpr float FollowLineWidth = 2.0f;

// Draws the mark at place and the trail through the followed particle's recent places up to
// place, all seen through view (the one the particles were drawn under). Every OpenGL state it
// touches is as it was afterwards.
void DrawFollowMark(const TFollowedParticle& followed, const TPlace& place, const TDrawnView& view,
                    double pixelRatio);
