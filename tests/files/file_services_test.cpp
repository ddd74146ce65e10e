// The contract of the file services (files/file_services.h), kept by both
// implementations: the same cases run over the real file system, in a
// scratch directory, and over the memory double, and must give the same
// answers and leave the same entries.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "files/dos_file_system.h"
#include "tests/support/dos_error_print.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/scratch_dir.h"

namespace {

using Names = std::vector<std::string>;

// Creates the file or replaces what it held. A failed ASSERT leaves only this helper, not the test
// that called it.
void put(FileServices& fs, const std::string& path, const std::string& bytes) {
    std::unique_ptr<ByteSink> sink;
    ASSERT_EQ(fs.create(path, sink), DosError::None);
    ASSERT_EQ(sink->write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), DosError::None);
    ASSERT_EQ(sink->close(), DosError::None);
}

std::string readAll(ByteSource& source) {
    std::string bytes;
    std::uint8_t block[64];
    std::size_t got = 0;
    // The end is a successful read of zero bytes; shorter reads before it just go round again.
    while (source.read(block, sizeof block, got) == DosError::None && got > 0)
        bytes.append(reinterpret_cast<const char*>(block), got);
    EXPECT_EQ(source.close(), DosError::None);
    return bytes;
}

std::string contents(FileServices& fs, const std::string& path) {
    std::unique_ptr<ByteSource> source;
    EXPECT_EQ(fs.openRead(path, source), DosError::None) << path;
    // A failed open has been recorded by now; the empty string lets the test go on without
    // touching a null source.
    return source ? readAll(*source) : std::string();
}

// The names come back in the order the services list them, which the comparisons of whole trees
// rely on.
Names names(FileServices& fs, const std::string& folder) {
    Names found;
    EXPECT_EQ(fs.listDirectory(folder, found), DosError::None);
    return found;
}

// Every entry below a folder, seen through the services: "d PATH" for a
// folder, "f PATH: BYTES" for a file.
void collect(FileServices& fs, const std::string& folder, Names& into) {
    for (const std::string& name : names(fs, folder)) {
        // The data directory itself is the empty path, so its entries get no leading backslash:
        // "f.txt", but "dir\a.txt".
        const std::string path = folder.empty() ? name : folder + "\\" + name;
        Names inner;
        // Listing doubles as the test for a folder, since listing a file must fail with
        // PathNotFound, as the table below demands.
        if (fs.listDirectory(path, inner) == DosError::None) {
            into.push_back("d " + path);
            // Going down at once puts the contents of a folder right after its own line, before
            // its next sibling.
            collect(fs, path, into);
        } else {
            into.push_back("f " + path + ": " + contents(fs, path));
        }
    }
}

// A snapshot that can be compared with ==. For the fixture it starts "d dir", "f dir\a.txt: ay",
// "f dir\b.txt: bee", "d empty".
Names tree(FileServices& fs) {
    Names all;
    collect(fs, "", all);
    return all;
}

// What every case starts from: a file, a folder with two files, an empty
// folder, and a file with an end-of-text mark.
void addFixture(FileServices& fs) {
    put(fs, "f.txt", "eff");
    ASSERT_EQ(fs.makeDirectory("dir"), DosError::None);
    put(fs, "dir\\a.txt", "ay");
    put(fs, "dir\\b.txt", "bee");
    ASSERT_EQ(fs.makeDirectory("empty"), DosError::None);
    // The bytes after the mark show whether an append cuts there: the append case has to leave
    // "endnew", with no trace of "gone".
    put(fs, "end.txt", "end\x1a" "gone");
}

using Call = std::function<DosError(FileServices&)>;

// Like the other makers below, this returns a call to be run later on either file system. The path
// is captured by value because the call lives on in the table after the argument is gone.
Call find(std::string path) {
    return [path](FileServices& fs) { return fs.findFile(path); };
}
Call read(std::string path) {
    return [path](FileServices& fs) {
        std::unique_ptr<ByteSource> source;
        const DosError error = fs.openRead(path, source);
        // The out pointer must agree with the answer: set on success, null on failure.
        EXPECT_EQ(error == DosError::None, source != nullptr);
        if (source) {
            EXPECT_EQ(source->close(), DosError::None);
        }
        return error;
    };
}
// Opens a sink by create or append, and on success writes "new" into it.
Call write(std::string path, bool append) {
    return [path, append](FileServices& fs) {
        std::unique_ptr<ByteSink> sink;
        const DosError error = append ? fs.openAppend(path, sink) : fs.create(path, sink);
        EXPECT_EQ(error == DosError::None, sink != nullptr);
        if (sink) {
            // begin() comes before the write for both kinds of sink; for append it is the step
            // that makes the cut at the end mark.
            EXPECT_EQ(sink->begin(), DosError::None);
            EXPECT_EQ(sink->write(reinterpret_cast<const std::uint8_t*>("new"), 3), DosError::None);
            EXPECT_EQ(sink->close(), DosError::None);
        }
        return error;
    };
}
Call create(std::string path) { return write(std::move(path), false); }
Call append(std::string path) { return write(std::move(path), true); }
Call openNative(std::string path) {
    return [path](FileServices& fs) {
        std::unique_ptr<ByteSource> source;
        // The path goes through nativePath() first, so one table entry suits both file systems
        // although their native forms may differ.
        const DosError error = fs.openNative(fs.nativePath(path), source);
        EXPECT_EQ(error == DosError::None, source != nullptr);
        if (source) {
            EXPECT_EQ(source->close(), DosError::None);
        }
        return error;
    };
}
Call listNative(std::string path) {
    return [path](FileServices& fs) {
        // Starts with a made-up name, so that a listing which adds to the vector instead of
        // replacing its contents is caught.
        Names found{"stale"};
        const DosError error = fs.listNative(fs.nativePath(path), found);
        if (error == DosError::None) {
            EXPECT_FALSE(std::count(found.begin(), found.end(), "stale"));
        }
        return error;
    };
}
Call makeDirectory(std::string path) {
    return [path](FileServices& fs) { return fs.makeDirectory(path); };
}
Call listDirectory(std::string path) {
    return [path](FileServices& fs) {
        // The same check as for the native listing: a successful call must drop what the vector
        // held before.
        Names found{"stale"};
        const DosError error = fs.listDirectory(path, found);
        if (error == DosError::None) {
            EXPECT_FALSE(std::count(found.begin(), found.end(), "stale"));
        }
        return error;
    };
}
Call rename(std::string from, std::string to) {
    return [from, to](FileServices& fs) { return fs.rename(from, to); };
}
Call removeFile(std::string path) {
    return [path](FileServices& fs) { return fs.removeFile(path); };
}
Call removeDirectory(std::string path) {
    return [path](FileServices& fs) { return fs.removeDirectory(path); };
}
Call sync(std::string path) {
    return [path](FileServices& fs) { return fs.sync(path); };
}

// One call and the answer that both file systems must give when it runs on a fresh fixture.
struct ContractCase {
    const char* name;
    Call call;
    DosError expected;
};

// Short names that keep each case of the table on one line.
constexpr DosError none = DosError::None, fileNotFound = DosError::FileNotFound,
                   pathNotFound = DosError::PathNotFound, accessDenied = DosError::AccessDenied;

// For most calls a missing last name gives FileNotFound, a missing folder or a file on the way to
// it gives PathNotFound, and an entry of the wrong kind gives AccessDenied. The exceptions are
// worth keeping in mind: finding a folder gives FileNotFound, while listing a file or removing it
// as a folder gives PathNotFound. In a rename a missing source is reported ahead of a missing
// target folder, so "nope.txt" to "none\g.txt" is FileNotFound. A new case may rely only on the
// entries that addFixture() makes.
const ContractCase contractCases[] = {
    {"find a file", find("f.txt"), none},
    {"find by pattern", find("dir\\?.txt"), none},
    {"find by a pattern that matches nothing", find("dir\\*.dat"), fileNotFound},
    {"find a missing file", find("nope.txt"), fileNotFound},
    {"find in a missing folder", find("none\\a.txt"), pathNotFound},
    {"find by pattern in a missing folder", find("none\\*"), pathNotFound},
    {"find through a file", find("f.txt\\a.txt"), pathNotFound},
    {"find a folder", find("dir"), fileNotFound},

    {"read a file", read("dir\\a.txt"), none},
    {"read a missing file", read("nope.txt"), fileNotFound},
    {"read in a missing folder", read("none\\a.txt"), pathNotFound},
    {"read through a file", read("f.txt\\a.txt"), pathNotFound},
    {"read a folder", read("dir"), accessDenied},

    {"create a new file", create("dir\\new.txt"), none},
    {"create over a file", create("f.txt"), none},
    {"create in a missing folder", create("none\\a.txt"), pathNotFound},
    {"create through a file", create("f.txt\\a.txt"), pathNotFound},
    {"create over a folder", create("dir"), accessDenied},

    {"append to a file, cut at its end mark", append("end.txt"), none},
    {"append to a missing file", append("nope.txt"), fileNotFound},
    {"append in a missing folder", append("none\\a.txt"), pathNotFound},
    {"append through a file", append("f.txt\\a.txt"), pathNotFound},
    {"append to a folder", append("dir"), accessDenied},

    {"open a native file", openNative("dir\\a.txt"), none},
    {"open a missing native file", openNative("nope.txt"), fileNotFound},
    {"open a native file in a missing folder", openNative("none\\a.txt"), pathNotFound},
    {"open a native file through a file", openNative("f.txt\\a.txt"), pathNotFound},
    {"open a native folder", openNative("dir"), accessDenied},

    {"list a native folder", listNative("dir"), none},
    {"list a missing native folder", listNative("none"), pathNotFound},
    {"list a native folder in a missing one", listNative("none\\deeper"), pathNotFound},
    {"list a native file", listNative("f.txt"), pathNotFound},

    {"make a folder", makeDirectory("dir\\sub"), none},
    {"make a folder that exists", makeDirectory("dir"), accessDenied},
    {"make a folder where a file is", makeDirectory("f.txt"), accessDenied},
    {"make a folder in a missing one", makeDirectory("none\\deeper"), pathNotFound},
    {"make a folder through a file", makeDirectory("f.txt\\sub"), pathNotFound},

    {"list the data directory", listDirectory(""), none},
    {"list a folder", listDirectory("dir"), none},
    {"list an empty folder", listDirectory("empty"), none},
    {"list a missing folder", listDirectory("none"), pathNotFound},
    {"list a folder in a missing one", listDirectory("none\\deeper"), pathNotFound},
    {"list a file", listDirectory("f.txt"), pathNotFound},
    {"list through a file", listDirectory("f.txt\\sub"), pathNotFound},

    {"rename a file", rename("f.txt", "dir\\g.txt"), none},
    {"rename a file onto a file", rename("dir\\a.txt", "f.txt"), none},
    {"rename a folder", rename("dir", "empty\\moved"), none},
    {"rename a folder onto an empty folder", rename("dir", "empty"), none},
    {"rename a missing file", rename("nope.txt", "g.txt"), fileNotFound},
    {"rename a missing file into a missing folder", rename("nope.txt", "none\\g.txt"), fileNotFound},
    {"rename from a missing folder", rename("none\\a.txt", "g.txt"), pathNotFound},
    {"rename from through a file", rename("f.txt\\a.txt", "g.txt"), pathNotFound},
    {"rename into a missing folder", rename("f.txt", "none\\f.txt"), pathNotFound},
    {"rename into through a file", rename("dir\\a.txt", "f.txt\\a.txt"), pathNotFound},
    {"rename a file onto a folder", rename("f.txt", "empty"), accessDenied},
    {"rename a folder onto a folder that is not empty", rename("empty", "dir"), accessDenied},
    {"rename a folder onto a file", rename("empty", "f.txt"), accessDenied},

    {"remove a file", removeFile("dir\\a.txt"), none},
    {"remove a missing file", removeFile("nope.txt"), fileNotFound},
    {"remove a file in a missing folder", removeFile("none\\a.txt"), pathNotFound},
    {"remove a file through a file", removeFile("f.txt\\a.txt"), pathNotFound},
    {"remove a folder as a file", removeFile("empty"), accessDenied},

    {"remove an empty folder", removeDirectory("empty"), none},
    {"remove a folder that is not empty", removeDirectory("dir"), accessDenied},
    {"remove a missing folder", removeDirectory("none"), pathNotFound},
    {"remove a folder in a missing one", removeDirectory("none\\deeper"), pathNotFound},
    {"remove a file as a folder", removeDirectory("f.txt"), pathNotFound},

    {"sync a file", sync("dir\\a.txt"), none},
    {"sync a folder", sync("dir"), none},
    {"sync the data directory", sync(""), none},
    {"sync a missing file", sync("nope.txt"), fileNotFound},
    {"sync in a missing folder", sync("none\\a.txt"), pathNotFound},
    {"sync through a file", sync("f.txt\\a.txt"), pathNotFound},

    {"make the data directory that exists", [](FileServices& fs) { return fs.makeRoot(); }, none},
};

TEST(FileServices, BothImplementationsGiveTheSameAnswersAndLeaveTheSameEntries) {
    for (const ContractCase& c : contractCases) {
        SCOPED_TRACE(c.name);
        // New for each case, as many calls change the tree and the next case must start from the
        // plain fixture.
        ScratchDir dir;
        DosFileSystem real(dir.path().string());
        MemoryFileSystem memory;
        Names before;
        // The casts give both pointers one type, without which the braced list has no element type
        // to deduce.
        for (FileServices* fs : {static_cast<FileServices*>(&real), static_cast<FileServices*>(&memory)}) {
            SCOPED_TRACE(fs == &real ? "real" : "memory");
            addFixture(*fs);
            // Taken after the fixture is in place, so a difference later on can come only from the
            // call under test.
            before = tree(*fs);
            EXPECT_EQ(c.call(*fs), c.expected);
            // A call that fails changes nothing.
            if (c.expected != DosError::None) {
                // Catches partial work, such as a refused rename that has already removed its
                // target.
                EXPECT_EQ(tree(*fs), before);
            }
        }
        // For calls that succeed this is the check of their effect: after "rename a file" both
        // trees must hold "f dir\g.txt: eff" and no "f.txt".
        EXPECT_EQ(tree(real), tree(memory));
    }
}

// The steps of a swap one after the other, with what each leaves.
void runSwapSteps(FileServices& fs) {
    EXPECT_EQ(fs.makeDirectory("new"), DosError::None);
    // Made in the order b, a, so that the listing expected below shows sorted names and not the
    // order of creation.
    put(fs, "new\\b.txt", "bee");
    put(fs, "new\\a.txt", "ay");
    put(fs, "c.txt", "old");
    EXPECT_EQ(names(fs, "new"), (Names{"a.txt", "b.txt"}));
    // Files and folders are sorted together, with no mark to tell them apart.
    EXPECT_EQ(names(fs, ""), (Names{"c.txt", "new"}));
    EXPECT_EQ(fs.findFile("new\\a.txt"), DosError::None);
    EXPECT_EQ(fs.sync("new\\a.txt"), DosError::None);
    // sync() takes a folder as well as a file.
    EXPECT_EQ(fs.sync("new"), DosError::None);

    // The target exists, so the rename has to replace it: "old" gives way to "ay" and the source
    // name disappears.
    EXPECT_EQ(fs.rename("new\\a.txt", "c.txt"), DosError::None);
    EXPECT_EQ(fs.findFile("new\\a.txt"), DosError::FileNotFound);
    EXPECT_EQ(contents(fs, "c.txt"), "ay");

    // Appending changes nothing before begin(), then cuts at the end mark.
    put(fs, "d.txt", "d\x1a" "gone");
    std::unique_ptr<ByteSink> sink;
    ASSERT_EQ(fs.openAppend("d.txt", sink), DosError::None);
    // Read while the sink is still open: opening for append must neither cut the file nor block a
    // reader.
    EXPECT_EQ(contents(fs, "d.txt"), "d\x1a" "gone");
    EXPECT_EQ(sink->begin(), DosError::None);
    // The cut leaves "d", and "one" after it makes "done".
    EXPECT_EQ(sink->write(reinterpret_cast<const std::uint8_t*>("one"), 3), DosError::None);
    EXPECT_EQ(sink->close(), DosError::None);
    EXPECT_EQ(contents(fs, "d.txt"), "done");

    // A folder moves with what it holds.
    EXPECT_EQ(fs.rename("new", "old"), DosError::None);
    // Only b.txt is left to move along, since a.txt was renamed out of the folder above.
    EXPECT_EQ(names(fs, "old"), (Names{"b.txt"}));
    // The file has to go first, because a folder that holds something cannot be removed.
    EXPECT_EQ(fs.removeFile("old\\b.txt"), DosError::None);
    EXPECT_EQ(fs.removeDirectory("old"), DosError::None);
    // Compares the entire tree, so a leftover of either folder name would show up too.
    EXPECT_EQ(tree(fs), (Names{"f c.txt: ay", "f d.txt: done"}));
}

TEST(FileServices, TheStepsOfASwapLeaveWhatTheySay) {
    {
        SCOPED_TRACE("real");
        ScratchDir dir;
        DosFileSystem fs(dir.path().string());
        runSwapSteps(fs);
        // The native form puts the root in front and turns backslashes into slashes. It is checked
        // for the real file system only, where the scratch path is known.
        EXPECT_EQ(fs.nativePath("new\\a.txt"), dir.path().string() + "/new/a.txt");
    }
    {
        SCOPED_TRACE("memory");
        MemoryFileSystem fs;
        runSwapSteps(fs);
    }
}

// The data directory a/b/c, below a folder a that is there before; native
// gives the native path of a folder of the top.
void runRootSteps(FileServices& fs, const std::function<std::string(const std::string&)>& native) {
    Names found;
    // Only folder a is there at the start, so the data directory is still a missing path.
    EXPECT_EQ(fs.listDirectory("", found), DosError::PathNotFound);
    EXPECT_EQ(fs.makeRoot(), DosError::None);
    // Making a root that exists succeeds, and must not make the services forget which folders the
    // first call made: removeMadeRoot() has to take them back after this.
    EXPECT_EQ(fs.makeRoot(), DosError::None);
    EXPECT_EQ(fs.listDirectory("", found), DosError::None);
    // Taken back, as far as they are empty: only the folders makeRoot made.
    fs.removeMadeRoot();
    EXPECT_EQ(fs.listDirectory("", found), DosError::PathNotFound);
    // b was made by makeRoot() and goes together with c, while a was there before and has to stay.
    EXPECT_EQ(fs.listNative(native("a/b"), found), DosError::PathNotFound);
    EXPECT_EQ(fs.listNative(native("a"), found), DosError::None);
    // A folder that holds something stays.
    ASSERT_EQ(fs.makeRoot(), DosError::None);
    put(fs, "kept.txt", "x");
    // c now holds kept.txt, so it must survive, and with it the folders above it.
    fs.removeMadeRoot();
    EXPECT_EQ(fs.findFile("kept.txt"), DosError::None);
}

TEST(FileServices, TheDataDirectoryIsMadeWithTheFoldersAboveItAndTakenBack) {
    {
        SCOPED_TRACE("real");
        ScratchDir dir;
        // Made before the file system is used, so that makeRoot() finds a and must not count it as
        // its own.
        dir.makeDir("a");
        DosFileSystem fs(dir.at("a/b/c"));
        // Native paths of the real file system lie inside the scratch directory, so the test's
        // short path is put below it.
        runRootSteps(fs, [&](const std::string& path) { return dir.at(path); });
    }
    {
        SCOPED_TRACE("memory");
        MemoryFileSystem fs("a\\b\\c");
        fs.addDirectory("a");
        // The memory double has no scratch directory above it, so the path is handed on unchanged.
        runRootSteps(fs, [](const std::string& path) { return path; });
    }
}

TEST(FileServices, AFileInThePlaceOfTheDataDirectoryIsAMissingPath) {
    // In the first case the file stands where the data directory itself should be; in the second
    // it stands where a folder above it should be. Both must give the same answer.
    for (const char* root : {"file", "file/c"}) {
        SCOPED_TRACE(root);
        ScratchDir dir;
        dir.writeFile("file", "x");
        EXPECT_EQ(DosFileSystem(dir.at(root)).makeRoot(), DosError::PathNotFound);
        MemoryFileSystem memory(root);
        memory.addFile("file", "x");
        EXPECT_EQ(memory.makeRoot(), DosError::PathNotFound);
    }
}

}  // namespace

namespace {

// The locks of folders: shared ones share, an exclusive one excludes every
// other, and a lock goes with its object. Each lock is taken through the
// services, so two locks of one program conflict as two programs' do.
void runLockSteps(FileServices& fs) {
    // Empty pointers hold no lock. What is still held at the end is released when these go out of
    // scope, while the caller's file system is still alive.
    std::unique_ptr<FolderLock> first, second, third;
    EXPECT_EQ(fs.lockFolder("slownik", LockMode::Shared, lockOnce, first), DosError::PathNotFound);
    EXPECT_EQ(fs.makeDirectory("slownik"), DosError::None);
    put(fs, "book.txt", "x");
    // A file cannot be locked as a folder and gives the same answer as a folder that is missing.
    EXPECT_EQ(fs.lockFolder("book.txt", LockMode::Shared, lockOnce, first), DosError::PathNotFound);
    EXPECT_EQ(fs.lockFolder("slownik\\none", LockMode::Shared, lockOnce, first), DosError::PathNotFound);

    ASSERT_EQ(fs.lockFolder("slownik", LockMode::Shared, lockOnce, first), DosError::None);
    ASSERT_EQ(fs.lockFolder("slownik", LockMode::Shared, lockOnce, second), DosError::None);
    // Two shared locks live side by side, but either one is enough to refuse an exclusive one.
    EXPECT_EQ(fs.lockFolder("slownik", LockMode::Exclusive, lockOnce, third), DosError::SharingViolation);
    // Another folder is locked on its own.
    EXPECT_EQ(fs.lockFolder("", LockMode::Exclusive, lockOnce, third), DosError::None);
    third.reset();
    first.reset();
    // One shared lock is gone but second still holds the other. Nothing releases it during the
    // call, so the answer with 30 is the same as with lockOnce.
    EXPECT_EQ(fs.lockFolder("slownik", LockMode::Exclusive, 30, third), DosError::SharingViolation);
    second.reset();
    // Succeeds only now that both shared locks are gone, which shows that reset() really releases
    // them.
    ASSERT_EQ(fs.lockFolder("slownik", LockMode::Exclusive, lockOnce, third), DosError::None);
    // An exclusive lock refuses shared and exclusive requests alike, even from the same program.
    EXPECT_EQ(fs.lockFolder("slownik", LockMode::Shared, 30, first), DosError::SharingViolation);
    EXPECT_EQ(fs.lockFolder("slownik", LockMode::Exclusive, lockOnce, first), DosError::SharingViolation);
    third.reset();
    // The folder is free again once the exclusive lock is dropped; the refused attempts above must
    // not have left a lock behind.
    EXPECT_EQ(fs.lockFolder("slownik", LockMode::Shared, lockOnce, first), DosError::None);
}

}  // namespace

TEST(FileServices, LocksOfFoldersExcludeAsTheirModesSay) {
    {
        SCOPED_TRACE("real");
        ScratchDir dir;
        DosFileSystem fs(dir.path().string());
        runLockSteps(fs);
    }
    {
        SCOPED_TRACE("memory");
        MemoryFileSystem fs;
        runLockSteps(fs);
    }
}

// The errno behind a failure, beside its DOS number.
TEST(FileServices, TheRealServicesKeepTheErrnoOfAFailure) {
    ScratchDir dir;
    DosFileSystem fs(dir.path().string());
    std::unique_ptr<ByteSource> source;
    EXPECT_EQ(fs.openRead("none.txt", source), DosError::FileNotFound);
    // Asked right after the failing call, before another call can put its own errno in place.
    EXPECT_EQ(fs.lastSystemError(), ENOENT);
    EXPECT_EQ(fs.makeDirectory("a"), DosError::None);
    EXPECT_EQ(fs.makeDirectory("a"), DosError::AccessDenied);
    // EEXIST here and ENOTEMPTY below both become AccessDenied, so the errno is the only way to
    // tell the two causes apart.
    EXPECT_EQ(fs.lastSystemError(), EEXIST);
    // Puts a file into the folder so that removing it fails because it is not empty.
    dir.writeFile("a/x", "x");
    EXPECT_EQ(fs.removeDirectory("a"), DosError::AccessDenied);
    EXPECT_EQ(fs.lastSystemError(), ENOTEMPTY);
}

namespace {

void runStampSteps(FileServices& fs) {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    // A missing file and a missing folder on the way to it are told apart, as in the table of
    // cases.
    EXPECT_EQ(fs.fileStamp("Mateusz.txt", size, modified), DosError::FileNotFound);
    EXPECT_EQ(fs.fileStamp("none\\Mateusz.txt", size, modified), DosError::PathNotFound);
    put(fs, "Mateusz.txt", "12345");
    ASSERT_EQ(fs.fileStamp("Mateusz.txt", size, modified), DosError::None);
    EXPECT_EQ(size, 5u);
    // Saved because modified is reused by the calls that follow.
    const std::int64_t first = modified;
    EXPECT_EQ(fs.makeDirectory("slownik"), DosError::None);
    // A folder has no stamp: it is refused, not reported as a file of some size.
    EXPECT_EQ(fs.fileStamp("slownik", size, modified), DosError::AccessDenied);
    // Replaces the file, so the size must be that of the new bytes, 7, and not 5 or the sum of
    // both.
    put(fs, "Mateusz.txt", "1234567");
    ASSERT_EQ(fs.fileStamp("Mateusz.txt", size, modified), DosError::None);
    EXPECT_EQ(size, 7u);
    // Not strictly greater, because the two writes can fall within one step of the clock and get
    // equal times.
    EXPECT_GE(modified, first);
}

}  // namespace

// Both file systems run the same steps; only the order of the times is compared, since their
// actual values depend on the clock.
TEST(FileServices, AFileStampIsItsSizeAndTime) {
    {
        SCOPED_TRACE("real");
        ScratchDir dir;
        DosFileSystem fs(dir.path().string());
        runStampSteps(fs);
    }
    {
        SCOPED_TRACE("memory");
        MemoryFileSystem fs;
        runStampSteps(fs);
    }
}
