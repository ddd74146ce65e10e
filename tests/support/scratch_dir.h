#pragma once
// A scratch directory for one test, removed with everything in it
// afterwards, and whole-file helpers for it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ntsearch-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        // With an error_code a failed removal is reported there, not thrown from the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy's destructor would delete the directory while the original still used it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string at(const std::string& relative) const { return (path_ / relative).string(); }

    void makeDir(const std::string& relative) const { std::filesystem::create_directories(path_ / relative); }

    void writeFile(const std::string& relative, const std::string& bytes) const {
        // Opening creates the file but no directories, so a nested name needs makeDir first.
        std::ofstream out(path_ / relative, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    bool hasFile(const std::string& relative) const { return std::filesystem::exists(path_ / relative); }

    std::string readFile(const std::string& relative) const {
        std::ifstream in(path_ / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Every entry below the directory, for "nothing was created" checks.
    std::size_t entryCount() const {
        // Directories count too: a lone a/b.txt gives 2.
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::recursive_directory_iterator(path_)) ++n;
        return n;
    }

private:
    std::filesystem::path path_;
};

// Every entry below a folder with the bytes of each file ("d/" for a
// folder d), for "nothing changed" checks; none when the folder is missing.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& root) {
    std::map<std::string, std::string> all;
    if (!std::filesystem::exists(root)) return all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = std::filesystem::relative(entry.path(), root).string();
        if (entry.is_directory()) {
            all[name + "/"] = "";
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            all[name].assign(std::istreambuf_iterator<char>(in), {});
        }
    }
    return all;
}
