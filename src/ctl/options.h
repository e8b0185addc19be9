// The command line of qm57ctl: a command, its files and the options.
#pragma once
#include <string>
#include <vector>

namespace ctl {

// Exit statuses.
enum Exit : int {
    exitDone = 0,
    exitDiffer = 1,   // verify or diff found differences
    exitUsage = 2,    // bad command line or bad input
    exitRadio = 3,    // the radio or the line failed
    exitFile = 4,     // a file could not be read or written
};

enum class Command { none, read, write, verify, show, info, exportCsv, importCsv, diff, log, backups, probe, restore };

struct Options {
    Command command = Command::none;
    std::vector<std::string> files;
    std::string output;       // -o
    std::string format;       // --format: export "csv", "toml", "chirp"; import "toml"
    std::string into;         // --into FILE: import applies the text to FILE
    int port = 0;             // --port N, 0 for COM1 (the first one given)
    bool portGiven = false;
    std::string device;       // --device PATH (the first one given)
    // Every line named: --port and --device may be given several times
    // (--port 1-4, --port 1,3); each runs in a process of its own.
    std::vector<int> ports;
    std::vector<std::string> devices;
    std::vector<int> lineArgs;   // where in argv the lines were named (option and value)
    int reportFd = -1;           // --report-fd N: a fleet's child reports there
    std::string trace;        // --trace FILE
    int waitSeconds = 60;     // --wait
    bool manufacturer = false;
    bool quiet = false;
    bool force = false;
    bool noBackup = false;
    bool noVerify = false;
    bool clone = false;       // write, verify: the file's bytes as they are
    bool repeat = false;      // write, read: one radio after another
    bool dryRun = false;      // write: what the write would change, nothing written
    std::string expectSerial; // --expect-serial S (write): refuse any other radio
    std::string at;           // --at TIME (restore), as the log stamps it
    bool pages = false;
    bool json = false;        // --json: one JSON object per line
    bool csv = false;         // --csv (log)
    std::string serial;       // --serial S (log)
    std::string since;        // --since DATE (log), as the log stamps it
    bool help = false;
    bool version = false;
};

struct Parsed {
    bool ok = false;
    std::string error;   // why not, for the user
    Options options;
};

Parsed parseOptions(int argc, char** argv);

// The lines a command names; more than one makes it a fleet run.
inline std::size_t lineCount(const Options& o) { return o.ports.size() + o.devices.size(); }

// The usage text of --help.
const char* usageText();
constexpr const char* programVersion = "1.20";

} // namespace ctl
