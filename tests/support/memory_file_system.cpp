/*
 * Keeps folders as a set of paths and files as a map from path to content, and answers the file
 * services from them with DOS errors. A change to the tree, such as a create or a rename, first
 * turns its path into one from the top, checks it against both containers, then asks the test's
 * hook, and touches the containers after that. Opened sources and sinks work directly on the map's
 * entries and count their reads and writes there, which is how a fault on the nth one spans
 * several opens of a file. Locks are counted in a table shared with the lock objects.
 */
#include "tests/support/memory_file_system.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "common/break_flag.h"
#include "files/dos_name.h"
#include "files/end_mark.h"

namespace {

// Gives the keys of files_ and directories_ one kind of separator. Case and doubled or trailing
// separators stay as they are, so "A\B" and "a\b" are two entries.
std::string normal(std::string_view dosPath) {
    std::string path(dosPath);
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// "A\B\C" gives "A\B", and a name without a separator gives "", the top, which is in directories_
// from the start. The top's own directory is "" too, so code that looks for a folder's children
// has to leave the empty path out.
std::string directoryOf(const std::string& path) {
    std::size_t cut = path.rfind('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string nameOf(const std::string& path) {
    std::size_t cut = path.rfind('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

using Entry = MemoryFileSystem::Entry;
using Faults = MemoryFileSystem::Faults;

// A close of a source or sink: nothing to flush, only the file's close fault.
DosError closeFault(const Faults* faults) {
    return faults && faults->close ? *faults->close : DosError::None;
}

// Refers to the entry inside files_ and does not copy it. Adding files leaves the entry in place,
// but removing the file or renaming it or a folder does not, so a source must be done with before
// that.
class MemorySource : public ByteSource {
public:
    MemorySource(Entry& entry, const Faults* faults) : entry_(entry), faults_(faults) {}

    DosError read(std::uint8_t* into, std::size_t capacity, std::size_t& got) override {
        got = 0;
        // The count is kept only while the file has a fault record, and a readAt of 0 is never met
        // because it starts at 1. With readAt 2 the first read gives data, the second fails
        // without moving pos_, and the third goes on from there.
        if (faults_ && faults_->readAt == ++entry_.reads) {
            if (faults_->breakWithRead) breakflag::raise();
            return faults_->readError;
        }
        // With 10 bytes held and pos_ at 8, a capacity of 4 gives 2 bytes; the next read gives 0
        // with None, which marks the end.
        got = std::min(capacity, entry_.bytes.size() - pos_);
        std::memcpy(into, entry_.bytes.data() + pos_, got);
        pos_ += got;
        return DosError::None;
    }
    DosError close() override { return closeFault(faults_); }

private:
    Entry& entry_;
    const Faults* faults_;
    std::size_t pos_ = 0;
};

using ChangeHook = MemoryFileSystem::ChangeHook;

// The same rule on the entry's life holds as for MemorySource. The fault record is the one found
// at the open, while the hook is looked up at each write.
class MemorySink : public ByteSink {
public:
    MemorySink(Entry& entry, const Faults* faults, bool appending,
               std::shared_ptr<ChangeHook> hook, std::string path)
        : entry_(entry), hook_(std::move(hook)), path_(std::move(path)), faults_(faults),
          cutPending_(appending) {}

    // Cuts the end mark of a file opened for appending, once, and not yet at the open.
    // appendOffset counts from the start of the tail: for a file of 10 bytes, a tail of 5 and an
    // offset of 3, the file is cut to 10 - 5 + 3 = 8. Neither the hook nor the write count sees
    // this cut.
    DosError begin() override {
        if (!cutPending_) return DosError::None;
        cutPending_ = false;
        std::string& bytes = entry_.bytes;
        std::size_t tail = std::min(bytes.size(), endMarkWindow);
        auto tailBytes = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()) + bytes.size() - tail, tail);
        bytes.resize(bytes.size() - tail + appendOffset(tailBytes));
        return DosError::None;
    }
    DosError write(const std::uint8_t* bytes, std::size_t size) override {
        // The file's own fault goes before the hook, which is then not called. A write that the
        // hook refuses has been counted all the same.
        if (faults_ && faults_->writeAt == ++entry_.writes) return faults_->writeError;
        // An empty std::function throws when called, so it is tested first.
        if (*hook_)
            if (DosError error = (*hook_)("write", path_); error != DosError::None) return error;
        entry_.bytes.append(reinterpret_cast<const char*>(bytes), size);
        return DosError::None;
    }
    DosError close() override { return closeFault(faults_); }

private:
    Entry& entry_;
    std::shared_ptr<ChangeHook> hook_;
    std::string path_;
    const Faults* faults_;
    bool cutPending_;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem(std::string dataDirectory) : root_(normal(dataDirectory)) {}

// The separator is put in only between two parts that are not empty; a leading or trailing one
// would make a key that matches no entry. With root "A", "B\C" gives "A\B\C" and "" gives "A".
std::string MemoryFileSystem::inRoot(std::string_view dosPath) const {
    const std::string path = normal(dosPath);
    if (root_.empty()) return path;
    return path.empty() ? root_ : root_ + "\\" + path;
}

DosError MemoryFileSystem::missing(const std::string& path) const {
    return directories_.count(directoryOf(path)) ? DosError::FileNotFound : DosError::PathNotFound;
}

// Looks at direct children only: a deeper entry has a folder on the way that is itself a child. A
// path that names no folder also counts as empty, so callers check that it exists.
bool MemoryFileSystem::isEmptyFolder(const std::string& path) const {
    for (const std::string& d : directories_)
        if (!d.empty() && d != path && directoryOf(d) == path) return false;
    for (const auto& [filePath, entry] : files_)
        if (directoryOf(filePath) == path) return false;
    return true;
}

// Adds the folder and then each one above it: "A\B\C", "A\B", "A". It ends at the top, which needs
// no adding.
void MemoryFileSystem::addDirectory(std::string_view dosPath) {
    std::string path = normal(dosPath);
    while (!path.empty()) {
        directories_.insert(path);
        path = directoryOf(path);
    }
}

// For a file that exists, only the bytes are replaced; its time and its counts of reads and writes
// stay.
void MemoryFileSystem::addFile(std::string_view dosPath, std::string bytes) {
    std::string path = normal(dosPath);
    addDirectory(directoryOf(path));
    files_[path].bytes = std::move(bytes);
}

std::optional<std::string> MemoryFileSystem::file(std::string_view dosPath) const {
    auto it = files_.find(normal(dosPath));
    if (it == files_.end()) return std::nullopt;
    return it->second.bytes;
}

// Faults are kept by path from the top, whether or not the file exists, so they outlast a removal
// and do not follow a rename. Different faults on one file add up in its record.
void MemoryFileSystem::failFind(std::string_view dosPath, DosError error) { faults_[normal(dosPath)].find = error; }
void MemoryFileSystem::failOpen(std::string_view dosPath, DosError error) { faults_[normal(dosPath)].open = error; }
void MemoryFileSystem::failClose(std::string_view dosPath, DosError error) { faults_[normal(dosPath)].close = error; }

void MemoryFileSystem::failRead(std::string_view dosPath, std::size_t nth, DosError error, bool withBreak) {
    Faults& f = faults_[normal(dosPath)];
    f.readAt = nth;
    f.readError = error;
    f.breakWithRead = withBreak;
}

void MemoryFileSystem::failWrite(std::string_view dosPath, std::size_t nth, DosError error) {
    Faults& f = faults_[normal(dosPath)];
    f.writeAt = nth;
    f.writeError = error;
}

// The pointer stays good while other records are added, so an open source or sink may keep it. A
// file without a record gives null, and a fault set later does not reach what was opened before.
const Faults* MemoryFileSystem::faultsOf(const std::string& path) const {
    auto it = faults_.find(path);
    return it == faults_.end() ? nullptr : &it->second;
}

// Throws std::out_of_range when there is no such file.
void MemoryFileSystem::setModified(std::string_view dosPath, std::int64_t seconds) {
    files_.at(normal(dosPath)).modified = seconds;
}

// On failure size and modifiedSeconds are left untouched. The form of the path is not checked, so
// a pattern is looked up as a plain name.
DosError MemoryFileSystem::fileStamp(std::string_view dosPath, std::uint64_t& size, std::int64_t& modifiedSeconds) {
    const std::string path = inRoot(dosPath);
    if (directories_.count(path)) return DosError::AccessDenied;
    const auto it = files_.find(path);
    if (it == files_.end()) return missing(path);
    size = it->second.bytes.size();
    modifiedSeconds = it->second.modified;
    return DosError::None;
}

// A fault is answered before any check, even for a file that is not there. For a pattern it is
// looked up under the pattern itself, not under the files it matches.
DosError MemoryFileSystem::findFile(std::string_view dosPath) {
    const std::string path = inRoot(dosPath);
    if (const Faults* f = faultsOf(path); f && f->find) return *f->find;
    DosPath parts;
    if (DosError error = splitDosPath(dosPath, parts); error != DosError::None) return error;
    const std::string directory = directoryOf(path);
    if (!directories_.count(directory)) return DosError::PathNotFound;
    const std::string name = nameOf(path);
    if (!isPattern(name)) return files_.count(path) ? DosError::None : DosError::FileNotFound;
    // Only files directly in the directory can match; folders are not looked at.
    for (const auto& [filePath, entry] : files_) {
        if (directoryOf(filePath) == directory && matchesPattern(name, nameOf(filePath))) return DosError::None;
    }
    return DosError::FileNotFound;
}

// The order decides which error wins: a fault on a file whose directory is missing still gives
// PathNotFound. Whether the file exists is left to the caller, as create opens new ones. The form
// is checked on the path as given, without the data directory put before it.
DosError MemoryFileSystem::openCheck(const std::string& path, std::string_view given) const {
    DosPath parts;
    if (DosError error = splitDosPath(given, parts); error != DosError::None) return error;
    if (isPattern(parts.name)) return DosError::PathNotFound;
    if (!directories_.count(directoryOf(path))) return DosError::PathNotFound;
    if (directories_.count(path)) return DosError::AccessDenied;
    if (const Faults* f = faultsOf(path); f && f->open) return *f->open;
    return DosError::None;
}

// The fault comes before the search, so failOpen on an absent file gives its own error and not
// FileNotFound.
DosError MemoryFileSystem::openExisting(const std::string& path, std::string_view given, Entry*& entry) {
    if (DosError error = openCheck(path, given); error != DosError::None) return error;
    auto it = files_.find(path);
    if (it == files_.end()) return DosError::FileNotFound;
    entry = &it->second;
    return DosError::None;
}

// Takes the path from the top ready made, since openRead puts the data directory before it and
// openNative must not.
DosError MemoryFileSystem::openReadAt(const std::string& path, std::string_view given,
                                      std::unique_ptr<ByteSource>& source) {
    Entry* entry = nullptr;
    if (DosError error = openExisting(path, given, entry); error != DosError::None) return error;
    source = std::make_unique<MemorySource>(*entry, faultsOf(path));
    return DosError::None;
}

DosError MemoryFileSystem::openRead(std::string_view dosPath, std::unique_ptr<ByteSource>& source) {
    return openReadAt(inRoot(dosPath), dosPath, source);
}

DosError MemoryFileSystem::create(std::string_view dosPath, std::unique_ptr<ByteSink>& sink) {
    const std::string path = inRoot(dosPath);
    if (DosError error = openCheck(path, dosPath); error != DosError::None) return error;
    // Asked before the entry is touched, so a refused create keeps the old content and adds no
    // file.
    if (DosError error = changeFault("create", path); error != DosError::None) return error;
    Entry& entry = files_[path];
    entry.bytes.clear();
    entry.modified = ++clock_;
    sink = std::make_unique<MemorySink>(entry, faultsOf(path), false, changeHook_, path);
    return DosError::None;
}

// Calls no hook and leaves the file's time alone; the bytes change with the sink's begin() and
// write().
DosError MemoryFileSystem::openAppend(std::string_view dosPath, std::unique_ptr<ByteSink>& sink) {
    const std::string path = inRoot(dosPath);
    Entry* entry = nullptr;
    if (DosError error = openExisting(path, dosPath, entry); error != DosError::None) return error;
    sink = std::make_unique<MemorySink>(*entry, faultsOf(path), true, changeHook_, path);
    return DosError::None;
}

// Replaces the function inside the shared holder, not the holder, so sinks already open see the
// new hook.
void MemoryFileSystem::onChange(ChangeHook hook) { *changeHook_ = std::move(hook); }

DosError MemoryFileSystem::changeFault(std::string_view change, const std::string& path) const {
    return *changeHook_ ? (*changeHook_)(change, path) : DosError::None;
}

// The prefixes sort all folders before the files. The top and the files of addNativeFile are left
// out.
std::vector<std::string> MemoryFileSystem::listing() const {
    std::vector<std::string> all;
    for (const std::string& d : directories_)
        if (!d.empty()) all.push_back("d " + d);
    for (const auto& [path, entry] : files_) all.push_back("f " + path);
    std::sort(all.begin(), all.end());
    return all;
}

std::string MemoryFileSystem::nativePath(std::string_view dosPath) {
    std::string path = inRoot(dosPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void MemoryFileSystem::addNativeFile(std::string_view nativePath, std::string bytes) {
    nativeFiles_[std::string(nativePath)].bytes = std::move(bytes);
}

// A file of addNativeFile hides one of the same name in the tree, and has no faults. Other paths
// have '/' turned back, so what nativePath gave finds its file again.
DosError MemoryFileSystem::openNative(std::string_view nativePath, std::unique_ptr<ByteSource>& source) {
    if (auto it = nativeFiles_.find(nativePath); it != nativeFiles_.end()) {
        source = std::make_unique<MemorySource>(it->second, nullptr);
        return DosError::None;
    }
    return openReadAt(normal(nativePath), nativePath, source);
}

// Does not ask the hook, unlike listDirectory.
DosError MemoryFileSystem::listNative(std::string_view nativePath, std::vector<std::string>& names) {
    return listAt(normal(nativePath), names);
}

// Makes one level only, so the folder above must exist. The hook comes after the checks and so
// sees just the calls that would otherwise succeed.
DosError MemoryFileSystem::makeDirectory(std::string_view dosPath) {
    const std::string path = inRoot(dosPath);
    if (!directories_.count(directoryOf(path))) return DosError::PathNotFound;
    if (directories_.count(path) || files_.count(path)) return DosError::AccessDenied;
    if (DosError error = changeFault("mkdir", path); error != DosError::None) return error;
    directories_.insert(path);
    return DosError::None;
}

// Files and folders come mixed in one sorted list, by their last name alone. An unknown folder
// leaves the list empty, not as it was.
DosError MemoryFileSystem::listAt(const std::string& path, std::vector<std::string>& names) const {
    names.clear();
    if (!directories_.count(path)) return DosError::PathNotFound;
    for (const std::string& d : directories_)
        if (!d.empty() && d != path && directoryOf(d) == path) names.push_back(nameOf(d));
    for (const auto& [filePath, entry] : files_)
        if (directoryOf(filePath) == path) names.push_back(nameOf(filePath));
    std::sort(names.begin(), names.end());
    return DosError::None;
}

DosError MemoryFileSystem::listDirectory(std::string_view dosPath, std::vector<std::string>& names) {
    const std::string path = inRoot(dosPath);
    // The hook comes before the check that the folder exists, and names is emptied here too, as
    // listAt does on failure.
    if (DosError error = changeFault("list", path); error != DosError::None) {
        names.clear();
        return error;
    }
    return listAt(path, names);
}

int MemoryFileSystem::lastSystemError() const { return systemError_; }
void MemoryFileSystem::setSystemError(int errnoValue) { systemError_ = errnoValue; }

// Held in the double's table of locks until it goes.
class MemoryFileSystem::HeldLock : public FolderLock {
public:
    // Enters the lock without looking for a conflict, which is lockFolder's task. The shared table
    // lets a lock outlive the file system. Exclusive is a flag and not a count, so a folder must
    // have one exclusive holder at most.
    HeldLock(std::shared_ptr<LockTable> table, std::string path, LockMode mode)
        : table_(std::move(table)), path_(std::move(path)), mode_(mode) {
        Holders& holders = (*table_)[path_];
        if (mode_ == LockMode::Shared) ++holders.shared;
        else holders.exclusive = true;
    }
    ~HeldLock() override {
        Holders& holders = (*table_)[path_];
        if (mode_ == LockMode::Shared) --holders.shared;
        else holders.exclusive = false;
    }
    // A copy would give the same lock back twice.
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    std::shared_ptr<LockTable> table_;
    std::string path_;
    LockMode mode_;
};

DosError MemoryFileSystem::lockFolder(std::string_view dosPath, LockMode mode, long,
                                      std::unique_ptr<FolderLock>& lock) {
    const std::string path = inRoot(dosPath);
    if (!directories_.count(path)) return DosError::PathNotFound;
    if (DosError error = changeFault("lock", path); error != DosError::None) return error;
    // A folder not locked before gets a record with no holders. With one shared holder another
    // shared lock makes two, while an exclusive one is refused until both are gone.
    const Holders& holders = (*locks_)[path];
    // Nothing here waits: a lock held elsewhere never goes meanwhile.
    if (holders.exclusive || (mode == LockMode::Exclusive && holders.shared > 0)) return DosError::SharingViolation;
    lock = std::make_unique<HeldLock>(locks_, path, mode);
    return DosError::None;
}

// Skips the hook and the checks, so the folder need not exist. The path starts from the data
// directory, as in lockFolder.
std::unique_ptr<FolderLock> MemoryFileSystem::holdLock(std::string_view dosPath, LockMode mode) {
    return std::make_unique<HeldLock>(locks_, inRoot(dosPath), mode);
}

// Copied member by member, because a plain copy would share the lock table and the hook with this
// one. The counts start again at 0, files of addNativeFile stay behind, and the clock goes on so
// that later creates get later times.
MemoryFileSystem MemoryFileSystem::copy() const {
    MemoryFileSystem copied(root_);
    copied.directories_ = directories_;
    for (const auto& [path, entry] : files_) {
        copied.files_[path].bytes = entry.bytes;
        copied.files_[path].modified = entry.modified;
    }
    copied.clock_ = clock_;
    return copied;
}

DosError MemoryFileSystem::rename(std::string_view from, std::string_view to) {
    const std::string source = inRoot(from), target = inRoot(to);
    const bool isFile = files_.count(source) != 0;
    // The data directory itself cannot be renamed and is answered like a path that names nothing.
    if (!isFile && (source == root_ || !directories_.count(source))) return missing(source);
    if (!directories_.count(directoryOf(target))) return DosError::PathNotFound;
    // A file replaces a file, a folder an empty folder.
    if (directories_.count(target) && (isFile || !isEmptyFolder(target))) return DosError::AccessDenied;
    if (!isFile && files_.count(target)) return DosError::AccessDenied;
    if (DosError error = changeFault("rename", source); error != DosError::None) return error;
    if (isFile) {
        files_[target] = std::move(files_[source]);
        files_.erase(source);
        return DosError::None;
    }
    // A folder takes everything below it along.
    directories_.erase(target);
    // With the separator in the prefix, moving "A" takes "A\X" along but not "AB\X". The cut at
    // source.size() keeps the separator: "Z" + "\X".
    const std::string prefix = source + "\\";
    std::set<std::string> directories;
    for (const std::string& d : directories_)
        directories.insert(d == source ? target : d.rfind(prefix, 0) == 0 ? target + d.substr(source.size()) : d);
    // The set and the map are built anew because their keys cannot be changed in place.
    directories_ = std::move(directories);
    std::map<std::string, Entry> files;
    for (auto& [path, entry] : files_)
        files[path.rfind(prefix, 0) == 0 ? target + path.substr(source.size()) : path] = std::move(entry);
    files_ = std::move(files);
    return DosError::None;
}

DosError MemoryFileSystem::removeFile(std::string_view dosPath) {
    const std::string path = inRoot(dosPath);
    if (!files_.count(path)) return directories_.count(path) ? DosError::AccessDenied : missing(path);
    if (DosError error = changeFault("remove", path); error != DosError::None) return error;
    files_.erase(path);
    return DosError::None;
}

// The top can never be removed, and a file's path is answered with PathNotFound.
DosError MemoryFileSystem::removeDirectory(std::string_view dosPath) {
    const std::string path = inRoot(dosPath);
    if (path.empty() || !directories_.count(path)) return DosError::PathNotFound;
    if (!isEmptyFolder(path)) return DosError::AccessDenied;
    if (DosError error = changeFault("rmdir", path); error != DosError::None) return error;
    directories_.erase(path);
    return DosError::None;
}

// Written bytes are in the entry at once, so nothing is left to do but let the hook fail the step.
DosError MemoryFileSystem::sync(std::string_view dosPath) {
    const std::string path = inRoot(dosPath);
    if (!files_.count(path) && !directories_.count(path)) return missing(path);
    return changeFault("sync", path);
}

DosError MemoryFileSystem::makeRoot() {
    // Each folder on the way, outermost first.
    std::vector<std::string> missingFolders;
    // Climbs from the data directory to the first folder that exists, putting each at the front:
    // for "A\B\C" with "A" there, "A\B" and then "A\B\C". A file in the way ends it before
    // anything is made.
    for (std::string path = root_; !path.empty() && !directories_.count(path); path = directoryOf(path)) {
        if (files_.count(path)) return DosError::PathNotFound;
        missingFolders.insert(missingFolders.begin(), path);
    }
    for (const std::string& path : missingFolders) {
        if (DosError error = changeFault("mkdir", path); error != DosError::None) return error;
        directories_.insert(path);
        // Noted one by one, so that after a failure further on removeMadeRoot can still take back
        // what was made.
        madeRoot_.push_back(path);
    }
    return DosError::None;
}

// Goes innermost first, as a folder is empty only once those in it are gone. One that holds
// something stays, and so do those above it. The list is then cleared, so a second call removes
// nothing.
void MemoryFileSystem::removeMadeRoot() {
    for (auto it = madeRoot_.rbegin(); it != madeRoot_.rend(); ++it)
        if (isEmptyFolder(*it)) directories_.erase(*it);
    madeRoot_.clear();
}
