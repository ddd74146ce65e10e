// A whole import run through the file services in memory: the books it
// writes, and each of its steps failed in turn, which the run reports and
// after which nothing is written.

#include "import/import_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "tests/support/dos_error_print.h"
#include "tests/import/import_run.h"
#include "tests/support/memory_file_system.h"

namespace {

// Mateusz 1,1-2 and Jude 1,1, in the imp form.
const std::string source =
    "$$$Matthew 1:1\nKsięga rodu Jezusa.\n$$$Matthew 1:2\nAbraham spłodził Izaaka.\n$$$Jude 1:1\nJuda, sługa.\n";

// The tree's top holds the source; the data directory is nt, holding an
// earlier text or missing.
MemoryFileSystem filesFor(bool oldText) {
    MemoryFileSystem files("nt");
    files.addFile("src.imp", source);
    if (oldText) {
        files.addFile("nt\\Mateusz.txt", "old Mateusz");
        files.addFile("nt\\Obj.txt", "old Obj");
        files.addFile("nt\\slownik\\dat\\wynik.dat", "results");
        files.addDirectory("nt\\slownik\\wrs");
    }
    return files;
}

ImportRun import(MemoryFileSystem& files) { return runWith(files, {"--force", "src.imp", "nt"}); }

TEST(ImportCommand, AnImportWritesTheBooksThroughTheFileServices) {
    for (const bool oldText : {false, true}) {
        SCOPED_TRACE(oldText ? "over an earlier text" : "into a folder not there yet");
        MemoryFileSystem files = filesFor(oldText);
        const ImportRun run = import(files);
        ASSERT_EQ(run.status, importstatus::done) << run.err;
        EXPECT_NE(run.err.find("ntsearch-import: form: imp\n"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("written: 2 books, 3 verses"), std::string::npos) << run.err;
        const std::string start = "EWANGELIA WED\x9dUG \x97W. MATEUSZA\r\n\r\nROZDZIA\x9d 1\r\n1 Ksi";
        EXPECT_EQ(files.file("nt\\Mateusz.txt").value_or("").substr(0, start.size()), start);
        EXPECT_TRUE(files.file("nt\\Judy.txt"));
        EXPECT_FALSE(files.file("nt\\Obj.txt"));
        std::vector<std::string> expected = {"d nt", "d nt\\slownik", "d nt\\slownik\\dat", "d nt\\slownik\\wrs",
                                             "f nt\\Judy.txt", "f nt\\Mateusz.txt", "f src.imp"};
        if (oldText) expected.push_back("f nt\\slownik\\dat\\wynik.dat");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(files.listing(), expected);
    }
}

// Every change the run makes, from the data directory it makes to the last
// rename, failed in turn: the run names the step, says that nothing was
// written, and leaves everything as it was.
TEST(ImportCommand, EachStepThatFailsIsReportedAndNothingIsWritten) {
    for (const bool oldText : {false, true}) {
        int steps = 0;
        for (int failAt = 1;; ++failAt) {
            MemoryFileSystem files = filesFor(oldText);
            const std::vector<std::string> before = files.listing();
            std::vector<std::string> trail;
            int change = 0;
            files.onChange([&](std::string_view what, const std::string& path) {
                trail.push_back(std::string(what) + " " + path);
                return ++change == failAt ? DosError::GeneralFailure : DosError::None;
            });
            const ImportRun run = import(files);
            if (run.status == importstatus::done) {
                // Past the last step that can fail the run: the removal of
                // the old files, which no longer matters.
                EXPECT_GT(failAt, 1);
                break;
            }
            ASSERT_LE(static_cast<std::size_t>(failAt), trail.size()) << run.err;
            SCOPED_TRACE((oldText ? "over an earlier text, " : "fresh, ") + trail[failAt - 1]);
            EXPECT_EQ(run.status, importstatus::refused);
            EXPECT_NE(run.err.find("ntsearch-import: cannot "), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("(error 162)\nntsearch-import: nothing was written\n"), std::string::npos) << run.err;
            EXPECT_EQ(files.listing(), before);
            ++steps;
        }
        // The data directory and its two folders, the new files written and
        // synced, the renames: at least this many steps can fail.
        EXPECT_GE(steps, oldText ? 12 : 10) << "the run has fewer steps than it should";
    }
}

// The source that cannot be opened, read or closed.
TEST(ImportCommand, ASourceThatFailsIsReportedAndNothingIsWritten) {
    struct Case {
        const char* name;
        void (*fault)(MemoryFileSystem&);
        const char* message;
    };
    const Case cases[] = {
        {"open", [](MemoryFileSystem& f) { f.failOpen("src.imp", DosError::AccessDenied); },
         "cannot open src.imp: access denied (error 5)"},
        {"read", [](MemoryFileSystem& f) { f.failRead("src.imp", 1, DosError::GeneralFailure); },
         "cannot read src.imp: an input/output error (error 162)"},
        {"close", [](MemoryFileSystem& f) { f.failClose("src.imp", DosError::GeneralFailure); },
         "cannot close src.imp: an input/output error (error 162)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem files = filesFor(true);
        const std::vector<std::string> before = files.listing();
        c.fault(files);
        const ImportRun run = import(files);
        EXPECT_EQ(run.status, importstatus::refused);
        EXPECT_EQ(run.err, "ntsearch-import: " + std::string(c.message) + "\nntsearch-import: nothing was written\n");
        EXPECT_EQ(files.listing(), before);
    }
}

}  // namespace

namespace {

// What the errno says beyond the DOS number reaches the message.
TEST(ImportCommand, TheMessageSaysWhatTheErrnoSays) {
    struct Case {
        const char* name;
        int errnoValue;
        const char* said;
    };
    const Case cases[] = {
        {"another file system", EXDEV, "on another file system (error 162)"},
        {"a loop of links", ELOOP, "too many symbolic links (error 162)"},
        {"an I/O error", EIO, "an input/output error (error 162)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem files = filesFor(true);
        files.onChange([&](std::string_view what, const std::string&) {
            if (what != "rename") return DosError::None;
            files.setSystemError(c.errnoValue);
            return DosError::GeneralFailure;
        });
        const ImportRun run = import(files);
        EXPECT_EQ(run.status, importstatus::refused);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
    }
}

TEST(ImportCommand, AFileGivenAsTheFolderIsSaidToBeOne) {
    MemoryFileSystem files("nt");
    files.addFile("src.imp", source);
    files.addFile("nt", "a file");
    const ImportRun run = import(files);
    EXPECT_EQ(run.status, importstatus::refused);
    EXPECT_NE(run.err.find("ntsearch-import: nt: is a file, not a folder"), std::string::npos) << run.err;
    EXPECT_EQ(files.file("nt"), "a file");
}

TEST(ImportCommand, TwoDashesEndTheOptions) {
    const ImportCommand command = parseImportCommand({"--force", "--", "--odd name.imp", "nt"});
    EXPECT_EQ(command.kind, ImportCommand::Import);
    EXPECT_TRUE(command.force);
    EXPECT_EQ(command.source, "--odd name.imp");
    EXPECT_EQ(command.target, "nt");
    EXPECT_EQ(parseImportCommand({"--", "--force"}).source, "--force");
    EXPECT_FALSE(parseImportCommand({"--", "--force"}).force);
}

}  // namespace
