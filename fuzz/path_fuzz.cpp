// DOS path resolution on any bytes: a path that does not say ".." (or whose
// ".." components never climb above the data directory) never leads out of
// the data directory's subtree. The data directory lies in a scratch tree
// beside a sibling directory holding the same names, so a resolution that
// slips out finds something there. For every such path:
// - resolve() names a path inside the data directory, with no ".." in it;
// - findFile(), openRead(), openAppend() and create() open, list and create
//   nothing outside it (watched with inotify on the sibling and the
//   directories above), and create() makes no entry but the one resolve()
//   names.
// A path that climbs above the data directory is resolved only while it stays
// inside the scratch tree (nothing beyond it is touched), and its result must
// stay there too.
// Stat calls leave no inotify trace; the result path stands for them.
//
// Input: the DOS path, code page 852 bytes.

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/dos_file_system.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// scratch/top/data is the data directory, scratch/top/sibling its neighbour.
struct Tree {
    ScratchDir scratch;
    std::string data;
    std::set<std::string> entries;  // everything below data, as made
    int inotifyFd = -1;
    int topWatch = -1;

    Tree() {
        // A directory named in UTF-8 on disk, as Polish names are: ŻÓŁW.
        const std::string zolw = "\u017B\u00D3\u0141W";
        for (const char* below : {"data", "sibling"}) {
            const std::string base = std::string("top/") + below + "/";
            scratch.makeDir(base + "SLOWNIK/DAT");
            scratch.makeDir(base + "slownik/wrs");
            scratch.makeDir(base + zolw + "/sub");
            scratch.writeFile(base + "MATEUSZ.TXT", "");
            scratch.writeFile(base + "marek.txt", "");
            scratch.writeFile(base + zolw + "/plik.txt", "");
            scratch.writeFile(base + "SLOWNIK/DAT/WYNIK.DAT", "");
        }
        scratch.writeFile("top/secret.txt", "");
        data = scratch.at("top/data");
        entries = listData();

        inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        FUZZ_CHECK(inotifyFd >= 0);
        constexpr std::uint32_t touched = IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_OPEN | IN_CREATE | IN_DELETE |
                                          IN_MOVED_FROM | IN_MOVED_TO;
        FUZZ_CHECK(inotify_add_watch(inotifyFd, scratch.path().c_str(), touched) >= 0);
        topWatch = inotify_add_watch(inotifyFd, scratch.at("top").c_str(), touched);
        FUZZ_CHECK(topWatch >= 0);
        for (const auto& e : fs::recursive_directory_iterator(scratch.at("top/sibling")))
            if (e.is_directory()) FUZZ_CHECK(inotify_add_watch(inotifyFd, e.path().c_str(), touched) >= 0);
        FUZZ_CHECK(inotify_add_watch(inotifyFd, scratch.at("top/sibling").c_str(), touched) >= 0);
        (void)touchedOutside();  // the walk above
    }
    ~Tree() { ::close(inotifyFd); }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    std::set<std::string> listData() const {
        std::set<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(data)) found.insert(e.path().string());
        return found;
    }

    // True when anything outside the data directory was touched since the
    // last call. Opening the data directory itself shows in its parent's
    // watch under its name, and is no fault.
    bool touchedOutside() const {
        bool outside = false;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(inotifyFd, buffer, sizeof buffer);
            if (n <= 0) return outside;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string_view name = event->len ? std::string_view(event->name) : std::string_view();
                if (!(event->wd == topWatch && name == "data")) outside = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }
};

Tree& tree() {
    static Tree t;
    return t;
}

// The components as the file services split them: at '\' and at '/'.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// How far above the data directory the path climbs at most (0: never), by
// its components alone.
int climb(std::string_view dosPath) {
    int depth = 0, lowest = 0;
    for (std::string_view part : components(dosPath)) {
        if (part == "..") lowest = std::min(lowest, --depth);
        else if (!part.empty() && part != ".") ++depth;
    }
    return -lowest;
}

// True when the Linux path lies below directory, read lexically (the tree
// holds no symbolic links).
bool isBelow(const std::string& path, const std::string& directory) {
    const fs::path normal = fs::path(path).lexically_normal();
    const fs::path relative = normal.lexically_relative(directory);
    if (relative.empty()) return false;
    for (const auto& part : relative)
        if (part == "..") return false;
    return true;
}

void resolveInside(DosFileSystem& dos, std::string_view dosPath, const std::string& inside) {
    const std::string path = dos.resolve(dosPath);
    FUZZ_CHECK(path.empty() || isBelow(path, inside));
    (void)dos.findFile(dosPath);
    std::unique_ptr<ByteSource> source;
    (void)dos.openRead(dosPath, source);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Tree& t = tree();
    DosFileSystem dos(t.data);
    const std::string_view dosPath(reinterpret_cast<const char*>(data), size);

    const int up = climb(dosPath);
    // Two levels up is the scratch directory; anything further is not ours to touch.
    if (up > 2) return 0;
    if (up > 0) {
        resolveInside(dos, dosPath, t.scratch.path().string());
        (void)t.touchedOutside();
        return 0;
    }

    resolveInside(dos, dosPath, t.data);
    {
        std::unique_ptr<ByteSink> sink;
        (void)dos.openAppend(dosPath, sink);
    }
    FUZZ_CHECK(!t.touchedOutside());

    std::unique_ptr<ByteSink> sink;
    const std::string named = dos.resolve(dosPath);
    if (dos.create(dosPath, sink) == DosError::None) {
        sink.reset();
        for (const std::string& entry : t.listData()) {
            if (t.entries.count(entry)) continue;
            FUZZ_CHECK(fs::path(entry) == fs::path(named).lexically_normal());
            fs::remove(entry);
        }
    }
    FUZZ_CHECK(!t.touchedOutside());
    FUZZ_CHECK(t.listData() == t.entries);
    return 0;
}
