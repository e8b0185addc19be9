#include "support/screens_fixture.h"
#include "report/prnt.h"

#include "core/report.h"

#include "app/globals.h"
#include "core/channel.h"
#include "core/emergen.h"
#include "core/front.h"
#include "core/hardware.h"
#include "core/misc.h"
#include "core/mkt.h"
#include "core/option.h"
#include "core/scan.h"
#include "testkit/headless.h"
#include "platform/printer.h"
#include "radio/files.h"
#include "core/personality.h"
#include "core/signal.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string dataDir = std::string(QM57_SOURCE_DIR) + "/tests/data/";

// The report's lines without their CR LF.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0, end;
    while ((end = text.find("\r\n", start)) != std::string::npos) {
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    out.push_back(text.substr(start));
    return out;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    for (auto& l : lines)
        if (l == line) return true;
    return false;
}

void setTag(Channel& ch, const char* tag) {
    std::snprintf(ch.tag, sizeof ch.tag, "%-8.8s", tag);
}

} // namespace

class Report : public ::testing::Test, public FreshScreens {
protected:
    void SetUp() override {
        path = tmp.file("report.txt");
    }

    std::string print() {
        platform::Printer out;
        EXPECT_EQ(out.openDestination(path), 1);
        printReport(ws, out);
        EXPECT_EQ(out.close(), 1);
        return TempDir::readText(path);
    }
    // Compares with an expected file; QM57_UPDATE_REPORTS=1 writes it.
    void expectFile(const std::string& text, const char* name) {
        std::string expected = dataDir + name;
        if (getenv("QM57_UPDATE_REPORTS")) std::ofstream(expected, std::ios::binary) << text;
        EXPECT_EQ(text, TempDir::readText(expected)) << name;
    }

    // Three groups of 5, 20 and 3 channels, priorities in each, every
    // channel flag on somewhere.
    void groupedPersonality() {
        ws.channels.groupSize[0] = 5;
        ws.channels.groupSize[1] = 20;
        ws.channels.groupSize[2] = 3;
        for (int g = 3; g < 10; ++g) ws.channels.groupSize[g] = 0;
        ws.channels.totalChans = 28;
        for (int n = 1; n <= 28; ++n) {
            Channel& ch = ws.channels.channel[n - 1];
            ch.status = statusEnabled;
            ch.rxFreq = 146.0 + n * 0.0125;
            ch.txFreq = ch.rxFreq + 0.6;
            ch.modeBits = 0;
        }
        ws.channels.groupPriority[0] = 3;
        ws.channels.groupPriority[1] = 12;
        ws.channels.groupPriority[2] = 27;

        Channel& a = ws.channels.channel[0];      // CTCSS, narrow, low power L1, flags
        setTag(a, "DISPATCH");
        a.subAudio = subCtcss;
        a.decTone = 0x80 | 9;
        a.encTone = 13;
        a.modeBits = 0x08 | 0x04 | 0x02 | 0x10;
        a.optionBits = 0x04 | 0x01;
        a.signalBits = 0x80 | 0x10 | 3;
        a.status |= 3 << statusScanShift;
        a.tuning[1] = 0x05;

        Channel& b = ws.channels.channel[1];      // DCS, TX inhibit, busy tone lockout
        setTag(b, "RX ONLY");
        b.subAudio = subDcs;
        b.decTone = 1;
        b.encTone = 0x80 | 106;
        b.modeBits = 0x20;
        b.optionBits = 0x02;
        b.signalBits = 0x10 | 10;
        b.status |= 1 << statusScanShift;
        b.tuning[1] = 0x08;                    // minus zero

        Channel& c = ws.channels.channel[2];      // squelch -7, scan U, L2
        c.modeBits = 0x01 | 0x04;
        c.tuning[1] = 0x0F;
        c.status |= 2 << statusScanShift;

        ws.channels.channel[3].status = 0;        // disabled: not printed
        ws.channels.channel[4].rxFreq = ws.channels.channel[4].txFreq = 0.0;   // no frequency: not printed
        ws.channels.channel[20].txFreq = 0.0;     // one frequency is enough
        ws.channels.groupFlags[1] = groupVts | groupScan;
        ws.channels.groupFlags[2] = groupScan;

        ws.currFile = "/work/Fleet/CITY-PD.ZR5";
        std::strcpy(ws.mkt.serialNo, "9D012345");
        ws.hardware.band = 1;
        ws.setBandDefaults(1);
        ws.hardware.stepSet = 0;
        ws.option.encryptionDevice = 0;
        ws.option.dtmf16Keypad = 0;
        ws.misc.txTimer = 3;
        ws.misc.penaltyTimer = 2;
        ws.misc.releaseTimer = 3;
        ws.misc.apoTime = 2;
        ws.misc.rxSave = 4;
        ws.misc.powerOnCond = 2;
        ws.scan.dwTimer = 10;
        ws.scan.resume1 = 0;
        ws.scan.resume2 = 15;
        ws.scan.talkBack = 1;
        ws.scan.revert = 3;
        ws.front.setModeOff = 0;
        ws.front.pttLock = 1;
        ws.front.keyLock = 0;
        ws.front.keyCode[4] = 4;     // [A] Dual Watch
        ws.front.keyCode[7] = 26;    // [D] ACC 2
        ws.signalling.aniTx = 1;
        ws.signalling.aniDelay = 3;
        ws.signalling.aniSpeed = 0;
        std::strcpy(ws.signalling.aniCode, "1234-----------");
        std::strcpy(ws.signalling.emergencyCode, "9*#ABCD01234567");
        ws.signalling.dtmfSpeed = 1;
        ws.signalling.answerBack = 1;
        ws.signalling.callTimes = 3;
        ws.signalling.dtmfKeypad = 1;
        std::strcpy(ws.signalling.dtmfCode[0], "5551234--------");
        std::strcpy(ws.signalling.dtmfCode[9], "0--------------");
    }

    TempDir tmp{false};
    std::string path;
    platform::HeadlessConsole con;   // a notice fails the test instead of waiting
};

// The factory default files as the build makes them, read and extracted as
// the program does at start.
TEST_F(Report, FactoryDefaultFiles) {
    struct { const char* file; const char* expected; const char* rx; } cases[] = {
        {"DEFAULTV.ZR5", "report_file_defaultv.txt", "150.00000"},
        {"defaultu.zr5", "report_file_defaultu.txt", "450.00000"},
    };
    for (auto& c : cases) {
        SetUp();
        std::string path = std::string(QM57_BUILD_DIR) + "/data/" + c.file;
        ASSERT_EQ(access(path.c_str(), R_OK), 0) << path << " (the build makes it)";
        ASSERT_EQ(discRead(ws, path), DataFileResult::Read) << path;
        ws.extract(ws.image);
        ws.currFile = c.file;
        std::string text = print();
        expectFile(text, c.expected);
        auto lines = linesOf(text);
        EXPECT_TRUE(hasLine(lines, "     Tx Timeout Timer:     1   mins"));
        for (auto& l : lines) EXPECT_EQ(l.find("Auto power off"), std::string::npos) << "APO off has no line";
        EXPECT_TRUE(hasLine(lines, "        Page Code  1:     ---    "));
        EXPECT_TRUE(hasLine(lines, "  1 - W CHAN-001 " + std::string(c.rx) +
                                       " ---.----- ----- ----- ----- - - H L3 - - +0 - - -- -"));
    }
    // The name is printed in lower case; the stored name is left as it
    // was, since on this system case matters to the path.
    EXPECT_EQ(ws.currFile, "defaultu.zr5");
    ws.currFile = "DEFAULTV.ZR5";
    auto lines = linesOf(print());
    EXPECT_TRUE(hasLine(lines, std::string(51, ' ') + "File Name: defaultv.zr5"));
    EXPECT_EQ(ws.currFile, "DEFAULTV.ZR5");
}

// The report's text without a printer: any personality, any sink, the
// file name given. It is the printed text before the printer's line ends.
TEST_F(Report, TheTextGoesToAnySink) {
    struct StringSink : ReportSink {
        std::string text;
        void puts(const char* t) override { text += t; }
    };
    std::string path = std::string(QM57_BUILD_DIR) + "/data/defaultu.zr5";
    auto p = std::make_unique<Personality>();
    ASSERT_EQ(readDataFile(path.c_str(), *p), DataFileResult::Read) << path;
    p->extractImage();
    StringSink sink;
    writeReport(sink, *p, "defaultu.zr5");
    std::string want;
    for (char c : TempDir::readText(dataDir + "report_file_defaultu.txt"))
        if (c != '\r') want += c;
    EXPECT_EQ(sink.text, want);
}

TEST_F(Report, ChannelsInGroupsWithEveryFlagInPagingMode) {
    groupedPersonality();
    ws.option.subCpu = cpuNone;
    std::strcpy(reinterpret_cast<char*>(ws.signalling.pageCode[0]), "123");
    ws.signalling.pageDecode[0] = 1;
    std::strcpy(reinterpret_cast<char*>(ws.signalling.pageCode[4]), "7*#");
    std::string text = print();
    expectFile(text, "report_paging.txt");

    auto lines = linesOf(text);
    EXPECT_TRUE(hasLine(lines, "GROUP 1:  ---   "));
    EXPECT_TRUE(hasLine(lines, "GROUP 2:  VTS   "));
    EXPECT_FALSE(hasLine(lines, "GROUP 4:  ---   ")) << "an empty group prints nothing";
    EXPECT_TRUE(hasLine(lines, "     Tx Timeout Timer:     3   mins"));
    EXPECT_TRUE(hasLine(lines, "     Auto power off after  1 Hr   "));
    EXPECT_TRUE(hasLine(lines, "        Page Code  1:     123 Dec"));
    EXPECT_TRUE(hasLine(lines, "        Page Code  5:     7*#    "));
    // The priority channel of every group is marked, whichever group the
    // channel list shows.
    int marked = 0;
    for (auto& l : lines)
        if (l.size() == 79 && l.compare(4, 2, "P ") == 0) ++marked;
    EXPECT_EQ(marked, 3);
    for (auto& l : lines) {
        EXPECT_NE(l.compare(0, 4, "  4 "), 0) << "disabled channel printed";
        EXPECT_NE(l.compare(0, 4, "  5 "), 0) << "channel without frequencies printed";
    }
}

TEST_F(Report, TwoToneCodesStandardUserAndOff) {
    groupedPersonality();
    ws.option.subCpu = cpuTwoTone;
    unsigned char codes[][3] = {
        {1, 0, 9},        // Motorola 1
        {13, 0, 55},      // Plectron, first and last tone
        {19, 5, 120},     // the user form: tone numbers
        {0, 3, 4},        // off
        {6, 10, 11},      // the eleventh and twelfth tone of Motorola 6
        {3, 30, 31},      // numbers of group 3 past its table
        {12, 16, 200},    // past AVCALL2's table
        {20, 1, 1},       // no such group: off
        {18, 9, 0},
        {19, 0, 255},
    };
    for (int i = 0; i < 10; ++i) std::memcpy(ws.signalling.pageCode[i], codes[i], 3);
    std::string text = print();
    expectFile(text, "report_twotone.txt");

    auto lines = linesOf(text);
    EXPECT_TRUE(hasLine(lines, "     2 TONE Codes"));
    EXPECT_TRUE(hasLine(lines, "         3:     USER          005      120 "));
    EXPECT_TRUE(hasLine(lines, "         4:  -----------   ------   ------ "));
    EXPECT_TRUE(hasLine(lines, "         8:  -----------   ------   ------ "));
    EXPECT_TRUE(hasLine(lines, "         1:  MOTOROLA  1    330.5    539.0 "));
    EXPECT_TRUE(hasLine(lines, "         5:  MOTOROLA  6    569.1    979.9 "));
    for (int i = 0; i < 10; ++i) {
        char want[16];
        std::snprintf(want, sizeof want, "        %2d:  ", i + 1);
        bool found = false;
        for (auto& l : lines)
            if (l.compare(0, std::strlen(want), want) == 0) {
                found = true;
                EXPECT_EQ(l.size(), 43u) << l;
            }
        EXPECT_TRUE(found) << want;
    }
}

TEST_F(Report, LayoutOfPagesAndLines) {
    groupedPersonality();
    std::string text = print();
    // Four pages: form feeds after the general page, the channel table and
    // the signalling page; every line ends in CR LF.
    size_t feeds = 0;
    for (char c : text) feeds += c == '\f';
    EXPECT_EQ(feeds, 3u);
    EXPECT_EQ(text.substr(text.size() - 5), "\f\r\n\r\n");
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
    // Header lines are 80 characters, channel lines 79.
    auto lines = linesOf(text);
    int headers = 0, rows = 0;
    for (auto& l : lines) {
        if (l.size() == 80 && (l.compare(0, 4, "Chn ") == 0 || l.compare(0, 4, "    ") == 0)) ++headers;
        if (l.size() > 4 && std::isdigit((unsigned char)l[2]) && l[3] == ' ') {
            EXPECT_EQ(l.size(), 79u) << l;
            ++rows;
        }
    }
    EXPECT_EQ(headers, 3 * 4);
    EXPECT_EQ(rows, 26);

    // Column 78 of the headers: "2Ton" with the two-tone unit, "Page" with
    // any other, the SUBSIG unit included.
    for (uint8_t cpu : {cpuNone, cpuTwoTone, cpuSubsig, cpuTrunk}) {
        ws.option.subCpu = cpu;
        std::string sig;
        for (auto& l : linesOf(print()))
            if (l.size() == 80 && sig.size() < 4) sig += l[78];
        EXPECT_EQ(sig, cpu == cpuTwoTone ? "2Ton" : "Page") << int(cpu);
    }
}
