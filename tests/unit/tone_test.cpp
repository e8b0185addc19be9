/*
 * Checks the tone tables against the layout they rely on, then the text that toneGroupText and
 * toneText give for a cell. Groups count from 1, so group g uses entry g - 1 of toneTab and
 * toneBase. The cell tests run tables of cases through the standard and the user form and compare
 * whole strings, so padding counts.
 */
#include "core/tone.h"

#include "core/signal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string tone(unsigned group, unsigned t, bool userForm) {
    char buf[16];
    toneText(buf, sizeof buf, group, t, userForm);
    return buf;
}

TEST(ToneTables, EachGroupFitsBetweenItsBaseAndTheNext) {
    const uint8_t counts[18] = {10, 10, 10, 10, 10, 12, 10, 10, 10, 10, 11, 16, 56, 10, 10, 10, 10, 10};
    for (int g = 1; g <= 18; ++g) {
        EXPECT_EQ(toneTab[g - 1].count, counts[g - 1]) << "group " << g;
        // toneBase[g] is the base of the next group, so for g = 18 the table needs a nineteenth
        // entry. A gap after a group passes; an overlap fails.
        EXPECT_LE(toneBase[g - 1] + toneTab[g - 1].count, toneBase[g]) << "group " << g;
        for (unsigned i = 0; i < toneTab[g - 1].count; ++i)
            EXPECT_EQ(std::strlen(toneTab[g - 1].names[i]), 6u) << "group " << g << " tone " << i;
    }
    for (const char* name : toneGrp) EXPECT_EQ(std::strlen(name), 11u) << name;
}

TEST(ToneTables, GroupCells) {
    struct Case {
        unsigned group;
        bool userForm;
        const char* text;
    } cases[] = {
        {0, false, "    OFF    "}, {1, false, "MOTOROLA  1"}, {13, false, "PLECTRON   "}, {18, false, "REACH GRP E"},
        {19, false, "   USER    "}, // no name in the standard form
        {20, false, "    OFF    "}, {255, false, "    OFF    "},
        {0, true, "    OFF    "}, {5, true, "   USER    "}, {19, true, "   USER    "}, {45, true, "    OFF    "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(toneGroupText(c.group, c.userForm)), c.text) << c.group << " user " << c.userForm;
}

// A tone outside its group's table shows as # and the group's base plus the tone: group 3 tone 10
// gives 030 from base 20, group 13 tone 58 gives 189 from base 131.
TEST(ToneTables, ToneCells) {
    struct Case {
        unsigned group, tone;
        bool userForm;
        const char* text;
    } cases[] = {
        {0, 3, false, "------"},
        {1, 0, false, " 330.5"},
        {6, 10, false, " 569.1"},  // listed, though the pick list stops at ten
        {6, 11, false, " 979.9"},
        {13, 55, false, "3062.0"},
        {3, 10, false, " #030 "},  // in the group's range, not in its table
        {13, 58, false, " #189 "},
        {1, 200, false, " #200 "},
        {19, 245, false, " #245 "},  // past the last group: an absolute number
        {20, 1, false, "------"},
        {19, 7, true, "007"},
        {19, 240, true, "240"},
        {0, 7, true, "------"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tone(c.group, c.tone, c.userForm), c.text) << c.group << "/" << c.tone << " user " << c.userForm;
}

} // namespace
