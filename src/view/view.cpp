#include "view.h"

#include <cstdio>
#include <cstring>

#include "decode/text_tables.h"
#include "tbl/font.h"
#include "tbl/grid.h"
#include "tbl/messages.h"
#include "tbl/replace_file.h"
#include "tbl/walk.h"
#include "view/page_writer.h"

namespace {

// The marks of a text table's comments, as dump --grid shows them; none for
// a binary table, or standard input, which the entries have read already.
void readMarks(const std::string &table, TextEncoding encoding, unsigned char (&marks)[256])
{
    std::string data;
    std::string why;
    if (table.empty() || table == "-" || !readInput(table, data, why) || isBinaryTable(data))
        return;
    tableMarks(data, encoding, marks);
}

bool writePage(const std::string &page, const std::string &text)
{
    if (page == "-") {
        binaryMode(stdout);
        (void)!std::fwrite(text.data(), 1, text.size(), stdout); // checked at the run's end
        return true;
    }
    std::string why;
    if (!replaceFile(page, text.data(), text.size(), why, "page")) {
        say(why);
        return false;
    }
    return true;
}

} // namespace

int viewImage(const std::string &image, const std::string &table, const std::string &page,
              TextEncoding encoding)
{
    if (page != "-" && (sameFile(image, page) || (!table.empty() && sameFile(table, page))))
        return fileError(page, "is an input too: the page would overwrite it");
    WalkedImage walked;
    if (!openImage(image))
        return 1;
    PageInput in;
    if (!loadTable(table, encoding, in.table) || !walkImage(image, walked))
        return 1;
    std::string bytes;
    std::string why;
    if (!readInput(image, bytes, why))
        return fileError(image, why);
    in.image = image;
    in.key = checksum(bytes);
    for (unsigned c = 0; c < 256; ++c)
        in.entries[c] =
            entryText(std::string_view(CharTable[c], strnlen(CharTable[c], 2)), TextEncoding::Utf8);
    readMarks(table, encoding, in.marks);
    in.walked = &walked;
    // Each code's glyph beside its entry, where the image holds a font.
    std::vector<Bitmap> glyphs;
    if (codeGlyphs(bytes, walked, glyphs))
        in.glyphs = &glyphs;
    return writePage(page, viewPage(in)) ? 0 : 1;
}
