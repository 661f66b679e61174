#pragma once
// Settings files in the Windows ini format the program has always used: "[section]" headers and
// "key=value" lines, CP1251 on disk, UTF-8 in this interface. Lines the class does not change (comments,
// unknown lines, other keys) are written back exactly as they were read.
#include <string>
#include <vector>

namespace tsk {

class TIniFile {
   public:
    // Loads the file if it exists; a missing file is an empty one. A file that cannot be read is treated as
    // empty too, and the reason is kept in LoadError().
    explicit TIniFile(std::string path);

    const std::string& Path() const { return m_path; }
    const std::string& LoadError() const { return m_loadError; }

    // Section and key names compare case-insensitively (ASCII). When a section or a key appears twice, the
    // first one counts. Values are trimmed of surrounding blanks and of one pair of enclosing quotes.
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // Decimal or 0x-prefixed hexadecimal; anything else (or out of int range) gives def.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    // A non-zero integer is true; a value that is not an integer gives def.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    // Updates the key where it stands, or adds it at the end of its section (adding the section at the end
    // of the file when needed). Line breaks in the value become spaces.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    std::vector<std::string> ReadSection(const std::string& section) const;  // key names in file order
    std::vector<std::string> Sections() const;
    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    void EraseKey(const std::string& section, const std::string& key);
    void EraseSection(const std::string& section);  // every section of that name, with all its lines

    // Writes the file if anything changed (atomically, see AtomicSave). Refuses, with TError, to overwrite a
    // file that could not be loaded, as that would destroy its content.
    void UpdateFile();

   private:
    enum class TKind { Other, Section, Key };
    struct TLine {
        std::string text;  // as on disk (in UTF-8)
        TKind kind = TKind::Other;
        std::string name;   // section or key name
        std::string value;  // key value, trimmed and unquoted
    };
    struct TRange {
        size_t begin, end;  // lines after the header, up to the next header
    };

    static TLine ParseLine(std::string text);
    bool FindSection(const std::string& section, TRange& range) const;
    const TLine* FindKey(const std::string& section, const std::string& key) const;

    std::string m_path;
    std::string m_loadError;
    std::vector<TLine> m_lines;
    bool m_modified = false;
};

}  // namespace tsk
