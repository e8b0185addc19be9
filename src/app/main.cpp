// QM57: start-up, command line, manufacturer password and the start-up
// notice; then the main screen until the user quits.
#include "app/config.h"
#include "app/globals.h"
#include "app/qm57.h"
#include "app/rescue.h"
#include "core/datafile.h"
#include "help/help.h"
#include "platform/dir.h"
#include "platform/files.h"
#include "platform/secret.h"
#include "platform/settings.h"
#include "platform/terminal.h"
#include "platform/video.h"
#include "tui/eq.h"
#include "tui/notice.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

platform::Terminal terminal;

// The descriptors of standard input and output.
constexpr int StdIn = 0, StdOut = 1;

const char usageText[] =
    "QM57 [<datafl>] [-h/?] [-m] [-c<n>] [-l<n>]\n\n"
    "     <datafl> : Specifies data file to load\n"
    "     -? or -h: Gets this message\n"
    "     -m : Specify manufacturer privilege\n"
    "     -c : Specify COM port to use\n"
    "     -l : Specify LPT port to use\n\n"
    "\t\tPress any key";

const char* usageError(int message) {
    switch (message) {
    case 3: return "                 ***   Bad COM port   ***";
    case 4: return "                  ***   Bad Option   ***";
    case 5: return "       ***  More than one data file specified  ***";
    default: return nullptr;
    }
}

const char dosBoxText[] =
    "Under some circumstance, QM57 may\n"
    "not run properly at Windows 95/98\n"
    "DOS Prompt.  If problems occur, we\n"
    "recommand to Restart PC in MS-DOS\n"
    "mode, then run QM57 again.\n"
    "\t\t\t  \n"
    "   Press Any Key to Continue";

// Closes the full-screen display and gives the terminal back.
void releaseTerminal() {
    platform::video().close();
    terminal.present();
    terminal.close();
}

void clearScreen() {
    platform::Video& v = platform::video();
    v.clear();
    v.setCursor(0, 0);
    v.writeRow = v.writeCol = 0;
}

[[noreturn]] void usage(int message) {
    platform::video().open();
    clearScreen();
    std::string text = usageText;
    if (const char* err = usageError(message)) text = std::string(err) + "\n\n" + usageText;
    {
        zNotice notice(3, 3, warning_atr, text.c_str(), 0);
        notice.wait();
    }
    releaseTerminal();
    std::exit(1);
}

// Reads a number as the command line gives it: leading blanks, a sign,
// digits up to the first non-digit; none gives 0. Values beyond an int's
// range are held at its ends (they are out of every port's range anyway).
int readNumber(const char* s) {
    while (std::isspace((unsigned char)*s)) ++s;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    long long v = 0;
    while (std::isdigit((unsigned char)*s)) {
        if (v < INT_MAX) v = v * 10 + (*s - '0');
        ++s;
    }
    if (v > INT_MAX) v = INT_MAX;
    return int(negative ? -v : v);
}

// Reads the keys up to Enter, one "*" per key, and gives their compared
// form in typed. Every key counts (there is no editing). False when they
// cannot be the password. Kept out of line: its frame lies below the
// caller's, where the caller's stack wipe reaches it.
[[gnu::noinline]] bool readPassword(char (&typed)[platform::passwordLength + 1]) {
    unsigned char keys[platform::passwordLength] = {};
    size_t count = 0;
    for (;;) {
        zEvent ev = zEQ.get(ALL_EVENTS);
        if (ev.type != KEY_EVENT) continue;
        if (uint16_t(ev.code) == 0x1C0D) break;
        std::fputc('*', stdout);
        std::fflush(stdout);
        if (count < platform::passwordLength) keys[count] = (unsigned char)(ev.code & 0xFF);
        ++count;
    }
    bool fits = platform::passwordFromKeys(keys, count, typed) == platform::PasswordText::Fits;
    platform::wipe(keys, sizeof keys);
    return fits;
}

// The manufacturer password is typed on the plain console; Enter ends. The
// typed text is checked against the installation's hash as a whole. Then
// every copy of the keys goes: the text, the key events the queues kept,
// and what the reading and the check left on the stack (the raw bytes
// read, the hash's state).
int askPassword() {
    std::fputs("Enter password ", stdout);
    std::fflush(stdout);
    char typed[platform::passwordLength + 1] = {};
    bool ok = readPassword(typed) && platform::passwordMatches(typed, platform::passwordLength);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    platform::wipe(typed, sizeof typed);
    zEQ.wipeTakenKeys();
    terminal.wipeTakenKeys();
    platform::wipeUsedStack();
    return ok ? 0 : -1;
}

void showDosBoxWarning() {
    platform::Video& v = platform::video();
    v.open();
    clearScreen();
    v.close();
    zNotice notice(6, 20, download_atr, dosBoxText, 0);
    notice.wait();
}

// "/" starts an option as "-" does; an argument that starts with "/" and
// holds another "/" or a "." is an absolute path, which names a data file.
bool isOption(const char* arg) {
    if (arg[0] == '-') return true;
    return arg[0] == '/' && !std::strchr(arg + 1, '/') && !std::strchr(arg, '.');
}

bool asksForPassword(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (isOption(argv[i]) && std::tolower((unsigned char)argv[i][1]) == 'm') return true;
    return false;
}

void readCommandLine(Workspace& ws, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (isOption(arg)) {
            switch (std::tolower((unsigned char)arg[1])) {
            case '?':
            case 'h': usage(0);
            case 'c': {
                int n = readNumber(arg + 2);
                if (n < 1 || n > 4) usage(3);
                ws.comPort = (unsigned short)(n - 1);
                break;
            }
            case 'l': {
                int n = readNumber(arg + 2);
                if (n < 1 || n > 2) usage(3);
                ws.lpt = short(n - 1);
                break;
            }
            case 'm':
                if (askPassword() == 0) ws.privilege = 1;
                break;
            default: usage(4);
            }
            continue;
        }
        if (++fileArgs > 1) usage(5);
        ws.currFile = platform::withExtension(arg, dataFileExt);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Before the first key is read: keys typed ahead of the prompt are the
    // password too.
    if (asksForPassword(argc, argv)) platform::protectSecrets();
    startDir = platform::currentDir();

    std::string problems;
    platform::loadSettings(&problems);
    if (!problems.empty()) std::fputs(problems.c_str(), stderr);
    platform::setSoundEnabled(platform::settings().sound);

    std::string why;
    if (terminal.open(StdIn, StdOut, &why) != 0) {
        std::fprintf(stderr, "qm57: %s\n", why.c_str());
        return 2;
    }
    // The shell's workspace: the personality being edited and its session.
    Workspace ws;
    Screens screens(ws);
    installRescue(ws);

    readConfig(ws);
    readCommandLine(ws, argc, argv);
    showDosBoxWarning();
    help.open();   // reports a missing help file once, builds its index when needed
    while (qm57(screens) != 1) {
    }

    releaseTerminal();
    return platform::changeDir(startDir) ? 0 : 1;
}
