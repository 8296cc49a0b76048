// Writes the seeds of fuzz_view (fuzz/view_input.h) into OUTDIR: the
// sample's table and battle messages, entries that spell markup and close
// the data block, bytes that are no UTF-8, and glyphs.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "front/message_ranges.h"
#include "view_input.h"

namespace {

std::string slurp(const std::string &path)
{
    // A path that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool write(const std::string &path, const ViewInput &v)
{
    const std::string bytes = writeViewInput(v);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush comes before the test so that a failure held back by buffering counts too.
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fputs("usage: make_view_seeds OUTDIR IMAGE TABLE\n", stderr);
        return 2;
    }
    const std::string out = argv[1], image = slurp(argv[2]), table = slurp(argv[3]);
    ViewInput sample;
    sample.viewEntries = true;
    // The count of entries is one byte, so code 255 is left out even of a full 512-byte table; an
    // odd last byte is dropped.
    for (std::size_t c = 0; c < 255 && 2 * c + 1 < table.size(); ++c) {
        sample.entries.push_back(table.substr(2 * c, 2));
        sample.marks.push_back(static_cast<unsigned char>(c % 3));
    }
    sample.name = "sample.smc";
    // The last offset is inclusive, so the image must be longer than it; a shorter one leaves the
    // messages empty.
    if (image.size() > BattleRange.last)
        sample.messages = image.substr(BattleRange.first, BattleRange.last - BattleRange.first + 1);

    ViewInput markup;
    // Joined in order, the first ten entries spell an img tag running into a closing script tag,
    // though no single entry holds either.
    for (const char *e : {"<i", "mg", " s", "rc", "=x", "</", "sc", "ri", "pt", ">", "&a", "\"", "\\",
                          "\xE2\x80\xA8", "\xE2\x80\xA9", "\x80\xFF", "\xED\xA0\x80", "\n\t", "\x1B"})
        markup.entries.push_back(e);
    markup.name = "</script><!--";
    // The explicit length keeps the leading zero byte, which would otherwise end the string; the
    // 19 codes name each entry above once.
    markup.messages =
        std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12", 19);

    ViewInput glyphs = sample;
    glyphs.hasGlyphs = true;
    // Ink must hold width times height dots, since the reader works out its byte count from the
    // size. The 3x2 glyph packs into one byte, 0x35; the empty one adds no ink.
    glyphs.glyphs = {{3, 2, {1, 0, 1, 0, 1, 1}}, {0, 0, {}}, {8, 8, std::vector<std::uint8_t>(64, 1)}};

    const bool ok =
        write(out + "/sample", sample) && write(out + "/markup", markup) && write(out + "/glyphs", glyphs);
    return ok ? 0 : 1;
}
