// The memory image: one copy of the radio's EEPROM, 57 blocks of 128 bytes.
#pragma once
#include <cstddef>

constexpr std::size_t imageBlocks = 57;
constexpr std::size_t imageBlockSize = 128;
constexpr std::size_t imageSize = imageBlocks * imageBlockSize; // 7296
