// Replacing the table on Windows: the folder comes from the full path, the
// new file can be deleted while it is open, and the console's interrupts
// remove it.
#include "replace_file.h"

#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "front/run_io.h"

namespace {

// What the console handler reads: it runs on a thread of its own. The main
// thread names the new file and makes, moves or deletes it only while it
// holds the lock, so that the handler sees each step whole: a file made
// just before an interrupt is known to it.
SRWLOCK tempLock = SRWLOCK_INIT;
std::wstring tempFile;
bool tempExists;

// The system's text for an error, as UTF-8 like the rest of a message,
// without the line end and the full stop that it ends with.
std::string systemText(DWORD error)
{
    wchar_t text[512] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                   sizeof text / sizeof text[0], nullptr);
    std::string why = utf8Path(text);
    while (!why.empty() &&
           (why.back() == '\n' || why.back() == '\r' || why.back() == '.' || why.back() == ' '))
        why.pop_back();
    return why.empty() ? "error " + std::to_string(error) : why;
}

// Ctrl-C, Ctrl-Break and closing the console: the new file goes, and the
// next handler, the system's, ends the process. The lock stays held, so
// that the main thread makes no new file while the process ends.
BOOL WINAPI removeTempOnEvent(DWORD)
{
    AcquireSRWLockExclusive(&tempLock);
    if (tempExists)
        DeleteFileW(tempFile.c_str());
    return FALSE;
}

// The full path: a drive-relative name such as C:x.tbl lies in that drive's
// own current folder, where the new file must be made too.
bool fullPath(const std::wstring &path, std::wstring &full)
{
    const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return false;
    full.assign(n, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (written == 0 || written >= n)
        return false;
    full.resize(written);
    return true;
}

// The folder of a full path, with its slash where it is a drive's root.
std::wstring folderOf(const std::wstring &full)
{
    const std::size_t slash = full.find_last_of(L'\\');
    std::wstring folder = full.substr(0, slash);
    if (folder.empty() || folder.back() == L':')
        folder += L'\\';
    return folder;
}

// Whether path opens as something other than a file on disk: a device.
bool isDevice(const std::wstring &path)
{
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false; // the move will say why it cannot
    const bool device = GetFileType(h) != FILE_TYPE_DISK;
    CloseHandle(h);
    return device;
}

// An existing name that is no file on disk (a folder, a device such as NUL)
// is refused, and so is one that cannot be looked at, for the system's
// reason, and a read-only file, which the move would replace with one that
// is not. Wine cannot give the attributes of NUL: a device is told by
// opening it.
bool regularOrNew(const std::string &name, const std::wstring &path, std::string &message)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const DWORD error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
    message.clear();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return true;
    if (isDevice(path) || (error == 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0))
        message = name + ": not a regular file";
    else if (error != 0)
        message = name + ": " + systemText(error);
    else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        message = readOnly(name);
    return message.empty();
}

// A new file of a name of our own in folder, which the console handler may
// delete while it is open.
HANDLE createTemp(const std::wstring &folder)
{
    const std::wstring prefix = folder + (folder.back() == L'\\' ? L"" : L"\\") + L".keldor-tbl." +
                                std::to_wstring(GetCurrentProcessId()) + L".";
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        AcquireSRWLockExclusive(&tempLock);
        tempFile = prefix + std::to_wstring(attempt);
        HANDLE h = CreateFileW(tempFile.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD error = GetLastError();
        tempExists = h != INVALID_HANDLE_VALUE;
        ReleaseSRWLockExclusive(&tempLock);
        if (h != INVALID_HANDLE_VALUE || error != ERROR_FILE_EXISTS) {
            SetLastError(error);
            return h;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

bool writeAll(HANDLE h, const void *data, std::size_t size)
{
    DWORD written = 0;
    return WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

// Written, flushed before the move, so that the new name never points at
// unwritten bytes, and moved over target; 0, or the error of the step that failed.
DWORD writeAndMove(HANDLE h, const std::wstring &target, const void *data, std::size_t size)
{
    DWORD failure = writeAll(h, data, size) && FlushFileBuffers(h) ? 0 : GetLastError();
    if (!CloseHandle(h) && failure == 0)
        failure = GetLastError();
    AcquireSRWLockExclusive(&tempLock);
    if (failure == 0 &&
        !MoveFileExW(tempFile.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failure = GetLastError();
    if (failure != 0)
        DeleteFileW(tempFile.c_str());
    tempExists = false;
    ReleaseSRWLockExclusive(&tempLock);
    return failure;
}

} // namespace

bool replaceFile(const std::string &path, const void *data, std::size_t size, std::string &message,
                 const std::string &what)
{
    std::wstring target;
    if (!fullPath(widePath(path), target)) {
        message = path + ": " + systemText(GetLastError());
        return false;
    }
    if (!regularOrNew(path, target, message))
        return false;
    if (target.back() == L'\\') { // a name of a folder, as f\, that is no folder
        const bool there =
            GetFileAttributesW(target.substr(0, target.size() - 1).c_str()) != INVALID_FILE_ATTRIBUTES;
        message = path + ": " + systemText(there ? ERROR_DIRECTORY : GetLastError());
        return false;
    }
    const std::wstring folder = folderOf(target);
    SetConsoleCtrlHandler(removeTempOnEvent, TRUE);
    HANDLE h = createTemp(folder);
    const DWORD failure = h == INVALID_HANDLE_VALUE ? GetLastError() : writeAndMove(h, target, data, size);
    SetConsoleCtrlHandler(removeTempOnEvent, FALSE);
    if (h == INVALID_HANDLE_VALUE)
        message = cannotMakeIn(utf8Path(folder), utf8Path(target.substr(target.find_last_of(L'\\') + 1)),
                               systemText(failure), what);
    else if (failure != 0)
        message = path + ": " + systemText(failure);
    return failure == 0;
}

// The identity of the file that h is open on, or false. Wine gives the
// handles that a process inherits no volume (0): there the file's number
// alone tells, which at worst refuses a build that could have gone ahead.
static bool fileIdentity(HANDLE h, FILE_ID_INFO &id)
{
    return h != INVALID_HANDLE_VALUE && GetFileInformationByHandleEx(h, FileIdInfo, &id, sizeof id);
}

static bool sameIdentity(const FILE_ID_INFO &a, const FILE_ID_INFO &b)
{
    const bool volume = a.VolumeSerialNumber == b.VolumeSerialNumber || a.VolumeSerialNumber == 0 ||
                        b.VolumeSerialNumber == 0;
    return volume && std::memcmp(&a.FileId, &b.FileId, sizeof a.FileId) == 0;
}

bool sameFile(const std::string &text, const std::string &table)
{
    FILE_ID_INFO ids[2];
    bool got[2];
    const std::string *paths[] = {&text, &table};
    for (int i = 0; i < 2; ++i) {
        if (i == 0 && text == "-") {
            got[i] = fileIdentity(GetStdHandle(STD_INPUT_HANDLE), ids[i]);
            continue;
        }
        HANDLE h = CreateFileW(widePath(*paths[i]).c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        got[i] = fileIdentity(h, ids[i]);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    return got[0] && got[1] && sameIdentity(ids[0], ids[1]);
}

bool isStandardOutput(const std::string &path)
{
    FILE_ID_INFO out;
    FILE_ID_INFO id;
    if (!fileIdentity(GetStdHandle(STD_OUTPUT_HANDLE), out)) // a console has none
        return false;
    HANDLE h = CreateFileW(widePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const bool got = fileIdentity(h, id);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    return got && sameIdentity(out, id);
}

void binaryMode(std::FILE *stream)
{
    _setmode(_fileno(stream), _O_BINARY);
}

bool isTerminal(std::FILE *stream)
{
    return _isatty(_fileno(stream)) != 0;
}
