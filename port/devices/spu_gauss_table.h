// The sound processor's Gaussian interpolation table (512 entries).
#pragma once

#include <stdint.h>

extern const int16_t kSpuGaussTable[512];
