// The commands on data files: show, info, export, import and diff. Each
// writes its result to `out`, its faults to `err`, and returns the exit
// status.
#pragma once
#include "ctl/options.h"

#include <cstdio>
#include <string>

namespace ctl {

int runFileCommand(const Options& o, FILE* out, FILE* err);

// Reads a whole small text file (a CSV) through the checks of a data file
// read: a regular file, opened once.
enum class ReadText { ok, notOpened, tooLarge };
ReadText readTextFile(const std::string& name, std::string* text);

} // namespace ctl
