// The models that guess's search reads the messages with, over one set of
// symbols: the kana model's, and ゛ and ゜ after them. One model is the
// kana model itself, for fonts with codes for the voiced kana; the other,
// for fonts that write が as か and a code for ゛, is made from it.
#ifndef KELDORAX_TBL_GUESS_MODEL_H
#define KELDORAX_TBL_GUESS_MODEL_H

#include <array>
#include <cstdint>
#include <vector>

#include "kana_model.h"

constexpr int SearchSymbols = KanaSymbols + 2;
constexpr int VoicedSymbol = KanaSymbols, SemiVoicedSymbol = KanaSymbols + 1;

// What the model gives a symbol that it never sees, in eighths of a bit.
constexpr int NeverSeen = -127;

// log2 P(c), log2 P(c | b) and log2 P(c | a b), in eighths of a bit.
struct SearchModel {
    int symbols = 0; // the search proposes symbols 1 to symbols - 1 only
    std::array<int, SearchSymbols> unigram{};
    std::vector<std::int32_t> bigram;  // [b * SearchSymbols + c]
    std::vector<std::int32_t> before;  // the same, [c * SearchSymbols + b]
    std::vector<std::int16_t> trigram; // [(a * SearchSymbols + b) * SearchSymbols + c]
    std::vector<int> likely;           // each symbol as often as the model has it, to 1 in 4096

    int bi(int b, int c) const { return bigram[pair(b, c)]; }

    // The place of (b, c) in bigram, of (c, b) in before.
    static std::size_t pair(int b, int c)
    {
        return static_cast<std::size_t>(b) * SearchSymbols + static_cast<std::size_t>(c);
    }
};

// The kana model, which has no ゛ or ゜.
const SearchModel &kanaModel();

// The model of the same text written with ゛ and ゜ after the letters, made
// from the kana model on first use: its lines' trigrams taken as a chain,
// each voiced kana split in two. Its trigrams, most of the work, are made
// only where asked: placing runs reads unigrams and bigrams alone.
const SearchModel &marksModel(bool trigrams = true);

// 8 log2 n for n > 0, in integers, the same on every platform.
std::int64_t log2x8(std::uint64_t n);

// The symbol of a character, or -1 where neither model has it.
int searchSymbolOf(char32_t c);
char32_t searchCharOf(int symbol);

#endif
