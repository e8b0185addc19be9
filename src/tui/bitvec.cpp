/*
 * Keeps sets of small numbers as packed bits in three kinds of storage. The helpers in the unnamed
 * namespace work on raw bytes and check nothing, so the callers bound the index first: the fixed
 * sizes wrap it, and zBitVecX compares it with nbits. Copies between kinds go through copyBytes(),
 * which sees the source only through bits() and size().
 */
#include "tui/bitvec.h"

#include <algorithm>
#include <cstring>
#include <new>

int16_t zBitVec::err = 0;

void zBitVec::copyBytes(unsigned char* to, unsigned n, const zBitVec& src) {
    const unsigned char* from = src.bits();
    // A source without storage leaves the target as it was, so callers hand over bytes that are
    // already clear.
    if (!from) return;
    std::memcpy(to, from, std::min(n, src.size() / 8));
}

namespace {
int getBit(const unsigned char* b, unsigned i) { return (b[i / 8] >> (i % 8)) & 1; }
void setBit(unsigned char* b, unsigned i) { b[i / 8] = uint8_t(b[i / 8] | (1u << (i % 8))); }
void clearBit(unsigned char* b, unsigned i) { b[i / 8] = uint8_t(b[i / 8] & ~(1u << (i % 8))); }
}

zBitVec16::zBitVec16(unsigned initial) {
    store[0] = uint8_t(initial);
    store[1] = uint8_t(initial >> 8);
}

zBitVec16::zBitVec16(const zBitVec& v) { copyBytes(store, 2, v); }

zBitVec16& zBitVec16::operator=(const zBitVec& v) {
    if (&v != this) {
        // A shorter source fills only part of the store: from an 8-bit vector just store[0] is
        // written, and store[1] would keep its old bits.
        std::memset(store, 0, sizeof store);
        copyBytes(store, 2, v);
    }
    return *this;
}

int zBitVec16::member(unsigned i) const { return getBit(store, i % 16); }
int zBitVec16::set(unsigned i) { setBit(store, i % 16); return 0; }
int zBitVec16::reset(unsigned i) { clearBit(store, i % 16); return 0; }

zBitVec32::zBitVec32(unsigned long initial) {
    for (int b = 0; b < 4; ++b) store[b] = uint8_t(initial >> (8 * b));
}

zBitVec32::zBitVec32(const zBitVec& v) { copyBytes(store, 4, v); }

zBitVec32& zBitVec32::operator=(const zBitVec& v) {
    if (&v != this) {
        std::memset(store, 0, sizeof store);
        copyBytes(store, 4, v);
    }
    return *this;
}

int zBitVec32::member(unsigned i) const { return getBit(store, i % 32); }
int zBitVec32::set(unsigned i) { setBit(store, i % 32); return 0; }
int zBitVec32::reset(unsigned i) { clearBit(store, i % 32); return 0; }

void zBitVecX::allocate(unsigned n) {
    // The division needs n to be a multiple of 8, which the rounding constructor and the sizes of
    // the vectors ensure. The trailing () clears the bytes.
    store.reset(new (std::nothrow) unsigned char[n / 8]());
    nbits = store ? n : 0;
    if (!store) err = 8;
}

// The result is above n even for a multiple of 8, so index n itself is valid: 5 gives 8 bits, 8
// gives 16.
zBitVecX::zBitVecX(unsigned n) { allocate((n | 7) + 1); }

zBitVecX::zBitVecX(const zBitVec& v) {
    allocate(v.size());
    copyBytes(store.get(), nbits / 8, v);
}

zBitVecX& zBitVecX::operator=(const zBitVec& v) {
    if (&v == this) return *this;
    // The old bytes go before the new ones are requested, so after a failure the vector is empty
    // with size 0, and every index is refused.
    store.reset();
    allocate(v.size());
    if (store) copyBytes(store.get(), nbits / 8, v);
    return *this;
}

int zBitVecX::member(unsigned i) const { return i < nbits ? getBit(store.get(), i) : 0; }

int zBitVecX::set(unsigned i) {
    if (i >= nbits) return 20;
    setBit(store.get(), i);
    return 0;
}

int zBitVecX::reset(unsigned i) {
    if (i >= nbits) return 20;
    clearBit(store.get(), i);
    return 0;
}
