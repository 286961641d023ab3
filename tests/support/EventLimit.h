#pragma once

// How long a test waits for an event it expects (a window shown, exposed or activated, a frame,
// a timer's ticks): long enough for a machine busy with other builds and for the sanitizer build,
// several times slower. A test that is right ends its wait as soon as the event arrives, so
// only a failing test ever waits this long. Qt Test's own default of five seconds is too short
// there.
inline constexpr int EventLimitMs = 60000;
