#pragma once
// A fresh folder per test, removed with its content afterwards, and the raw bytes of files in it.
#include <set>
#include <string>

namespace tsk::test {

class TTempFolder {
   public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // The names of the entries directly inside the folder.
    std::set<std::string> Names() const;

   private:
    std::string path_;
};

// A file's bytes as they are on disk ("" when it cannot be read), and a file replaced by bytes.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace tsk::test
