// How an input of fuzz_view is split into what a page shows, for the target
// and its seeds alike:
//   byte 0      bit 0: glyphs follow the name; bit 1: each entry is taken
//               as the table's two bytes, written as the view writes them
//               (else as the bytes themselves, any bytes)
//   byte 1      the number of entries, for codes 00 up
//   each entry  a byte: its mark (top two bits) and length (the rest), then
//               the entry's bytes
//   the image's name, a length byte and its bytes
//   the glyphs  a count, then for each a width and a height byte and its
//               ink, a bit a dot, eight dots a byte
//   the rest    the messages' bytes, a third a range
#ifndef KELDORAX_FUZZ_VIEW_INPUT_H
#define KELDORAX_FUZZ_VIEW_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "font/glyph_reader.h"

struct ViewInput {
    bool viewEntries = false;
    std::vector<std::string> entries;
    std::vector<unsigned char> marks;
    std::string name;
    bool hasGlyphs = false;
    std::vector<Bitmap> glyphs;
    std::string messages;
};

// The reader of the bytes, which gives zeros past their end.
class ViewBytes {
  public:
    ViewBytes(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    std::string take(std::size_t n)
    {
        const std::size_t k = n < size_ - at_ ? n : size_ - at_;
        std::string s(reinterpret_cast<const char *>(data_ + at_), k);
        at_ += k;
        return s;
    }
    std::string rest() { return take(size_ - at_); }

  private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

inline ViewInput readViewInput(const std::uint8_t *data, std::size_t size)
{
    ViewBytes in(data, size);
    ViewInput v;
    const std::uint8_t flags = in.next();
    v.hasGlyphs = (flags & 1) != 0;
    v.viewEntries = (flags & 2) != 0;
    const unsigned count = in.next();
    for (unsigned i = 0; i < count; ++i) {
        const std::uint8_t head = in.next();
        v.marks.push_back(static_cast<unsigned char>(head >> 6));
        v.entries.push_back(in.take(head & 0x3F));
    }
    v.name = in.take(in.next());
    if (v.hasGlyphs) {
        const unsigned glyphs = in.next();
        for (unsigned i = 0; i < glyphs; ++i) {
            Bitmap b;
            b.width = in.next();
            b.height = in.next();
            const std::size_t dots = static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height);
            const std::string ink = in.take((dots + 7) / 8);
            for (std::size_t dot = 0; dot < dots; ++dot)
                b.ink.push_back(
                    dot / 8 < ink.size() ? (static_cast<unsigned char>(ink[dot / 8]) >> (dot % 8)) & 1 : 0);
            v.glyphs.push_back(b);
        }
    }
    v.messages = in.rest();
    return v;
}

// The bytes of an input that reads as v (the glyphs' ink given whole).
inline std::string writeViewInput(const ViewInput &v)
{
    std::string out;
    out += static_cast<char>((v.hasGlyphs ? 1 : 0) | (v.viewEntries ? 2 : 0));
    out += static_cast<char>(v.entries.size());
    for (std::size_t i = 0; i < v.entries.size(); ++i) {
        const unsigned mark = i < v.marks.size() ? v.marks[i] : 0u;
        out += static_cast<char>(mark << 6 | (v.entries[i].size() & 0x3F)) + v.entries[i].substr(0, 0x3F);
    }
    out += static_cast<char>(v.name.size()) + v.name.substr(0, 0xFF);
    if (v.hasGlyphs) {
        out += static_cast<char>(v.glyphs.size());
        for (const Bitmap &b : v.glyphs) {
            out += static_cast<char>(b.width);
            out += static_cast<char>(b.height);
            std::string ink((b.ink.size() + 7) / 8, '\0');
            for (std::size_t dot = 0; dot < b.ink.size(); ++dot)
                ink[dot / 8] = static_cast<char>(ink[dot / 8] | (b.ink[dot] & 1) << (dot % 8));
            out += ink;
        }
    }
    return out + v.messages;
}

#endif
