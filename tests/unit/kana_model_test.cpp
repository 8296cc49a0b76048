// guess's model, read as guess reads it, on the texts held out of it: game
// dialogue, which the search is measured on, and prose.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tbl/guess_model.h"
#include "tbl/orders.h"
#include "texttable/cp932.h"

namespace {

// The held-out text's lines as the search's symbols, voiced kana split in
// two where marks; what each character of the text costs the model, in bits.
double searchBits(const SearchModel &model, const char *path, bool marks)
{
    std::ifstream in(path);
    std::string line;
    long eighths = 0, characters = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<int> symbols;
        std::size_t i = 0;
        char32_t c = 0;
        while (nextUtf8(line, i, c)) {
            const auto [letter, mark] = marks ? splitVoiced(c) : std::pair{c, char32_t{0}};
            symbols.push_back(std::max(searchSymbolOf(letter), 0));
            if (mark != 0)
                symbols.push_back(searchSymbolOf(mark));
            ++characters;
        }
        int a = 0, b = 0;
        for (const int s : symbols) {
            eighths -=
                model.trigram[(static_cast<std::size_t>(a) * SearchSymbols + static_cast<std::size_t>(b)) *
                                  SearchSymbols +
                              static_cast<std::size_t>(s)];
            a = b;
            b = s;
        }
    }
    EXPECT_GT(characters, 10000) << path;
    return characters == 0 ? 0 : static_cast<double>(eighths) / 8 / static_cast<double>(characters);
}

// A model of manuals alone read the dialogue at 5.7 bits, the prose at 3.85.
TEST(KanaModel, ReadsHeldOutDialogueAndProse)
{
    EXPECT_LE(searchBits(kanaModel(), KELDORAX_GUESS_DIALOGUE, false), 4.5);
    EXPECT_LE(searchBits(kanaModel(), KELDORAX_GUESS_TEXT, false), 4.1);
}

// The model of marks is made from the kana model: it reads a text with
// marks about as the kana model reads the text itself, a little worse, as
// a mark takes a place of the trigram's context.
TEST(MarksModel, ReadsTextWithMarksAsTheKanaModelReadsItWithout)
{
    for (const char *path : {KELDORAX_GUESS_DIALOGUE, KELDORAX_GUESS_TEXT}) {
        const double kana = searchBits(kanaModel(), path, false),
                     marks = searchBits(marksModel(), path, true);
        std::cout << path << ": " << kana << " bits a character, with marks " << marks << "\n";
        EXPECT_GE(marks, kana);
        EXPECT_LE(marks, kana + 0.3);
    }
}

} // namespace
