// show: the report that Print writes, with LF line ends.
#include "core/channel.h"
#include "core/option.h"
#include "core/workspace.h"
#include "platform/printer.h"
#include "report/prnt.h"
#include "support/ctl_fixture.h"

#include <algorithm>
#include <memory>

namespace {

// Drops a carriage return only where a line feed follows it directly; one inside a line or at the
// very end of the text stays. The length test comes before s[i + 1] is read, so the last character
// is not compared with anything past it.
std::string withoutCr(std::string s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
    return out;
}

// Gives the report as show writes it without --pages. The string is taken by value, so the
// caller's copy keeps its form feeds.
std::string withoutFf(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\f'), s.end());
    return s;
}

} // namespace

class Show : public CtlTest {
protected:
    // What Print sends to a printer for the file, as the screens load it.
    std::string printed(const std::string& file) {
        auto screens = std::make_unique<Workspace>();   // the screens' workspace on the file
        EXPECT_EQ(ctl::loadFile(file, *screens), DataFileResult::Read);
        screens->currFile = file;
        platform::Printer out;
        EXPECT_EQ(out.openDestination(tmp.file("printer.txt")), 1);
        printReport(*screens, out);
        // The destination is closed before the file is read back, so that the whole report is
        // there to compare.
        EXPECT_EQ(out.close(), 1);
        return TempDir::readText(tmp.file("printer.txt"));
    }
};

TEST_F(Show, GivesThePrintedReport) {
    // A file with groups, tones, a paging Sub CPU and codes, beside the two
    // factory files.
    Personality& p = *fresh;
    ASSERT_EQ(ctl::loadFile(factory("defaultu.zr5"), p), DataFileResult::Read);
    // Sizes 3 and 4 put channels 1 to 3 in group 1 and 4 to 7 in group 2, so the total must be 7,
    // and the priority channel 5 set below lies inside its own group.
    p.channels.groupSize[0] = 3;
    p.channels.groupSize[1] = 4;
    p.channels.totalChans = 7;
    // The channels differ so that a mixed-up row shows: subAudio runs 1, 2, 0, 1, 2, 0, 1, decTone
    // goes from 7 to 49 in steps of 7, and encTone is 3 to 21 with the top bit set, 0x83 to 0x95.
    for (int n = 1; n <= 7; ++n) {
        Channel& c = p.channels.channel[n - 1];
        c.status = statusEnabled;
        c.rxFreq = c.txFreq = 450.0 + n * 0.025;
        c.subAudio = n % 3;
        c.decTone = (uint8_t)(n * 7 % 50);
        c.encTone = (uint8_t)(0x80 | (n * 3 % 50));
    }
    p.channels.groupPriority[1] = 5;
    p.option.subCpu = cpuTwoTone;
    ASSERT_EQ(ctl::saveFile("made.zr5", p), WriteResult::Written);

    for (std::string file : {factory("defaultv.zr5"), factory("defaultu.zr5"), std::string("made.zr5")}) {
        std::string report = printed(file);
        CtlRun pages = runCtl({"show", "--pages", file});
        ASSERT_EQ(pages.status, 0) << file << pages.err;
        EXPECT_EQ(pages.out, withoutCr(report)) << file;
        // Stricter than the comparison above: withoutCr leaves a lone carriage return in place,
        // and both sides could share one.
        EXPECT_EQ(pages.out.find('\r'), std::string::npos) << file;
        CtlRun plain = runCtl({"show", file});
        ASSERT_EQ(plain.status, 0) << file;
        EXPECT_EQ(plain.out, withoutFf(withoutCr(report))) << file;
    }
}

TEST_F(Show, TheFactoryFileAsTheReportTestHasIt) {
    std::string expected = TempDir::readText(std::string(QM57_SOURCE_DIR) + "/tests/data/report_file_defaultv.txt");
    std::string copy = tmp.file("defaultv.zr5");
    TempDir::write(copy, TempDir::read(factory("defaultv.zr5")));
    CtlRun r = runCtl({"show", "--pages", "defaultv"});   // ".ZR5" is added, the case found
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, withoutCr(expected));
}

TEST_F(Show, AFileThatCannotBeReadIsAFileError) {
    // A file of 100 bytes opens but is too short, so it must bring the reading message and not the
    // opening one.
    TempDir::write("short.zr5", std::vector<unsigned char>(100, 0));
    struct { const char* file; const char* message; } cases[] = {
        {"missing.zr5", "qm57ctl: Problem opening file missing.zr5\n"},
        {"short.zr5", "qm57ctl: Problem reading from file short.zr5\n"},
    };
    for (auto& c : cases)
        for (const char* cmd : {"show", "info", "export"}) {
            CtlRun r = runCtl({cmd, c.file});
            EXPECT_EQ(r.status, ctl::exitFile) << cmd << " " << c.file;
            EXPECT_EQ(r.err, c.message) << cmd << " " << c.file;
            EXPECT_EQ(r.out, "") << cmd << " " << c.file;
        }
}
