/*
 * Turns lines of text into encoded messages and packs those into the message ranges. Lines go
 * through add() one at a time, finish() closes the last message, and packMessages() takes the
 * result. Control codes and message lengths come from the caller's generator, so the order of
 * calls shapes the output.
 */
#include "game_messages.h"

#include <iterator>

#include "front/message_ranges.h"

namespace {

// Control codes that stand inside a line: the hero's name (04 and an
// index), the item, the money, a wait or a code the tool does not know.
const std::string InLine[] = {"\x04\x02", "\x04\x0B", "\x07", "\x08", "\x02", "\x03", "\x45"};

} // namespace

MessageWriter::MessageWriter(Lcg &random) : random_(random), lineCount_(1 + random.below(4)) {}

void MessageWriter::add(const std::u32string &line, const std::map<char32_t, unsigned> &font,
                        std::map<unsigned, std::size_t> &uses)
{
    std::string &message = messages_.back();
    for (std::size_t i = 0; i < line.size(); ++i) {
        // From the second character on, so a line never opens with a control code.
        if (i > 0 && random_.below(40) == 0)
            message += InLine[random_.below(std::size(InLine))];
        // at() throws for a character the font has no code for.
        const unsigned code = font.at(line[i]);
        message += static_cast<char>(code);
        ++uses[code];
    }
    if (++lines_ < lineCount_) {
        message += '\x01';
        return;
    }
    message += '\x00';
    messages_.emplace_back();
    lines_ = 0;
    lineCount_ = 1 + random_.below(4);
}

std::vector<std::string> MessageWriter::finish()
{
    // After a completed message the open one is empty, so this leaves a lone 00.
    messages_.back() += '\x00';
    return messages_;
}

Packing packMessages(const std::vector<std::string> &messages, const std::vector<std::string> &heads)
{
    std::size_t room = 0, total = 0;
    for (const MessageRange &r : MessageRanges)
        room += r.last - r.first + 1;
    for (const std::string &m : messages)
        total += m.size();
    Packing p;
    for (const MessageRange &r : MessageRanges) {
        const std::size_t length = r.last - r.first + 1;
        std::string range = p.ranges.size() < heads.size() ? heads[p.ranges.size()] : "";
        const bool last = &r == &MessageRanges[std::size(MessageRanges) - 1];
        // Shares compared without division: with room 1000 and total 500, a range of 200 stops by
        // 100 bytes, its head included.
        while (p.placed < messages.size() && range.size() + messages[p.placed].size() <= length &&
               (last || (range.size() + messages[p.placed].size()) * room <= length * total))
            range += messages[p.placed++];
        p.ranges.push_back(range);
    }
    return p;
}
