#pragma once
// The DOS file services the programs use: the find-first existence test,
// the three ways of opening a file, and the folder operations the importer
// puts its files in place with. Paths are DOS paths in code page 852
// bytes, relative to the data directory. Every failure comes back as its DOS
// error number; nothing here stops the program.
//
// The answers on a path that names nothing, or the wrong kind of entry, are
// DOS's, the same for every method unless its comment says otherwise:
//   - a missing file or folder in an existing folder: FileNotFound (2);
//   - a folder on the way that is missing, or is a file: PathNotFound (3);
//   - a file where a folder is expected (listed, removed as a folder): PathNotFound (3);
//   - a folder where a file is expected (opened, removed as a file): AccessDenied (5).
// A call that fails changes nothing.
//
// DosFileSystem is the one for the Linux file system; tests put one held in
// memory in its place, which can fail any chosen operation.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/dos_error.h"
#include "files/byte_stream.h"

// A lock on a folder, held until the object goes.
class FolderLock {
public:
    virtual ~FolderLock() = default;
};

enum class LockMode { Shared, Exclusive };

// How long lockFolder tries: once, for a number of milliseconds, or until
// the lock comes or a break ends the wait.
inline constexpr long lockOnce = 0;
inline constexpr long lockUntilBreak = -1;

class FileServices {
public:
    virtual ~FileServices() = default;

    // The errno of the system call behind the latest failure, for messages
    // that say more than the DOS number can (EXDEV, ELOOP); 0 when no
    // system call was behind it.
    virtual int lastSystemError() const = 0;

    // Locks a folder, named as the editions name their files ("" is the
    // data directory itself), with the file system's advisory lock: shared
    // locks exclude an exclusive one, an exclusive one excludes every other.
    // Tries for waitMilliseconds (or lockOnce, lockUntilBreak). None: lock
    // holds it. SharingViolation: another holds a lock that excludes it,
    // and the time ran out or a Ctrl+Break came. InvalidFunction: the file
    // system offers no such lock. A missing folder as for listDirectory.
    virtual DosError lockFolder(std::string_view dosPath, LockMode mode, long waitMilliseconds,
                                std::unique_ptr<FolderLock>& lock) = 0;

    // What the editions use. Each name of the path is looked up up to case,
    // as on DOS; a new file is made under the name as given. A name DOS
    // refuses is PathNotFound; so is a pattern ('?', '*'), except in
    // findFile's last component.

    // The find-first existence test with search attribute 32: None when a
    // regular file matches; '?' and '*' in the last component match by
    // pattern. FileNotFound or PathNotFound say that no such file exists
    // (see meansMissing); a folder of that name is FileNotFound, as it is no
    // file. Any other error is a failure of the search itself (too many open
    // files, access denied on a directory, an I/O error).
    virtual DosError findFile(std::string_view dosPath) = 0;

    // The size in bytes and the time of the last change, in seconds since
    // the epoch, of an existing regular file: what tells that a file the
    // forms index was made from has changed. Missing as for openRead; a
    // folder is AccessDenied.
    virtual DosError fileStamp(std::string_view dosPath, std::uint64_t& size, std::int64_t& modifiedSeconds) = 0;

    // Opens an existing file for reading.
    virtual DosError openRead(std::string_view dosPath, std::unique_ptr<ByteSource>& source) = 0;

    // Creates a new file, emptying an existing one at once. Only a missing
    // folder on the way, or a folder of that name, makes it fail.
    virtual DosError create(std::string_view dosPath, std::unique_ptr<ByteSink>& sink) = 0;

    // Opens an existing file for appending (FileNotFound when it is missing).
    // The file is not changed until the sink's begin(): then it is cut at
    // the end-of-text mark that appendOffset (files/end_mark.h) finds.
    virtual DosError openAppend(std::string_view dosPath, std::unique_ptr<ByteSink>& sink) = 0;

    // What writing a set of files at once needs (the importer): it writes
    // them into a scratch folder, syncs them and renames them into place.
    // Unlike the four above, these take the DOS paths as given, without the
    // look-up up to case; "" is the data directory itself.

    // The file system's own path of a DOS path, for messages.
    virtual std::string nativePath(std::string_view dosPath) = 0;
    // Opens for reading a file named by the file system's own path (absolute
    // or relative to the current directory): a source the user names.
    virtual DosError openNative(std::string_view nativePath, std::unique_ptr<ByteSource>& source) = 0;
    // The names in a folder named by the file system's own path, UTF-8,
    // sorted. A missing folder is PathNotFound, wherever on the path.
    virtual DosError listNative(std::string_view nativePath, std::vector<std::string>& names) = 0;
    // Makes one folder; AccessDenied when a file or folder of that name exists.
    virtual DosError makeDirectory(std::string_view dosPath) = 0;
    // The names of the entries (files and folders) of a folder, sorted. A
    // missing folder is PathNotFound, wherever on the path.
    virtual DosError listDirectory(std::string_view dosPath, std::vector<std::string>& names) = 0;
    // Renames a file or folder. An existing file at to is replaced by a
    // file, an empty folder by a folder; any other entry at to is
    // AccessDenied. The errors for a missing from are those of a missing
    // file; a missing folder on the way to to is PathNotFound.
    virtual DosError rename(std::string_view from, std::string_view to) = 0;
    virtual DosError removeFile(std::string_view dosPath) = 0;
    // Removes an empty folder: one that is not empty is AccessDenied, a
    // missing one PathNotFound.
    virtual DosError removeDirectory(std::string_view dosPath) = 0;
    // Makes a file's bytes, or a folder's entries, durable before it returns.
    virtual DosError sync(std::string_view dosPath) = 0;

    // Makes the data directory, and the folders above it, when missing:
    // None when it exists afterwards, PathNotFound when a file stands in its
    // place or on its way.
    virtual DosError makeRoot() = 0;
    // Removes, deepest first, the folders makeRoot made, as far as they are
    // empty: after a failure, what the run made on the way goes too.
    virtual void removeMadeRoot() = 0;
};

// The answers of findFile that mean "no such file" rather than a failure.
inline bool meansMissing(DosError error) {
    return error == DosError::FileNotFound || error == DosError::PathNotFound;
}
