#include "replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// The folder that holds path: the new file must be there for the rename to be atomic.
static std::string folderOf(const std::string &path)
{
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\");
#else
    const std::size_t slash = path.rfind('/');
#endif
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

#ifdef _WIN32

static std::string lastError()
{
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0,
                   text, sizeof text, nullptr);
    std::string why = text;
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == '.'))
        why.pop_back();
    return why;
}

bool replaceFile(const std::string &path, const void *data, std::size_t size, std::string &why)
{
    char temp[MAX_PATH];
    if (GetTempFileNameA(folderOf(path).c_str(), "ktb", 0, temp) == 0) {
        why = lastError();
        return false;
    }
    std::FILE *f = std::fopen(temp, "wb");
    bool ok = f != nullptr && std::fwrite(data, 1, size, f) == size;
    if (f != nullptr && std::fclose(f) != 0)
        ok = false;
    if (!ok) {
        why = std::strerror(errno);
    } else if (!MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        why = lastError();
        ok = false;
    }
    if (!ok)
        DeleteFileA(temp);
    return ok;
}

#else

// Bytes of data to fd, all of them.
static bool writeAll(int fd, const void *data, std::size_t size)
{
    const auto *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool replaceFile(const std::string &path, const void *data, std::size_t size, std::string &why)
{
    std::string temp = folderOf(path) + "/.keldor-tbl.XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; the table gets what a new file would.
    const mode_t mask = umask(0);
    umask(mask);
    const bool written = fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, data, size) && fsync(fd) == 0;
    const int writeErrno = errno;
    const bool closed = close(fd) == 0;
    if (written && closed && rename(temp.c_str(), path.c_str()) == 0)
        return true;
    why = std::strerror(written ? errno : writeErrno);
    unlink(temp.c_str());
    return false;
}

#endif
