#pragma once
// The profile list (connection.cfg in the current folder) and the serial numbers of the last search
// (sn_save.cfg in the program folder): CP1251 text, one entry a line.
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

struct ProfileList {
    std::vector<std::string> profiles;  // the lines that parse, in file order
    TBadLineReport errors;              // the lines that do not
};

// A missing file is an empty list. An unreadable or damaged file (binary content, a line too long)
// raises TError and is left as it is.
ProfileList LoadProfileList(const std::string& path);
void SaveProfileList(const std::string& path, const std::vector<std::string>& profiles);

// The profile of the list whose name (the text before "=") is name; empty when there is none.
std::string FindProfile(const std::vector<std::string>& profiles, const std::string& name);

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
