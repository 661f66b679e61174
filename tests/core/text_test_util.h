/*
 * TTempFolder makes a uniquely named folder under the system temp directory with mkdtemp and
 * removes it with all its contents when it is destroyed. Copying is deleted, so only one object
 * ever removes the folder. WriteBytes and ReadBytes move exact bytes in binary mode and throw
 * std::runtime_error when the file cannot be used.
 */
#pragma once
// Real files for the text and settings tests: a fresh folder per test, removed afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace tsk::test {

class TTempFolder {
   public:
    TTempFolder() {
        std::string templ = (std::filesystem::temp_directory_path() / "tsk-text-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so the buffer it gets must be writable.
        if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
        m_path = templ;
    }
    ~TTempFolder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_path, ec);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.insert(entry.path().filename().string());
        return names;
    }

   private:
    std::string m_path;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // The check comes after the write, so it catches a failed open as well as a failed write.
    if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    // Reading through the stream buffer keeps every byte, including NUL and CR.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tsk::test
