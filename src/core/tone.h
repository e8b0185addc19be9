// Two-tone tone tables: the group names and each group's tone names.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int toneGroups = 19; // 0 off, 1..18 the standard groups

// Group names, 11 characters, group 0 "    OFF    " to 18.
extern const char* const toneGrp[toneGroups];

// Tone names, 6 characters: the frequency in Hz with one decimal.
extern const char* const toneFreq[10];
extern const char* const motGroup2[10];
extern const char* const motGroup3[10];
extern const char* const motGroup4[10];
extern const char* const motGroup5[10];
extern const char* const motGroup6[12];
extern const char* const motGroup11[10];
extern const char* const motGroup12[10];
extern const char* const geGroupA[10];
extern const char* const geGroupB[10];
extern const char* const geGroupC[11];
extern const char* const avcall2[16];
extern const char* const plectron[56];
extern const char* const reachA[10];
extern const char* const reachB[10];
extern const char* const reachC[10];
extern const char* const reachD[10];
extern const char* const reachE[10];

struct ToneTable {
    const char* const* names;
    uint8_t count;
};
// The tone table of groups 1..18 at group - 1.
extern const ToneTable toneTab[toneGroups - 1];

// Text of a group cell, 11 characters. The user form shows "   USER    " for
// a set code and "    OFF    " for an off one. In the standard form a group
// with no name (19, or 20 and more) shows as "   USER    " and "    OFF    ".
const char* toneGroupText(unsigned group, bool userForm);

// Text of a tone cell into out (at least 7 bytes): "------" for an off
// code, the tone's name for groups 1..18, the absolute tone number "%3.3d"
// for the user form. A tone past its group's table (read from an image)
// shows its absolute number as " #nnn ".
void toneText(char* out, std::size_t size, unsigned group, unsigned tone, bool userForm);
