// The signalling block's screens: "ANI Setting", "DTMF Setting", "DTMF
// Code", "Paging Code", "2 Tone Parameters" and the "2 TONE EDIT" table
// (tone.cpp).
#pragma once
#include "core/signal.h"
#include "core/workspace.h"
#include "tui/bitvec.h"

class zScreenArea;

class SignalScreen {
public:
    explicit SignalScreen(Workspace& ws) : ws(ws) {}
    zScreenArea* toneArea = nullptr; // the two-tone code screen's drawing area

    // The "ANI Setting", "DTMF Setting" and "DTMF Code" screens; each gen
    // writes the value text of one item (from 1).
    void genAniMenu(int item);
    void editAni();
    void genDtmfMenu(int item);
    void editDtmf();
    void genDtmfcMenu(int item);
    void editDtmfC();

    // The "Paging Code" screen of the ten DTMF paging codes and their
    // "DEC" flags.
    void genPageMenu(int item);
    void editPage();

    // The "2 Tone Parameters" screen.
    void gen2toneMenu(int item);
    void edit2tone();
    // The "2 TONE EDIT" table of the ten two-tone codes: rows 0..9, columns
    // 0 group, 1 first tone, 2 second tone.
    void edit2toneCd();
    void dispAllItems();
    void dispOneItem(int row, int col, int high);
    // The pick lists; each returns 1 when it changed the value.
    int edit2toneGroup(int row);
    int editFirst2tone(int row);
    int editSecond2tone(int row);
    int editTone10(unsigned char* tone, int group, int second);
    int editTone11(unsigned char* tone, int group, int second);
    int editTone16(unsigned char* tone, int group, int second);
    int editTone56(unsigned char* tone, int group, int second);

private:
    Workspace& ws;
};

// The items the signalling screens let the user choose (bit i for item
// i + 1). They last for the whole run: what one run of a screen enabled or
// disabled is where the next run starts.
extern zBitVec16 aniMask;      // "ANI Setting"
extern zBitVec16 dtmfMask;     // "DTMF Setting"
extern zBitVec16 dtmfToneMask; // "DTMF Setting" with the two-tone Sub CPU
extern zBitVec16 dtmfCodeMask; // "DTMF Code" and "Paging Code"

// Whether the paging slots hold two-tone codes (the option block's Sub CPU
// setting).

