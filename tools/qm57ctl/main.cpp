// qm57ctl: the radio and its data files from the command line.
#include "ctl/commands.h"
#include "ctl/fleet.h"
#include "ctl/options.h"
#include "ctl/radio.h"

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    // A reader that went away (a closed pipe) or a file size limit ends no
    // command: the write fails and is told as "Problem writing to file".
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    ctl::Parsed p = ctl::parseOptions(argc, argv);
    if (!p.ok) {
        std::fprintf(stderr, "qm57ctl: %s\nTry 'qm57ctl --help' for more information.\n", p.error.c_str());
        return ctl::exitUsage;
    }
    const ctl::Options& o = p.options;
    if (o.help) {
        std::fputs(ctl::usageText(), stdout);
        return ctl::exitDone;
    }
    if (o.version) {
        std::printf("qm57ctl %s\n", ctl::programVersion);
        return ctl::exitDone;
    }
    switch (o.command) {
    case ctl::Command::read:
    case ctl::Command::write:
    case ctl::Command::verify:
    case ctl::Command::probe:
    case ctl::Command::restore:
        if (ctl::lineCount(o) > 1) return ctl::runFleet(o, argc, argv, stdout, stderr);
        return ctl::runRadioCommand(o, stdin, stdout, stderr);
    default: return ctl::runFileCommand(o, stdout, stderr);
    }
}
