/*
 * Prints a personality as a plain text report, sent piece by piece to a ReportSink. writeReport
 * fixes the order of the sections: general settings, channel table, then ANI, DTMF and paging
 * codes. Nothing in the personality is changed. Values become text through name tables with a
 * fallback for indexes out of range, and fixed field widths hold the columns of the channel table
 * under its header.
 */
#include "core/report.h"

#include "core/keyfunc.h"
#include "core/tone.h"
#include "platform/cp437.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// An entry of a name table, or `unknown` for a value the table lacks.
template <size_t N>
const char* name(const char* const (&tab)[N], unsigned i, const char* unknown = "?") {
    // A negative index becomes a huge unsigned value, so this one comparison catches it too.
    return i < N ? tab[i] : unknown;
}

// The report's flag columns: "X" for on, "-" for off.
const char* flag(bool on) { return on ? "X" : "-"; }

void printGeneral(ReportSink& out, const Personality& p, const std::string& fileName) {
    const Hardware& hardware = p.hardware;
    const OptionParams& option = p.option;
    const ScanParams& scan = p.scan;
    const FrontParams& front = p.front;
    const MiscParams& misc = p.misc;
    const MarketingParams& mkt = p.mkt;
    out.puts("        ************************************************\n");
    out.puts("        *****  Tallix  ZR-560 Portable Transceiver *****\n");
    out.puts("        ************************************************\n");
    out.puts("\n");

    // The name in the characters the page can show (a printer of code page
    // 437 prints them the same).
    std::string file = platform::utf8Cells(fileName);
    // The cast matters: tolower is undefined for negative values other than EOF, which a signed
    // char above 127 would give.
    for (char& c : file) c = char(std::tolower((unsigned char)c));
    out.printf("                                                   File Name: %-12s\n", file.c_str());
    out.puts("\n\n");
    out.printf("Serial No:  %s", mkt.serialNo);
    out.puts("\n\n");

    out.puts("Hardware Environments\n\n");
    out.printf("     Band:                 %s\n", name(bandStr, hardware.band));
    out.printf("     Ref Xtal:             %5.2fMHz\n", hardware.refFreq);
    out.printf("     First IF:             %4.1fMHz\n", hardware.firstIf);
    out.printf("     Local Offset:         %s\n", name(injSide, hardware.injection));
    out.printf("     Channel Spacing:      %s\n\n", name(spcStr, hardware.stepSet));
    out.printf("     Encryption Device:    %s\n", name(yesnoStr, option.encryptionDevice));
    out.printf("     DTMF Device:          %s\n", name(yesnoStr, option.dtmf16Keypad));
    out.printf("     Sub CPU:              %s\n\n\n", cpuText(option.subCpu));

    out.puts("Power Saving Parameters\n\n");
    // Zero stands for half a minute, which the whole-number format cannot show, so it has its own
    // line.
    if (misc.txTimer != 0) out.printf("     Tx Timeout Timer:     %-3d mins\n", misc.txTimer);
    else out.puts("     Tx Timeout Timer:     0.5 mins\n");
    // The format %-3.3s both pads and cuts to three characters, so "6 " and "20" take the same
    // width before the unit.
    out.printf("     TOT Penalty Timer:    %-3.3s secs\n", name(totPen, misc.penaltyTimer));
    out.printf("     PTT Release Timer:    %-3.3s secs\n", name(totRel, misc.releaseTimer));
    // The line is left out altogether when automatic power off is off.
    if (misc.apoTime != 0) out.printf("     Auto power off after  %s \n", name(apoTab, misc.apoTime));
    out.printf("     Receive Save Mode:    %s\n", name(rxSaveTab, misc.rxSave));
    out.puts("\n\n");

    out.puts("Scan Parameters\n\n");
    out.printf("     Dual Watch Time:      %-4.4s msec\n", dwText(scan.dwTimer));
    out.printf("     Scan Resume Time 1:   %-4.4s secs\n", name(scan1Tab, scan.resume1));
    out.printf("     Scan Resume Time 2:   %-4.4s secs\n", name(scan2Tab, scan.resume2));
    out.printf("     Talk Back:            %s\n", name(disEnStr, scan.talkBack));
    out.printf("     Revert Channel:       %s\n", name(revertCh, scan.revert));
    out.puts("\n\n");

    out.puts("Key Definition\n\n");
    // The member is inverted: a set setModeOff picks entry 0, "Disabled".
    out.printf("     Set Mode:             %s\n", disEnStr[front.setModeOff ? 0 : 1]);
    out.printf("     PTT Lock:             %s\n", name(offOnStr, front.pttLock));
    out.printf("     Dial Lock:            %s\n", name(offOnStr, front.dialLock));
    out.printf("     Key Lock:             %s\n", name(offOnStr, front.keyLock));
    // These are format strings, so each must keep exactly one %s; their order is that of
    // front.keyCode.
    static const char* const keyLines[keyCount] = {
        "     Monitor Key:          %s\n", "     Lamp Key:             %s\n",
        "     SEL 1 Key:            %s\n", "     SEL 2 Key:            %s\n",
        "     [A] Key:              %s\n", "     [B] Key:              %s\n",
        "     [C] Key:              %s\n", "     [D] Key:              %s\n\n\n",
    };
    for (int k = 0; k < keyCount; ++k) out.printf(keyLines[k], keyFnText(front.keyCode[k]));
    out.printf("     Power on condition:   %s\n", pwrOnText(misc.powerOnCond));
}

void printChdata(const Channels& channels, const Channel& ch, ReportSink& out, int n);

void printChannelTable(ReportSink& out, const Personality& p) {
    const OptionParams& option = p.option;
    const Channels& channels = p.channels;
    out.puts("\f\n\n");
    out.puts("     ");
    out.puts("                **********   CHANNEL DATA   **********\n\n");
    for (int g = 0; g < maxGroups; ++g) {
        if (channels.groupSize[g] == 0) continue;
        out.printf("GROUP %d:  %s   \n\n", g + 1, channels.groupFlags[g] & groupVts ? "VTS" : "---");
        // The report has no SUBSIG form of the header: that unit prints the
        // paging form.
        int variant = option.subCpu == cpuTwoTone ? cpuTwoTone : cpuNone;
        for (int i = 0; i < 4; ++i) out.printf("%s\n", listHeaderLine(i, variant).c_str());
        out.puts("-------------------------------------------------------------------------------\n\n");
        int first = channels.groupStart(g);
        // Channel numbers start at 1 and run on through the groups, hence the n - 1 below; the
        // maxChans test keeps that index inside the table even if the group sizes add up to more.
        for (int n = first; n < first + channels.groupSize[g] && n <= maxChans; ++n) {
            const Channel& ch = channels.channel[n - 1];
            // Skipped channels still use up their number, so the printed numbers can have gaps.
            if (!(ch.status & statusEnabled) || (ch.rxFreq == 0.0 && ch.txFreq == 0.0)) continue;
            out.printf("%3d ", n);
            printChdata(channels, ch, out, n);
            out.puts("\n");
        }
        out.puts("\n\n");
    }
    out.puts("\f\n\n");
}

// The report's line of a channel (number n) after its number.
void printChdata(const Channels& channels, const Channel& ch, ReportSink& out, int n) {
    // The priority mark belongs to the group this channel is printed in.
    bool priority = false;
    // Finds the group whose number range holds n; a group that starts at 5 with size 3 covers 5 to
    // 7. An empty group can never match. The priority entry is compared as a channel number in the
    // whole table, not as a position within the group.
    for (int g = 0; g < maxGroups; ++g) {
        int first = channels.groupStart(g);
        if (n >= first && n < first + channels.groupSize[g]) priority = channels.groupPriority[g] == n;
    }
    out.printf("%s%s%-8.8s %9.5f ", priority ? "P " : "- ", ch.modeBits & 0x08 ? "N " : "W ", ch.tag, ch.rxFreq);
    // The dashes fill the same nine characters as %9.5f, so the later columns stay in line.
    if (ch.modeBits & 0x20) out.puts("---.----- ");
    else out.printf("%9.5f ", ch.txFreq);

    // The low seven bits select the tone, and the top bit is a separate flag printed in its own
    // column further on: 0x85 is tone 5 with an "X".
    unsigned dec = ch.decTone & 0x7F, enc = ch.encTone & 0x7F;
    if (ch.subAudio == subCtcss) out.printf("CTCSS %s %s ", toneText(subCtcss, dec), toneText(subCtcss, enc));
    else if (ch.subAudio == subDcs) out.printf("DCS     %s   %s ", toneText(subDcs, dec), toneText(subDcs, enc));
    else out.puts("----- ----- ----- ");

    out.printf("%s %s ", flag(ch.decTone & 0x80), flag(ch.encTone & 0x80));
    out.printf("%s %s ", name(pwrStr, (ch.modeBits >> 2) & 1), name(pwrLoStr, ch.modeBits & 3u, "??"));
    out.printf("%s ", name(scanStr, unsigned(ch.scanMode())));
    out.printf("%s ", flag(ch.optionBits & 0x04));
    // Bit 3 is the sign and bits 2-0 the amount, not two's complement: 0x0B prints as -3 and 0x03
    // as +3.
    out.printf("%s%d ", ch.tuning[1] & 0x08 ? "-" : "+", ch.tuning[1] & 0x07);
    out.printf("%s %s %s ", flag(ch.signalBits & 0x80), flag(ch.modeBits & 0x10), name(lockStr, ch.optionBits & 3u, "??"));
    int c = ch.code();
    // Zero means no code here, so the digit 0 is held as 10 and turned back for printing.
    if (c == 0) out.puts("-");
    else out.printf("%d", c == 10 ? 0 : c);
}

void printAniCode(const SignalParams& s, ReportSink& out) {
    out.puts("\n\n     ANI Parameters");
    out.puts("\n\n");
    out.printf("        ANI Transmit:     %s\n", name(aniTxStr, s.aniTx));
    out.printf("        ANI Delay:        %s\n", name(aniDelayStr, s.aniDelay));
    out.printf("        ANI Speed:        %s\n\n", name(aniSpeedStr, s.aniSpeed));
    // At most 15 characters are taken, and shorter codes are aligned to the right.
    out.printf("        ANI Code:         %15.15s\n\n", s.aniCode);
    out.printf("        Emergency Code:   %15.15s\n", s.emergencyCode);
    out.puts("\n\n");
}

void printDtmfCode(const SignalParams& s, ReportSink& out) {
    out.puts("\n\n     DTMF Parameters");
    out.puts("\n\n");
    out.printf("        DTMF Speed:       %s\n", name(dtmfSpeedStr, s.dtmfSpeed));
    out.printf("        Answer Back:      %s\n", name(offOnStr, s.answerBack));
    out.printf("        Call times:       %s\n", name(dtmfCallStr, s.callTimes));
    out.printf("        DTMF A to D Keys: %s\n\n", name(disEnStr, s.dtmfKeypad));
    for (int i = 0; i < 10; ++i) out.printf("        DTMF Code %2d:     %15.15s\n", i + 1, s.dtmfCode[i]);
    out.puts("\n\n");
}

// The same three bytes of a slot have two meanings: characters of a page code, or a tone group
// followed by two tones of it. The Sub CPU setting decides which, so it must belong to the same
// personality as the codes.
void printPageCode(const SignalParams& s, const OptionParams& option, ReportSink& out) {
    bool twoTone = option.subCpu == cpuTwoTone;
    out.puts(twoTone ? "\n\n     2 TONE Codes" : "\n\n     PAGE Codes");
    out.puts("\n\n");
    for (int i = 0; i < pageSlots; ++i) {
        const unsigned char* code = s.pageCode[i];
        if (!twoTone) {
            // The slot has no terminator of its own among these three bytes, so they are copied
            // out and closed with a NUL for %s.
            char digits[4] = {char(code[0]), char(code[1]), char(code[2]), 0};
            out.printf("        Page Code %2d:     %3s %s\n", i + 1, digits, s.pageDecode[i] ? "Dec" : "   ");
            continue;
        }
        unsigned group = code[0];
        // Group 0 or one past the user group prints as an empty row, with dashes as wide as the
        // columns. Below this test the group is 1..toneGroupUser.
        if (group == 0 || group > toneGroupUser) {
            out.printf("        %2d:  -----------   ------   ------ \n", i + 1);
            continue;
        }
        bool user = group == toneGroupUser;
        char first[16], second[16];
        toneText(first, sizeof first, group, code[1], user);
        toneText(second, sizeof second, group, code[2], user);
        // The user group takes its label from here and does not look itself up in toneGrp; the
        // label is padded to the full 11 characters.
        out.printf("        %2d:  %11s   %6s   %6s \n", i + 1, user ? "   USER    " : toneGrp[group], first,
                   second);
    }
    out.puts("\n\n");
}

} // namespace

// Formats into a stack buffer first and goes to the heap only for text of 512 characters or more,
// so no length is cut.
void ReportSink::printf(const char* format, ...) {
    char small[512];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(small, sizeof small, format, ap);
    va_end(ap);
    // A negative result is a formatting error; nothing is printed then.
    if (n < 0) return;
    if (size_t(n) < sizeof small) {
        puts(small);
        return;
    }
    // vsnprintf returned the full length without the NUL, hence the extra byte.
    std::vector<char> big(size_t(n) + 1);
    // The first pass used up the argument list, so it has to be started again before the second.
    va_start(ap, format);
    vsnprintf(big.data(), big.size(), format, ap);
    va_end(ap);
    puts(big.data());
}

// The channel table begins and ends with a form feed, which puts it on pages of its own; the three
// code sections share what follows, and the last form feed ejects the final page.
void writeReport(ReportSink& out, const Personality& p, const std::string& fileName) {
    printGeneral(out, p, fileName);
    printChannelTable(out, p);
    printAniCode(p.signalling, out);
    printDtmfCode(p.signalling, out);
    printPageCode(p.signalling, p.option, out);
    out.puts("\f\n\n");
}
