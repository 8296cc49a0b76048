#include "replace_file.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "front/run_io.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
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

// A test can stop a build here, with its new file written, to signal it.
static void testPause()
{
    if (std::getenv("KELDOR_TBL_TEST_PAUSE") == nullptr)
        return;
    std::fputs("keldor-tbl: paused\n", stderr);
    std::fflush(stderr);
#ifdef _WIN32
    Sleep(INFINITE);
#else
    pause();
#endif
}

static const int Signals[] = {
    SIGINT,
    SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
};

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

static std::wstring tempFile; // removed by a signal while it exists
static volatile LONG tempExists;

extern "C" void removeTempAndEnd(int sig)
{
    if (tempExists != 0)
        DeleteFileW(tempFile.c_str());
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// An existing name that is no file on disk (a folder, a device such as NUL) is refused.
static bool regularOrNew(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return true; // the rename will say why it cannot
    const bool disk = GetFileType(h) == FILE_TYPE_DISK;
    CloseHandle(h);
    return disk;
}

// A new file of a name of our own beside path: no length limit but the system's.
static HANDLE createTemp(const std::wstring &folder, std::wstring &name)
{
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        name = folder + L"\\.keldor-tbl." + std::to_wstring(GetCurrentProcessId()) + L"." +
               std::to_wstring(attempt);
        HANDLE h =
            CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

static bool writeAll(HANDLE h, const void *data, std::size_t size)
{
    DWORD written = 0;
    return WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

bool replaceFile(const std::string &path, const void *data, std::size_t size, std::string &why)
{
    const std::wstring target = widePath(path);
    if (!regularOrNew(target)) {
        why = "not a regular file";
        return false;
    }
    for (int sig : Signals)
        std::signal(sig, removeTempAndEnd);
    HANDLE h = createTemp(widePath(folderOf(path)), tempFile);
    if (h == INVALID_HANDLE_VALUE) {
        why = lastError();
        return false;
    }
    tempExists = 1;
    // Flushed before the move, so that the new name never points at unwritten bytes.
    bool ok = writeAll(h, data, size) && FlushFileBuffers(h);
    if (!ok)
        why = lastError();
    ok = CloseHandle(h) && ok;
    if (ok) {
        testPause();
        ok =
            MoveFileExW(tempFile.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!ok)
            why = lastError();
    }
    if (!ok)
        DeleteFileW(tempFile.c_str());
    tempExists = 0;
    for (int sig : Signals)
        std::signal(sig, SIG_DFL);
    return ok;
}

bool sameFile(const std::string &a, const std::string &b)
{
    BY_HANDLE_FILE_INFORMATION info[2];
    const std::string *paths[] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        HANDLE h = CreateFileW(widePath(*paths[i]).c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        const bool got = GetFileInformationByHandle(h, &info[i]);
        CloseHandle(h);
        if (!got)
            return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

void binaryMode(std::FILE *stream)
{
    _setmode(_fileno(stream), _O_BINARY);
}

bool isTerminal(std::FILE *stream)
{
    return _isatty(_fileno(stream)) != 0;
}

#else

// The temporary file, for the signal handler: set only while signals are blocked.
static std::string tempFile;
static const char *volatile tempToRemove;

extern "C" void removeTempAndEnd(int sig)
{
    const char *temp = tempToRemove;
    if (temp != nullptr)
        unlink(temp);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

static sigset_t signalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : Signals)
        sigaddset(&set, sig);
    return set;
}

// Creates the temporary file with the signals held off, so that none can
// come between its creation and the handler that knows of it.
static int createGuardedTemp(const std::string &folder)
{
    const sigset_t set = signalSet();
    sigset_t old;
    sigprocmask(SIG_BLOCK, &set, &old);
    tempFile = folder + "/.keldor-tbl.XXXXXX";
    const int fd = mkstemp(tempFile.data());
    const int why = errno;
    if (fd >= 0) {
        tempToRemove = tempFile.c_str();
        for (int sig : Signals)
            std::signal(sig, removeTempAndEnd);
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    errno = why;
    return fd;
}

static void endGuard()
{
    const sigset_t set = signalSet();
    sigset_t old;
    sigprocmask(SIG_BLOCK, &set, &old);
    tempToRemove = nullptr;
    for (int sig : Signals)
        std::signal(sig, SIG_DFL);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Follows the symlinks of path to the file they end at, which may not exist
// yet. A link in a sticky, world-writable folder is followed only where it
// is the caller's or the folder owner's, as fs.protected_symlinks has it:
// otherwise another user could point the caller's write at any file.
static bool resolveLinks(const std::string &path, std::string &target, std::string &why)
{
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link;
        if (lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return true;
        struct stat folder;
        const std::string in = folderOf(target);
        if (stat(in.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
            (folder.st_mode & S_IWOTH) != 0 && link.st_uid != geteuid() && link.st_uid != folder.st_uid) {
            why = "symlink not followed: it belongs to another user in a shared folder";
            return false;
        }
        std::string to(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 4096) + 1, '\0');
        const ssize_t n = readlink(target.c_str(), to.data(), to.size());
        if (n < 0) {
            why = std::strerror(errno);
            return false;
        }
        to.resize(static_cast<std::size_t>(n));
        if (to[0] == '/')
            target = to;
        else
            target.assign(in).append("/").append(to);
    }
    why = std::strerror(ELOOP);
    return false;
}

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

// The old file's mode, and its owner and group as far as the process may set
// them; a new file gets what any new file would.
static bool keepAttributes(int fd, const struct stat *old)
{
    if (old == nullptr) {
        const mode_t mask = umask(0);
        umask(mask);
        return fchmod(fd, 0666 & ~mask) == 0;
    }
    if (fchown(fd, old->st_uid, old->st_gid) != 0)
        (void)!fchown(fd, static_cast<uid_t>(-1), old->st_gid); // a group of the caller's, at least
    return fchmod(fd, old->st_mode & 0777) == 0;
}

// The rename is in the folder's own data: synced too, so that it lasts.
static bool syncFolder(const std::string &folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0 || errno == EINVAL; // a file system that cannot
    close(fd);
    return synced;
}

bool replaceFile(const std::string &path, const void *data, std::size_t size, std::string &why)
{
    std::string target;
    if (!resolveLinks(path, target, why))
        return false;
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        why = "not a regular file";
        return false;
    }
    const std::string folder = folderOf(target);
    const int fd = createGuardedTemp(folder);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = keepAttributes(fd, exists ? &old : nullptr) && writeAll(fd, data, size) && fsync(fd) == 0;
    int failure = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok) {
        testPause();
        ok = rename(tempFile.c_str(), target.c_str()) == 0;
        failure = errno;
    }
    if (!ok)
        unlink(tempFile.c_str());
    endGuard();
    if (ok && !syncFolder(folder)) {
        failure = errno;
        ok = false;
    }
    if (!ok)
        why = std::strerror(failure);
    return ok;
}

bool sameFile(const std::string &a, const std::string &b)
{
    struct stat sa;
    struct stat sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

void binaryMode(std::FILE *) {}

bool isTerminal(std::FILE *stream)
{
    return isatty(fileno(stream)) != 0;
}

#endif
