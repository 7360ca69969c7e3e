#pragma once
// Windows profile-string access to one ini file.
//
// A path without a folder, or any relative path, means a file of the Windows
// folder (mrl::folders::windowsFolder()); backslashes in the path are
// separators. The file is read when the object is made; a missing file reads
// as empty and nothing is created until the first write. Every write goes to
// disk at once through QSaveFile; a write first re-reads the file so changes
// made meanwhile by another program are kept; reload() re-reads it for reads
// as well.
//
// Text is Windows-1251 on disk; a file beginning with a UTF-8 BOM is read as
// UTF-8 and written back so. Lines are written CR LF; LF is accepted on
// reading.
//
// Section and key names are compared without regard to case, Cyrillic
// included.
//
// Key names are stored as written, trailing blanks included: "PASSWORD =x"
// has the key "PASSWORD " (leading blanks of a line are dropped). A read,
// write or delete first looks for a key equal except for case; only when
// there is none, for a key equal once trailing blanks are dropped from both
// (as Windows did). So "PASSWORD " and "PASSWORD" stay apart when both exist,
// and a hand-edited "SERVER NAME = x" still answers "SERVER NAME".
//
// Values are read with surrounding blanks dropped and one pair of enclosing
// quotes removed; a value written with line breaks has them replaced by
// blanks. The first of duplicate sections or keys counts. The order of the
// lines and the lines that are not keys (comments, blank lines) are kept.
//
// Typed reads go through the virtual readString, typed writes through the
// virtual writeString, so a derived class that overrides them changes every
// typed access too. A failed write raises mrl::Error ("Не удалось записать
// файл настроек …"); a file that exists but cannot be read raises on write
// instead of being overwritten. Only regular files of at most MaxFileSize
// bytes are read: a pipe, a device or a bigger file reads as empty and
// raises on write. Section or key names with a line break, '='
// or ']' raise mrl::InternalError.

#include <QString>
#include <QStringList>

#include <optional>

class QDate;
class QDateTime;
class QTime;

namespace mrl {

class IniFile {
public:
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    explicit IniFile(const QString &path);
    virtual ~IniFile();

    IniFile(const IniFile &) = default;
    IniFile &operator=(const IniFile &) = default;
    IniFile(IniFile &&) = default;
    IniFile &operator=(IniFile &&) = default;

    // The absolute path of the file.
    const QString &fileName() const { return m_fileName; }

    // Re-reads the file (a missing or unreadable file reads as empty).
    void reload();

    // The key's value, or DefaultValue when the section or key is absent.
    virtual QString readString(const QString &section, const QString &key,
                               const QString &defaultValue = QString()) const;
    // Decimal, or hexadecimal after "0x"/"0X"; Default when absent or no number.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Any non-zero integer is true; Default when absent or no number.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    // Decimal point "."; Default when empty or no number.
    double readFloat(const QString &section, const QString &key, double defaultValue) const;
    // "dd.mm.yyyy" (a one-digit day or month is accepted).
    QDate readDate(const QString &section, const QString &key, const QDate &defaultValue) const;
    // The date, optionally followed by a blank and the time.
    QDateTime readDateTime(const QString &section, const QString &key,
                           const QDateTime &defaultValue) const;
    // "hh:mm:ss" or "hh:mm" (a one-digit hour is accepted).
    QTime readTime(const QString &section, const QString &key, const QTime &defaultValue) const;

    virtual void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value); // "1" / "0"
    // General format, up to 15 significant digits, decimal point ".".
    void writeFloat(const QString &section, const QString &key, double value);
    void writeDate(const QString &section, const QString &key, const QDate &value);
    // "dd.mm.yyyy hh:mm:ss"; the time is left out at midnight.
    void writeDateTime(const QString &section, const QString &key, const QDateTime &value);
    void writeTime(const QString &section, const QString &key, const QTime &value);

    // The file's own value of the key (no override of a derived class);
    // empty when the key is absent, an empty string when it is present
    // without a value.
    std::optional<QString> value(const QString &section, const QString &key) const;
    bool valueExists(const QString &section, const QString &key) const;
    bool sectionExists(const QString &section) const;

    // Key names of the section, as written, in file order.
    QStringList readSection(const QString &section) const;
    // Section names, as written, in file order.
    QStringList readSections() const;
    // "key=value" for every key of the section; values through readString.
    QStringList readSectionValues(const QString &section) const;
    // Every line of the section as written (trimmed), lines without '='
    // included; blank lines and comments left out. Every copy of the section.
    QStringList readSectionLines(const QString &section) const;

    // Removes the section with all its lines (every copy of it).
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

private:
    struct Content {
        QStringList lines;
        bool utf8 = false;
    };

    // Failure, when given, receives why an existing file could not be read.
    static Content readFile(const QString &path, QString *failure);
    void loadForWrite();
    void save();

    QString m_fileName;
    Content m_content;
};

} // namespace mrl
