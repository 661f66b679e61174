#pragma once
// The profile list (connection.cfg in the current folder) and the serial numbers of the last search
// (sn_save.cfg in the program folder): CP1251 text, one entry a line.
#include <functional>
#include <string>
#include <vector>

namespace tsk {

inline constexpr const char* kProfileListFile = "connection.cfg";
inline constexpr const char* kSerialListFile = "sn_save.cfg";

// The lines of a profile file that do not parse, as one short warning however many there are: the first
// kShownBadLines, each naming its line number and cut to kBadLineTextBytes, then the count of the rest.
class TBadLineReport {
   public:
    static constexpr size_t kShownBadLines = 10;
    static constexpr size_t kBadLineTextBytes = 200;

    void Add(const std::string& path, size_t lineNumber, const std::string& error);
    bool Empty() const { return shown_.empty(); }
    // The shown lines, then "... и ещё N строк с ошибками" when there were more.
    std::vector<std::string> Lines() const;

   private:
    std::vector<std::string> shown_;
    size_t more_ = 0;
};

struct TLoadedProfiles {
    std::vector<std::string> profiles;  // the lines that parse, in file order
    std::vector<std::string> badLines;  // the lines that do not, in file order
    TBadLineReport errors;              // and why
};

// A missing file is an empty list. An unreadable or damaged file (binary content, a line too long)
// raises TError and is left as it is.
TLoadedProfiles LoadProfileList(const std::string& path);

// The profile of the list whose name (the text before "=") is name; empty when there is none.
std::string FindProfile(const std::vector<std::string>& profiles, const std::string& name);

// The order of a profile list: true when line a comes before line b. The window passes its collator.
using TProfileOrder = std::function<bool(const std::string& a, const std::string& b)>;

// The profile file as a list the user edits: the usable lines kept in the given order, the lines that do
// not parse kept aside (not offered, but written back, so that rewriting the file never drops them).
class TProfileList {
   public:
    // Without an order the lines are kept in byte order.
    explicit TProfileList(std::string path, TProfileOrder less = {});

    const std::string& Path() const { return path_; }

    // Reads the file; a missing file gives an empty list. Returns one text per problem: the lines that do
    // not parse (the first ten, then their count), or the reason the whole file could not be read (it is
    // then never rewritten).
    std::vector<std::string> Load();
    // Replaces the file with the entries and the kept lines (atomically). Raises TError, leaving the file
    // as it is, when it could not be read by Load, is read-only or cannot be written.
    void Save() const;

    int Count() const { return static_cast<int>(entries_.size()); }
    const std::string& Line(int index) const { return entries_.at(static_cast<size_t>(index)); }
    const std::vector<std::string>& Entries() const { return entries_; }
    // The first entry holding exactly this text; -1 when there is none.
    int IndexOf(const std::string& line) const;
    // prefix followed by the smallest number from 1 up that no entry has as its name.
    std::string UnusedName(const std::string& prefix) const;

    // Inserts in order and returns the new entry's index.
    int Insert(const std::string& line);
    // Replaces an entry and returns where the new text now stands.
    int Replace(int index, const std::string& line);
    void Remove(int index);
    // Replaces the whole list, in the order given: a macro's loop visits its entries as it generated them
    // (sorting would put "Dev10" before "Dev2"), and the saved copy it restores is in order already.
    void Assign(std::vector<std::string> lines);

   private:
    std::string path_;
    TProfileOrder less_;
    std::vector<std::string> entries_;
    std::vector<std::string> keptLines_;  // in the file, but not usable as profiles
    std::string loadError_;
};

// A serial-number list (sn_save.cfg, LIST_SN/*.snlst): a missing file is an empty list. A line that is not
// a serial number or mask (at most 8 digits, Latin capitals or '?') raises TError naming the file and the
// line; so does a damaged file. Empty lines are skipped.
std::vector<std::string> LoadSerialNumbers(const std::string& path);
// The folder of the settings file (the program folder unless --config says otherwise) holds sn_save.cfg
// and the folder of the saved lists.
std::string SerialSaveFilePath();
std::string SerialListFolder();
inline constexpr const char* kSerialListFolderName = "LIST_SN";
inline constexpr const char* kSerialListExtension = "snlst";

void SaveSerialNumbers(const std::string& path, const std::vector<std::string>& serialNumbers);

}  // namespace tsk
