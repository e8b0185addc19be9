// Where a block's fields live in the memory image. Each block describes its
// fields once, as a table of (offset, bits, member); its format and extract
// both walk that table, so the two directions cannot drift apart.
//
//   static const layout::Field<ScanParams> scanFields[] = {
//       QM57_FIELD(ScanParams, dwTimer, 94, 3, 0),
//       QM57_FIELD(ScanParams, resume2, 95, 7, 4),
//   };
//   void ScanParams::format(unsigned char* img) const { layout::formatAll(*this, img, scanFields); }
//   void ScanParams::extract(const unsigned char* img) { layout::extractAll(*this, img, scanFields); }
//
// Writing replaces exactly the field's bits and never more: a value wider
// than its field is cut to the field (blocks that must clamp do so before).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace layout {

// Bits hi..lo (7..0) of the byte at an absolute image offset.
struct Bits {
    uint16_t offset;
    uint8_t hi;
    uint8_t lo;
    constexpr unsigned width() const { return unsigned(hi - lo + 1); }
    constexpr unsigned mask() const { return (1u << width()) - 1u; }
    constexpr unsigned maxValue() const { return mask(); }
};

inline unsigned get(const unsigned char* img, Bits b) { return (img[b.offset] >> b.lo) & b.mask(); }

inline void put(unsigned char* img, Bits b, unsigned v) {
    unsigned char m = (unsigned char)(b.mask() << b.lo);
    img[b.offset] = (unsigned char)((img[b.offset] & ~m) | ((v << b.lo) & m));
}

// Big-endian multi-byte counts (high byte first).
inline unsigned long getBE(const unsigned char* img, unsigned offset, unsigned bytes) {
    unsigned long v = 0;
    for (unsigned i = 0; i < bytes; ++i) v = (v << 8) | img[offset + i];
    return v;
}

inline void putBE(unsigned char* img, unsigned offset, unsigned bytes, unsigned long v) {
    for (unsigned i = bytes; i-- > 0;) {
        img[offset + i] = (unsigned char)(v & 0xFF);
        v >>= 8;
    }
}

// Two BCD digits in one byte, high nibble first; nibbles above 9 are kept
// as they are (callers decide how to show them).
inline unsigned bcdHigh(unsigned char b) { return b >> 4; }
inline unsigned bcdLow(unsigned char b) { return b & 0x0F; }

// One field of a block: where it lives and how to read and write the member.
template <class Obj>
struct Field {
    Bits at;
    unsigned (*read)(const Obj&);
    void (*write)(Obj&, unsigned);
};

// A count wider than a byte: its top bits in one byte, then whole bytes
// after it, high byte first (a 12-bit divider is {{165, 3, 0}, 1}). A count
// with no `write` is written but never read back.
template <class Obj>
struct Count {
    Bits high;
    uint8_t lowBytes;
    unsigned long (*read)(const Obj&);
    void (*write)(Obj&, unsigned long);
};

inline unsigned long getCount(const unsigned char* img, Bits high, unsigned lowBytes) {
    return ((unsigned long)get(img, high) << (8 * lowBytes)) | getBE(img, high.offset + 1u, lowBytes);
}

inline void putCount(unsigned char* img, Bits high, unsigned lowBytes, unsigned long v) {
    put(img, high, (unsigned)(v >> (8 * lowBytes)));
    putBE(img, high.offset + 1u, lowBytes, v);
}

template <class Obj, std::size_t N>
void formatAll(const Obj& o, unsigned char* img, const Count<Obj> (&counts)[N]) {
    for (const auto& c : counts) putCount(img, c.high, c.lowBytes, c.read(o));
}

template <class Obj, std::size_t N>
void extractAll(Obj& o, const unsigned char* img, const Count<Obj> (&counts)[N]) {
    for (const auto& c : counts)
        if (c.write) c.write(o, getCount(img, c.high, c.lowBytes));
}

template <class Obj, std::size_t N>
void formatAll(const Obj& o, unsigned char* img, const Field<Obj> (&fields)[N]) {
    for (const auto& f : fields) put(img, f.at, f.read(o));
}

template <class Obj, std::size_t N>
void extractAll(Obj& o, const unsigned char* img, const Field<Obj> (&fields)[N]) {
    for (const auto& f : fields) f.write(o, get(img, f.at));
}

// The name of a value in a display table. A value read from an image can
// lie past the table's end; it gets the caller's `unknown` text instead.
template <std::size_t N>
const char* nameOf(const char* const (&table)[N], unsigned value, const char* unknown) {
    return value < N ? table[value] : unknown;
}

} // namespace layout

// A field bound to a plain integer member or array element. The value is
// converted to the member's type (an element's decltype is a reference,
// and a cast to that would reinterpret the bytes of `v` instead).
#define QM57_FIELD(Obj, member, offset, hi, lo)                                              \
    layout::Field<Obj> {                                                                     \
        layout::Bits{(offset), (hi), (lo)},                                                  \
            [](const Obj& o) -> unsigned { return (unsigned)o.member; },                     \
            [](Obj& o, unsigned v) { o.member = static_cast<std::remove_cvref_t<decltype(o.member)>>(v); } \
    }

// Bits that the block writes as 0 and does not read back.
#define QM57_ZERO(Obj, offset, hi, lo)                                                       \
    layout::Field<Obj> {                                                                     \
        layout::Bits{(offset), (hi), (lo)}, [](const Obj&) -> unsigned { return 0; },        \
            [](Obj&, unsigned) {}                                                            \
    }
