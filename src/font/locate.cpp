// Locating a font: cheap measures of strokes at every offset first, then
// the formats' glyphs at the best offsets, then the glyph reader on a few.
#include "locate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "font/glyph_reader.h"
#include "font/ink_colours.h"
#include "font/part_readings.h"
#include "font/tile_checks.h"

namespace {

// A kind of row that the cheap measures read: the 1-bit formats' rows of
// 8 and 16 pixels, the 2- and 4-bit tiles' rows (any colour but 0 as ink).
struct RowKind {
    int bits;              // a pixel
    int width;             // of a row
    std::size_t rowStride; // bytes from a row to the next
    std::size_t unitRows;  // rows of a unit (a tile, or a 16-row stretch)
    std::size_t unitBytes; // bytes of a unit
};

constexpr RowKind RowKinds[] = {{1, 8, 1, 8, 8}, {1, 16, 2, 16, 32}, {2, 8, 2, 8, 16}, {4, 8, 2, 8, 32}};
// Units a window of the cheap measures holds: a few dozen glyphs.
constexpr std::size_t WindowUnits = 64;

unsigned rowAt(const std::uint8_t *d, std::size_t size, const RowKind &k, std::size_t p)
{
    const auto at = [&](std::size_t i) { return i < size ? unsigned{d[i]} : 0U; };
    if (k.bits == 1)
        return k.width == 16 ? at(p) << 8 | at(p + 1) : at(p);
    return at(p) | at(p + 1) | (k.bits == 4 ? at(p + 16) | at(p + 17) : 0U);
}

// Ink pixels, ink pixels beside another (four ways), and blank rows.
struct Counts {
    std::uint32_t ink = 0, joined = 0, blank = 0;
};

// Set bits of a row of at most 32 pixels, by halves, quarters and so on:
// the builtin is a library call where the target lacks the instruction.
std::uint32_t bitsSet(std::uint32_t v)
{
    v -= (v >> 1) & 0x55555555U;
    v = (v & 0x33333333U) + ((v >> 2) & 0x33333333U);
    v = (v + (v >> 4)) & 0x0F0F0F0FU;
    return (v * 0x01010101U) >> 24;
}

Counts rowCounts(unsigned up, unsigned row, unsigned down, int width)
{
    const unsigned mask = (1U << width) - 1;
    const unsigned near = (up | down | row << 1 | row >> 1) & mask;
    return {bitsSet(row), bitsSet(row & near), row == 0 ? 1U : 0U};
}

// How much more the ink keeps together than ink at random of its density
// would, by the counts of a stretch of rows: fonts' strokes keep together,
// code and compressed data do not; with a bonus for the blank rows that
// glyphs leave between them.
double strokeScore(const Counts &c, std::size_t rows, int width)
{
    if (c.ink == 0)
        return 0;
    const double density = c.ink / (static_cast<double>(rows) * width);
    if (density < 0.03 || density > 0.6)
        return 0;
    const double blankOdds = (1 - density) * (1 - density);
    const double chance = 1 - blankOdds * blankOdds;
    const double blankShare = c.blank / static_cast<double>(rows);
    return (c.joined / static_cast<double>(c.ink) - chance) * std::min(1.0, 0.2 + blankShare * 4);
}

struct Candidate {
    std::size_t offset;
    double score;
};

bool overlaps(std::size_t first, std::size_t last, const std::vector<ByteRange> &skip)
{
    return std::any_of(skip.begin(), skip.end(),
                       [&](const ByteRange &r) { return first <= r.last && r.first <= last; });
}

// The running sums of the cheap measures, an entry an offset; kept from
// one kind of row to the next, as they are as large as the image.
struct Sums {
    std::vector<std::array<std::uint32_t, 3>> rows, windows;
};

// The best offsets of a kind by the cheap measures, at most one in each
// stretch of half a window, those that overlap skip left out.
std::vector<Candidate> cheapCandidates(const std::uint8_t *d, std::size_t size, const RowKind &k,
                                       const std::vector<ByteRange> &skip, std::size_t most, Sums &sums)
{
    const std::size_t span = WindowUnits * k.unitBytes;
    if (size < span)
        return {};
    // Each offset's unit counts, from a running sum of rows a row stride apart.
    std::vector<std::array<std::uint32_t, 3>> &rowSum = sums.rows;
    rowSum.resize(size + 1);
    rowSum[0] = {};
    for (std::size_t p = 0; p < size; ++p) {
        const unsigned up = p >= k.rowStride ? rowAt(d, size, k, p - k.rowStride) : 0U;
        const Counts c = rowCounts(up, rowAt(d, size, k, p), rowAt(d, size, k, p + k.rowStride), k.width);
        const std::array<std::uint32_t, 3> before =
            p >= k.rowStride ? rowSum[p - k.rowStride + 1] : std::array<std::uint32_t, 3>{};
        rowSum[p + 1] = {before[0] + c.ink, before[1] + c.joined, before[2] + c.blank};
    }
    const std::size_t unitSpan = k.unitRows * k.rowStride;
    const auto unitAt = [&](std::size_t p) {
        std::array<std::uint32_t, 3> u{};
        const std::size_t lastRow = p + unitSpan - k.rowStride;
        if (lastRow >= size)
            return u;
        for (int f = 0; f < 3; ++f)
            u[static_cast<std::size_t>(f)] =
                rowSum[lastRow + 1][static_cast<std::size_t>(f)] -
                (p >= k.rowStride ? rowSum[p - k.rowStride + 1][static_cast<std::size_t>(f)] : 0U);
        return u;
    };
    // Window sums from the end, a unit apart: window(p) = unit(p) + window(p + unit) - unit(p + span).
    std::vector<Candidate> best;
    const std::size_t block = span / 2;
    std::vector<std::array<std::uint32_t, 3>> &window = sums.windows;
    window.resize(size + 1);
    window[size] = {};
    for (std::size_t p = size; p-- > 0;) {
        const std::array<std::uint32_t, 3> u = unitAt(p);
        const std::array<std::uint32_t, 3> next =
            p + k.unitBytes <= size ? window[p + k.unitBytes] : std::array<std::uint32_t, 3>{};
        const std::array<std::uint32_t, 3> out =
            p + span <= size ? unitAt(p + span) : std::array<std::uint32_t, 3>{};
        for (std::size_t f = 0; f < 3; ++f)
            window[p][f] = u[f] + next[f] - out[f];
    }
    for (std::size_t p = 0; p + span <= size; ++p) {
        const Counts c{window[p][0], window[p][1], window[p][2]};
        const double s = strokeScore(c, WindowUnits * k.unitRows, k.width);
        if (s <= 0 || overlaps(p, p + span - 1, skip))
            continue;
        if (!best.empty() && p - best.back().offset < block) {
            if (s > best.back().score)
                best.back() = {p, s};
            continue;
        }
        best.push_back({p, s});
    }
    std::sort(best.begin(), best.end(),
              [](const Candidate &a, const Candidate &b) { return a.score > b.score; });
    if (best.size() > most)
        best.resize(most);
    return best;
}

// The cheap measure of one glyph: how much its ink keeps together beyond chance; 0 for a blank glyph.
double glyphScore(const Bitmap &b)
{
    std::uint32_t ink = 0, joined = 0;
    int first = -1, last = -1; // rows with ink
    const auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < b.width && y < b.height && b.ink[cellAt(x, y, b.width)] != 0;
    };
    for (int y = 0; y < b.height; ++y) {
        bool any = false;
        for (int x = 0; x < b.width; ++x) {
            if (!at(x, y))
                continue;
            any = true;
            ++ink;
            joined += at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1) ? 1U : 0U;
        }
        if (any) {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    // The blank rows above and below the ink, which glyphs leave between
    // them; not those within it, as a start a few rows into a tile makes.
    const auto margins = static_cast<std::uint32_t>(first < 0 ? b.height : first + b.height - 1 - last);
    return strokeScore({ink, joined, margins}, static_cast<std::size_t>(b.height), b.width);
}

std::vector<Pixels> samplePixels(const std::uint8_t *d, std::size_t size, std::size_t offset,
                                 const FontFormat &f, std::size_t count)
{
    std::vector<Pixels> all;
    for (std::size_t i = 0; i < count; ++i) {
        Pixels p;
        if (!glyphPixels(d, size, offset + glyphOffset(f, i), f, p))
            break;
        all.push_back(std::move(p));
    }
    return all;
}

// The cheap measure of a font start: the glyphs' stroke scores on average,
// less the ink on the cells' edges, which a start off by a row or a column
// cuts through; less the colours beyond the first, which a start off by a
// byte mixes from the planes of planar tiles; and, between starts that cut
// nothing, the one that leaves the glyphs' margins above and below alike.
double startScore(const std::vector<Pixels> &sample, int background)
{
    double total = 0;
    std::array<std::size_t, 16> count{};
    std::size_t inked = 0;
    long top = 0, bottom = 0;
    for (const Pixels &p : sample) {
        Bitmap b{p.width, p.height, std::vector<std::uint8_t>(p.colour.size())};
        for (std::size_t i = 0; i < p.colour.size(); ++i) {
            b.ink[i] = p.colour[i] != background;
            count[p.colour[i]] += b.ink[i];
            inked += b.ink[i];
        }
        std::size_t edge = 0, ink = 0;
        int first = -1, last = -1;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                if (b.ink[cellAt(x, y, b.width)] == 0)
                    continue;
                ++ink;
                first = first < 0 ? y : first;
                last = y;
                edge += x == 0 || y == 0 || x == b.width - 1 || y == b.height - 1 ? 1U : 0U;
            }
        top += first < 0 ? 0 : first;
        bottom += first < 0 ? 0 : b.height - 1 - last;
        total += glyphScore(b) - (ink == 0 ? 0 : 0.5 * static_cast<double>(edge) / static_cast<double>(ink));
    }
    int colours = 0;
    for (std::size_t c : count)
        colours += c * 33 >= inked && c > 0 ? 1 : 0;
    const double n = sample.empty() ? 1 : static_cast<double>(sample.size());
    return total / n - 0.15 * std::max(0, colours - 2) -
           0.002 * static_cast<double>(std::labs(top - bottom)) / n;
}

// How much the strokes across the tiles' seams weigh in a start of tiles.
constexpr double SeamWeight = 0.5;

// The cheap measure of a start of format f: for glyphs of several tiles, their seams' too.
double formatStartScore(const std::vector<Pixels> &sample, const FontFormat &f)
{
    const int background = backgroundOf(sample);
    const double seams = f.layout == Layout::Rows ? 0 : SeamWeight * seamJoin(sample, background);
    return startScore(sample, background) + seams;
}

// Glyphs the cheap measure of a start looks at.
constexpr std::size_t StartSample = 8;

struct Trial {
    std::size_t offset = 0;
    FontFormat format;
    Colours colours;
    double cheap = -1;
};

// How well the ink alone, the colour taken for it, keeps to strokes in the cells.
double inkScore(const std::vector<Pixels> &sample, int bits)
{
    const Colours c = coloursOf(sample, bits);
    double total = 0;
    for (const Pixels &p : sample) {
        const Bitmap b = inkFor(p, c);
        std::size_t edge = 0, ink = 0;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                if (b.ink[cellAt(x, y, b.width)] != 0) {
                    ++ink;
                    edge += x == 0 || y == 0 || x == b.width - 1 || y == b.height - 1 ? 1U : 0U;
                }
        total += glyphScore(b) - (ink == 0 ? 0 : 0.5 * static_cast<double>(edge) / static_cast<double>(ink));
    }
    return sample.empty() ? 0 : total / static_cast<double>(sample.size());
}

// A start a byte off in planar tiles reads each plane as the next: the
// same strokes, in mixed colours. Of the start and the bytes either side,
// the one whose ink colour alone keeps to strokes best.
std::size_t planeAligned(const std::uint8_t *d, std::size_t size, std::size_t at, const FontFormat &f)
{
    std::size_t best = at;
    double most = -1e9;
    for (const std::size_t o : {at - 1, at, at + 1}) {
        if (o > size)
            continue;
        const std::vector<Pixels> px = samplePixels(d, size, o, f, 2 * StartSample);
        if (px.size() < 2 * StartSample)
            continue;
        // Fewer colours first: a byte off mixes the planes' colours.
        const double s = inkScore(px, f.bits) - static_cast<double>(colourCount(px));
        if (s > most) {
            most = s;
            best = o;
        }
    }
    return best;
}

// Glyphs a row of a sheet holds.
std::size_t sheetAcross(const FontFormat &f)
{
    return 16 / static_cast<std::size_t>(f.width / 8);
}

// A sheet's glyph rows start at its left edge: a start in mid-row reads
// the glyphs after the row's end from the wrong tiles. The start moved back
// to where two rows read best.
Trial sheetColumn(const std::uint8_t *d, std::size_t size, const Trial &t)
{
    const std::size_t across = sheetAcross(t.format), step = glyphOffset(t.format, 1);
    Trial best = t;
    best.cheap = -2;
    for (std::size_t m = 0; m < across && m * step <= t.offset; ++m) {
        const std::vector<Pixels> px = samplePixels(d, size, t.offset - m * step, t.format, 2 * across);
        if (px.size() < 2 * across)
            continue;
        const double score = formatStartScore(px, t.format);
        if (score > best.cheap)
            best = {t.offset - m * step, t.format, {}, score};
    }
    return best.cheap > -2 ? best : t;
}

// The best start near offset for format f, by the cheap measure: each
// offset of one glyph's bytes; for a sheet, of one tile's, and a tile or
// a row of tiles on, as the glyph's first tile may be any of four; for a
// sheet of 16 x 16, a row of glyphs on too, as its first row, eight
// glyphs, may be the blank ones of the control codes.
Trial bestStart(const std::uint8_t *d, std::size_t size, std::size_t offset, const FontFormat &f,
                std::size_t sample)
{
    Trial best;
    best.format = f;
    const bool sheet = f.layout == Layout::Sheet;
    const std::size_t phases = sheet ? tileBytes(f) : glyphBytes(f);
    const std::size_t tile = tileBytes(f);
    const std::size_t shifts[] = {0, tile, 16 * tile, 17 * tile, 32 * tile, 33 * tile};
    const std::size_t tried = !sheet ? 1 : f.width == 16 ? 6 : 4;
    for (std::size_t s = 0; s < tried; ++s)
        for (std::size_t j = 0; j < phases; ++j) {
            const std::size_t at = offset + j + shifts[s];
            const std::vector<Pixels> px = samplePixels(d, size, at, f, StartSample);
            if (px.size() < StartSample)
                break;
            const double score = formatStartScore(px, f);
            if (score > best.cheap)
                best = {at, f, {}, score};
        }
    if (sheet && best.cheap > -1)
        best = sheetColumn(d, size, best);
    if (f.layout != Layout::Rows && best.cheap > -1)
        best.offset = planeAligned(d, size, best.offset, f);
    if (best.cheap > -1)
        best.colours = coloursOf(samplePixels(d, size, best.offset, f, sample), f.bits);
    return best;
}

// Noise reads as kanji as often as not; kana it rarely is.
bool isKana(char32_t c)
{
    return c >= 0x3041 && c <= 0x30FF;
}

// The reader's word on a font: its likeness on average over a sample of
// glyphs with ink spread over the run, and the share of them read as kana.
void readTrial(const std::uint8_t *d, std::size_t size, LocatedFont &font, std::size_t sample)
{
    double likeness = 0;
    std::size_t read = 0, kana = 0, sure = 0;
    for (std::size_t k = 0; k < sample; ++k) {
        const std::size_t i = font.glyphs > sample ? k * font.glyphs / sample : k;
        const Bitmap b = glyphOf(d, size, font, i);
        if (b.ink.empty() || blank(b))
            continue;
        const std::vector<Reading> r = readGlyph(b, References::Both, 2);
        ++read;
        if (r.empty())
            continue;
        sure += isSure(r) ? 1U : 0U;
        likeness += r[0].likeness;
        kana += isKana(r[0].character) ? 1U : 0U;
    }
    font.likeness = read == 0 ? 0 : likeness / static_cast<double>(read);
    font.sure = read == 0 ? 0 : static_cast<double>(sure) / static_cast<double>(read);
    font.kana = read == 0 ? 0 : static_cast<double>(kana) / static_cast<double>(read);
}

// A glyph that belongs to the run: blank, or with ink that keeps together.
bool fontLike(const Bitmap &b)
{
    return blank(b) || glyphScore(b) > 0.0;
}

// Blank glyphs in a row within a font: codes that it leaves unused, as a
// font may between its kana and its symbols.
constexpr std::size_t MostGap = 64;

// Rows up and down that a start of a font of rows is tried at.
constexpr std::size_t RowShifts = 2;

// Blank glyphs in a row that a font may hold.
constexpr std::size_t MostBlanks = 12;

// The run's extent: back from its start over glyphs with ink, and on while
// glyphs have ink or are blank, a few that look like no glyph allowed.
void extend(const std::uint8_t *d, std::size_t size, LocatedFont &font, std::size_t most, bool back)
{
    const std::size_t step = glyphBytes(font.format);
    const bool sheet = font.format.layout == Layout::Sheet;
    // A sheet goes back by whole rows, those whose every glyph is one with ink.
    const std::size_t across = sheet ? sheetAcross(font.format) : 1;
    const std::size_t back1 = sheet ? glyphOffset(font.format, across) : step;
    // Blank glyphs within the font (a control code's) are passed over, a
    // few at a time, and a few that look like none (a thin mark's).
    std::size_t at = font.offset, blanks = 0, odd = 0;
    while (back && at >= back1 && blanks < MostBlanks && odd <= 3) {
        LocatedFont before = font;
        before.offset = at - back1;
        bool inked = false, stray = false;
        for (std::size_t i = 0; i < across; ++i) {
            const Bitmap b = glyphOf(d, size, before, i);
            stray = stray || b.ink.empty() || !fontLike(b);
            inked = inked || (!b.ink.empty() && !blank(b));
        }
        if (stray && odd++ >= 3)
            break;
        at = before.offset;
        blanks = inked ? 0 : blanks + 1;
        if (inked && !stray) {
            font.offset = at;
            odd = 0;
        }
    }
    std::size_t n = 0, last = 0, strays = 0;
    for (; n < most; ++n) {
        const Bitmap b = glyphOf(d, size, font, n);
        if (b.ink.empty())
            break;
        if (!fontLike(b) || blank(b)) {
            if (++strays > (blank(b) ? MostGap : 3))
                break;
            continue;
        }
        strays = 0;
        if (!blank(b))
            last = n;
    }
    font.glyphs = last + 1;
}

// A font of rows whose glyphs leave blank rows above and below reads alike
// to the cheap measures a row up or down; the reader tells which start
// cuts no glyph.
LocatedFont rowAligned(const std::uint8_t *d, std::size_t size, const LocatedFont &font,
                       const LocateWork &work)
{
    if (font.format.layout != Layout::Rows)
        return font;
    const std::size_t row = font.format.width > 8 ? 2 : 1;
    LocatedFont best = font;
    for (std::size_t k = 1; k <= 2 * RowShifts; ++k) {
        const std::size_t shift = (k + 1) / 2 * row;
        if (k % 2 == 1 && font.offset < shift)
            continue;
        LocatedFont f = font;
        f.offset = k % 2 == 1 ? font.offset - shift : font.offset + shift;
        readTrial(d, size, f, work.sample);
        if (f.likeness > best.likeness)
            best = f;
    }
    return best;
}

// How the reader's word ranks a font: kana first.
double rank(const LocatedFont &f)
{
    return f.likeness * (0.25 + f.kana);
}

// A font is taken where the reader finds its glyphs this alike to
// characters, most of them kana or kanji.
constexpr double LeastLikeness = 0.45;
constexpr double LeastKana = 0.3;
// Fewer glyphs than this make no font of kana.
constexpr std::size_t LeastGlyphs = 48;

LocatedFont located(const std::uint8_t *d, std::size_t size, const Trial &t, const LocateWork &work,
                    bool back)
{
    LocatedFont font;
    font.offset = t.offset;
    font.format = t.format;
    font.ink = t.colours.ink;
    font.background = t.colours.background;
    extend(d, size, font, work.mostGlyphs, back);
    readTrial(d, size, font, work.sample);
    font.found = font.likeness >= LeastLikeness && font.kana >= LeastKana && font.glyphs >= LeastGlyphs;
    return font;
}

} // namespace

bool blank(const Bitmap &b)
{
    return std::all_of(b.ink.begin(), b.ink.end(), [](std::uint8_t v) { return v == 0; });
}

Bitmap glyphOf(const std::uint8_t *data, std::size_t size, const LocatedFont &font, std::size_t i)
{
    Pixels p;
    if (!glyphPixels(data, size, font.offset + glyphOffset(font.format, i), font.format, p))
        return {};
    return inkFor(p, {font.background, font.ink});
}

LocateReport locateFont(const std::uint8_t *data, std::size_t size, const std::vector<ByteRange> &skip,
                        const LocateWork &work)
{
    LocateReport report;
    report.offsets = size;
    std::vector<std::vector<Candidate>> cheap;
    {
        Sums sums; // freed before the reader's references are made
        for (const RowKind &k : RowKinds)
            cheap.push_back(cheapCandidates(data, size, k, skip, work.candidates, sums));
    }
    std::vector<Trial> trials;
    for (std::size_t kind = 0; kind < cheap.size(); ++kind)
        for (const Candidate &c : cheap[kind]) {
            const RowKind &k = RowKinds[kind];
            for (const FontFormat &f : fontFormats()) {
                const bool wide = f.width > 8;
                if (f.bits != k.bits || (k.bits == 1 && wide != (k.width == 16)))
                    continue;
                Trial t = bestStart(data, size, c.offset, f, work.sample);
                if (t.cheap < 0 || overlaps(t.offset, t.offset + glyphOffset(f, work.sample), skip))
                    continue;
                // Each layout of the tiles is read: the cheap measure cannot tell them.
                trials.push_back(t);
            }
        }
    std::vector<LocatedFont> fonts;
    for (const Trial &t : trials) {
        fonts.push_back(located(data, size, t, work, true));
        ++report.candidates;
    }
    std::stable_sort(fonts.begin(), fonts.end(),
                     [](const LocatedFont &a, const LocatedFont &b) { return rank(a) > rank(b); });
    if (!fonts.empty())
        report.best = fonts[0];
    for (LocatedFont &f : fonts) {
        if (!f.found || report.likely.size() == work.likely)
            continue;
        f = rowAligned(data, size, f, work);
        const bool again = std::any_of(report.likely.begin(), report.likely.end(), [&](const LocatedFont &o) {
            return o.offset == f.offset && o.format == f.format;
        });
        if (!again)
            report.likely.push_back(f);
    }
    dropPartReadings(data, size, report.likely);
    return report;
}

LocatedFont fontAt(const std::uint8_t *data, std::size_t size, std::size_t offset, const FontFormat *format,
                   const LocateWork &work)
{
    LocatedFont best;
    bool any = false;
    for (const FontFormat &f : fontFormats()) {
        if (format != nullptr && !(f == *format))
            continue;
        const std::vector<Pixels> s = samplePixels(data, size, offset, f, work.sample);
        if (s.empty())
            continue;
        const Colours c = coloursOf(s, f.bits);
        LocatedFont font = located(data, size, {offset, f, c, 0}, work, false);
        if (!any || rank(font) > rank(best))
            best = font;
        any = true;
    }
    if (best.found || (format != nullptr && any)) {
        // Where the user names the place, it is taken whatever the reader says.
        best.found = true;
    }
    return best;
}
