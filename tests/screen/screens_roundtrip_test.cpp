// The option, emergency, marketing and group screens through a saved data
// file: each change on a screen moves only the bits of its own field, and
// the file reads back to the same values.
#include "support/param_screen.h"
#include "support/tempdir.h"

#include "params/emergen.h"
#include "params/mkt.h"
#include "radio/files.h"
#include "signal/signal.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// One change made on a screen and the file bits it may move.
struct Change {
    const char* what;
    std::function<void()> keys;   // what the user types on the screen
    std::map<unsigned, unsigned char> bits;   // offset -> mask
};

class ScreensRoundTrip : public ParamScreenTest {
protected:
    // The parameter blocks and cpuChange are globals that outlive a test, so they are reset here;
    // otherwise one test's edits would decide what the next one's key presses do.
    void SetUp() override {
        ParamScreenTest::SetUp();
        emergen = EmergenParams();
        mkt = MarketingParams();
        signalling = SignalParams();
        cpuChange = 0;
        privilege = 1;
    }
    void TearDown() override { cpuChange = 0; }

    // Writes the current globals under one file name and returns the raw bytes; a later call
    // replaces the file, so callers keep the returned copy.
    std::vector<unsigned char> save() {
        EXPECT_EQ(discWrite(dir.file("rt.zr5").c_str()), fileWritten);
        return TempDir::read(dir.file("rt.zr5"));
    }

    // Runs the changes one after another without resetting between them. Each is judged against
    // the file saved after the previous change, so a mask covers just that change's own effect,
    // and the order of the list matters.
    void changeEach(const std::function<void()>& screen, const std::vector<Change>& changes) {
        std::vector<unsigned char> before = save();
        ASSERT_EQ(before.size(), dataFileSize);
        for (const Change& c : changes) {
            dataEdited = 0;
            // The keys are queued first because run opens the screen, which then reads them.
            c.keys();
            run(screen);
            EXPECT_EQ(dataEdited, 1) << c.what;
            std::vector<unsigned char> after = save();
            ASSERT_EQ(after.size(), dataFileSize);
            bool moved = false;
            for (unsigned i = 0; i < dataFileSize; ++i) {
                auto it = c.bits.find(i);
                // An offset missing from the map gets mask 0, so no bit of that byte may move.
                // With mask 0x04, a diff of 0x06 sets moved but still fails on the extra 0x02.
                unsigned char allowed = it == c.bits.end() ? 0 : it->second;
                unsigned char diff = before[i] ^ after[i];
                moved = moved || (diff & allowed);
                EXPECT_EQ(diff & ~allowed, 0) << c.what << ": byte " << i;
            }
            EXPECT_TRUE(moved) << c.what << " changed nothing in the file";
            before = after;
        }
    }

    // Clears the blocks before reading, so that edited values found afterwards must have come from
    // the file. The read is checked before extract unpacks the image into the blocks. A failed
    // ASSERT leaves just this method, and the calling test goes on.
    void reload() {
        option = OptionParams();
        emergen = EmergenParams();
        mkt = MarketingParams();
        channels = Channels();
        ASSERT_EQ(discRead(dir.file("rt.zr5").c_str()), 1);
        extract(eepromData);
    }

    std::function<void()> pressing(char c) {
        return [this, c] { press(c); };
    }
    // Captures by value, since the entry is typed later, when changeEach runs the change.
    std::function<void()> typing(char c, std::string entry) {
        return [this, c, entry] {
            press(c);
            enter(entry);
        };
    }
    // Down to group g's row, then the keys.
    std::function<void()> onGroup(int g, std::function<void()> then) {
        // The list opens on group 1, so group g takes g - 1 presses of Down; then is copied
        // because the lambda outlives this call.
        return [this, g, then] {
            for (int i = 1; i < g; ++i) con.key(keys::Down);
            then();
        };
    }

    TempDir dir;
};


TEST_F(ScreensRoundTrip, OptionScreen) {
    changeEach([] { option.edit(); },
               {
                   {"LCD display", pressing('D'), {{28, 0x01}}},
                   {"lighting", pressing('L'), {{28, 0x04}}},
                   {"beep", pressing('B'), {{28, 0x02}}},
                   {"scan list", pressing('N'), {{28, 0x08}}},
                   {"key lock", pressing('K'), {{28, 0x20}}},
                   {"squelch threshold", typing('S', "11"), {{29, 0xFF}}},
                   {"encryption device", pressing('E'), {{27, 0x01}}},
                   {"DTMF 16 keypad", pressing('T'), {{27, 0x80}}},
                   {"DTMF receiver", pressing('R'), {{27, 0x02}}},
                   // A sub CPU takes the keypad away (bit 7).
                   {"sub CPU", pressing('C'), {{27, 0xFC}}},
               });
    // Copied before reload, which resets option.
    const OptionParams edited = option;
    reload();
    EXPECT_TRUE(option == edited);
    EXPECT_EQ(option.sqThreshold, 11);
    EXPECT_EQ(option.subCpu, cpuTwoTone);
}

TEST_F(ScreensRoundTrip, EmergencyScreen) {
    changeEach([] { emergen.edit(); },
               {
                   {"channel", pressing('C'), {{111, 0x80}}},
                   {"AF mute", pressing('A'), {{111, 0x40}}},
                   {"LCD", pressing('L'), {{111, 0x20}}},
                   {"LED", pressing('E'), {{111, 0x10}}},
                   {"time", pressing('T'), {{111, 0x0F}}},
                   {"RX time", pressing('R'), {{110, 0xF0}}},
                   {"TX time", pressing('M'), {{110, 0x0F}}},
                   {"key hold", pressing('H'), {{113, 0xC0}}},
                   {"MIC", pressing('I'), {{109, 0x20}}},
               });
    const EmergenParams edited = emergen;
    reload();
    EXPECT_TRUE(emergen == edited);
    EXPECT_EQ(emergen.emergTime, 2);
}

TEST_F(ScreensRoundTrip, MarketingScreen) {
    // 4321 does not fit in one byte, so both bytes of the number are allowed to move.
    changeEach([] { mkt.edit(); }, {{"market number", typing('M', "4321"), {{118, 0xFF}, {119, 0xFF}}}});
    reload();
    EXPECT_EQ(mkt.marketNumber, 4321);
}

TEST_F(ScreensRoundTrip, GroupScreens) {
    // Two groups of 100 channels leave none over, so group 2 holds channels 101 to 200, the ones
    // given a status below.
    channels.groupSize[0] = 100;
    channels.groupSize[1] = 100;
    channels.chansLeft = 0;
    channels.initGroup();
    for (int n = 101; n <= 200; ++n) channels.channel[n - 1].status = statusEnabled | 1 << statusScanShift;
    // Typing WEST replaces four characters, so four bytes may move; the rest of the old tag stays.
    changeEach([] { channels.editGroupTag(); },
               {{"tag of group 2", onGroup(2, [this] { con.key(keys::Enter); enter("WEST"); }),
                 {{528, 0xFF}, {529, 0xFF}, {530, 0xFF}, {531, 0xFF}}}});
    // Group scan of group 2: the group's bit in the scan-off pair.
    changeEach([] { channels.editGroup(); },
               {{"group scan of group 2", onGroup(2, [this] { con.key(keys::Space); }), {{66, 0xFF}, {67, 0xFF}}}});
    reload();
    EXPECT_STREQ(channels.groupTag[1], "WESTP-02");   // typed over "GROUP-02"
    EXPECT_EQ(channels.groupFlags[1], groupScan);
}

} // namespace
