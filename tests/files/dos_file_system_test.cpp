#include "files/dos_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "common/break_flag.h"
#include "common/code_page.h"
#include "files/file_reader.h"
#include "files/file_writer.h"
#include "tests/support/build_kind.h"
#include "tests/support/dos_error_print.h"
#include "tests/support/scratch_dir.h"

namespace {

// Names in code page 852 bytes, as the program forms them.
const std::string zolwCp852 = "\xBE\xA2\x88w";  // żółw
const std::string zolwUpperUtf8 = "\u017B\u00D3\u0141W";  // ŻÓŁW

class DosFileSystemTest : public ::testing::Test {
protected:
    ScratchDir dir;
    mutable DosFileSystem fs{dir.path().string()};

    std::string readAll(const std::string& dosPath) const {
        std::unique_ptr<ByteSource> source;
        EXPECT_EQ(fs.openRead(dosPath, source), DosError::None);
        if (!source) return {};
        FileReader reader(std::move(source), dosPath, 5);
        std::string bytes;
        for (;;) {
            std::uint8_t b = reader.next();
            if (reader.exhausted()) break;
            bytes += static_cast<char>(b);
        }
        reader.close();
        return bytes;
    }

    void append(const std::string& dosPath, const std::string& bytes) const {
        std::unique_ptr<ByteSink> sink;
        ASSERT_EQ(fs.openAppend(dosPath, sink), DosError::None);
        FileWriter writer(std::move(sink), dosPath, 4);
        writer.begin();
        writer.write(bytes);
        writer.close();
    }
};

TEST_F(DosFileSystemTest, ResolvesEachComponentAsDosDoes) {
    dir.makeDir("SLOWNIK/DAT");
    dir.writeFile("MATEUSZ.TXT", "");
    dir.writeFile("SLOWNIK/DAT/" + zolwUpperUtf8 + ".DAT", "");
    dir.writeFile("BOTH.TXT", "");
    dir.writeFile("Both.txt", "");
    dir.writeFile("both.TXT", "");
    dir.writeFile("\u00E4.txt", "");  // ä: not folded, so Ä does not find it

    struct Case {
        const char* name;
        std::string dosPath;
        std::string expected;  // relative to the root
    } cases[] = {
        {"existing file in another case", "Mateusz.txt", "MATEUSZ.TXT"},
        {"directories in another case, new file as given", "slownik\\dat\\Nowy.Dat", "SLOWNIK/DAT/Nowy.Dat"},
        {"Polish letters folded", "slownik\\DAT\\" + zolwCp852 + ".dat", "SLOWNIK/DAT/" + zolwUpperUtf8 + ".DAT"},
        {"new Polish name in UTF-8", zolwCp852 + ".dat", "\u017C\u00F3\u0142w.dat"},
        {"exact match preferred", "Both.txt", "Both.txt"},
        {"no exact match: first in byte order", "bOTH.txt", "BOTH.TXT"},
        {"letter outside the fold", "\x8E.txt", "\u00C4.txt"},
        {"slash separates too", "slownik/dat/x", "SLOWNIK/DAT/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs.resolve(c.dosPath), dir.at(c.expected));
    }
}

TEST_F(DosFileSystemTest, FoldsEveryPolishLetterPairBothWays) {
    struct Pair {
        std::uint8_t upper, lower;
    } pairs[] = {{164, 165}, {143, 134}, {168, 169}, {157, 136}, {227, 228},
                 {224, 162}, {151, 152}, {141, 171}, {189, 190}};
    for (Pair p : pairs) {
        SCOPED_TRACE(static_cast<int>(p.upper));
        std::string upper(1, static_cast<char>(p.upper));
        std::string lower(1, static_cast<char>(p.lower));
        dir.writeFile(cp852ToUtf8(upper) + "u.txt", "");
        dir.writeFile(cp852ToUtf8(lower) + "l.txt", "");
        EXPECT_EQ(fs.findFile(lower + "u.txt"), DosError::None);
        EXPECT_EQ(fs.findFile(upper + "L.TXT"), DosError::None);
        EXPECT_EQ(fs.resolve(lower + "U.TXT"), dir.at(cp852ToUtf8(upper) + "u.txt"));
    }
}

TEST_F(DosFileSystemTest, ExistenceTestFindsRegularFilesByNameOrPattern) {
    dir.writeFile("MAT.TXT", "");
    dir.makeDir("DIR.TXT");
    dir.makeDir("ONLYDIRS/SUB");
    dir.makeDir("slownik/dat");
    dir.writeFile("slownik/dat/a.dat", "");
    dir.writeFile("\u00E9.dat", "");  // é: no match for a pattern of another letter

    struct Case {
        const char* dosPath;
        bool expected;
    } cases[] = {
        {"mat.txt", true},
        {"MAT.TXT", true},
        {"mat.tx", false},
        {"dir.txt", false},  // a directory is not a file
        {"m?t.txt", true},
        {"m??.txt", true},
        {"m?.txt", false},
        {"M*", true},
        {"*.TXT", true},
        {"*.t?t", true},
        {"m*t*.txt", true},
        {"*", true},
        {"d*", false},  // matches only a directory
        {"onlydirs\\*", false},
        {"x*", false},
        {"slownik\\dat\\*.DAT", true},
        {"SLOWNIK\\DAT\\A.DAT", true},
        {"slownik\\*\\a.dat", false},  // wildcards only in the last component
        {"nope\\a.dat", false},
        {"mat.txt\\a.dat", false},
        {"slownik\\dat\\", false},
        {"", false},
        {"ma<t.txt", false},
        {"m:t.txt", false},
        {"m\x01t.txt", false},
        {"\x90.dat", false},  // É does not fold to é
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dosPath);
        EXPECT_EQ(fs.findFile(c.dosPath) == DosError::None, c.expected);
    }
}

enum class Op { Read, Create, Append };

DosError openWith(DosFileSystem& fs, Op op, const std::string& path) {
    std::unique_ptr<ByteSource> source;
    std::unique_ptr<ByteSink> sink;
    DosError error = op == Op::Read     ? fs.openRead(path, source)
                     : op == Op::Create ? fs.create(path, sink)
                                        : fs.openAppend(path, sink);
    EXPECT_EQ(error == DosError::None, source != nullptr || sink != nullptr);
    return error;
}

TEST_F(DosFileSystemTest, FailedOpensGiveTheDosNumber) {
    dir.makeDir("slownik/dat");
    dir.makeDir("adir");
    dir.writeFile("book.txt", "text");

    struct Case {
        const char* name;
        Op op;
        const char* dosPath;
        DosError expected;
    } cases[] = {
        {"missing file", Op::Read, "nope.txt", DosError::FileNotFound},
        {"missing file to append to", Op::Append, "slownik\\dat\\x.dat", DosError::FileNotFound},
        {"missing directory, read", Op::Read, "nodir\\x.txt", DosError::PathNotFound},
        {"missing directory, create", Op::Create, "slownik\\wrs\\x.wrs", DosError::PathNotFound},
        {"missing directory, append", Op::Append, "slownik\\wrs\\x.wrs", DosError::PathNotFound},
        {"missing directory deeper", Op::Create, "nodir\\dat\\x.dat", DosError::PathNotFound},
        {"directory as a file, read", Op::Read, "ADIR", DosError::AccessDenied},
        {"directory as a file, create", Op::Create, "adir", DosError::AccessDenied},
        {"directory as a file, append", Op::Append, "adir", DosError::AccessDenied},
        {"file as a directory, read", Op::Read, "book.txt\\x", DosError::PathNotFound},
        {"file as a directory, create", Op::Create, "BOOK.TXT\\x", DosError::PathNotFound},
        {"question mark", Op::Read, "b??k.txt", DosError::PathNotFound},
        {"star", Op::Create, "slownik\\dat\\*.dat", DosError::PathNotFound},
        {"star, append", Op::Append, "b*", DosError::PathNotFound},
        {"quote", Op::Create, "a\"b.dat", DosError::PathNotFound},
        {"less than", Op::Create, "a<b.dat", DosError::PathNotFound},
        {"greater than", Op::Create, "a>b.dat", DosError::PathNotFound},
        {"bar", Op::Create, "a|b.dat", DosError::PathNotFound},
        {"colon", Op::Create, "c:x.dat", DosError::PathNotFound},
        {"colon in a directory", Op::Create, "slownik\\d:t\\x.dat", DosError::PathNotFound},
        {"control code", Op::Create, "a\x1f" "b.dat", DosError::PathNotFound},
        {"refused in a directory", Op::Create, "slow|nik\\dat\\x.dat", DosError::PathNotFound},
        {"wildcard in a directory", Op::Create, "slow*\\dat\\x.dat", DosError::PathNotFound},
        {"doubled separator", Op::Create, "slownik\\\\dat\\x.dat", DosError::PathNotFound},
        {"trailing separator", Op::Create, "slownik\\dat\\", DosError::PathNotFound},
        {"empty path", Op::Read, "", DosError::PathNotFound},
    };
    std::size_t entries = dir.entryCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openWith(fs, c.op, c.dosPath), c.expected);
        EXPECT_EQ(dir.entryCount(), entries);  // a failed create leaves nothing behind
    }
    EXPECT_EQ(dir.readFile("book.txt"), "text");
}

TEST_F(DosFileSystemTest, ReadOnlyFileIsAccessDenied) {
    dir.writeFile("ro.dat", "kept");
    ::chmod(dir.at("ro.dat").c_str(), 0444);
    auto bothDenied = [&] {
        return openWith(fs, Op::Create, "ro.dat") == DosError::AccessDenied &&
               openWith(fs, Op::Append, "ro.dat") == DosError::AccessDenied;
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(bothDenied());
    } else {
        // Root may write to any file: the opens are made by a child that
        // has become an ordinary user.
        ::chmod(dir.path().c_str(), 0755);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
            ::_exit(!dropped ? 2 : bothDenied() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not both access denied; 2: could not become an ordinary user";
    }
    EXPECT_EQ(dir.readFile("ro.dat"), "kept");
}

// Runs check in a child process (which may lower its limits or drop its
// rights) and returns its exit status; check returns 0 for success.
int inChild(const std::function<int()>& check) {
    pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) ::_exit(check());
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Only "no such file" and "no such directory" say that a file is missing:
// an existence test that cannot search a directory fails with the reason.
TEST_F(DosFileSystemTest, ExistenceTestThatCannotSearchFailsWithItsReason) {
    if (sanitizedBuild) GTEST_SKIP() << "the sanitizers' own checks need descriptors that the limit takes";
    dir.writeFile("MATEUSZ.TXT", "");
    const int status = inChild([&] {
        // The lowest free descriptor becomes the limit: no further file can be opened.
        int probe = ::open("/dev/null", O_RDONLY);
        if (probe < 0) return 10;
        ::close(probe);
        rlimit limit{static_cast<rlim_t>(probe), static_cast<rlim_t>(probe)};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 11;
        if (fs.findFile("Mateusz.txt") != DosError::TooManyOpenFiles) return 1;  // needs the listing
        if (fs.findFile("MAT*.TXT") != DosError::TooManyOpenFiles) return 2;
        if (fs.findFile("MATEUSZ.TXT") != DosError::None) return 3;  // found as named, no listing
        return 0;
    });
    EXPECT_EQ(status, 0) << "1..3: the check that failed";
}

// A directory that may be entered but not listed: access denied. Root may
// list any directory, so an ordinary user makes the test.
TEST_F(DosFileSystemTest, ExistenceTestInADirectoryThatMayNotBeListedIsAccessDenied) {
    dir.makeDir("locked");
    dir.writeFile("locked/MATEUSZ.TXT", "");
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(dir.at("locked").c_str(), 0311);
    const int denied = inChild([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
        if (fs.findFile("locked\\Mateusz.txt") != DosError::AccessDenied) return 1;
        if (fs.findFile("locked\\MATEUSZ.TXT") != DosError::None) return 2;
        return 0;
    });
    ::chmod(dir.at("locked").c_str(), 0755);
    EXPECT_EQ(denied, 0) << "1, 2: the check that failed; 10: could not become an ordinary user";
}

TEST(DosFileSystemDevice, FullDeviceIsDiskFull) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    ScratchDir dir;
    ASSERT_EQ(::symlink("/dev/full", dir.at("full").c_str()), 0);
    DosFileSystem dev(dir.path().string());
    for (Op op : {Op::Create, Op::Append}) {
        SCOPED_TRACE(op == Op::Create ? "create" : "append");
        std::unique_ptr<ByteSink> sink;
        ASSERT_EQ(op == Op::Create ? dev.create("FULL", sink) : dev.openAppend("full", sink), DosError::None);
        FileWriter writer(std::move(sink), "full", 8);
        writer.begin();
        try {
            writer.write("more than eight");  // the first flush fails
            writer.close();
            ADD_FAILURE() << "no failure reported";
        } catch (const DosFailure& failure) {
            EXPECT_EQ(failure.error, DosError::DiskFull);
            EXPECT_EQ(failure.place, "write full");
        }
    }
    EXPECT_EQ(dir.entryCount(), 1u);  // the device was found, not created beside it
}

TEST_F(DosFileSystemTest, CreateEmptiesAtOnceAndNamesAsGiven) {
    dir.writeFile("OLD.DAT", "old content");
    std::unique_ptr<ByteSink> sink;
    ASSERT_EQ(fs.create("old.dat", sink), DosError::None);
    EXPECT_EQ(dir.readFile("OLD.DAT"), "");  // before anything is written or closed
    EXPECT_FALSE(dir.hasFile("old.dat"));
    sink.reset();

    mode_t previous = ::umask(027);
    ASSERT_EQ(fs.create(zolwCp852 + ".DAT", sink), DosError::None);
    ::umask(previous);
    FileWriter writer(std::move(sink), "zolw", 3);
    writer.begin();
    writer.write("r\xA2wnie");
    writer.close();
    std::string onDisk = "\u017C\u00F3\u0142w.DAT";
    EXPECT_EQ(dir.readFile(onDisk), "r\xA2wnie");
    struct stat info{};
    ASSERT_EQ(::stat(dir.at(onDisk).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(readAll(zolwCp852 + ".dat"), "r\xA2wnie");
}

TEST_F(DosFileSystemTest, ReadsBackWhatWasWritten) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += static_cast<char>(i * 7 % 256);
    std::unique_ptr<ByteSink> sink;
    ASSERT_EQ(fs.create("Data.bin", sink), DosError::None);
    FileWriter writer(std::move(sink), "data", 100);
    writer.begin();
    writer.write(text);
    writer.close();
    EXPECT_EQ(readAll("DATA.BIN"), text);
}

TEST_F(DosFileSystemTest, AppendingCutsAtTheFirstEndMarkOfTheLast128Bytes) {
    const std::string x128(128, 'x');
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"no mark", "abc", "abcNEW"},
        {"empty file", "", "NEW"},
        {"only a mark", "\x1a", "NEW"},
        {"mark at the end", "abc\x1a", "abcNEW"},
        {"mark before the end", "abc\x1a" "def", "abcNEW"},
        {"several marks: the first", "a\x1a" "b\x1a" "c\x1a", "aNEW"},
        {"mark just outside the window", "\x1a" + x128, "\x1a" + x128 + "NEW"},
        {"mark on the window's first byte", "a\x1a" + std::string(127, 'x'), "aNEW"},
        {"marks outside and inside", "\x1a" + x128 + "y\x1a" "z", "\x1a" + x128 + "yNEW"},
        {"long file", std::string(5000, 'q') + "\x1a\x1a", std::string(5000, 'q') + "NEW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.writeFile("LIST.DAT", c.before);
        append("list.dat", "NEW");
        EXPECT_EQ(dir.readFile("LIST.DAT"), c.after);
    }
}

TEST_F(DosFileSystemTest, CutWaitsForBeginSoAFailedSecondOpenChangesNothing) {
    dir.makeDir("slownik/dat");
    dir.makeDir("slownik/wrs");
    const std::string before = "block\r\n\x1a";
    dir.writeFile("slownik/dat/wynik.dat", before);

    std::unique_ptr<ByteSink> reference;
    std::unique_ptr<ByteSink> context;
    ASSERT_EQ(fs.openAppend("slownik\\dat\\wynik.dat", reference), DosError::None);
    EXPECT_EQ(dir.readFile("slownik/dat/wynik.dat"), before);
    EXPECT_EQ(fs.openAppend("slownik\\wrs\\wynik.wrs", context), DosError::FileNotFound);
    reference.reset();
    EXPECT_EQ(dir.readFile("slownik/dat/wynik.dat"), before);

    // Begun without a write, the cut alone is made.
    ASSERT_EQ(fs.openAppend("SLOWNIK\\DAT\\WYNIK.DAT", reference), DosError::None);
    EXPECT_EQ(reference->begin(), DosError::None);
    EXPECT_EQ(reference->close(), DosError::None);
    EXPECT_EQ(dir.readFile("slownik/dat/wynik.dat"), "block\r\n");
}

// The descriptor open on a file, by the file's path; -1 when there is none.
int descriptorOn(const std::string& path) {
    const std::filesystem::path file = std::filesystem::canonical(path);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == file) return std::stoi(entry.path().filename());
    }
    return -1;
}

// A close that the system refuses is a failure, not a success: a result
// file whose close fails with EIO may not have reached the disk. Here the
// descriptor is taken away behind the source's or sink's back (EBADF).
TEST_F(DosFileSystemTest, AFailedCloseIsReported) {
    dir.writeFile("book.txt", "text");
    for (Op op : {Op::Read, Op::Create, Op::Append}) {
        SCOPED_TRACE(op == Op::Read ? "read" : op == Op::Create ? "create" : "append");
        std::unique_ptr<ByteSource> source;
        std::unique_ptr<ByteSink> sink;
        ASSERT_EQ(op == Op::Read     ? fs.openRead("book.txt", source)
                  : op == Op::Create ? fs.create("book.txt", sink)
                                     : fs.openAppend("book.txt", sink),
                  DosError::None);
        const int fd = descriptorOn(dir.at("book.txt"));
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::close(fd), 0);
        EXPECT_EQ(source ? source->close() : sink->close(), DosError::GeneralFailure);
    }
}

void onAlarm(int) {}
void onAlarmBreak(int) { breakflag::raise(); }

// SIGALRM every 2 ms for the life of the object, with the given handler and
// no SA_RESTART, so that a waiting call sees EINTR. Threads started while it
// stands inherit a block of the signal, so it lands on this one.
class AlarmRain {
public:
    explicit AlarmRain(void (*handler)(int)) {
        struct sigaction action{};
        action.sa_handler = handler;
        ::sigaction(SIGALRM, &action, &previous_);
        sigemptyset(&alarmOnly_);
        sigaddset(&alarmOnly_, SIGALRM);
    }
    ~AlarmRain() {
        itimerval stop{};
        ::setitimer(ITIMER_REAL, &stop, nullptr);
        ::sigaction(SIGALRM, &previous_, nullptr);
        breakflag::clear();
    }
    // Starts a thread that does not take the signal, then the alarms.
    std::thread start(std::function<void()> body) {
        ::pthread_sigmask(SIG_BLOCK, &alarmOnly_, nullptr);
        std::thread thread(std::move(body));
        ::pthread_sigmask(SIG_UNBLOCK, &alarmOnly_, nullptr);
        itimerval every{{0, 2000}, {0, 2000}};
        ::setitimer(ITIMER_REAL, &every, nullptr);
        return thread;
    }

private:
    struct sigaction previous_{};
    sigset_t alarmOnly_{};
};

// Reads a source to its end or its first failure.
DosError readToEnd(ByteSource& source, std::string& got) {
    std::uint8_t buffer[8];
    std::size_t n = 0;
    DosError error = DosError::None;
    do {
        error = source.read(buffer, sizeof buffer, n);
        got.append(reinterpret_cast<char*>(buffer), n);
    } while (error == DosError::None && n > 0);
    return error;
}

// Signals arrive while read() waits on a FIFO whose writer is slow; a read
// that gave up on EINTR would report a general failure instead of the data.
TEST_F(DosFileSystemTest, InterruptedCallsAreRetried) {
    ASSERT_EQ(::mkfifo(dir.at("pipe").c_str(), 0600), 0);
    int writeEnd = ::open(dir.at("pipe").c_str(), O_RDWR);  // never waits for a reader
    ASSERT_GE(writeEnd, 0);
    std::unique_ptr<ByteSource> source;
    ASSERT_EQ(fs.openRead("PIPE", source), DosError::None);

    AlarmRain alarms(onAlarm);
    std::thread writer = alarms.start([writeEnd] {
        ::usleep(50'000);
        (void)::write(writeEnd, "abc", 3);
        ::usleep(50'000);
        ::close(writeEnd);
    });
    std::string got;
    DosError error = readToEnd(*source, got);
    writer.join();
    EXPECT_EQ(error, DosError::None);
    EXPECT_EQ(got, "abc");
}

// A Ctrl+Break ends a read that would wait for ever: the writer holds the
// FIFO open and writes nothing.
TEST_F(DosFileSystemTest, PendingBreakEndsAWaitingRead) {
    ASSERT_EQ(::mkfifo(dir.at("pipe").c_str(), 0600), 0);
    int writeEnd = ::open(dir.at("pipe").c_str(), O_RDWR);
    ASSERT_GE(writeEnd, 0);
    std::unique_ptr<ByteSource> source;
    ASSERT_EQ(fs.openRead("pipe", source), DosError::None);
    std::promise<void> readEnded;
    std::future<void> ended = readEnded.get_future();
    {
        AlarmRain alarms(onAlarmBreak);
        // The thread is the safety net: should the read not end, it ends the
        // wait with data after a long time, and the test then fails.
        std::thread rescue = alarms.start([&writeEnd, &ended] {
            if (ended.wait_for(std::chrono::seconds(3)) == std::future_status::ready) return;
            (void)::write(writeEnd, "late", 4);
            ::close(writeEnd);
            writeEnd = -1;
        });
        std::string got;
        EXPECT_EQ(readToEnd(*source, got), DosError::GeneralFailure);
        EXPECT_EQ(got, "");
        readEnded.set_value();
        rescue.join();
    }
    if (writeEnd >= 0) ::close(writeEnd);
}

// Opening a FIFO never waits for its other end: with no reader it cannot be
// opened for writing (152), and with no writer it reads as an empty file.
TEST_F(DosFileSystemTest, FifoOpensDoNotWait) {
    ASSERT_EQ(::mkfifo(dir.at("out.dat").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.at("book.txt").c_str(), 0600), 0);
    // Should an open wait after all, this opens the other ends after a long
    // time, so that the test fails instead of hanging.
    std::promise<void> opened;
    std::future<void> done = opened.get_future();
    std::thread rescue([&] {
        if (done.wait_for(std::chrono::seconds(3)) == std::future_status::ready) return;
        for (int i = 0; i < 10; ++i) {
            ::close(::open(dir.at("out.dat").c_str(), O_RDONLY | O_NONBLOCK));
            ::close(::open(dir.at("book.txt").c_str(), O_WRONLY | O_NONBLOCK));
            ::usleep(100'000);
        }
    });
    const auto started = std::chrono::steady_clock::now();
    for (Op op : {Op::Create, Op::Append}) {
        SCOPED_TRACE(op == Op::Create ? "create" : "append");
        // Append opens for reading too, which gives the FIFO a reader: it opens.
        EXPECT_EQ(openWith(fs, op, "OUT.DAT"), op == Op::Create ? DosError::DriveNotReady : DosError::None);
    }
    std::unique_ptr<ByteSource> source;
    ASSERT_EQ(fs.openRead("book.txt", source), DosError::None);
    std::string got;
    EXPECT_EQ(readToEnd(*source, got), DosError::None);
    EXPECT_EQ(got, "");
    opened.set_value();
    rescue.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    // Not a regular file: the existence test does not find it.
    EXPECT_EQ(fs.findFile("book.txt"), DosError::FileNotFound);
}

}  // namespace
