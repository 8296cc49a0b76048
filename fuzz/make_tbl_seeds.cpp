// Writes the seeds of keldor-tbl's fuzz targets, a folder each (order,
// table_file, grid, find, guess), from the sample, the held-out text of guess's
// tests and what keldor-tbl wrote of them in WORK (see tbl_seeds.cmake).
//
//   make_tbl_seeds OUTDIR IMAGE TABLE TEXT HELDOUT WORK
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tbl_input.h"
#include "texttable/cp932.h"
#include "texttable/text_table.h"

namespace {

// Ends the program when the file cannot be opened, so that a missing input stops the run instead
// of leaving a seed without its content. An empty file passes.
std::string slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "make_tbl_seeds: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// close comes before the test because it flushes: an error on the last buffered bytes shows only
// then. The folder of path has to exist, as ofstream creates the file alone.
void write(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_tbl_seeds: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// UTF-8 text as UTF-16, little-endian, behind its byte-order mark.
std::string utf16(const std::string &utf8)
{
    std::string out = "\xFF\xFE";
    char32_t c = 0;
    for (std::size_t i = 0; nextUtf8(utf8, i, c);) {
        const auto unit = static_cast<char16_t>(c); // the seeds' text is all of the first plane
        // Low byte first, as the mark says: U+3042 becomes 42 30.
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

// The held-out text in the kana order's font: the digits from 09, then the
// kana in code page 932's order and the punctuation, past control code 45;
// about size character codes of it, lines ended by NewLine and WindowClose.
std::string kanaMessages(const std::string &heldOut, std::size_t size)
{
    // Codes follow from the places in this string, so its order matters: the digits take 09 to 12,
    // U+3041 gets 13 and U+3042 gets 14. fewEntries in main states three of these pairs and has to
    // agree.
    std::u32string font = U"\uFF10\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19";
    for (char32_t c = 0x3041; c <= 0x3093; ++c)
        font += c;
    for (char32_t c = 0x30A1; c <= 0x30F6; ++c)
        font += c;
    font += U"\u3000\u3001\u3002\u300C\u300D\uFF01\uFF1F\u2026\u30FB\u30FC";
    std::map<char32_t, char> code;
    unsigned next = 0x09;
    for (const char32_t c : font) {
        // 45 is a control code amid the characters, so no character may get it: U+3072 gets 44 and
        // the next, U+3073, gets 46. The last of the 189 characters lands on C6, below the limit
        // of FF.
        next += next == 0x45 ? 1 : 0;
        if (next <= 0xFF)
            code[c] = static_cast<char>(next++);
    }
    std::string out;
    std::size_t lines = 0;
    std::size_t start = 0;
    // The size is tested between lines only, so the text ends with a whole line and may run past
    // size by part of one; held-out text that runs out first gives less.
    while (out.size() < size && start < heldOut.size()) {
        std::size_t end = heldOut.find('\n', start);
        end = end == std::string::npos ? heldOut.size() : end;
        const std::string line = heldOut.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        char32_t c = 0;
        for (std::size_t i = 0; nextUtf8(line, i, c);)
            if (code.count(c) != 0)
                out += code[c];
        // Only kept lines count: the first and second end in 01, the third in 00, and so on.
        // Characters without a code were dropped above, so a line may be its end byte alone.
        out += static_cast<char>(++lines % 3 == 0 ? 0x00 : 0x01);
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 7) {
        std::fputs("usage: make_tbl_seeds OUTDIR IMAGE TABLE TEXT HELDOUT WORK\n", stderr);
        return 2;
    }
    const std::string out = argv[1];
    const std::string image = slurp(argv[2]), table = slurp(argv[3]), text = slurp(argv[4]);
    const std::string heldOut = slurp(argv[5]), work = argv[6];
    const std::string kana = slurp(work + "/kana.order"), kanaSjis = slurp(work + "/kana-sjis.order");
    const std::string gojuon = slurp(work + "/gojuon.order"), gojuonSjis = slurp(work + "/gojuon-sjis.order");
    const std::string textSjis = slurp(work + "/sample-sjis.txt"), found = slurp(work + "/found.txt");
    const std::string foundSjis = slurp(work + "/found-sjis.txt");
    // The first byte says how the rest is read: bit 0 clear UTF-8, set Shift-JIS.
    const std::string U = "H", S = "A";

    const std::map<std::string, std::string> orders = {
        {"kana", U + kana},
        {"kana-sjis", S + kanaSjis},
        {"kana-utf16", U + utf16(kana)},
        {"gojuon", U + gojuon},
        {"gojuon-sjis", S + gojuonSjis},
        {"unknown-places",
         U + "# a run with places not known\n\xE3\x81\x82?\xE3\x81\x86\xE3\x81\x88\n; c\n// c\n"},
        // The marks line of every variant, a name that Shift-JIS writes as a look-alike (\xC2\xA3 as
        // 81 92), and a character given again (\xE3\x81\x82), read as ?.
        {"variants", U + "voiced as \xE3\x82\x9B\xE3\x82\x9C\nvariant \xC2\xA3 5\n\xE3\x81\x82\xE3\x81\x84\n"
                         "\xE3\x81\x86\xE3\x81\x82\nvariant b\n\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\n"},
    };
    const std::string unsure = "# unsure, check these first: 0A, 0C-0E\n0A=\xE3\x81\x82\n0C=\xE3\x81\x84\n"
                               "0D=\xE3\x81\x86\n0E=\xE3\x81\x88\n"
                               "# unsure, no reading: 2A (53 uses), 2C (1 use)\n";
    // A text table of exactly a binary table's size, which is read as text.
    std::string text512;
    for (unsigned code = 0x09; text512.size() + 5 <= 500; ++code)
        text512 += hexDigits(code, 2) + "=a\n";
    text512 += "#" + std::string(510 - text512.size(), 'x') + "\n";
    const std::map<std::string, std::string> tables = {
        {"text", U + text},     {"text-sjis", S + textSjis}, {"text-utf16", U + utf16(text)},
        {"binary", U + table},  {"found", U + found},        {"found-sjis", S + foundSjis},
        {"unsure", U + unsure}, {"text-512", U + text512},
    };

    const std::string battle = image.substr(BattleRange.first, BattleRange.last - BattleRange.first + 1);
    const std::string events = image.substr(EventRanges[0].first, 0x400);
    const std::vector<std::string> words = {"\xE3\x81\x93\xE3\x81\x86\xE3\x81\x92\xE3\x81\x8D", // こうげき
                                            "\xE3\x83\x80\xE3\x83\xA1\xE3\x83\xBC\xE3\x82\xB8"}; // ダメージ
    const std::map<std::string, std::string> finds = {
        {"every-order", tblInputBytes(EveryOrder, words, "", "", battle)},
        {"kana", tblInputBytes(KanaOrder, words, "", "", battle)},
        {"gojuon-every-range", tblInputBytes(GojuonOrder | EveryRangeFlag, words, "", "", events)},
        {"order-file", tblInputBytes(OrderFile, words, kana, "", battle)},
        {"order-file-sjis", tblInputBytes(OrderFile | SjisFlag, words, kanaSjis, "", battle)},
        {"text-table", tblInputBytes(EveryOrder | TableFlag, words, "", text, battle)},
        {"binary-table-sjis", tblInputBytes(SjisFlag | TableFlag, words, "", table, battle)},
        {"unknown-place",
         tblInputBytes(KanaOrder, {"\xE3\x81\x93?\xE3\x81\x92\xE3\x81\x8D"}, "", "", battle)},
    };
    const std::string text1100 = kanaMessages(heldOut, 1100);
    const std::string fewEntries = "13=\xE3\x81\x81\n14=\xE3\x81\x82\n09=\xEF\xBC\x90\n";
    const std::map<std::string, std::string> guesses = {
        {"every-order", tblInputBytes(EveryOrder, {}, "", "", text1100)},
        {"kana", tblInputBytes(KanaOrder, {}, "", "", text1100)},
        {"gojuon-sjis", tblInputBytes(GojuonOrder | SjisFlag, {}, "", "", text1100)},
        {"order-file", tblInputBytes(OrderFile, {}, gojuon, "", text1100)},
        {"table", tblInputBytes(EveryOrder | TableFlag, {}, "", fewEntries, text1100)},
        {"every-range", tblInputBytes(KanaOrder | EveryRangeFlag, {}, "", "", kanaMessages(heldOut, 600))},
    };

    const std::pair<const char *, const std::map<std::string, std::string> *> folders[] = {
        {"order", &orders},
        {"table_file", &tables},
        {"grid", &tables},
        {"find", &finds},
        {"guess", &guesses}};
    for (const auto &[folder, seeds] : folders)
        for (const auto &[name, bytes] : *seeds)
            write(std::string(out).append("/").append(folder).append("/").append(name), bytes);
    return 0;
}
