// export and import of the other forms: the whole personality as TOML
// text, and channel lists in the other programs' CSV layout.
#pragma once
#include "ctl/options.h"

#include <cstdio>

namespace ctl {

// export --format toml|chirp; -1 when the format is the channel table's own.
int exportOther(const Options& o, FILE* out, FILE* err);
// import of a TOML text or a foreign CSV; -1 when the input is the channel
// table's own CSV.
int importOther(const Options& o, FILE* out, FILE* err);

} // namespace ctl
