// diff: each known change of a file named once, in the words of the report
// and the channel list, and nothing else.
#include "core/channel.h"
#include "core/hardware.h"
#include "core/scan.h"
#include "core/datafile.h"
#include "core/signal.h"
#include "support/ctl_fixture.h"

#include <cstring>

class Diff : public CtlTest {};

TEST_F(Diff, TheSameFileHasNoDifference) {
    CtlRun r = runCtl({"diff", factory("defaultv.zr5"), factory("defaultv.zr5")});
    EXPECT_EQ(r.status, ctl::exitDone);
    EXPECT_EQ(r.out, "");
}

TEST_F(Diff, NamesEachChangeAndNothingElse) {
    ASSERT_EQ(ctl::loadFile(factory("defaultv.zr5")), DataFileResult::Read);
    channels.groupSize[0] = 10;
    channels.groupSize[1] = 10;
    totalChans = 20;
    ASSERT_EQ(ctl::saveFile("a.zr5"), WriteResult::Written);

    scan.dwTimer = 3;
    scan.homeChannel = 5;
    std::memcpy(signalling.aniCode, "123456789------", 16);
    Channel& c = channels.channel[11];
    c.rxFreq = 151.25;
    c.stepBits = (uint8_t)((c.stepBits & 0x3F) | (hardware.checkFreq(&c.rxFreq) << 6));
    c.status |= statusEnabled;
    std::memcpy(channels.groupTag[1], "DEPOT   ", 9);
    hardware.noiseHysteresis = (uint8_t)((hardware.noiseHysteresis + 1) & 0x0F);
    ASSERT_EQ(ctl::saveFile("b.zr5"), WriteResult::Written);
    // A byte that no field owns, changed in the file itself.
    auto bytes = TempDir::read("b.zr5");
    bytes[0x1C7F] ^= 0x5A;
    TempDir::write("b.zr5", bytes);

    CtlRun r = runCtl({"diff", "a.zr5", "b"});
    EXPECT_EQ(r.status, ctl::exitDiffer) << r.err;
    // The noise hysteresis is on the hardware screen but not in the
    // report: its byte (206) is named with its block.
    EXPECT_EQ(r.out, "Hardware byte 0x00CE: 00 -> 01\n"
                     "Scan / Dual Watch Time: 1500 msec -> 1250 msec\n"
                     "Scan / Home Channel: 1 -> 5\n"
                     "ANI / ANI Code: --------------- -> 123456789------\n"
                     "channel 12 enabled: no -> yes\n"
                     "channel 12 rx_mhz: 150.00000 -> 151.25000\n"
                     "group 2 tag: GROUP-02 -> DEPOT   \n"
                     "byte 0x1C7F (no field): 00 -> 5A\n");
    // The other way round, each change is undone.
    CtlRun back = runCtl({"diff", "b.zr5", "a.zr5"});
    EXPECT_EQ(back.status, ctl::exitDiffer);
    EXPECT_NE(back.out.find("channel 12 rx_mhz: 151.25000 -> 150.00000\n"), std::string::npos) << back.out;
    EXPECT_NE(back.out.find("byte 0x1C7F (no field): 5A -> 00\n"), std::string::npos) << back.out;
}
