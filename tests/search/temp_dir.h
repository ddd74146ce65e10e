/*
 * The constructor has mkdtemp create a uniquely named directory under the system's temporary
 * directory, the destructor deletes that tree, and the helpers resolve their relative names
 * against the stored path.
 */
#pragma once
// A scratch directory for a test, removed with everything in it afterwards,
// and whole-file helpers for it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ntsearch-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so pattern must be writable; afterwards it
        // holds the real name.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TempDir() {
        // The error_code overload reports a file system error instead of throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the same directory too.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void makeDir(const std::string& relative) const { std::filesystem::create_directories(path_ / relative); }

    void writeFile(const std::string& relative, const std::string& bytes) const {
        std::ofstream out(path_ / relative, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    bool hasFile(const std::string& relative) const { return std::filesystem::exists(path_ / relative); }

    std::string readFile(const std::string& relative) const {
        std::ifstream in(path_ / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path_;
};
