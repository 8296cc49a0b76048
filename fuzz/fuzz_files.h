// What the fuzz targets of keldor-tbl's commands share: files in memory,
// which the commands open by name as they open any, and a quiet run.
#ifndef KELDORAX_FUZZ_FILES_H
#define KELDORAX_FUZZ_FILES_H

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "tbl_input.h"
#include "texttable/text_table.h"

// A file that lives in memory, named by a path under /proc/self/fd: nothing
// on the disk to clean up, and every input rewrites it in place.
class MemoryFile {
  public:
    MemoryFile() : fd_(memfd_create("fuzz", 0))
    {
        if (fd_ < 0)
            std::abort();
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;
    ~MemoryFile() { close(fd_); }

    const std::string &path() const { return path_; }

    // Empties the file; then bytes at an offset, the hole before them read as zeros.
    void clear() const
    {
        if (ftruncate(fd_, 0) != 0)
            std::abort();
    }
    void put(std::size_t offset, std::string_view bytes) const
    {
        if (bytes.empty())
            return;
        if (pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset)) !=
            static_cast<ssize_t>(bytes.size()))
            std::abort();
    }
    void assign(std::string_view bytes) const
    {
        clear();
        put(0, bytes);
    }

  private:
    int fd_;
    std::string path_;
};

// For LLVMFuzzerInitialize, which libFuzzer calls before it reads its flags:
// -close_fd_mask=3 first, so that what the commands write to standard output
// and error goes nowhere, while libFuzzer's lines and a sanitizer's report
// still show. A -close_fd_mask given on the command line comes after, and wins.
inline void quietOutput(int *argc, char ***argv)
{
    static char flag[] = "-close_fd_mask=3";
    static std::vector<char *> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, flag);
    args.push_back(nullptr);
    *argv = args.data();
    ++*argc;
}

// An input whose byte 0, bit 0, says Shift-JIS (--sjis) and whose rest is
// a file: false for an empty input.
inline bool encodedFile(const std::uint8_t *data, std::size_t size, TextEncoding &encoding,
                        std::string_view &bytes)
{
    if (size == 0)
        return false;
    encoding = (data[0] & 1) != 0 ? TextEncoding::Sjis : TextEncoding::Utf8;
    bytes = std::string_view(reinterpret_cast<const char *>(data + 1), size - 1);
    return true;
}

// What a find or guess input names: its image, order and table written to
// files in memory, and the arguments of the command's request.
struct TblFiles {
    std::string image, order, table;
    TextEncoding encoding;
};

inline TblFiles writeTblFiles(const TblInput &in)
{
    static const MemoryFile image, order, table;
    image.clear();
    for (const Placed &p : messagePlaces(in))
        image.put(p.at, p.bytes);
    order.assign(in.order);
    table.assign(in.table);
    const char *const orders[] = {"", "kana", "gojuon"};
    const unsigned which = in.flags & OrderMask;
    return {image.path(), which == OrderFile ? order.path() : orders[which],
            (in.flags & TableFlag) != 0 ? table.path() : "",
            (in.flags & SjisFlag) != 0 ? TextEncoding::Sjis : TextEncoding::Utf8};
}

#endif
