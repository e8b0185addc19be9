// radiosim: a ZR-560 radio with its programming lead on a pseudo-terminal.
// Point a COM port of qm57 at the device it prints (or at the --link path)
// and upload from it or download into it.
#include "platform/files.h"
#include "testkit/simradio.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// main parses these options by hand, so a change to either needs the other; the defaults named
// here are set there as well.
const char usage[] =
    "Usage: qm57-radiosim [options]   (radiosim in the build tree)\n"
    "A ZR-560 radio on a pseudo-terminal, speaking the radio's side of the\n"
    "programming protocol through an echoing lead. Prints the device path.\n"
    "\n"
    "  --link PATH         also make PATH a symbolic link to the device\n"
    "  --image FILE        the radio's memory from a .ZR5 file (7296 bytes or more);\n"
    "                      written back after every completed download\n"
    "  --save FILE         write the memory there instead of over --image\n"
    "  --band vhf|uhf      the radio's band (default: from the image, else VHF)\n"
    "  --state off|idle|waiting\n"
    "                      at start: switched off; on (default); or already in\n"
    "                      programming mode (answers the first 0x70 or 0x60)\n"
    "  --power-on MS|never when the PC talks to a radio that cannot answer, switch\n"
    "                      it off and on MS milliseconds later, as a user would at\n"
    "                      the prompt (default 2000); SIGUSR1 does it at once\n"
    "  --aux-fixed         the VHF auxiliary block already holds the table\n"
    "  --pace              time every byte at 9600 bit/s 8N2 (1.146 ms); watches the\n"
    "                      line without sleeping while bytes flow\n"
    "  --exit-after N      exit after N completed transfers\n"
    "  --next-image FILE   another radio for the same lead (repeatable): SIGUSR2\n"
    "                      unplugs the radio and plugs in the next one, once no\n"
    "                      transfer runs; it is off until switched on as above.\n"
    "                      Its memory is written back over FILE\n"
    "Faults:\n"
    "  --nak K[:N]         answer 0x15 to downloaded block K, N times (default 1)\n"
    "  --bad-checksum K[:N] send block K with a wrong checksum, N times (default 1)\n"
    "  --silent-at K       stop answering at block K (the lead still echoes)\n"
    "  --cut-at K          cut the lead at block K: the device goes away, radiosim exits\n"
    "  --leave-out K       never send block K in an upload\n"
    "  --no-lead           nothing on the far end: no echo, no radio\n"
    "  --noise P           damage each byte on the line with probability P (0..1)\n"
    "  --seed N            seed for --noise (default 1)\n"
    "  -h, --help          this text\n";

// The handlers only set these flags and the loop in main acts on them, because little else may be
// done inside a signal handler. Two equal signals before the loop looks count as one.
volatile sig_atomic_t stopFlag = 0;
volatile sig_atomic_t powerFlag = 0;
volatile sig_atomic_t swapFlag = 0;

void onStop(int) { stopFlag = 1; }
void onPower(int) { powerFlag = 1; }
void onSwap(int) { swapFlag = 1; }

// The steady clock, so setting the system's time cannot shift the moments at which bytes are due.
uint64_t nowUs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// Reads "K" or "K:N": "12" gives block 12 once, "12:3" gives block 12 three times. K runs from 0
// to 56 and N from 0 to 1000.
bool parseBlock(const char* s, int* k, int* n) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    // end still at s means no digits were found, as in an empty value.
    if (end == s || v < 0 || v > 56) return false;
    *k = int(v);
    *n = 1;
    if (*end == ':') {
        const char* p = end + 1;
        long m = std::strtol(p, &end, 10);
        if (end == p || m < 0 || m > 1000) return false;
        *n = int(m);
    }
    // Whatever is left over makes the value bad, as in "12x" or "12:3:4".
    return *end == 0;
}

// The settings main uses itself; those for the radio's behaviour go straight into SimRadio while
// the options are parsed.
struct Options {
    std::string link, image, save;
    std::vector<std::string> nextImages;
    // -1 takes the band from the image; 0 is VHF and 1 is UHF.
    int band = -1;
    // 0 means no limit on transfers.
    int exitAfter = 0;
};

// Loads the radio's memory from a data file and keeps the eight bytes behind it in tail, which
// writeImage puts back after the image. Says why on stderr when it returns false.
bool readImage(const std::string& path, SimRadio& radio, std::vector<uint8_t>& tail) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "radiosim: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    size_t n = std::fread(radio.image, 1, SimRadio::ImageSize, f);
    uint8_t split[8] = {};
    size_t m = std::fread(split, 1, sizeof split, f);
    std::fclose(f);
    if (n != size_t(SimRadio::ImageSize)) {
        std::fprintf(stderr, "radiosim: %s holds %zu bytes, not a whole image (%d)\n", path.c_str(), n,
                     SimRadio::ImageSize);
        return false;
    }
    // The tail is taken whole or not at all: a file with only three bytes after the image gets
    // eight zeros.
    tail.assign(split, split + (m == sizeof split ? sizeof split : 0));
    if (tail.empty()) tail.assign(8, 0);
    return true;
}

// Writes the memory as a data file, through a temporary file, so a reader
// never sees half of it.
bool writeImage(const std::string& path, const SimRadio& radio, const std::vector<uint8_t>& tail) {
    // Through the program's own safe writer: a new file linked in only when
    // whole, never through a name another user planted.
    std::vector<uint8_t> bytes(radio.image, radio.image + SimRadio::ImageSize);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return platform::writeFileSafely(path, bytes.data(), bytes.size());
}

// Returns the master end, or -1 with the reason in errno. On success the caller owns both the
// master and hold, and closes them at the end.
int openPty(std::string* slaveName, int* hold) {
    // The loop in main reads and writes this end without waiting, hence O_NONBLOCK. O_NOCTTY keeps
    // it from becoming the controlling terminal.
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // The far end can be opened only after grantpt and unlockpt.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
    const char* name = ptsname(master);
    if (!name) return -1;
    *slaveName = name;
    // Holding the device open ourselves keeps the far end alive between
    // the program's commands; raw mode keeps the line discipline from
    // answering our bytes while nobody has it set up.
    *hold = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (*hold < 0) return -1;
    termios t{};
    if (tcgetattr(*hold, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(*hold, TCSANOW, &t);
    }
    return master;
}

} // namespace

// Sets up the radio and the device, then runs one loop that passes bytes between the two until a
// stop signal, a device error, a cut lead or the last counted transfer. Returns 2 for bad options
// and 1 when setup or the device fails.
int main(int argc, char** argv) {
    Options opt;
    SimRadio radio;
    // The default for --power-on; -1 stands for never.
    radio.autoPowerMs = 2000;
    bool auxFixed = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i past the value, so the for loop doesn't take it for an option. With nothing left
        // it ends the program.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "radiosim: %s needs %s\n", a.c_str(), what);
                std::exit(2);
            }
            return argv[++i];
        };
        // Doesn't return, so the code after a call can rely on the value being good.
        auto bad = [&](const char* v) {
            std::fprintf(stderr, "radiosim: bad value for %s: %s\n", a.c_str(), v);
            std::exit(2);
        };
        if (a == "-h" || a == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if (a == "--link") {
            opt.link = value("a path");
        } else if (a == "--image") {
            opt.image = value("a file");
        } else if (a == "--save") {
            opt.save = value("a file");
        } else if (a == "--band") {
            std::string v = value("vhf or uhf");
            if (v == "vhf") opt.band = 0;
            else if (v == "uhf") opt.band = 1;
            else bad(v.c_str());
        } else if (a == "--state") {
            std::string v = value("off, idle or waiting");
            if (v == "off") radio.state = SimRadio::Off;
            else if (v == "idle") radio.state = SimRadio::Idle;
            else if (v == "waiting") radio.state = SimRadio::Waiting;
            else bad(v.c_str());
        } else if (a == "--power-on") {
            const char* v = value("milliseconds or never");
            char* end;
            long ms = std::strtol(v, &end, 10);
            // Tested first, because strtol finds no digits in "never" and the check after it would
            // refuse the word.
            if (std::strcmp(v, "never") == 0) ms = -1;
            else if (*end || end == v || ms < 0 || ms > 600000) bad(v);
            radio.autoPowerMs = int(ms);
        } else if (a == "--next-image") {
            opt.nextImages.push_back(value("a file"));
        } else if (a == "--aux-fixed") {
            auxFixed = true;
        } else if (a == "--pace") {
            radio.pace = true;
        } else if (a == "--exit-after") {
            const char* v = value("a count");
            char* end;
            long n = std::strtol(v, &end, 10);
            // An empty value gives 0 and is refused by n < 1.
            if (*end || n < 1) bad(v);
            opt.exitAfter = int(n);
        } else if (a == "--nak") {
            const char* v = value("K[:N]");
            if (!parseBlock(v, &radio.faults.nakBlock, &radio.faults.nakTimes)) bad(v);
        } else if (a == "--bad-checksum") {
            const char* v = value("K[:N]");
            if (!parseBlock(v, &radio.faults.badSumBlock, &radio.faults.badSumTimes)) bad(v);
        } else if (a == "--silent-at" || a == "--cut-at") {
            const char* v = value("a block number");
            int k, n;
            if (!parseBlock(v, &k, &n)) bad(v);
            (a == "--cut-at" ? radio.faults.cutBlock : radio.faults.silentBlock) = k;
        } else if (a == "--leave-out") {
            const char* v = value("a block number");
            int n;
            // A count other than 1 is refused, since the block is left out every time.
            if (!parseBlock(v, &radio.faults.leaveOutBlock, &n) || n != 1) bad(v);
        } else if (a == "--no-lead") {
            radio.faults.noLead = true;
        } else if (a == "--noise") {
            const char* v = value("a probability");
            char* end;
            double p = std::strtod(v, &end);
            // Written as a negated range so that "nan", which strtod accepts, is refused too:
            // every comparison with it is false.
            if (*end || !(p >= 0 && p <= 1)) bad(v);
            radio.faults.noise = p;
        } else if (a == "--seed") {
            const char* v = value("a number");
            char* end;
            unsigned long s = std::strtoul(v, &end, 10);
            if (*end) bad(v);
            radio.faults.seed = unsigned(s);
        } else {
            std::fprintf(stderr, "radiosim: unknown option %s (see --help)\n", a.c_str());
            return 2;
        }
    }

    // Eight zeros for a radio started without --image, so a file written by --save has its tail as
    // well.
    std::vector<uint8_t> tail(8, 0);
    if (!opt.image.empty() && !readImage(opt.image, radio, tail)) return 1;
    // With neither option given the name stays empty and no download is written.
    if (opt.save.empty()) opt.save = opt.image;
    // Needs the image loaded first, as the band is read from it unless --band was given.
    radio.band = opt.band >= 0 ? opt.band : SimRadio::bandOf(radio.image);
    if (auxFixed) std::copy(core::auxTable, core::auxTable + sizeof core::auxTable, radio.aux + 5);

    std::string slave;
    int hold = -1;
    int master = openPty(&slave, &hold);
    if (master < 0) {
        std::fprintf(stderr, "radiosim: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    if (!opt.link.empty()) {
        struct stat st{};
        // lstat looks at the name itself and not at its target, so a link is replaced but a file
        // or directory is left alone.
        if (lstat(opt.link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "radiosim: %s exists and is not a link; not replaced\n", opt.link.c_str());
            return 1;
        }
        // symlink fails on a name that exists, so a link from an earlier run has to go first. If
        // there is none, the failure here doesn't matter.
        unlink(opt.link.c_str());
        if (symlink(slave.c_str(), opt.link.c_str()) != 0) {
            std::fprintf(stderr, "radiosim: cannot make %s: %s\n", opt.link.c_str(), std::strerror(errno));
            return 1;
        }
    }

    // A signal during ppoll ends the wait early; one that arrives just before it is seen after 200
    // ms at the latest.
    struct sigaction sa{};
    sa.sa_handler = onStop;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    sa.sa_handler = onPower;
    sigaction(SIGUSR1, &sa, nullptr);
    sa.sa_handler = onSwap;
    sigaction(SIGUSR2, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::printf("%s\n", slave.c_str());
    // A script reading the path through a pipe would otherwise not get it, since stdout is
    // buffered there. The handlers are already in place, so it may send signals at once.
    std::fflush(stdout);
    std::fprintf(stderr, "radiosim: %s radio on %s%s\n", radio.band ? "UHF" : "VHF", slave.c_str(),
                 radio.pace ? ", 9600 bit/s timing" : "");

    int status = 0;
    int transfers = 0;
    std::string lastEvent;
    std::vector<uint8_t> unsent;   // taken from the radio, not yet accepted by the device
    uint64_t lastActivity = 0;     // the last byte in either direction
    while (!stopFlag) {
        uint64_t now = nowUs();
        if (powerFlag) {
            // Cleared before acting, so a signal that comes meanwhile is kept for the next pass.
            powerFlag = 0;
            if (radio.state == SimRadio::Dead) radio.state = SimRadio::Off;
            radio.powerCycle(now);
        }
        // The next radio comes between transfers: one running ends first.
        bool between = radio.state == SimRadio::Idle || radio.state == SimRadio::Off || radio.state == SimRadio::Dead;
        // During a transfer the flag stays set, and the swap happens on the first pass after it.
        if (swapFlag && between) {
            swapFlag = 0;
            if (opt.nextImages.empty()) {
                std::fprintf(stderr, "radiosim: no next radio\n");
            } else if (readImage(opt.nextImages.front(), radio, tail)) {
                // From here on downloads go to the new radio's own file, even when --save named
                // another.
                opt.save = opt.nextImages.front();
                radio.band = opt.band >= 0 ? opt.band : SimRadio::bandOf(radio.image);
                radio.state = SimRadio::Off;
                std::fprintf(stderr, "radiosim: next radio (%s) connected, switched off\n", opt.save.c_str());
            }
            // Dropped even when it could not be read, so the next SIGUSR2 moves on to the image
            // after it. This comes last because front() is used above.
            if (!opt.nextImages.empty()) opt.nextImages.erase(opt.nextImages.begin());
        }
        radio.run(now);

        uint8_t buf[512];
        // Doesn't wait: EAGAIN only means that the PC has sent nothing.
        ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) {
            now = lastActivity = nowUs();
            for (ssize_t i = 0; i < n; ++i) radio.hear(buf[i], now);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            std::fprintf(stderr, "radiosim: device error: %s\n", std::strerror(errno));
            status = 1;
            break;
        }

        SimRadio::Out o;
        now = nowUs();
        while (radio.take(now, &o)) unsent.push_back(o.byte);
        if (!unsent.empty()) {
            // The device may take only some of the bytes or none. Those it took are removed and
            // the rest stay in order for the next pass.
            ssize_t w = write(master, unsent.data(), unsent.size());
            if (w > 0) unsent.erase(unsent.begin(), unsent.begin() + w);
            lastActivity = now;
        }

        // Each event is told once, when it differs from the last one seen.
        if (radio.event != lastEvent) {
            lastEvent = radio.event;
            std::fprintf(stderr, "radiosim: %s\n", lastEvent.c_str());
            if (lastEvent == "download complete" && !opt.save.empty() && !writeImage(opt.save, radio, tail))
                std::fprintf(stderr, "radiosim: cannot write %s\n", opt.save.c_str());
            // The memory has been written by now, so the last download is on disk before
            // --exit-after ends the loop.
            if (lastEvent == "upload complete" || lastEvent == "download complete") {
                if (opt.exitAfter && ++transfers >= opt.exitAfter) break;
                // Both are cleared so that a second transfer ending in the same words counts as a
                // new event.
                radio.event.clear();
                lastEvent.clear();
            }
        }
        // Checked after the event, so its message is still printed.
        if (radio.cut) break;

        // Sleep until the next byte is due on the line, a byte comes from
        // the PC, or a signal.
        uint64_t next = radio.nextEvent();
        now = nowUs();
        // With nothing due, wait 200 ms; with a byte due in 1500 us, wait 1500; with one overdue,
        // don't wait.
        long waitUs = next == UINT64_MAX ? 200000 : next > now ? long(next - now) : 0;
        // ppoll below watches only for input, not for room to write, so bytes still unsent are
        // tried again after 1 ms.
        if (!unsent.empty()) waitUs = std::min(waitUs, 1000L);
        if (waitUs > 200000) waitUs = 200000;
        // At the line rate every byte has its time to the microsecond, and
        // the PC's next byte may come any moment: while bytes flow, watch
        // the line without sleeping (a sleep overshoots by a tenth of a byte).
        if (radio.pace && now - lastActivity < 500000) continue;
        pollfd p{master, POLLIN, 0};
        // Split into seconds and nanoseconds: 150000 us becomes 0 s and 150000000 ns.
        timespec ts{waitUs / 1000000, (waitUs % 1000000) * 1000};
        // ppoll and not poll, whose timeout in whole milliseconds is too coarse for a byte time of
        // 1.146 ms.
        ppoll(&p, 1, &ts, nullptr);
    }

    // The device name goes away with this process, so the link would be left pointing at nothing.
    if (!opt.link.empty()) unlink(opt.link.c_str());
    close(master);   // with the lead cut, the program sees the device go away here
    close(hold);
    return status;
}
