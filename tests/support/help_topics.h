// A help file of the test's own for screen tests: topic n reads
// "HELP TOPIC n", so a test sees which topic a screen asked for. The global
// viewer is pointed at it before its first display.
#pragma once
#include "help/help.h"
#include "support/tempdir.h"

#include <fstream>
#include <string>

inline void useTestHelp() {
    static TempDir dir(false);
    static bool done = [] {
        std::ofstream out(dir.file("QM57.HLP"));
        for (int t = 1; t <= 600; ++t) out << "\\" << t << "\nHELP TOPIC " << t << "\n";
        help.helpName = dir.file("QM57.HLP");
        return true;
    }();
    (void)done;
}

// The text a help window shows for a topic.
inline std::string helpText(int topic) { return "HELP TOPIC " + std::to_string(topic) + " "; }
