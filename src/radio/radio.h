// The memory image: one copy of the radio's EEPROM, 57 blocks of 128
// bytes, and the two conversions that move every parameter block between
// the objects and the image.
#pragma once
#include <cstddef>

constexpr std::size_t imageBlocks = 57;
constexpr std::size_t imageBlockSize = 128;
constexpr std::size_t imageSize = imageBlocks * imageBlockSize; // 7296

extern unsigned char eepromData[imageSize];

// Fills every parameter object from an image, in the fixed order that the
// blocks depend on (hardware, option, channels, scan, signalling, front,
// emergency, miscellaneous, marketing).
void extract(unsigned char* img);
// Clears the regions the blocks rebuild, then writes every block into the
// image in the same order; the other bytes keep what was loaded.
void format(unsigned char* img);
