// Bit vectors: sets of small numbers (the items a menu lets the user
// choose, marked channels). Bit i is bit i mod 8 of byte i / 8 of the
// storage, least significant first.
#pragma once
#include <cstdint>
#include <memory>

class zBitVec {
public:
    virtual ~zBitVec() = default;
    virtual int member(unsigned i) const = 0;
    virtual int test(unsigned i) const { return member(i); }
    // 0 when done; 20 from zBitVecX for an index out of range.
    virtual int set(unsigned i) = 0;
    virtual int reset(unsigned i) = 0;
    virtual unsigned size() const = 0;
    virtual const unsigned char* bits() const = 0;
    unsigned char* bits() { return const_cast<unsigned char*>(static_cast<const zBitVec*>(this)->bits()); }

    // 8 after a zBitVecX could not get its storage.
    static int16_t err;

protected:
    // Copies as many whole bytes of src as both hold, at most n.
    static void copyBytes(unsigned char* to, unsigned n, const zBitVec& src);
};

// 16 bits; an index is taken modulo 16.
class zBitVec16 : public zBitVec {
public:
    explicit zBitVec16(unsigned initial = 0);
    zBitVec16(const zBitVec16& v) : zBitVec16(static_cast<const zBitVec&>(v)) {}
    zBitVec16(const zBitVec& v);
    zBitVec16& operator=(const zBitVec16& v) { return *this = static_cast<const zBitVec&>(v); }
    zBitVec16& operator=(const zBitVec& v);

    int member(unsigned i) const override;
    int set(unsigned i) override;
    int reset(unsigned i) override;
    unsigned size() const override { return 16; }
    const unsigned char* bits() const override { return store; }
    using zBitVec::bits;

private:
    unsigned char store[2] = {0, 0};
};

// 32 bits; an index is taken modulo 32.
class zBitVec32 : public zBitVec {
public:
    explicit zBitVec32(unsigned long initial = 0);
    zBitVec32(const zBitVec32& v) : zBitVec32(static_cast<const zBitVec&>(v)) {}
    zBitVec32(const zBitVec& v);
    zBitVec32& operator=(const zBitVec32& v) { return *this = static_cast<const zBitVec&>(v); }
    zBitVec32& operator=(const zBitVec& v);

    int member(unsigned i) const override;
    int set(unsigned i) override;
    int reset(unsigned i) override;
    unsigned size() const override { return 32; }
    const unsigned char* bits() const override { return store; }
    using zBitVec::bits;

private:
    unsigned char store[4] = {0, 0, 0, 0};
};

// n bits rounded up to the next multiple of 8 above n ((n | 7) + 1), all
// clear; indexes past the end are refused.
class zBitVecX : public zBitVec {
public:
    explicit zBitVecX(unsigned n);
    zBitVecX(const zBitVecX& v) : zBitVecX(static_cast<const zBitVec&>(v)) {}
    zBitVecX(const zBitVec& v);
    zBitVecX& operator=(const zBitVecX& v) { return *this = static_cast<const zBitVec&>(v); }
    zBitVecX& operator=(const zBitVec& v);

    int member(unsigned i) const override;
    int set(unsigned i) override;
    int reset(unsigned i) override;
    unsigned size() const override { return nbits; }
    const unsigned char* bits() const override { return store.get(); }
    using zBitVec::bits;

private:
    void allocate(unsigned n);   // n bits, all clear; no storage and err = 8 when memory runs out
    std::unique_ptr<unsigned char[]> store;
    unsigned nbits = 0;
};
