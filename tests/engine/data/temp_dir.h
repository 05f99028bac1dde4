/*
 * Ties a scratch directory to the lifetime of one object and adds helpers that move whole files to
 * and from strings as raw bytes; a file that cannot be opened reads as an empty string.
 */
#pragma once
// A fresh temporary folder for one test, removed with everything in it when the test ends.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <iterator>
#include <string>

namespace engine::testing {

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six trailing X characters in place, so the template has to be a
        // writable string that ends with them.
        std::string tmpl = (std::filesystem::temp_directory_path() / "parksim-data-test-XXXXXX").string();
        const char* made = mkdtemp(tmpl.data());
        if (!made) throw std::runtime_error("cannot make a temporary folder from " + tmpl);
        path_ = made;
    }
    ~TempDir() {
        // With an error_code, remove_all reports a file system error there and does not throw it,
        // since an exception leaving a destructor ends the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace engine::testing
