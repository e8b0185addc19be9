// The "Power Saving" screen is part of the miscellaneous block's screens
// (params/misc.h); its value lists are the block's own (core/misc.h).
#pragma once
#include "core/misc.h"
