#pragma once

#include <vector>

// What the benchmarks measure besides wall time. The machine may be shared:
// processor time says what the work itself costs.
double cpuSeconds();
// The process's peak resident memory so far.
long peakMemoryKiB();
// The middle value (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values);
