/*
 * Condenses a list of messages for display and formats the counts and lists in them. summarised
 * passes over the messages once, copying those to be shown and collecting pointers to the messages
 * of each kind. It then takes the kinds in order of first appearance, replacing a grouped kind's
 * first message by its groupLine or appending a moreLine where too many came. Messages with an
 * empty kind are copied as they are.
 */
#include "diagnostics.h"

#include <map>

namespace {

// What stands for a message in a summary's list: its item, or its line.
std::string itemOf(const Diagnostic &d)
{
    return d.item.empty() ? std::to_string(d.line) : d.item;
}

// The kinds in the order in which they first came, with their messages.
struct Kinds {
    std::vector<std::string> order;
    // The pointers lead into the vector given to summarised, which must stay unchanged while they
    // are used.
    std::map<std::string, std::vector<const Diagnostic *>> of;
    std::map<std::string, std::size_t> place; // of a grouped kind, in the output
};

Diagnostic groupLine(const std::vector<const Diagnostic *> &all)
{
    const Diagnostic &first = *all.front();
    if (all.size() == 1)
        return first;
    std::vector<std::string> items;
    items.reserve(all.size());
    for (const Diagnostic *d : all)
        items.push_back(itemOf(*d));
    // The first message decides for all: where it has no item, the list is of line numbers and
    // stops at three.
    const bool lines = first.item.empty();
    return {0,
            first.error,
            counted(all.size()) + " " + first.kind + " (" + (lines ? "lines " : "codes ") +
                listed(items, lines ? 3 : ShownOfAKind) + ")",
            Unfit::None,
            "",
            false,
            ""};
}

// Called only with more than ShownOfAKind messages, so rest is never empty: of 12, the last 2 are
// counted and listed.
Diagnostic moreLine(const std::vector<const Diagnostic *> &all)
{
    std::vector<std::string> rest;
    for (std::size_t i = ShownOfAKind; i < all.size(); ++i)
        rest.push_back(itemOf(*all[i]));
    const Diagnostic &first = *all.front();
    const std::string more = first.item.empty()
                                 ? (rest.size() == 1 ? " more line: " : " more lines: ") + first.kind +
                                       " (line" + (rest.size() == 1 ? " " : "s ") + listed(rest, 3) + ")"
                                 : " more: " + first.kind + " (codes " + listed(rest, 3) + ")";
    return {0, first.error, "... and " + counted(rest.size()) + more, first.unfit, "", false, ""};
}

} // namespace

std::vector<Diagnostic> summarised(const std::vector<Diagnostic> &all)
{
    std::vector<Diagnostic> out;
    Kinds kinds;
    for (const Diagnostic &d : all) {
        if (d.kind.empty()) {
            out.push_back(d);
            continue;
        }
        std::vector<const Diagnostic *> &seen = kinds.of[d.kind];
        if (seen.empty())
            kinds.order.push_back(d.kind);
        seen.push_back(&d);
        if (d.grouped && seen.size() == 1) {
            // The index stays good because out only grows at its end; the message put there is
            // replaced once the count is known.
            kinds.place[d.kind] = out.size();
            out.push_back(d);
        } else if (!d.grouped && seen.size() <= ShownOfAKind) {
            out.push_back(d);
        }
    }
    for (const std::string &kind : kinds.order) {
        const std::vector<const Diagnostic *> &seen = kinds.of[kind];
        if (seen.front()->grouped)
            out[kinds.place[kind]] = groupLine(seen);
        else if (seen.size() > ShownOfAKind)
            out.push_back(moreLine(seen));
    }
    return out;
}

std::string counted(std::size_t n)
{
    std::string digits = std::to_string(n);
    // at is the number of digits still left of the last comma: 1234567 becomes 1234,567 and then
    // 1,234,567, while 999 is left alone.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

std::string numbered(std::size_t n, const std::string &noun)
{
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string listed(const std::vector<std::string> &items, std::size_t most)
{
    std::string out;
    for (std::size_t i = 0; i < items.size() && i < most; ++i)
        out += (i == 0 ? "" : ", ") + items[i];
    return items.size() > most ? out + ", ..." : out;
}
