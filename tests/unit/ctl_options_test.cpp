// The command line of qm57ctl: what it takes and what it refuses.
#include "ctl/options.h"
#include "support/ctl_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


// Feeds argument lists to the option parser and checks either the options it yields or the exact
// words of its refusal. The parser runs alone here: no port is opened and no command is carried
// out. Accepted lines show how values are normalised, with ports counted from 0 and times filled
// out to full UTC stamps. A table of port and device lists then checks that the order given is
// kept and that the first entry also fills the single-line option. The last table pairs faulty
// command lines with their complete error texts, so rewording a message means changing its row.
TEST(CtlOptions, Accepted) {
    // Options may stand before or after the command and its file, and a value may follow as the
    // next argument or after an equals sign.
    ctl::Parsed p = parseCtl({"--port", "3", "--wait=20", "write", "--repeat", "--no-backup", "fleet", "--quiet"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.command, ctl::Command::write);
    // COM ports are named from 1 but stored from 0, so "3" becomes 2.
    EXPECT_EQ(p.options.port, 2);
    EXPECT_EQ(p.options.waitSeconds, 20);
    EXPECT_TRUE(p.options.repeat && p.options.noBackup && p.options.quiet);
    EXPECT_EQ(p.options.files, std::vector<std::string>{"fleet"});

    p = parseCtl({"import", "plan", "in.csv", "-o", "new"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.output, "new");
    // After "--" nothing is read as an option, which is the way to name a file that starts with a
    // dash.
    p = parseCtl({"--device", "/dev/ttyUSB0", "read", "--", "-odd-name"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.files, std::vector<std::string>{"-odd-name"});
    p = parseCtl({"log", "--serial", "9D010001", "--since=2026-12-01", "--csv"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.command, ctl::Command::log);
    EXPECT_EQ(p.options.serial, "9D010001");
    // A date alone means midnight UTC, so the whole of that day falls within the query.
    EXPECT_EQ(p.options.since, "2026-12-01T00:00:00Z");
    EXPECT_TRUE(p.options.csv);
    p = parseCtl({"backups", "9D010001", "--json"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.files, std::vector<std::string>{"9D010001"});
    EXPECT_TRUE(parseCtl({"backups"}).ok);
    EXPECT_TRUE(parseCtl({"info", "--json", "a"}).ok);
    // The directory may be left out with --repeat, although a plain read without a file is
    // refused.
    p = parseCtl({"read", "--repeat"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.repeat && p.options.files.empty());
    p = parseCtl({"write", "--dry-run", "--json", "--expect-serial", "9D010001", "plan"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.dryRun && p.options.json);
    EXPECT_EQ(p.options.expectSerial, "9D010001");
    p = parseCtl({"restore", "9D010001", "--at=2026-12-25T18:30"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.command, ctl::Command::restore);
    // A time without seconds gets ":00", giving the same full form as a bare date does.
    EXPECT_EQ(p.options.at, "2026-12-25T18:30:00Z");
    EXPECT_TRUE(parseCtl({"probe", "--json"}).ok);
    EXPECT_TRUE(parseCtl({"diff", "--json", "a", "b"}).ok);
    EXPECT_TRUE(parseCtl({"verify", "--json", "a"}).ok);
    // Help and version stand without a command, where an empty command line is an error.
    EXPECT_TRUE(parseCtl({"--help"}).ok);
    EXPECT_TRUE(parseCtl({"--version"}).ok);
}

TEST(CtlOptions, SeveralPortsRangesAndRepeats) {
    // The arguments name ports as the user does, from 1, and the expected list holds them as
    // stored, from 0. "3,1-2" therefore gives 2, 0, 1: a range is opened out in place and nothing
    // is sorted.
    struct Case {
        std::vector<std::string> args;
        std::vector<int> ports;
        std::vector<std::string> devices;
    } cases[] = {
        {{"--port", "1-4"}, {0, 1, 2, 3}, {}},
        {{"--port", "2", "--port=4"}, {1, 3}, {}},
        {{"--port", "3,1-2"}, {2, 0, 1}, {}},
        {{"--port", "2-2"}, {1}, {}},
        {{"--device", "/dev/ttyUSB0", "--device", "/dev/ttyUSB1"}, {}, {"/dev/ttyUSB0", "/dev/ttyUSB1"}},
    };
    for (auto& c : cases) {
        std::vector<std::string> args = c.args;
        // The command is write because several ports are refused for commands other than write and
        // verify.
        args.insert(args.end(), {"write", "--repeat", "plan"});
        ctl::Parsed p = parseCtl(args);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.ports, c.ports);
        EXPECT_EQ(p.options.devices, c.devices);
        // Each row fills just one of the two lists, since ports and devices cannot be mixed, so
        // the sum is the length of whichever is in use.
        EXPECT_EQ(ctl::lineCount(p.options), c.ports.size() + c.devices.size());
        // The first line named is the one a single port uses.
        if (!c.ports.empty()) {
            EXPECT_EQ(p.options.port, c.ports[0]);
        }
        if (!c.devices.empty()) {
            EXPECT_EQ(p.options.device, c.devices[0]);
        }
    }
}

TEST(CtlOptions, Refused) {
    // Several rows differ from an accepted line in one detail. For example, write --json is
    // refused while write --dry-run --json passes, and a reversed range such as "3-1" gets the
    // same message as a port out of range.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "no command given"},
        {{"flash", "x"}, "unknown command 'flash'"},
        {{"read"}, "read takes one file"},
        {{"diff", "a"}, "diff takes two files"},
        {{"show", "a", "b"}, "show takes one file"},
        {{"--port", "5", "read", "a"}, "--port takes a COM port number from 1 to 4 (or N-M)"},
        {{"--port"}, "--port takes a COM port number from 1 to 4 (or N-M)"},
        {{"--port", "3-1", "write", "a"}, "--port takes a COM port number from 1 to 4 (or N-M)"},
        {{"--port", "1-5", "write", "a"}, "--port takes a COM port number from 1 to 4 (or N-M)"},
        {{"--port", "1,", "write", "a"}, "--port takes a COM port number from 1 to 4 (or N-M)"},
        {{"--port", "1-", "write", "a"}, "--port takes a COM port number from 1 to 4 (or N-M)"},
        {{"--port", "-2", "write", "a"}, "--port takes a COM port number from 1 to 4 (or N-M)"},
        {{"--port", "1-3", "--port", "2", "write", "a"}, "COM2 is named twice"},
        {{"--port", "1,1", "write", "a"}, "COM1 is named twice"},
        {{"--device", "/dev/a", "--device=/dev/a", "write", "a"}, "/dev/a is named twice"},
        {{"--port", "1-2", "read", "a"}, "several ports go with write and verify only"},
        {{"--port", "1-2", "-m", "write", "a"},
         "--manufacturer goes with one port only (the password is asked once per run)"},
        {{"--port", "1-2", "--trace", "t", "write", "a"}, "--trace goes with one port only"},
        {{"--port", "1-2", "--report-fd", "3", "write", "a"}, "--report-fd goes with one port only"},
        {{"--report-fd", "1", "write", "a"}, "--report-fd takes a descriptor number"},
        {{"--wait", "0", "read", "a"}, "--wait takes a number of seconds from 1 to 3600"},
        {{"--wait", "ten", "read", "a"}, "--wait takes a number of seconds from 1 to 3600"},
        {{"read", "a", "-o", "b"}, "-o does not go with read"},
        {{"verify", "--repeat", "a"}, "--repeat goes with write and read only"},
        {{"read", "--repeat", "a", "b"}, "read --repeat takes at most one directory"},
        {{"probe", "a"}, "probe takes no file"},
        {{"restore"}, "restore takes one serial number"},
        {{"read", "--dry-run", "a"}, "--dry-run goes with write only"},
        {{"write", "--dry-run", "--repeat", "a"}, "--dry-run looks at one radio; it does not go with --repeat"},
        {{"read", "--expect-serial", "9D010001", "a"}, "--expect-serial goes with write only"},
        {{"write", "--expect-serial=", "a"}, "--expect-serial takes a serial number"},
        {{"restore", "--at", "noon", "9D010001"}, "--at takes a UTC time: YYYY-MM-DD[THH:MM[:SS]]"},
        {{"write", "--at", "2026-12-01", "a"}, "--at goes with restore only"},
        {{"--port", "1", "--device", "/dev/ttyS0", "read", "a"}, "--port and --device name two lines; give one"},
        {{"info", "--pages", "a"}, "--pages goes with show only"},
        {{"--password=x", "read", "a"}, "unknown option '--password=x'"},
        {{"log", "a"}, "log takes no file"},
        {{"backups", "a", "b"}, "backups takes at most one serial number"},
        {{"log", "--since", "yesterday"}, "--since takes a UTC date: YYYY-MM-DD[THH:MM[:SS]]"},
        {{"log", "--serial"}, "--serial takes a serial number"},
        {{"log", "--json", "--csv"}, "--json and --csv are two forms; give one"},
        {{"show", "--json", "a"}, "--json goes with info, probe, diff, verify, write --dry-run, log and backups only"},
        {{"write", "--json", "a"}, "--json goes with info, probe, diff, verify, write --dry-run, log and backups only"},
        {{"info", "--csv", "a"}, "--csv goes with log only"},
        {{"info", "--serial", "S", "a"}, "--serial and --since go with log only"},
    };
    for (auto& c : cases) {
        ctl::Parsed p = parseCtl(c.args);
        // This does not stop the test, so one run reports all the rows that fail, each with the
        // error it expected.
        EXPECT_FALSE(p.ok) << c.error;
        EXPECT_EQ(p.error, c.error);
    }
}
