// The messages of the images that the guess tests and tools/guess_images
// make, as a game lays them out: lines of one to four a message, a control
// code inside a line now and then, each range holding its share.
#ifndef KELDORAX_TESTS_GAME_MESSAGES_H
#define KELDORAX_TESTS_GAME_MESSAGES_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "game_random.h"

class MessageWriter {
  public:
    explicit MessageWriter(Lcg &random);
    // Writes line in the font's codes, each use counted in uses, and ends it
    // with 01 or, the message's last line, 00.
    void add(const std::u32string &line, const std::map<char32_t, unsigned> &font,
             std::map<unsigned, std::size_t> &uses);
    // The messages written, the last one ended.
    std::vector<std::string> finish();

  private:
    Lcg &random_;
    std::vector<std::string> messages_ = std::vector<std::string>(1);
    std::size_t lines_ = 0, lineCount_;
};

// The bytes of each message range, heads[i] (where there is one) at the
// start of range i, then as many messages in order as fit, each range
// taking about its share of them, the last the rest; no filler.
struct Packing {
    std::vector<std::string> ranges;
    std::size_t placed = 0; // messages placed
};
Packing packMessages(const std::vector<std::string> &messages, const std::vector<std::string> &heads);

#endif
