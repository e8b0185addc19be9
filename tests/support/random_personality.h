// A personality of random values that the screens would all take: every
// setting from its own list or range, channel frequencies on the band's
// steps as typed, key functions that exclude one another as on the key
// screen, and random bytes wherever no screen looks.
#pragma once
#include "core/personality.h"

#include <memory>
#include <random>

// The personality as a data file read back would hold it: the random
// image formatted, then read into a fresh object.
std::unique_ptr<Personality> randomValidPersonality(std::mt19937& rng);
