#pragma once
// The DOS file services on the Linux file system.
//
// A DOS path is resolved in three steps: it is split into components
// (files/dos_name.h), its directories are looked up one by one from the root
// directory given at construction (the current directory for the programs),
// and its last name is looked up in the directory reached. Each look-up is
// case-insensitive, as on DOS: the entry of that name when there is one,
// else the first entry (in byte order) that equals it up to case; a new file
// is created under the name as given. Names are UTF-8 on the file system.
//
// Nothing waits for a reader or writer at the other end of a FIFO: files are
// opened without blocking, and a FIFO that has no reader cannot be opened for
// writing (DriveNotReady, 152). A call interrupted by a signal is retried,
// unless a Ctrl+Break is pending: then it fails (GeneralFailure) and the
// program's error stop meets the break at the console.

#include <string>
#include <vector>

#include "files/file_services.h"

class DosFileSystem : public FileServices {
public:
    explicit DosFileSystem(std::string rootDirectory = ".");

    int lastSystemError() const override;
    DosError lockFolder(std::string_view dosPath, LockMode mode, long waitMilliseconds,
                        std::unique_ptr<FolderLock>& lock) override;
    DosError findFile(std::string_view dosPath) override;
    DosError fileStamp(std::string_view dosPath, std::uint64_t& size, std::int64_t& modifiedSeconds) override;
    DosError openRead(std::string_view dosPath, std::unique_ptr<ByteSource>& source) override;
    DosError create(std::string_view dosPath, std::unique_ptr<ByteSink>& sink) override;
    DosError openAppend(std::string_view dosPath, std::unique_ptr<ByteSink>& sink) override;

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

    // The Linux path a DOS path resolves to: an existing entry where one
    // matches, else the name as given (also for every component past one
    // that cannot be resolved). No program calls it: it lets the tests and
    // the path fuzz target hold the case-insensitive look-up against the
    // disk without opening anything.
    std::string resolve(std::string_view dosPath) const;

private:
    std::string root_;
    std::vector<std::string> madeRoot_;  // by makeRoot, outermost first
};
