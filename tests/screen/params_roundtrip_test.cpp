// Every item of every parameter screen, changed on the screen and saved:
// the data file changes only in the bits of that item's field, and reading
// the file back gives the same values.
#include "support/param_screen.h"
#include "support/tempdir.h"

#include "params/emergen.h"
#include "params/mkt.h"
#include "radio/files.h"
#include "signal/signal.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Bits of the data file (image, then the default split) an item may change.
struct Where {
    // An offset may appear in more than one entry; mask() joins them, so overlapping calls to at()
    // and range() only widen what is allowed.
    std::vector<std::pair<unsigned, unsigned char>> bits;
    // Returns the object itself so that a table row can chain calls: Where().at(60, 0xFF).at(61,
    // 0xFF) allows two whole bytes.
    Where& at(unsigned offset, unsigned char mask) {
        bits.push_back({offset, mask});
        return *this;
    }
    // Both ends are included: range(512, 519) allows 8 bytes.
    Where& range(unsigned from, unsigned to) {
        for (unsigned i = from; i <= to; ++i) at(i, 0xFF);
        return *this;
    }
    // Allows 6400 bytes, for the items whose change is also worked into the channel data.
    Where& channelRecords() { return range(768, 7167); }
    // An offset that was never listed gives 0, so the smallest difference in that byte counts as
    // an error in changeEach().
    unsigned char mask(unsigned offset) const {
        unsigned char m = 0;
        for (const auto& b : bits)
            if (b.first == offset) m |= b.second;
        return m;
    }
};

// One row of a test table. The rows run from top to bottom on the same workspace, so a row starts
// from what the rows above it left behind.
struct ItemChange {
    const char* what;
    std::function<void(ParamScreenTest&)> keys;   // what the user types on the screen
    Where where;
};

// Proves a parameter screen in two halves. changeEach() works through a table of items and
// compares the file saved before and after each one; reload() then wipes the workspace and fills
// it again from the last file saved. A test has to copy the edited block between the two calls,
// because the wipe destroys it.
class RoundTripTest : public ParamScreenTest {
protected:
    // Writes to the same name on each call, so reload() sees the state after the last item. The
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    std::vector<unsigned char> save() {
        EXPECT_EQ(discWrite(ws, dir.file("rt.zr5").c_str()), WriteResult::Written);
        return TempDir::read(dir.file("rt.zr5"));
    }

    // Changes each item in turn on `screen` and checks the saved bytes.
    void changeEach(const std::function<void()>& screen, const std::vector<ItemChange>& items) {
        // The baseline is taken here, after whatever the test set directly in ws, so those
        // settings are not blamed on the first item.
        std::vector<unsigned char> before = save();
        // The byte loop below indexes both vectors up to dataFileSize, so a file of another size
        // must stop the check before it starts. The ASSERT leaves only changeEach(), not the test
        // that called it.
        ASSERT_EQ(before.size(), dataFileSize);
        for (const ItemChange& item : items) {
            // Cleared for each item, or the flag left by the previous one would hide an item that
            // fails to mark the data as edited.
            ws.dataEdited = 0;
            // The keys go in first and are used when run() opens the screen on the next line.
            item.keys(*this);
            run(screen);
            EXPECT_EQ(ws.dataEdited, 1) << item.what;
            std::vector<unsigned char> after = save();
            ASSERT_EQ(after.size(), dataFileSize);
            bool changed = false;
            for (unsigned i = 0; i < dataFileSize; ++i) {
                // A set bit marks a bit that differs. A byte going from 0x04 to 0x14 gives 0x10,
                // which passes only if the item's mask for that byte holds 0x10.
                unsigned char diff = before[i] ^ after[i];
                // One changed bit anywhere in the field is enough, since a new value seldom flips
                // all the bits of its mask.
                changed = changed || (diff & item.where.mask(i));
                EXPECT_EQ(diff & ~item.where.mask(i), 0) << item.what << ": byte " << i;
            }
            EXPECT_TRUE(changed) << item.what << " changed nothing in the file";
            // The edits add up, so the next item is compared with this file. Comparing with the
            // first one would show the earlier items' bits as well.
            before = after;
        }
    }

    // Clears every block, reads the file back and extracts it.
    void reload() {
        // Without the wipe the comparisons after a reload would pass on values still in memory. It
        // also drops what a test set by hand, such as ws.privilege.
        ws = Workspace{};
        ASSERT_EQ(discRead(ws, dir.file("rt.zr5").c_str()), DataFileResult::Read);
        ws.extract(ws.image);
    }

    TempDir dir;
};

// The key is captured by value because the function is called later, from changeEach(), when this
// call has long returned.
std::function<void(ParamScreenTest&)> pressing(char c) {
    return [c](ParamScreenTest& t) { t.press(c); };
}
std::function<void(ParamScreenTest&)> typing(char c, std::string entry) {
    return [c, entry](ParamScreenTest& t) {
        t.press(c);
        t.enter(entry);
    };
}

// Several items share a byte here: 94 holds the timer in 0x0F, talk back in 0x10 and home channel
// scan in 0x20. The masks do not overlap, so an item that spills into its neighbour fails.
TEST_F(RoundTripTest, ScanScreen) {
    changeEach([&] { scanScreen.edit(); },
               {
                   {"dual watch timer", pressing('D'), Where().at(94, 0x0F)},
                   {"scan resume time 1", pressing('S'), Where().at(95, 0x0F)},
                   {"scan resume time 2", pressing('T'), Where().at(95, 0xF0)},
                   {"home channel scan", pressing('H'), Where().at(94, 0x20)},
                   {"home channel", typing('O', "25 "), Where().at(60, 0xFF).at(61, 0xFF)},
                   {"talk back", pressing('B'), Where().at(94, 0x10)},
                   {"revert channel", pressing('R'), Where().at(112, 0x18)},
                   {"scan edit", pressing('E'), Where().at(113, 0x08)},
                   {"scan beep", pressing('C'), Where().at(113, 0x04)},
                   {"PRI beep", pressing('P'), Where().at(113, 0x02)},
               });
    const ScanParams edited = ws.scan;
    reload();
    EXPECT_TRUE(ws.scan == edited);
    EXPECT_EQ(ws.scan.homeChannel, 25);
    // The timer starts at position 4 of its list, and the single press of D moves it to 5.
    EXPECT_EQ(ws.scan.dwTimer, 5);
}

TEST_F(RoundTripTest, FrontPanelAndKeyFunctionScreens) {
    changeEach([&] { frontScreen.edit(); },
               {
                   {"set mode", pressing('M'), Where().at(114, 0x20)},
                   {"rotary switch", pressing('R'), Where().at(94, 0x80)},
                   {"PTT lock", pressing('P'), Where().at(112, 0x02)},
                   {"dial lock", pressing('L'), Where().at(112, 0x04)},
                   {"key lock", pressing('K'), Where().at(112, 0x01)},
                   {"key holding time", pressing('H'), Where().at(109, 0x0C)},
               });
    // The rotary item above has just changed this value. It is set before the second changeEach()
    // so that the new baseline already contains it.
    ws.front.rotary = 0;   // the keys below may then take any function
    // The eight keys have a byte each, 98 to 105, while toggle A and toggle middle share byte 107,
    // one in each half.
    changeEach([&] { frontScreen.editKeyFunction(); },
               {
                   {"[Monitor]", pressing('M'), Where().at(101, 0xFF)},
                   {"[Lamp]", pressing('L'), Where().at(100, 0xFF)},
                   {"[SEL1]", pressing('1'), Where().at(99, 0xFF)},
                   {"[SEL2]", pressing('2'), Where().at(98, 0xFF)},
                   {"[A]", pressing('A'), Where().at(103, 0xFF)},
                   {"[B]", pressing('B'), Where().at(102, 0xFF)},
                   {"[C]", pressing('C'), Where().at(105, 0xFF)},
                   {"[D]", pressing('D'), Where().at(104, 0xFF)},
                   {"toggle A", pressing('T'), Where().at(107, 0xF0)},
                   {"toggle middle", pressing('O'), Where().at(107, 0x0F)},
                   {"toggle B", pressing('S'), Where().at(106, 0xF0)},
               });
    // Taken after both tables, so one reload checks the items of the two screens together.
    const FrontParams edited = ws.front;
    reload();
    EXPECT_TRUE(ws.front == edited);
    EXPECT_EQ(ws.front.setModeOff, 0);
    EXPECT_EQ(ws.front.keyHold, 1);
}

TEST_F(RoundTripTest, MiscellaneousScreen) {
    // Both options are set ahead of the baseline save, and the copy in fitted later shows that
    // they survive the reload too.
    ws.option.encryptionDevice = 0;   // the encryption type can be chosen
    ws.option.dtmfReceiver = 1;
    // The default split is the one item here that lies beyond the image: 8 bytes from 7296, the
    // last of the file.
    changeEach([&] { miscScreen.edit(); },
               {
                   {"default split", typing('D', "-12.5"), Where().range(7296, 7303)},
                   {"DCS complement", pressing('C'), Where().at(109, 0x02)},
                   {"power on condition", pressing('P'), Where().at(112, 0xE0)},
                   {"PTT delay", pressing('T'), Where().at(96, 0x20)},
                   {"bell", pressing('B'), Where().at(96, 0x10)},
                   {"monitor mode", pressing('M'), Where().at(96, 0x08)},
                   {"noise cancel MIC", pressing('N'), Where().at(109, 0x80)},
                   {"tail elimination", pressing('S'), Where().at(109, 0x40)},
                   {"radio clone", pressing('I'), Where().at(109, 0x01)},
                   {"KARN beep", pressing('F'), Where().at(114, 0x80)},
                   {"KARN TX time", pressing('A'), Where().at(114, 0x40)},
                   {"encryption type", pressing('E'), Where().at(108, 0x02)},
               });
    const MiscParams edited = ws.misc;
    const OptionParams fitted = ws.option;
    reload();
    EXPECT_TRUE(ws.option == fitted);
    EXPECT_TRUE(ws.misc == edited);
    EXPECT_DOUBLE_EQ(ws.misc.defaultSplit, -12.5);
    EXPECT_EQ(ws.misc.encType, 1);
}

// Three entries are chosen so that the stored value differs from the typed one: a short lower-case
// tag, a beep level of 40 and a minimum of 300.
TEST_F(RoundTripTest, PowerSavingScreen) {
    changeEach([&] { miscScreen.psedit(); },
               {
                   {"power on tag", typing('O', "qm-57"), Where().range(512, 519)},
                   {"transmit timer", pressing('T'), Where().at(97, 0xE0)},
                   {"penalty timer", pressing('P'), Where().at(97, 0x0C)},
                   {"release timer", pressing('R'), Where().at(97, 0x03)},
                   {"APO time", pressing('A'), Where().at(96, 0xC0)},
                   {"receive save", pressing('E'), Where().at(96, 0x07)},
                   {"beep level", typing('B', "40"), Where().at(117, 0xFF)},
                   {"MIC gain", pressing('M'), Where().at(116, 0xFF)},
                   {"lamp mode", pressing('L'), Where().at(94, 0x40)},
                   {"RX lamp", pressing('X'), Where().at(109, 0x10)},
                   {"AF Vr MIN level", typing('V', "300"), Where().at(115, 0xFF)},
               });
    const MiscParams edited = ws.misc;
    reload();
    EXPECT_TRUE(ws.misc == edited);
    // The entry is put in upper case and replaces only the first five of the eight characters; EST
    // is what the tag held before.
    EXPECT_STREQ(ws.misc.powerOnTag, "QM-57EST");
    EXPECT_EQ(ws.misc.beepLevel, 32);
    // The entry 300 is lowered to the limit, not cut to its low byte, which would give 44.
    EXPECT_EQ(ws.misc.afVrMin, 255);
}

TEST_F(RoundTripTest, HardwareScreen) {
    ws.privilege = 1;
    // Reference, first IF, injection and step set also move every
    // channel's synthesizer words.
    changeEach([&] { hardwareScreen.edit(); },
               {
                   {"ref XTAL", typing('X', "12.80"), Where().range(165, 196).channelRecords()},
                   {"1st IF", typing('1', "21.40"), Where().range(197, 204).channelRecords()},
                   {"local offset", pressing('I'),
                    Where().at(197, 0x80).at(199, 0x80).at(201, 0x80).at(203, 0x80).channelRecords()},
                   {"chan step", pressing('S'), Where().at(128, 0xC0).channelRecords()},
                   {"SQ delay", pressing('D'), Where().at(128, 0x1F)},
                   {"SQ release", typing('Q', "100"), Where().at(205, 0x3F)},
                   {"noise attack", pressing('N'), Where().at(206, 0xF0)},
                   {"noise hysteresis", pressing('H'), Where().at(206, 0x0F)},
                   {"DCS RX data", pressing('R'), Where().at(205, 0x80)},
                   {"DCS TX data", pressing('T'), Where().at(205, 0x40)},
                   {"scan PLL B", typing('P', "99 "), Where().at(247, 0xFF)},
               });
    // The fields are compared one by one, the typed ones against fixed numbers and some of the
    // others against this copy.
    const Hardware h = ws.hardware;
    reload();
    EXPECT_EQ(ws.hardware.band, h.band);
    EXPECT_DOUBLE_EQ(ws.hardware.refFreq, 12.8);
    EXPECT_DOUBLE_EQ(ws.hardware.firstIf, 21.4);
    EXPECT_EQ(ws.hardware.injection, 1);
    EXPECT_EQ(ws.hardware.stepSet, 1);
    EXPECT_EQ(ws.hardware.sqDelay, h.sqDelay);
    // The typed 100 ends at 20. The field's mask 0x3F has room for 63, and cutting 100 to six bits
    // would give 36, so the limit comes from the screen and not from the storage.
    EXPECT_EQ(ws.hardware.sqRelease, 20);
    EXPECT_EQ(ws.hardware.noiseAttack, h.noiseAttack);
    EXPECT_EQ(ws.hardware.noiseHysteresis, 1);
    EXPECT_EQ(ws.hardware.dcsData, 0x01);
    EXPECT_EQ(ws.hardware.scanPllB, 99);
}

// The band change saved and read back: the UHF defaults and every channel
// at 450 MHz.
TEST_F(RoundTripTest, BandChange) {
    // Starts the channel away from 450 MHz, so that the values read at the end can only come from
    // the band change.
    ws.channels.channel[0].rxFreq = ws.channels.channel[0].txFreq = 155.5;
    con.key(keys::Enter);
    con.key(keys::Enter);
    // No per-item byte check is made here, because a band change rewrites the frequencies, the
    // default split and the channels at once.
    run([&] { hardwareScreen.edit(); });
    save();
    reload();
    EXPECT_EQ(ws.hardware.band, bandUhf);
    EXPECT_DOUBLE_EQ(ws.hardware.refFreq, 14.6);
    EXPECT_DOUBLE_EQ(ws.hardware.firstIf, 44.25);
    EXPECT_DOUBLE_EQ(ws.misc.defaultSplit, 5.0);
    EXPECT_DOUBLE_EQ(ws.channels.channel[0].rxFreq, 450.0);
    EXPECT_DOUBLE_EQ(ws.channels.channel[0].txFreq, 450.0);
}

TEST_F(RoundTripTest, OptionScreen) {
    ws.privilege = 1;   // the accessory items too
    ws.signalling = SignalParams();
    // The last mask, 0xFC, covers bits 2 to 7 of byte 27. Bits 0 and 1, the encryption device and
    // the DTMF receiver, must stay as the rows above left them.
    changeEach([&] { optionScreen.edit(); },
               {
                   {"LCD display", pressing('D'), Where().at(28, 0x01)},
                   {"lighting", pressing('L'), Where().at(28, 0x04)},
                   {"beep", pressing('B'), Where().at(28, 0x02)},
                   {"scan list", pressing('N'), Where().at(28, 0x08)},
                   {"key lock", pressing('K'), Where().at(28, 0x20)},
                   {"squelch threshold", typing('S', "11"), Where().at(29, 0xFF)},
                   {"encryption device", pressing('E'), Where().at(27, 0x01)},
                   {"DTMF 16 keypad", pressing('T'), Where().at(27, 0x80)},
                   {"DTMF receiver", pressing('R'), Where().at(27, 0x02)},
                   // A sub CPU also takes the keypad away (bit 7).
                   {"sub CPU", pressing('C'), Where().at(27, 0xFC)},
               });
    const OptionParams edited = ws.option;
    reload();
    EXPECT_TRUE(ws.option == edited);
    EXPECT_EQ(ws.option.sqThreshold, 11);
    EXPECT_EQ(ws.option.subCpu, cpuTwoTone);
    ws.cpuChange = 0;
}

TEST_F(RoundTripTest, EmergencyScreen) {
    ws.emergen = EmergenParams();
    // The first five items fill byte 111 without a gap: 0x80, 0x40, 0x20, 0x10 and 0x0F make 0xFF.
    // A bit written by the wrong item therefore always lands in another item's field and is
    // caught.
    changeEach([&] { emergenScreen.edit(); },
               {
                   {"channel", pressing('C'), Where().at(111, 0x80)},
                   {"AF mute", pressing('A'), Where().at(111, 0x40)},
                   {"LCD", pressing('L'), Where().at(111, 0x20)},
                   {"LED", pressing('E'), Where().at(111, 0x10)},
                   {"time", pressing('T'), Where().at(111, 0x0F)},
                   {"RX time", pressing('R'), Where().at(110, 0xF0)},
                   {"TX time", pressing('M'), Where().at(110, 0x0F)},
                   {"key hold", pressing('H'), Where().at(113, 0xC0)},
                   {"MIC", pressing('I'), Where().at(109, 0x20)},
               });
    const EmergenParams edited = ws.emergen;
    ws.emergen = EmergenParams();
    reload();
    EXPECT_TRUE(ws.emergen == edited);
    EXPECT_EQ(ws.emergen.emergTime, 2);
}

TEST_F(RoundTripTest, MarketingScreen) {
    ws.mkt = MarketingParams();
    // 4321 is more than one byte can hold, so both bytes of the number may change.
    changeEach([&] { mktScreen.edit(); }, {{"market number", typing('M', "4321"), Where().at(118, 0xFF).at(119, 0xFF)}});
    ws.mkt = MarketingParams();
    reload();
    EXPECT_EQ(ws.mkt.marketNumber, 4321);
}

} // namespace
