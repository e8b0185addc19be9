/*
 * Maps the option block to bytes 27..29 of the image through one field table. The Sub CPU setting
 * is the exception: the table writes it, but extract decodes it separately so that it can compare
 * the old setting with the new.
 */
#include "core/option.h"

#include "core/layout.h"

const char* const yesnoStr[2] = {"Yes", "No "};
// Settings 3 and 4 have blank names, unlike those past the end, which show as "Unknown ".
const char* const cpuStr[6] = {"No      ", "2Tone   ", "SUBSIG  ", " ", " ", "ZR-Trunk"};
const char* const dcsDataStr[2] = {"Normal", "Inverted"};
const char* const scanListStr[2] = {"Dealer", "User  "};

const char* cpuText(unsigned subCpu) { return layout::nameOf(cpuStr, subCpu, "Unknown "); }

namespace {
using O = OptionParams;

// Byte 27 bit 2 marks "no sub CPU"; when it is set, bits 6-3 are not read.
constexpr layout::Bits subCpuBits{27, 6, 3};
constexpr layout::Bits noSubCpuBit{27, 2, 2};

// All three bytes are the block's own: the bits without a field are written 0.
const layout::Field<O> optionFields[] = {
    QM57_FIELD(O, dtmf16Keypad, 27, 7, 7),
    {subCpuBits, [](const O& o) -> unsigned { return o.subCpu; }, [](O&, unsigned) {}},
    {noSubCpuBit, [](const O& o) -> unsigned { return o.subCpu == 0; }, [](O&, unsigned) {}},
    QM57_FIELD(O, dtmfReceiver, 27, 1, 1),
    QM57_FIELD(O, encryptionDevice, 27, 0, 0),
    QM57_ZERO(O, 28, 7, 6),
    QM57_FIELD(O, keyLockEnable, 28, 5, 5),
    QM57_ZERO(O, 28, 4, 4),
    QM57_FIELD(O, scanList, 28, 3, 3),
    QM57_FIELD(O, lightingOff, 28, 2, 2),
    QM57_FIELD(O, beepOff, 28, 1, 1),
    QM57_FIELD(O, lcdDisplay, 28, 0, 0),
    // Written whole, read back from bits 3-0.
    {{29, 7, 0}, [](const O& o) -> unsigned { return o.sqThreshold; },
     [](O& o, unsigned v) { o.sqThreshold = (uint8_t)(v & 0x0F); }},
};
} // namespace

OptionParams::OptionParams()
    : lcdDisplay(0), lightingOff(1), beepOff(1), scanList(0), keyLockEnable(0), encryptionDevice(1),
      sqThreshold(8), dtmf16Keypad(1), dtmfReceiver(0), subCpu(cpuNone) {}

void OptionParams::format(unsigned char* img) const { layout::formatAll(*this, img, optionFields); }

bool OptionParams::extract(const unsigned char* img) {
    layout::extractAll(*this, img, optionFields);
    // The marker bit wins over the number: byte 27 as 0x28 reads as 5, as 0x2C reads as 0.
    uint8_t cpu = layout::get(img, noSubCpuBit) ? 0 : (uint8_t)layout::get(img, subCpuBits);
    // This works only because the table's two Sub CPU entries have empty writers, which leave the
    // old setting in place until here.
    if (cpu == subCpu) return false;
    subCpu = cpu;
    return true;
}
