#pragma once

#include <string>

#include "bench/BenchReport.h"

class TBareScene;
class TSideBySide;

// The program running as a user sees it, its own timer ticking, against a timer of the same
// kind drawing the bare scene; what counts is the processor time the process spends per second.
TTickRow MeasureTicks(TSideBySide& windows, int runs, int periodMs, std::string name,
                      TBareScene& scene);
