// The printed report: every parameter of a personality as plain text, four
// pages separated by form feeds (general parameters, the channel table
// group by group, the signalling codes, and a closing form feed), to any
// sink of text.
#pragma once
#include "core/personality.h"

#include <string>

class ReportSink {
public:
    virtual ~ReportSink() = default;
    // Text as it stands; lines end in "\n".
    virtual void puts(const char* text) = 0;
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// The whole report text; fileName is shown (in lower case) as the file
// the personality came from.
void writeReport(ReportSink& out, const Personality& p, const std::string& fileName);
