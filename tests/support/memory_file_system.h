#pragma once
// File services held in memory, for tests: directories and files named by
// DOS paths, and faults put on any operation of a chosen file.
//
// The entries form one tree. The data directory, which the DOS paths of the
// services start from, is its top unless the constructor names a folder of
// it; the native paths, and the test's own calls below, name entries from
// the top. '/' may stand for '\' in the test's calls. Names compare exactly,
// except that a pattern in findFile matches as on DOS. What a sink is given
// by one write() is in the file at once, as a write that reached the disk;
// what a FileWriter still buffers is not.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_services.h"

class MemoryFileSystem : public FileServices {
public:
    // dataDirectory: the folder of the tree the DOS paths start from, "" for
    // the top, which always exists. Another one exists once added or made by
    // makeRoot.
    explicit MemoryFileSystem(std::string dataDirectory = "");

    // Creates the folders above it too.
    void addDirectory(std::string_view dosPath);
    // Creates the file's folders too.
    void addFile(std::string_view dosPath, std::string bytes);
    // A file that only openNative finds, named by a path of the system's
    // that need not be a DOS path (the dictionary the importer reads).
    void addNativeFile(std::string_view nativePath, std::string bytes);
    // Sets the time of the file's last change that fileStamp gives.
    void setModified(std::string_view dosPath, std::int64_t seconds);
    // The file's content, nullopt when there is no such file.
    std::optional<std::string> file(std::string_view dosPath) const;

    // Faults, set before the files are opened: each makes the named
    // operation on the file fail with error, leaving the file as it was.
    void failFind(std::string_view dosPath, DosError error);
    // An open of any kind: read, create, append.
    void failOpen(std::string_view dosPath, DosError error);
    // The nth read (from 1) of any source opened on the file. withBreak: a
    // Ctrl+Break comes with the failure, as with a wait that a break ended.
    void failRead(std::string_view dosPath, std::size_t nth, DosError error, bool withBreak = false);
    // The nth write (from 1) to any sink opened on the file.
    void failWrite(std::string_view dosPath, std::size_t nth, DosError error);
    void failClose(std::string_view dosPath, DosError error);

    // Called before each change made through the services (a create, a
    // write, a folder made, also by makeRoot, a rename, a removal, a sync),
    // and before each listing of a folder and each lock, with its name
    // ("create", "write", "mkdir", "rename", "remove", "rmdir", "sync",
    // "list", "lock") and path from the top; an answer other than None makes
    // that step fail with it and leaves everything as it was. For a fault at
    // each step of a sequence. A hook may give the failure its errno with
    // setSystemError.
    using ChangeHook = std::function<DosError(std::string_view change, const std::string& path)>;
    void onChange(ChangeHook hook);
    // Every directory and file, "d " or "f " before its path, sorted: the
    // whole state, for "nothing changed" checks.
    std::vector<std::string> listing() const;

    // What lastSystemError() gives from now on.
    void setSystemError(int errnoValue);
    // A lock held by another program on a folder, until it goes.
    std::unique_ptr<FolderLock> holdLock(std::string_view dosPath, LockMode mode);
    // The same tree of files and folders, with no fault, hook or lock: what
    // a later run finds on the disk.
    MemoryFileSystem copy() const;

    int lastSystemError() const override;
    // Never waits: a lock that another holds is SharingViolation at once.
    DosError lockFolder(std::string_view dosPath, LockMode mode, long waitMilliseconds,
                        std::unique_ptr<FolderLock>& lock) override;
    DosError findFile(std::string_view dosPath) override;
    DosError fileStamp(std::string_view dosPath, std::uint64_t& size, std::int64_t& modifiedSeconds) override;
    DosError openRead(std::string_view dosPath, std::unique_ptr<ByteSource>& source) override;
    DosError create(std::string_view dosPath, std::unique_ptr<ByteSink>& sink) override;
    DosError openAppend(std::string_view dosPath, std::unique_ptr<ByteSink>& sink) override;
    // A native path is the path from the top with '/'.
    std::string nativePath(std::string_view dosPath) override;
    DosError openNative(std::string_view nativePath, std::unique_ptr<ByteSource>& source) override;
    DosError listNative(std::string_view nativePath, std::vector<std::string>& names) override;
    DosError makeDirectory(std::string_view dosPath) override;
    DosError listDirectory(std::string_view dosPath, std::vector<std::string>& names) override;
    DosError rename(std::string_view from, std::string_view to) override;
    DosError removeFile(std::string_view dosPath) override;
    DosError removeDirectory(std::string_view dosPath) override;
    DosError sync(std::string_view dosPath) override;
    DosError makeRoot() override;
    void removeMadeRoot() override;

    // For the sources and sinks: one file and its faults.
    struct Entry {
        std::string bytes;
        std::int64_t modified = 0;  // seconds: a tick of the double's clock at each create, or setModified
        std::size_t reads = 0;
        std::size_t writes = 0;
    };
    struct Faults {
        std::optional<DosError> find, open, close;
        std::size_t readAt = 0, writeAt = 0;  // 0: none
        DosError readError = DosError::None, writeError = DosError::None;
        bool breakWithRead = false;
    };

private:
    // The path from the top of a DOS path of the services.
    std::string inRoot(std::string_view dosPath) const;
    // The answer for a path that names nothing: FileNotFound when its folder
    // exists, else PathNotFound.
    DosError missing(const std::string& path) const;
    bool isEmptyFolder(const std::string& path) const;
    // The checks every open of path shares: the form of the path as given,
    // its directory, a fault.
    DosError openCheck(const std::string& path, std::string_view given) const;
    // openCheck, then the file itself: FileNotFound when there is none.
    DosError openExisting(const std::string& path, std::string_view given, Entry*& entry);
    DosError openReadAt(const std::string& path, std::string_view given, std::unique_ptr<ByteSource>& source);
    DosError listAt(const std::string& path, std::vector<std::string>& names) const;
    const Faults* faultsOf(const std::string& path) const;
    DosError changeFault(std::string_view change, const std::string& path) const;

    struct Holders {
        int shared = 0;
        bool exclusive = false;
    };
    using LockTable = std::map<std::string, Holders>;
    class HeldLock;

    std::string root_;
    int systemError_ = 0;
    std::int64_t clock_ = 0;  // the time of the latest create, one tick each
    std::shared_ptr<LockTable> locks_ = std::make_shared<LockTable>();
    std::vector<std::string> madeRoot_;  // by makeRoot, outermost first
    std::set<std::string> directories_{""};
    std::map<std::string, Entry> files_;
    std::map<std::string, Entry, std::less<>> nativeFiles_;
    std::map<std::string, Faults> faults_;
    std::shared_ptr<ChangeHook> changeHook_ = std::make_shared<ChangeHook>();
};
