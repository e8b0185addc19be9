// The two-tone tone tables live in core; the "2 TONE EDIT" screen is part
// of the signalling screens (signal/signal.h).
#pragma once
#include "core/tone.h"
#include "core/signal.h"
