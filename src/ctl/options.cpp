/*
 * Turns the command line into an Options record, or into the first error found. parseOptions makes
 * one pass over the arguments, where the first plain word picks a row of commandNames, later ones
 * are collected as files, and each option is checked for its own value. Only after that pass are
 * the rules between options and command tested, since options may stand before the command. The
 * order of those tests matters: --into first completes the file list, then the files are counted,
 * then the remaining combinations are refused.
 */
#include "ctl/options.h"
#include "core/personality.h"
#include "ctl/proglog.h"

#include <cstdlib>
#include <cstring>

namespace ctl {

namespace {

// One row of the command table; parseOptions keeps a pointer to the matching row for the file
// count, the -o rule and the wording of errors.
struct Name {
    const char* word;
    Command command;
    // An exact count, except for the forms parseOptions tests itself: backups, read --repeat and
    // import of a single text.
    int files;        // files the command takes
    bool output;      // -o allowed
};

const Name commandNames[] = {
    {"read", Command::read, 1, false},       {"write", Command::write, 1, false},
    {"verify", Command::verify, 1, false},   {"show", Command::show, 1, false},
    {"info", Command::info, 1, false},       {"export", Command::exportCsv, 1, true},
    {"import", Command::importCsv, 2, true}, {"diff", Command::diff, 2, false},
    {"log", Command::log, 0, false},         {"backups", Command::backups, 1, false},
    {"probe", Command::probe, 0, false},     {"restore", Command::restore, 1, false},
};

// Reads a whole decimal number within lo..hi and leaves *out untouched when it fails.
bool number(const char* s, long lo, long hi, long* out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    // Text left after the digits ("3x") fails through *end. A number too large for long comes back
    // as LONG_MAX or LONG_MIN and fails the range test, as both callers' limits are small.
    if (*end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// "N", "N-M" or a comma list of them, ports 1..4: the COM port indexes
// (0 for COM1) in the order given; false on anything else.
bool portList(const char* s, std::vector<int>* out) {
    if (!s || !*s) return false;
    std::string text = s;
    std::size_t at = 0;
    // For "1,3-4" the first turn takes "1" and appends 0, the second takes "3-4" and appends 2 and
    // 3. A trailing comma, as in "2,", leaves an empty item, which number refuses.
    for (;;) {
        std::size_t comma = text.find(',', at);
        std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        // The first dash splits the item, so "-2" and "2-" have an empty side and fail, and so
        // does a falling range such as "3-1".
        std::size_t dash = item.find('-');
        long lo, hi;
        if (dash == std::string::npos) {
            if (!number(item.c_str(), 1, 4, &lo)) return false;
            hi = lo;
        } else if (!number(item.substr(0, dash).c_str(), 1, 4, &lo) ||
                   !number(item.substr(dash + 1).c_str(), 1, 4, &hi) || hi < lo) {
            return false;
        }
        for (long v = lo; v <= hi; ++v) out->push_back(int(v - 1));
        if (comma == std::string::npos) return true;
        at = comma + 1;
    }
}

} // namespace

// One fixed text, not built from commandNames or the option tests, so a new command or option has
// to be added here by hand as well.
const char* usageText() {
    return "Usage: qm57ctl [options] COMMAND FILE...\n"
           "\n"
           "Commands (FILE is a data file; a file name without \".\" gets \".ZR5\"):\n"
           "  read FILE             read the radio into FILE\n"
           "  write FILE            write FILE to the radio (backup first, verify after)\n"
           "  write --repeat FILE   write FILE to one radio after another\n"
           "  write --dry-run FILE  what a write of FILE would change on the radio\n"
           "  read --repeat [DIR]   read one radio after another into DIR/SERIAL.ZR5\n"
           "  probe                 the connected radio's serial number, band, groups\n"
           "  restore SERIAL [--at TIME]\n"
           "                        write that radio's newest logged backup (at or\n"
           "                        before TIME) back to it\n"
           "  verify FILE           compare the radio with FILE\n"
           "  show FILE             the printed report of FILE on standard output\n"
           "  info FILE             serial number, band, groups and the like\n"
           "  export FILE [-o OUT]  the channels as CSV\n"
           "  export --format toml FILE [-o OUT]\n"
           "                        the whole personality as TOML text\n"
           "  export --format chirp FILE [-o OUT]\n"
           "                        the channels in the other programs' CSV layout\n"
           "  import FILE IN.csv [-o OUT]\n"
           "                        apply a CSV of channels (either layout) to FILE\n"
           "                        (or write OUT)\n"
           "  import IN.toml -o OUT  a data file from a whole TOML text\n"
           "  import --into FILE IN.toml [-o OUT]\n"
           "                        apply the keys of a TOML text to FILE\n"
           "  diff A B              the differences between two data files\n"
           "  log [--serial S] [--since DATE] [--json | --csv]\n"
           "                        the programming log: every radio operation\n"
           "  backups [SERIAL]      the backups the log knows, and whether each is kept\n"
           "\n"
           "Options:\n"
           "  --port N          the radio on COMn of qm57.ini (default 1); N-M or N,M\n"
           "                    (and --port again) runs several ports at once\n"
           "  --device PATH     the radio on this serial device; again for several\n"
           "  --manufacturer    manufacturer privilege (the password is asked)\n"
           "  --trace FILE      log every byte on the line\n"
           "  --wait SECONDS    how long to wait for the radio to be switched on (60)\n"
           "  --force           replace an existing file (read, -o), write a file of\n"
           "                    the other band or a radio's backup to another radio\n"
           "  --no-backup       write without keeping a backup first\n"
           "  --expect-serial S write: refuse any radio but the one with serial number S\n"
           "  --no-verify       write without reading the radio back\n"
           "  --clone           write, verify: the file's bytes as they are, with its\n"
           "                    serial number and factory data (a radio keeps its own\n"
           "                    otherwise)\n"
           "  --pages           show: keep the form feeds between pages\n"
           "  -o FILE           export, import: where the result goes\n"
           "  --json            info, probe, diff, verify, write --dry-run, log, backups:\n"
           "                    one JSON object per line\n"
           "  --csv             log: as CSV\n"
           "  --serial S        log: only the radio with serial number S\n"
           "  --since DATE      log: only from DATE on (YYYY-MM-DD[THH:MM[:SS]], UTC)\n"
           "  --at TIME         restore: the newest backup at or before TIME (UTC)\n"
           "  --quiet           no progress, only faults\n"
           "  --help            this text\n"
           "  --version         the program's version\n"
           "\n"
           "Exit status: 0 done, 1 differences, 2 usage or bad input, 3 radio or line\n"
           "error, 4 file error.\n";
}

// Arguments start at argv[1]. The result is usable only when ok is true; otherwise error holds the
// reason and the options may be half filled.
Parsed parseOptions(int argc, char** argv) {
    Parsed p;
    // An alias into p, so whatever is stored in o is part of the Parsed that gets returned.
    Options& o = p.options;
    const Name* cmd = nullptr;
    bool onlyFiles = false;
    // Returns a copy of p, which lets each test end the parse with "return fail(...)" at the spot
    // where it finds the fault.
    auto fail = [&](const std::string& why) {
        p.ok = false;
        p.error = why;
        return p;
    };
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Takes the next argument as the value and moves i onto it, so the loop does not see it
        // again as a file or an option. Gives null at the end of the line, which each caller has
        // to handle.
        auto value = [&](const char* opt) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)opt;
            return argv[++i];
        };
        // A lone "-" and an empty argument count as plain words; after "--" everything does, so a
        // file name may begin with a dash.
        if (onlyFiles || a[0] != '-' || a[1] == 0) {
            // The first plain word must be a command; from then on a word is a file even if it
            // spells a command, as in "show info".
            if (!cmd) {
                for (const Name& n : commandNames)
                    if (std::strcmp(a, n.word) == 0) cmd = &n;
                if (!cmd) return fail(std::string("unknown command '") + a + "'");
                o.command = cmd->command;
            } else {
                o.files.push_back(a);
            }
            continue;
        }
        std::string opt = a;
        std::string inlineValue;
        bool hasInline = false;
        // "--port=2" becomes the option "--port" with the value "2". Only the first "=" splits, so
        // "--trace=a=b" names the file "a=b". Short options are left whole.
        if (opt.compare(0, 2, "--") == 0) {
            std::size_t eq = opt.find('=');
            if (eq != std::string::npos) {
                inlineValue = opt.substr(eq + 1);
                opt.erase(eq);
                hasInline = true;
            }
        }
        // An inline value wins and leaves i alone; without one the next argument is used up. The
        // pointer to inlineValue lasts for this turn of the loop only, so a value that is kept has
        // to be copied.
        auto arg = [&]() -> const char* { return hasInline ? inlineValue.c_str() : value(a); };
        long v;
        if (opt == "--") onlyFiles = true;
        else if (opt == "--help" || opt == "-h") o.help = true;
        else if (opt == "--version") o.version = true;
        else if (opt == "--quiet" || opt == "-q") o.quiet = true;
        else if (opt == "--force" || opt == "-f") o.force = true;
        else if (opt == "--no-backup") o.noBackup = true;
        else if (opt == "--no-verify") o.noVerify = true;
        else if (opt == "--repeat") o.repeat = true;
        else if (opt == "--dry-run") o.dryRun = true;
        else if (opt == "--clone") o.clone = true;
        else if (opt == "--pages") o.pages = true;
        else if (opt == "--manufacturer" || opt == "-m") o.manufacturer = true;
        else if (opt == "--json") o.json = true;
        else if (opt == "--csv") o.csv = true;
        else if (opt == "--serial") {
            const char* s = arg();
            if (!s || !*s) return fail("--serial takes a serial number");
            o.serial = s;
        } else if (opt == "--expect-serial") {
            const char* s = arg();
            if (!s || !*s) return fail("--expect-serial takes a serial number");
            o.expectSerial = s;
        } else if (opt == "--at") {
            // logTime both checks the text and fills o.at; the null test must come first, as the
            // value may be absent.
            const char* s = arg();
            if (!s || !logTime(s, &o.at)) return fail("--at takes a UTC time: YYYY-MM-DD[THH:MM[:SS]]");
        } else if (opt == "--since") {
            const char* s = arg();
            if (!s || !logTime(s, &o.since)) return fail("--since takes a UTC date: YYYY-MM-DD[THH:MM[:SS]]");
        }
        else if (opt == "--port") {
            // Remembers where the option stands before arg() can move i, for the lineArgs loop
            // below.
            int at = i;
            // Kept apart from o.ports because portList may have appended some ports before it
            // meets a bad item.
            std::vector<int> given;
            if (!portList(arg(), &given)) return fail("--port takes a COM port number from 1 to 4 (or N-M)");
            // Each port is compared with those already stored, including the ones from this same
            // list: "2,2" fails as does "1-3" followed by "--port 2".
            for (int port : given) {
                for (int seen : o.ports)
                    if (seen == port) return fail("COM" + std::to_string(port + 1) + " is named twice");
                o.ports.push_back(port);
            }
            // Records each argv index the option took up: "--port 2" at 1 gives 1 and 2,
            // "--port=2" gives just 1.
            for (; at <= i; ++at) o.lineArgs.push_back(at);
            // The single port stays the first one named, however many follow.
            o.port = o.ports.front();
            o.portGiven = true;
        } else if (opt == "--device") {
            int at = i;
            const char* d = arg();
            if (!d || !*d) return fail("--device takes the path of a serial device");
            for (const std::string& seen : o.devices)
                if (seen == d) return fail(std::string(d) + " is named twice");
            o.devices.push_back(d);
            // The same bookkeeping as for --port, one index or two depending on how the value was
            // written.
            for (; at <= i; ++at) o.lineArgs.push_back(at);
            o.device = o.devices.front();
        } else if (opt == "--report-fd") {
            // Starts at 3 because 0 to 2 are standard input, output and error.
            if (!number(arg(), 3, 1000, &v)) return fail("--report-fd takes a descriptor number");
            o.reportFd = int(v);
        } else if (opt == "--trace") {
            const char* t = arg();
            if (!t || !*t) return fail("--trace takes a file name");
            o.trace = t;
        } else if (opt == "--wait") {
            if (!number(arg(), 1, 3600, &v)) return fail("--wait takes a number of seconds from 1 to 3600");
            o.waitSeconds = int(v);
        } else if (opt == "--format") {
            const char* f = arg();
            if (!f || (std::strcmp(f, "csv") != 0 && std::strcmp(f, "toml") != 0 && std::strcmp(f, "chirp") != 0))
                return fail("--format takes csv, toml or chirp");
            o.format = f;
        } else if (opt == "--into") {
            const char* f = arg();
            if (!f || !*f) return fail("--into takes a data file");
            o.into = f;
        } else if (opt == "-o" || opt == "--output") {
            const char* f = arg();
            if (!f || !*f) return fail("-o takes a file name");
            o.output = f;
        } else {
            return fail("unknown option '" + std::string(a) + "'");
        }
    }
    // Help and version need no command and skip the rules below, but a bad option or an unknown
    // command anywhere on the line has already ended the parse.
    if (o.help || o.version) {
        p.ok = true;
        return p;
    }
    if (!cmd) return fail("no command given");
    if (!o.into.empty() && o.command != Command::importCsv) return fail("--into goes with import only");
    if (!o.format.empty() && o.command != Command::exportCsv && o.command != Command::importCsv)
        return fail("--format goes with export and import only");
    // Import tells the two CSV layouts apart by itself, so it accepts only csv and toml as a
    // format.
    if (o.command == Command::importCsv && o.format == "chirp") return fail("import knows the CSV layouts by their header");
    // import IN.toml -o OUT; --into FILE names the file of import FILE IN.
    if (!o.into.empty() && o.files.size() == 1) o.files.insert(o.files.begin(), o.into);
    else if (!o.into.empty()) return fail("--into and two files name the file twice");
    // Counted after --into has put its file in front: "import --into A.ZR5 IN.toml" arrives here
    // as two files and meets the table's count. The special forms come before the general
    // comparison, which would refuse "backups" without a serial or "read --repeat" without a
    // directory.
    if (o.command == Command::backups) {
        if (o.files.size() > 1) return fail("backups takes at most one serial number");
    } else if (o.command == Command::read && o.repeat) {
        if (o.files.size() > 1) return fail("read --repeat takes at most one directory");
    } else if (o.command == Command::restore) {
        if (o.files.size() != 1) return fail("restore takes one serial number");
    } else if (o.command == Command::importCsv && o.files.size() == 1) {
        // the whole text
    } else if (int(o.files.size()) != cmd->files) {
        return fail(std::string(cmd->word) + " takes " +
                    (cmd->files == 0 ? "no file" : cmd->files == 1 ? "one file" : "two files"));
    }
    // The table allows -o for export and import alone.
    if (!o.output.empty() && !cmd->output) return fail(std::string("-o does not go with ") + cmd->word);
    if (o.repeat && o.command != Command::write && o.command != Command::read)
        return fail("--repeat goes with write and read only");
    if (o.dryRun && o.command != Command::write) return fail("--dry-run goes with write only");
    if (o.dryRun && o.repeat) return fail("--dry-run looks at one radio; it does not go with --repeat");
    if (!o.expectSerial.empty() && o.command != Command::write) return fail("--expect-serial goes with write only");
    if (!o.at.empty() && o.command != Command::restore) return fail("--at goes with restore only");
    if (o.clone && o.command != Command::write && o.command != Command::verify)
        return fail("--clone goes with write and verify only");
    // portGiven is needed because port has a default and its value cannot tell whether the option
    // was used.
    if (o.portGiven && !o.device.empty()) return fail("--port and --device name two lines; give one");
    if (o.pages && o.command != Command::show) return fail("--pages goes with show only");
    // Runs on several lines are limited to write and verify, and refuse the options that belong to
    // one radio at a time: a password prompt, a trace file and a report descriptor.
    if (lineCount(o) > 1) {
        if (o.command != Command::write && o.command != Command::verify)
            return fail("several ports go with write and verify only");
        if (o.manufacturer) return fail("--manufacturer goes with one port only (the password is asked once per run)");
        if (!o.trace.empty()) return fail("--trace goes with one port only");
        if (o.reportFd >= 0) return fail("--report-fd goes with one port only");
    }
    // A new command with a JSON form has to be added here, or --json is refused for it. Write
    // counts only as a dry run.
    const bool jsonForm = o.command == Command::info || o.command == Command::log || o.command == Command::backups ||
                          o.command == Command::probe || o.command == Command::diff ||
                          o.command == Command::verify || (o.command == Command::write && o.dryRun);
    if (o.json && !jsonForm) return fail("--json goes with info, probe, diff, verify, write --dry-run, log and backups only");
    if (o.csv && o.command != Command::log) return fail("--csv goes with log only");
    // Only log can get this far with --csv, and log has a JSON form too, so the clash needs its
    // own test.
    if (o.json && o.csv) return fail("--json and --csv are two forms; give one");
    if ((!o.serial.empty() || !o.since.empty()) && o.command != Command::log)
        return fail("--serial and --since go with log only");
    // Reached only when every rule above has passed; apart from help and version, this is the one
    // place that reports success.
    p.ok = true;
    return p;
}

} // namespace ctl
