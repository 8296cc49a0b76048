// keldor-tbl guess: the share of held-out text that its tables read right,
// in fonts whose layout the tests know, measured against the font, and the
// same runs placed at every size of image.
#include <algorithm>
#include <map>

#include "guess_fixtures.h"
#include "texttable/cp932.h"
#include "texttable/text_table.h"

namespace {

using namespace guess_fixtures;

struct AccuracyCase {
    std::string name;
    Font font;
    std::size_t size;
    std::vector<std::string> options;
    double leastOccurrences;
    double leastCodes;
    std::uint64_t seed = 28; // of a random order
    int filler = -1;         // of a game's image: the byte its ranges end in; -1 for text packed end to end
    double leastSure = 98;
    const char *text = Prose;
    std::vector<std::string> placedRuns = {}; // whose comment names where they are
};

void PrintTo(const AccuracyCase &c, std::ostream *os)
{
    *os << c.name;
}

class GuessAccuracy : public ToolTest, public ::testing::WithParamInterface<AccuracyCase> {};

// The share of the text read right: these are properties of the feature,
// not timings; a model or search that does worse fails them.
TEST_P(GuessAccuracy, ReadsTheHeldOutText)
{
    const AccuracyCase &c = GetParam();
    std::map<char32_t, unsigned> font =
        codesOf(layout(c.font == Font::LongVowelOnFF ? Font::Kana : c.font, c.seed));
    if (c.font == Font::LongVowelOnFF) // the text's ー on the code that the ranges end in
        font[U'\u30FC'] = 0xFF;
    GameImage game;
    if (c.filler < 0)
        game.image = imageOf(font, c.size);
    else
        game = gameImageOf(font, c.size, static_cast<char>(c.filler), 5, c.text);
    const std::map<unsigned, std::size_t> uses = c.filler < 0 ? usesOf(game.image) : game.uses;
    writeFile("rom.smc", game.image.data);
    std::vector<std::string> args = {"guess"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("rom.smc");
    const Result r = runTbl(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Accuracy a = accuracyOf(r.out, font, uses);
    EXPECT_GE(a.occurrences, c.leastOccurrences);
    EXPECT_GE(a.codes, c.leastCodes);
    EXPECT_GE(a.sure, c.leastSure);
    if (a.occurrences < 90) { // a table this wrong says so
        EXPECT_NE(r.out.find(native(": poor; ")), std::string::npos);
    }
    std::cout << c.name << ": " << a.occurrences << " % of the occurrences, " << a.codes
              << " % of the codes, " << a.sure << " % of the sure entries\n";
    std::map<unsigned, std::size_t> filler;
    if (c.filler == 0xFF)
        filler[0xFF] = game.filler;
    checkTableOf(r.out, uses, filler);
    const std::size_t placed = checkRunComments(r.out);
    if (c.font != Font::Random) { // the hiragana and the katakana, at least
        EXPECT_GE(placed, 2U);
    }
    for (const std::string &run : c.placedRuns) {
        const std::size_t at = r.out.find(native("# " + run + ": "));
        EXPECT_TRUE(at != std::string::npos &&
                    r.out.compare(at, r.out.find('\n', at) - at, native("# " + run + ": not placed")) != 0)
            << run;
    }
    const bool marks = font.count(VoicedMark) == 1;
    EXPECT_EQ(ofMarks(splitLines(r.out)[0]), marks) << splitLines(r.out)[0];
    EXPECT_EQ(
        r.out.find(native("\n# voiced kana written as the letter and \xE3\x82\x9B or \xE3\x82\x9C (codes "
                          "of their own): the messages read better so than with voiced letters\n")) !=
            std::string::npos,
        marks);
    for (const char32_t mark : {VoicedMark, SemiVoicedMark}) // on their codes, which their lines name
        if (marks && uses.count(font.at(mark)) == 1) {
            EXPECT_NE(r.out.find(native(utf8Of(mark) + ": on " + hexDigits(font.at(mark), 2) + "\n")),
                      std::string::npos);
        }
    if (c.font == Font::Kana) { // the whole of each kana run, where the font has it
        for (const char32_t first : {U'\u3041', U'\u30A1'})
            EXPECT_NE(r.out.find(native(std::string(first == U'\u3041' ? "# hiragana" : "# katakana") +
                                        ": from " + hexDigits(font.at(first), 2) + "\n")),
                      std::string::npos);
    }
    writeFile("guessed.txt", r.out);
    EXPECT_EQ(runTbl({"build", "-o", "k.tbl", "guessed.txt"}).status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, GuessAccuracy,
    ::testing::Values(AccuracyCase{"kana_16000", Font::Kana, 16000, {}, 98, 90},
                      AccuracyCase{"kana_4000", Font::Kana, 4000, {}, 95, 75},
                      AccuracyCase{"gojuon_gap_16000", Font::Gojuon, 16000, {}, 98, 90},
                      AccuracyCase{
                          "gojuon_gap_named_16000", Font::Gojuon, 16000, {"--order", "gojuon"}, 98, 90}),
    CaseName());

// The same fonts in images as games hold their text, the rest of each range
// filler: read as well as the text packed end to end. FF or 00 makes no
// difference to the table (the same text gives the same one), so each size
// and font is tried with one of them.
INSTANTIATE_TEST_SUITE_P(
    GameImages, GuessAccuracy,
    ::testing::Values(AccuracyCase{"kana_16000_ff", Font::Kana, 16000, {}, 98, 90, 28, 0xFF},
                      AccuracyCase{"kana_4000_00", Font::Kana, 4000, {}, 97, 85, 28, 0x00},
                      AccuracyCase{"gojuon_16000_00", Font::Gojuon, 16000, {}, 98, 90, 28, 0x00},
                      AccuracyCase{"gojuon_4000_ff", Font::Gojuon, 4000, {}, 97, 85, 28, 0xFF},
                      AccuracyCase{
                          "long_vowel_on_ff_16000", Font::LongVowelOnFF, 16000, {}, 98, 90, 28, 0xFF},
                      // the held-out lines without katakana: some 5,700 codes
                      AccuracyCase{"wiwe_hiragana_all_ff", Font::WiWeHiragana, 16000, {}, 95, 85, 28, 0xFF},
                      AccuracyCase{"wiwe_hiragana_4000_00", Font::WiWeHiragana, 4000, {}, 95, 85, 28, 0x00}),
    CaseName());

// Game dialogue, held out of the model's games, in images as games hold
// it: text of another kind than most of what the model read.
INSTANTIATE_TEST_SUITE_P(
    Dialogue, GuessAccuracy,
    ::testing::Values(
        AccuracyCase{"kana_16000_ff", Font::Kana, 16000, {}, 97, 90, 28, 0xFF, 98, Dialogue},
        AccuracyCase{"kana_4000_00", Font::Kana, 4000, {}, 97, 90, 28, 0x00, 98, Dialogue},
        AccuracyCase{"gojuon_16000_00", Font::Gojuon, 16000, {}, 97, 90, 28, 0x00, 98, Dialogue},
        // katakana, too rare here to gain on its own, placed beside the voiced hiragana
        AccuracyCase{"gojuon_4000_ff",
                     Font::Gojuon,
                     4000,
                     {},
                     97,
                     90,
                     28,
                     0xFF,
                     98,
                     Dialogue,
                     {"hiragana", "voiced hiragana", "small hiragana", "katakana", "voiced katakana"}},
        AccuracyCase{
            "katakana_first_16000_ff", Font::KatakanaFirst, 16000, {}, 97, 90, 28, 0xFF, 98, Dialogue},
        AccuracyCase{"katakana_first_4000_00", Font::KatakanaFirst, 4000, {}, 97, 90, 28, 0x00, 98, Dialogue},
        // one draw of the search's random numbers: 93.0 % before runs moved
        // only whole, 92.6 % to 93.7 % as they came to, 93.5 % with the
        // table annealed again (97.1 % the other)
        AccuracyCase{"random_16000_ff", Font::Random, 16000, {}, 92.5, 55, 28, 0xFF, 98, Dialogue},
        AccuracyCase{"random7_16000_00", Font::Random, 16000, {}, 96, 65, 7, 0x00, 98, Dialogue}),
    CaseName());

// Fonts without voiced kana, whose text has ゛ and ゜ on codes of their
// own: guess reads them with the model of marks, and says so.
INSTANTIATE_TEST_SUITE_P(
    Marks, GuessAccuracy,
    ::testing::Values(
        AccuracyCase{"gojuon_16000_ff", Font::MarksGojuon, 16000, {}, 93, 85, 28, 0xFF, 98, Dialogue},
        AccuracyCase{"gojuon_4000_00", Font::MarksGojuon, 4000, {}, 85, 70, 28, 0x00, 98, Dialogue},
        AccuracyCase{"kana_16000_00", Font::MarksKana, 16000, {}, 93, 85, 28, 0x00, 98},
        AccuracyCase{"kana_4000_ff", Font::MarksKana, 4000, {}, 85, 70, 28, 0xFF, 98, Dialogue}),
    CaseName());

// Fonts of random order, the test's own shuffle and two more: 98.2 to
// 99.2 % of the occurrences, 93.5 % of the codes or more.
INSTANTIATE_TEST_SUITE_P(
    RandomOrder, GuessAccuracy,
    ::testing::Values(AccuracyCase{"random_16000", Font::Random, 16000, {}, 97, 90, 28, -1, 98},
                      AccuracyCase{"random7_16000", Font::Random, 16000, {}, 97, 90, 7, -1, 98},
                      AccuracyCase{"random29_16000", Font::Random, 16000, {}, 97, 90, 29, -1, 98},
                      AccuracyCase{"random_16000_ff", Font::Random, 16000, {}, 97, 90, 28, 0xFF, 98}),
    CaseName());

// A game's help pages that nothing of guess was chosen on, in every kind
// of font at both sizes: the built-in orders 98 % right at 16,000 codes
// and 95 % at 4,000, with 90 % of the codes; fonts of marks 96 %.
INSTANTIATE_TEST_SUITE_P(
    Simutrans, GuessAccuracy,
    ::testing::Values(
        AccuracyCase{"kana_16000_ff", Font::Kana, 16000, {}, 98, 90, 28, 0xFF, 98, Simutrans},
        AccuracyCase{"kana_4000_00", Font::Kana, 4000, {}, 95, 90, 28, 0x00, 98, Simutrans},
        AccuracyCase{"gojuon_16000_00", Font::Gojuon, 16000, {}, 98, 90, 28, 0x00, 98, Simutrans},
        AccuracyCase{"gojuon_4000_ff", Font::Gojuon, 4000, {}, 95, 90, 28, 0xFF, 98, Simutrans},
        AccuracyCase{
            "katakana_first_16000_ff", Font::KatakanaFirst, 16000, {}, 98, 90, 28, 0xFF, 98, Simutrans},
        AccuracyCase{
            "katakana_first_4000_00", Font::KatakanaFirst, 4000, {}, 95, 90, 28, 0x00, 98, Simutrans},
        AccuracyCase{
            "wiwe_hiragana_16000_00", Font::WiWeHiragana, 16000, {}, 98, 90, 28, 0x00, 98, Simutrans},
        AccuracyCase{"wiwe_hiragana_4000_ff", Font::WiWeHiragana, 4000, {}, 95, 90, 28, 0xFF, 98, Simutrans},
        AccuracyCase{"marks_gojuon_16000_ff", Font::MarksGojuon, 16000, {}, 96, 90, 28, 0xFF, 98, Simutrans},
        AccuracyCase{"marks_gojuon_4000_00", Font::MarksGojuon, 4000, {}, 96, 90, 28, 0x00, 98, Simutrans},
        AccuracyCase{"marks_kana_16000_00", Font::MarksKana, 16000, {}, 96, 90, 28, 0x00, 98, Simutrans},
        AccuracyCase{"marks_kana_4000_ff", Font::MarksKana, 4000, {}, 96, 90, 28, 0xFF, 98, Simutrans}),
    CaseName());

// Random orders of the same pages at 16,000 codes, five shuffles: they
// read 95.1 to 99.1 % of the occurrences (91.9 to 98.8 % before the
// table was annealed again and its digits ranked by the numbers they
// lead) and 98.7 % of their sure entries right or more (96.3 % before).
// Of what they still lose, the most is the katakana's, rare and of names
// that the model never read, and the digits' past ３, which only the
// counts of the numbers they lead tell apart.
INSTANTIATE_TEST_SUITE_P(
    SimutransRandom, GuessAccuracy,
    ::testing::Values(
        AccuracyCase{"random_16000_ff", Font::Random, 16000, {}, 94, 70, 28, 0xFF, 97, Simutrans},
        AccuracyCase{"random7_16000_00", Font::Random, 16000, {}, 94, 70, 7, 0x00, 97, Simutrans},
        AccuracyCase{"random29_16000_ff", Font::Random, 16000, {}, 94, 70, 29, 0xFF, 97, Simutrans},
        AccuracyCase{"random3_16000_00", Font::Random, 16000, {}, 94, 70, 3, 0x00, 97, Simutrans},
        AccuracyCase{"random11_16000_ff", Font::Random, 16000, {}, 94, 70, 11, 0xFF, 97, Simutrans},
        // Little text for a random order: 90.5 to 94.0 % (72.0 % to 93.0 %
        // before); a table under 90 % must say it is poor.
        AccuracyCase{"random_4000_00", Font::Random, 4000, {}, 88, 55, 28, 0x00, 96, Simutrans},
        AccuracyCase{"random7_4000_ff", Font::Random, 4000, {}, 88, 55, 7, 0xFF, 96, Simutrans},
        AccuracyCase{"random29_4000_00", Font::Random, 4000, {}, 88, 55, 29, 0x00, 96, Simutrans},
        // Too little text: 50.6 % read, and the table must say it is poor.
        AccuracyCase{"random_2000_ff", Font::Random, 2000, {}, 45, 25, 28, 0xFF, 90, Simutrans}),
    CaseName());

// The same font and text at 4,000, 16,000 and some 56,000 character codes
// (a full image), each image the text of the last with more after it (past
// the held-out text's end, the text again), numbers in one line of four:
// the same runs placed at every size, each whole, and no larger image read
// worse than its smaller cut by more than half a point. Where the smallest
// text uses a run too little to place it (katakana in 4,000 codes of
// dialogue in a font of marks, 2 % of the text), the case names it: placed
// from 16,000 codes on.
struct SizesCase {
    const char *name;
    Font font;
    const char *text;
    int filler;
    std::vector<std::string> onlyWithMore = {};
};

void PrintTo(const SizesCase &c, std::ostream *os)
{
    *os << c.name;
}

class GuessAtAnySize : public ToolTest, public ::testing::WithParamInterface<SizesCase> {};

// The names of the runs that the table's comments say are placed.
std::vector<std::string> placedRuns(const Bytes &table)
{
    std::vector<std::string> runs;
    const std::vector<std::string> lines = splitLines(table);
    const std::string order = lines[0].substr(lines[0].find(", order ") + 8);
    for (const auto &[name, run] : runsOf(order)) {
        const std::string prefix = "# " + name + ": ";
        for (const std::string &line : lines)
            if (line.compare(0, prefix.size(), prefix) == 0 && line.find("not placed") == std::string::npos)
                runs.push_back(name);
    }
    return runs;
}

TEST_P(GuessAtAnySize, PlacesTheSameRuns)
{
    const SizesCase &c = GetParam();
    const std::map<char32_t, unsigned> font = codesOf(layout(c.font));
    std::vector<std::string> runs;
    double read = 0;
    for (const std::size_t size : {std::size_t{4000}, std::size_t{16000}, std::size_t{56000}}) {
        const GameImage game = gameImageOf(font, size, static_cast<char>(c.filler), 5, c.text, true, true);
        writeFile("rom.smc", game.image.data);
        const Result r = runTbl({"guess", "rom.smc"});
        ASSERT_EQ(r.status, 0) << r.err;
        const Accuracy a = accuracyOf(r.out, font, game.uses);
        std::cout << c.name << " at " << size << ": " << a.occurrences << " % of the occurrences, " << a.codes
                  << " % of the codes, " << a.sure << " % of the sure entries\n";
        std::vector<std::string> placed = placedRuns(r.out);
        std::sort(placed.begin(), placed.end());
        checkRunComments(r.out);
        if (size > 4000) {
            std::vector<std::string> more =
                runs; // what the smaller image placed, and the runs it used too little
            for (const std::string &run : c.onlyWithMore)
                if (std::count(more.begin(), more.end(), run) == 0)
                    more.push_back(run);
            std::sort(more.begin(), more.end());
            EXPECT_EQ(placed, more) << size;
            EXPECT_GE(a.occurrences, read - 0.5) << size;
        }
        runs = placed;
        EXPECT_GE(a.sure, 98) << size;
        read = a.occurrences;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, GuessAtAnySize,
    ::testing::Values(SizesCase{"kana", Font::Kana, Dialogue, 0xFF},
                      SizesCase{"gojuon", Font::Gojuon, Dialogue, 0x00},
                      SizesCase{"katakana_first", Font::KatakanaFirst, Dialogue, 0xFF},
                      SizesCase{"wiwe_hiragana", Font::WiWeHiragana, Dialogue, 0x00},
                      SizesCase{
                          "marks_gojuon", Font::MarksGojuon, Dialogue, 0x00, {"katakana", "small katakana"}},
                      SizesCase{"marks_kana", Font::MarksKana, Dialogue, 0xFF}),
    CaseName());

} // namespace
