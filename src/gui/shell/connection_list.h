#pragma once
// The connection profiles of the main window: the lines of connection.cfg, kept sorted alphabetically.
// Lines that do not parse are not offered but are kept, so that rewriting the file never drops them.
#include <string>
#include <vector>

namespace tsk::gui {

class TConnectionList {
   public:
    explicit TConnectionList(std::string path);

    const std::string& Path() const { return path_; }

    // Reads the file; a missing file gives an empty list. Returns one text per problem: the lines that do not
    // parse (the first ten, then their count), or the reason the whole file could not be read (it is then
    // never rewritten).
    std::vector<std::string> Load();

    // Replaces the file with the entries and the kept lines (atomically). Raises TError, leaving the file
    // as it is, when it could not be read at start-up, is read-only or cannot be written.
    void Save() const;

    int Count() const { return static_cast<int>(entries_.size()); }
    const std::string& Line(int index) const { return entries_.at(static_cast<size_t>(index)); }
    const std::vector<std::string>& Entries() const { return entries_; }
    // The first entry holding exactly this text; -1 when there is none.
    int IndexOf(const std::string& line) const;

    // Inserts in sorted order and returns the new entry's index.
    int Insert(const std::string& line);
    // Replaces an entry and returns where the new text now stands.
    int Replace(int index, const std::string& line);
    void Remove(int index);
    // Replaces the whole list, in the order given: a macro's loop visits its entries as it generated them
    // (sorting would put "Dev10" before "Dev2"), and the saved copy it restores is in order already.
    void Assign(std::vector<std::string> lines);

    // The name of a profile line (before the first "="); the whole line when it has no name.
    static std::string DisplayText(const std::string& line);
    // The definition of a profile line (after the first "="); the whole line when it has no name.
    static std::string Definition(const std::string& line);

   private:
    std::string path_;
    std::vector<std::string> entries_;
    std::vector<std::string> keptLines_;  // in the file, but not usable as profiles
    std::string loadError_;
};

// Alphabetical order of profile lines, as the connection box shows them: letter case ignored.
bool ProfileLess(const std::string& a, const std::string& b);

}  // namespace tsk::gui
