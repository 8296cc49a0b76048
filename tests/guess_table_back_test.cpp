// keldor-tbl guess: its table given back with -t, whole or corrected, and
// no right entry turned wrong.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "guess_fixtures.h"
#include "texttable/cp932.h"
#include "texttable/text_table.h"

namespace {

using namespace guess_fixtures;

// The loop a user follows: guess's table given back with -t, whole or with
// ten codes corrected to the font's characters. Its sure entries are facts,
// and a fact on a code of a run fixes where the run stands, so that no
// entry that was right turns wrong and no run that the facts cover is left
// unplaced.
enum class Corrected { None, Wrong, Katakana };

struct TableBackCase {
    const char *name;
    Font font;
    std::size_t size;
    int filler;
    const char *text;
    Corrected corrected;
    std::uint64_t seed = 28;
};

void PrintTo(const TableBackCase &c, std::ostream *os)
{
    *os << c.name;
}

class GuessTableBack : public ToolTest, public ::testing::WithParamInterface<TableBackCase> {};

// The table with up to ten codes that the messages use corrected to the
// font's character, the most used first: those whose entry is wrong or
// missing, or the katakana, right or not; each taken off the unsure lines
// (those of no reading too), so that it is a fact.
Bytes correctedTable(const Bytes &table, const std::map<char32_t, unsigned> &font,
                     const std::map<unsigned, std::size_t> &uses, Corrected corrected,
                     std::vector<unsigned> &codes)
{
    std::map<unsigned, char32_t> truth;
    for (const auto &[c, code] : font)
        truth[code] = c;
    const std::map<unsigned, std::string> entries = entriesOf(table);
    std::vector<std::pair<std::size_t, unsigned>> byUses;
    for (const auto &[code, n] : uses) {
        const char32_t c = truth.at(code);
        const bool katakana = c >= 0x30A1 && c <= 0x30F6;
        const auto e = entries.find(code);
        const bool wrong = e == entries.end() || charsOf(e->second) != std::u32string(1, c);
        if (corrected == Corrected::Katakana ? katakana : wrong)
            byUses.emplace_back(n, code);
    }
    std::sort(byUses.rbegin(), byUses.rend());
    Bytes out;
    for (std::size_t i = 0; i < byUses.size() && i < 10; ++i) {
        codes.push_back(byUses[i].second);
        out += hexDigits(byUses[i].second, 2) + "=" + utf8Of(truth.at(byUses[i].second)) + "\n";
    }
    const auto isCorrected = [&](unsigned code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    const std::string NoReading = "# unsure, no reading: ";
    for (const std::string &line : splitLines(table)) {
        const bool entry = line.size() > 3 && line[0] != '#' && line[2] == '=';
        const unsigned code = entry ? static_cast<unsigned>(std::stoul(line.substr(0, 2), nullptr, 16)) : 256;
        if (line.compare(0, Marker.size(), Marker) == 0) { // a corrected code is no longer unsure
            std::string list;
            for (const unsigned open : listedCodes(line.substr(Marker.size())))
                if (!isCorrected(open))
                    list += (list.empty() ? "" : ", ") + hexDigits(open, 2);
            out += list.empty() ? "" : Marker + list + "\n";
        } else if (line.compare(0, NoReading.size(), NoReading) == 0) { // "2A (53 uses), 2B (1 use)"
            std::string list;
            for (std::size_t i = NoReading.size(); i < line.size();) {
                const std::size_t end = std::min(line.find(", ", i), line.size());
                if (!isCorrected(static_cast<unsigned>(std::stoul(line.substr(i, 2), nullptr, 16))))
                    list += (list.empty() ? "" : ", ") + line.substr(i, end - i);
                i = end + 2;
            }
            out += list.empty() ? "" : NoReading + list + "\n";
        } else if (!isCorrected(code)) {
            out += line + "\n";
        }
    }
    return out;
}

// The codes whose entry in before is the font's character and in after is not.
std::vector<unsigned> turnedWrong(const Bytes &before, const Bytes &after,
                                  const std::map<char32_t, unsigned> &font)
{
    const std::map<unsigned, std::string> was = entriesOf(before), is = entriesOf(after);
    std::vector<unsigned> wrong;
    for (const auto &[c, code] : font) {
        const auto w = was.find(code), i = is.find(code);
        if (w != was.end() && w->second == utf8Of(c) && (i == is.end() || i->second != w->second))
            wrong.push_back(code);
    }
    return wrong;
}

// The runs that the table says are not placed though the facts given hold
// one of their characters.
std::vector<std::string> coveredButNotPlaced(const Bytes &table, const Bytes &given)
{
    const std::vector<std::string> lines = splitLines(table);
    const std::string order = lines[0].substr(lines[0].find(", order ") + 8);
    const std::vector<unsigned> unsure = unsureOf(given);
    std::u32string facts;
    for (const auto &[code, text] : entriesOf(given))
        if (std::count(unsure.begin(), unsure.end(), code) == 0)
            facts += charsOf(text);
    std::vector<std::string> runs;
    for (const auto &[name, run] : runsOf(order)) {
        const bool covered = std::any_of(run.begin(), run.end(),
                                         [&](char32_t c) { return facts.find(c) != std::u32string::npos; });
        const std::string notPlaced = "# " + name + ": not placed";
        if (covered && std::any_of(lines.begin(), lines.end(), [&](const std::string &l) {
                return l.compare(0, notPlaced.size(), notPlaced) == 0;
            }))
            runs.push_back(name);
    }
    return runs;
}

TEST_P(GuessTableBack, NoRightEntryTurnsWrong)
{
    const TableBackCase &c = GetParam();
    const std::map<char32_t, unsigned> font = codesOf(layout(c.font, c.seed));
    const GameImage game = gameImageOf(font, c.size, static_cast<char>(c.filler), 5, c.text);
    writeFile("rom.smc", game.image.data);
    const Result first = runTbl({"guess", "rom.smc"});
    ASSERT_EQ(first.status, 0) << first.err;
    std::vector<unsigned> codes;
    const Bytes given = c.corrected == Corrected::None
                            ? first.out
                            : correctedTable(first.out, font, game.uses, c.corrected, codes);
    writeFile("t1.txt", given);
    const Result again = runTbl({"guess", "-t", "t1.txt", "rom.smc"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_LT(again.err.size(), 4000U);
    const std::vector<unsigned> wrong = turnedWrong(given, again.out, font);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " turned wrong, the first " << hexDigits(wrong[0], 2);
    for (const unsigned code : codes) // the corrections stand as given
        EXPECT_EQ(entriesOf(again.out)[code], entriesOf(given)[code]) << hexDigits(code, 2);
    const std::vector<std::string> runs = coveredButNotPlaced(again.out, given);
    EXPECT_TRUE(runs.empty()) << runs[0] << " not placed, though the facts cover it";
    const Accuracy was = accuracyOf(first.out, font, game.uses), is = accuracyOf(again.out, font, game.uses);
    EXPECT_GE(is.sure, 98);
    EXPECT_GE(is.occurrences, was.occurrences);
    std::cout << c.name << ": " << was.occurrences << " -> " << is.occurrences << " % of the occurrences, "
              << was.codes << " -> " << is.codes << " % of the codes, " << was.sure << " -> " << is.sure
              << " % of the sure entries\n";
    if (c.corrected == Corrected::None) // a correction is a fact, however rare its code
        checkTableOf(again.out, game.uses,
                     c.filler == 0xFF ? std::map<unsigned, std::size_t>{{0xFF, game.filler}}
                                      : std::map<unsigned, std::size_t>{});
}

INSTANTIATE_TEST_SUITE_P(
    Loop, GuessTableBack,
    ::testing::Values(
        TableBackCase{"kana_16000_prose", Font::Kana, 16000, 0xFF, Prose, Corrected::None},
        TableBackCase{"kana_4000_dialogue", Font::Kana, 4000, 0x00, Dialogue, Corrected::None},
        TableBackCase{"gojuon_16000_dialogue", Font::Gojuon, 16000, 0x00, Dialogue, Corrected::None},
        TableBackCase{"gojuon_4000_dialogue_wrong", Font::Gojuon, 4000, 0xFF, Dialogue, Corrected::Wrong},
        TableBackCase{"gojuon_4000_dialogue_katakana", Font::Gojuon, 4000, 0xFF, Dialogue,
                      Corrected::Katakana},
        TableBackCase{"katakana_first_16000_dialogue", Font::KatakanaFirst, 16000, 0xFF, Dialogue,
                      Corrected::None},
        TableBackCase{"katakana_first_4000_prose_wrong", Font::KatakanaFirst, 4000, 0x00, Prose,
                      Corrected::Wrong},
        TableBackCase{"marks_gojuon_16000_dialogue", Font::MarksGojuon, 16000, 0xFF, Dialogue,
                      Corrected::None},
        TableBackCase{"marks_kana_4000_prose_wrong", Font::MarksKana, 4000, 0x00, Prose, Corrected::Wrong},
        TableBackCase{"random_16000_dialogue", Font::Random, 16000, 0xFF, Dialogue, Corrected::None},
        TableBackCase{"random7_16000_dialogue_wrong", Font::Random, 16000, 0x00, Dialogue, Corrected::Wrong,
                      7}),
    CaseName());

} // namespace
