// Where qm57ctl's results go: standard output, checked to the last byte,
// and the files the command line names (-o, the file of read), made the
// platform's safe way and put over a file already there only with --force.
#pragma once
#include "core/datafile.h"
#include "platform/files.h"

#include <cstdio>
#include <string>

namespace ctl {

// Writes text to out and flushes it: exitDone, or exitFile with "Problem
// writing to file standard output" and the reason told on err.
int putOut(const std::string& text, FILE* out, FILE* err);

// The reason a SafeWriter gave up, in words.
std::string whyNot(const platform::SafeWriter& w);

// A whole output file at `name`: a new file only unless `replace`.
// exitDone, or exitFile with the fault told on err.
int writeOutput(const std::string& name, const std::string& text, bool replace, FILE* err);

// Whether a file could be made at `name` now (a new one only unless
// `replace`): asked before a long transfer so that it fails at once.
// exitDone, or exitFile with the fault told on err.
int checkOutput(const std::string& name, bool replace, FILE* err);

// A data file written from p at `name`: a new file only unless `replace`.
// When a file took the name meanwhile, it is kept and p goes to the first
// free name beside it instead (as the screens' rescue file is named).
// exitDone, or exitFile with the fault and where p went told on err.
int writeDataOutput(const std::string& name, Personality& p, bool replace, FILE* err);

} // namespace ctl
