// Runs a qm57ctl file command in the test's process and gives back what it
// wrote to standard output and standard error.
#pragma once
#include "ctl/commands.h"
#include "ctl/options.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

struct CtlRun {
    int status = -1;
    std::string out, err;
};

inline std::string drain(FILE* f) {
    std::string s;
    std::rewind(f);
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

// qm57ctl's options from args as on the command line, without the
// program's name.
inline ctl::Parsed parseCtl(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("qm57ctl")};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return ctl::parseOptions(int(argv.size() - 1), argv.data());
}

// args as on the command line, without the program's name.
inline CtlRun runCtl(std::vector<std::string> args) {
    CtlRun r;
    ctl::Parsed p = parseCtl(std::move(args));
    if (!p.ok) {
        r.status = ctl::exitUsage;
        r.err = p.error;
        return r;
    }
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    r.status = ctl::runFileCommand(p.options, out, err);
    r.out = drain(out);
    r.err = drain(err);
    return r;
}
