// Signalling codes typed on their screens, saved to a data file and read
// back: the same values, and the file's bytes 256..373 as the radio lays
// them out.
#include "support/param_screen.h"
#include "support/tempdir.h"

#include "radio/files.h"
#include "signal/signal.h"

#include <gtest/gtest.h>

namespace {

class SignalRoundTripTest : public ParamScreenTest {
protected:
    void SetUp() override {
        ParamScreenTest::SetUp();
        dtmfCodeMask = zBitVec16(0x03FF);
    }
    // Saves, clears the block and reads the file back; the saved bytes.
    std::vector<unsigned char> saveAndReload() {
        EXPECT_EQ(discWrite(ws, dir.file("sig.zr5").c_str()), WriteResult::Written);
        std::vector<unsigned char> saved = TempDir::read(dir.file("sig.zr5"));
        EXPECT_EQ(saved.size(), dataFileSize);
        saved.resize(dataFileSize);
        ws = Workspace{};
        EXPECT_EQ(discRead(ws, dir.file("sig.zr5").c_str()), DataFileResult::Read);
        ws.extract(ws.image);
        return saved;
    }
    // Opens item (from 1) of a list whose cursor starts on item 1 and types
    // an entry.
    void editItem(int item, const std::string& text) {
        for (int i = 1; i < item; ++i) con.key(keys::Down);
        con.key(keys::Enter);
        enter(text);
        for (int i = 1; i < item; ++i) con.key(keys::Up);
    }
    TempDir dir;
};

// A code of up to 15 digits as the radio keeps it: the count and the first
// digit, then two digits a byte.
std::vector<unsigned char> digitBytes(const std::string& digits) {
    auto code = [](char c) -> unsigned char {
        const std::string set = "0123456789ABCD*#";
        return (unsigned char)set.find((char)std::toupper((unsigned char)c));
    };
    std::vector<unsigned char> b(8, 0);
    if (digits.empty()) return b;
    b[0] = (unsigned char)(digits.size() << 4 | code(digits[0]));
    for (size_t k = 1; k < digits.size(); ++k) b[1 + (k - 1) / 2] |= (unsigned char)(k % 2 ? code(digits[k]) << 4 : code(digits[k]));
    return b;
}

// A number typed over the whole of a three-character field.
std::string field(int n) {
    std::string s = std::to_string(n);
    return s + std::string(3 - s.size(), ' ');
}

std::string padded(const std::string& digits) { return digits + std::string(15 - digits.size(), '-'); }

TEST_F(SignalRoundTripTest, AniDtmfAndPagingCodes) {
    const std::string ani = "12345", emergency = "999*#ABCD000111";
    const std::string dtmf[10] = {"0", "1a", "22", "3333", "#", "*5*", "67890", "ABCD", "d1", "123456789012345"};
    const char* page[10] = {"123", "456", "---", "7*9", "000", "#AB", "---", "c0d", "111", "999"};
    const bool dec[10] = {true, false, false, true, false, true, false, false, true, false};

    press('C');
    enter(ani);
    press('E');
    enter(emergency);
    run([&] { signalScreen.editAni(); });
    for (int i = 0; i < 10; ++i) editItem(i + 1, dtmf[i]);
    run([&] { signalScreen.editDtmfC(); });
    for (int i = 0; i < 10; ++i) {
        editItem(i + 1, page[i]);
        if (dec[i]) {
            for (int k = 0; k < i; ++k) con.key(keys::Down);
            con.key(keys::Space);
            for (int k = 0; k < i; ++k) con.key(keys::Up);
        }
    }
    run([&] { signalScreen.editPage(); });
    EXPECT_EQ(ws.dataEdited, 1);

    std::vector<unsigned char> saved = saveAndReload();
    EXPECT_EQ(std::string(ws.signalling.aniCode), padded(ani));
    EXPECT_EQ(std::string(ws.signalling.emergencyCode), padded(emergency));
    for (int i = 0; i < 10; ++i) {
        std::string upper = dtmf[i];
        for (char& c : upper) c = (char)std::toupper((unsigned char)c);
        EXPECT_EQ(std::string(ws.signalling.dtmfCode[i]), padded(upper)) << "DTMF " << i + 1;
        std::string p = page[i];
        for (char& c : p) c = (char)std::toupper((unsigned char)c);
        EXPECT_EQ(std::string((const char*)ws.signalling.pageCode[i]), p) << "PAGE " << i + 1;
        if (p != "---") {
            EXPECT_EQ(ws.signalling.pageDecode[i], dec[i] ? 1 : 0) << "PAGE " << i + 1;
        }
    }

    // Byte 256: no pause character, pause time 2; byte 257: call times 2.
    EXPECT_EQ(saved[256], 0xAD);
    EXPECT_EQ(saved[257], 0x02);
    auto bytesAt = [&](unsigned at, unsigned n) { return std::vector<unsigned char>(&saved[at], &saved[at + n]); };
    EXPECT_EQ(bytesAt(258, 8), std::vector<unsigned char>({0x51, 0x23, 0x45, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bytesAt(266, 8), digitBytes(emergency));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(bytesAt(274 + 8 * i, 8), digitBytes(dtmf[i])) << "DTMF " << i + 1;
    const unsigned char pageBytes[20] = {0x21, 0x23, 0x04, 0x56, 0xFF, 0xFF, 0x27, 0xE9, 0x00, 0x00,
                                         0x2F, 0xAB, 0xFF, 0xFF, 0x0C, 0x0D, 0x21, 0x11, 0x09, 0x99};
    EXPECT_EQ(bytesAt(354, 20), std::vector<unsigned char>(pageBytes, pageBytes + 20));
}

TEST_F(SignalRoundTripTest, TwoToneCodesInBothForms) {
    ws.option.subCpu = cpuTwoTone;
    for (auto& code : ws.signalling.pageCode) code[0] = code[1] = code[2] = 0;
    // Row by row: the group's place in the group list and the two tones'
    // places in its tone list; Down moves from the cursor's place.
    struct Code {
        int group, first, second;
    } codes[10] = {{1, 0, 9}, {2, 3, 4}, {6, 9, 8}, {7, 1, 2}, {9, 5, 5},
                   {11, 10, 0}, {12, 15, 14}, {13, 55, 20}, {14, 0, 1}, {18, 9, 9}};
    for (int r = 0; r < 10; ++r) {
        con.key(keys::Enter);   // the group list opens on OFF
        for (int i = 0; i < codes[r].group; ++i) con.key(keys::Down);
        con.key(keys::Enter);
        con.key(keys::Right);
        con.key(keys::Enter);
        for (int i = 0; i < codes[r].first; ++i) con.key(keys::Down);
        con.key(keys::Enter);
        con.key(keys::Right);
        con.key(keys::Enter);
        for (int i = 0; i < codes[r].second; ++i) con.key(keys::Down);
        con.key(keys::Enter);
        con.key(keys::Home);
        con.key(keys::Down);
    }
    con.key(keys::Esc);
    signalScreen.edit2toneCd();
    quiet();

    std::vector<unsigned char> saved = saveAndReload();
    ASSERT_EQ(ws.option.subCpu, cpuTwoTone);
    EXPECT_EQ(ws.signalling.toneFormat, 0);
    for (int r = 0; r < 10; ++r) {
        const unsigned char* c = ws.signalling.pageCode[r];
        EXPECT_EQ(c[0], codes[r].group) << "code " << r + 1;
        EXPECT_EQ(c[1], codes[r].first) << "code " << r + 1;
        EXPECT_EQ(c[2], codes[r].second) << "code " << r + 1;
        // The absolute tone numbers: the group's base plus the tones.
        EXPECT_EQ(saved[354 + 2 * r], toneBase[codes[r].group - 1] + codes[r].first) << "code " << r + 1;
        EXPECT_EQ(saved[355 + 2 * r], toneBase[codes[r].group - 1] + codes[r].second) << "code " << r + 1;
    }
    EXPECT_EQ(saved[354], 0);
    EXPECT_EQ(saved[355], 9);
    EXPECT_EQ(saved[368], 186);   // PLECTRON's last tone
    EXPECT_EQ(saved[369], 151);

    // The user form: any tone numbers, and codes that are off.
    ws.signalling.toneFormat = 1;
    for (auto& code : ws.signalling.pageCode) code[0] = 0;
    const int numbers[10][2] = {{0, 240}, {12, 45}, {30, 31}, {187, 189}, {239, 230},
                                {1, 2}, {-1, -1}, {100, 7}, {-1, -1}, {64, 200}};
    for (int r = 0; r < 10; ++r) {
        if (numbers[r][0] >= 0) {
            con.key(keys::Enter);   // off -> user
            con.key(keys::Right);
            con.key(keys::Enter);
            enter(field(numbers[r][0]));
            con.key(keys::Right);
            con.key(keys::Enter);
            enter(field(numbers[r][1]));
            con.key(keys::Home);
        }
        con.key(keys::Down);
    }
    con.key(keys::Esc);
    signalScreen.edit2toneCd();
    quiet();

    saved = saveAndReload();
    // Read back, the first code whose tones lie in two groups (12 and 45)
    // takes the whole table to the user form.
    EXPECT_EQ(ws.signalling.toneFormat, 1);
    for (int r = 0; r < 10; ++r) {
        const unsigned char* c = ws.signalling.pageCode[r];
        if (numbers[r][0] < 0) {
            EXPECT_EQ(c[0], 0) << "code " << r + 1;
            EXPECT_EQ(saved[354 + 2 * r], 0xFF);
            EXPECT_EQ(saved[355 + 2 * r], 0xFF);
            continue;
        }
        EXPECT_EQ(c[0], toneGroupUser) << "code " << r + 1;
        EXPECT_EQ(c[1], numbers[r][0]) << "code " << r + 1;
        EXPECT_EQ(c[2], numbers[r][1]) << "code " << r + 1;
        EXPECT_EQ(saved[354 + 2 * r], numbers[r][0]) << "code " << r + 1;
        EXPECT_EQ(saved[355 + 2 * r], numbers[r][1]) << "code " << r + 1;
    }
    // Saving what was read gives the same bytes again.
    EXPECT_EQ(saveAndReload(), saved);
}

} // namespace
