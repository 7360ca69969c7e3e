#pragma once
// The stored layouts of the grey grids: the columns, groups and sort values
// in their text form, the buffer that carries several of them, and the
// keyed layout file (".scn", optionally scrambled) under the user's
// application data, since the program folder is read-only.

#include <QString>

#include <optional>
#include <vector>

namespace orders {

// What GetToken and the layout reads answer for "nothing there".
inline constexpr const char *kNoToken = "Error!!!^^";
// Descriptions beyond these are not kept.
inline constexpr int kMaxLayoutColumns = 101;

// Without blanks, CR and LF, in upper case, at most 255 characters: every key
// and field name of the grids is compared in this form.
QString NormalizeKey(const QString &text);
// The Index-th part (from 0) between Separators, or kNoToken.
QString GetToken(const QString &text, int index, QChar separator);

struct PColumnInfo {
    QString Caption;
    QString FieldName;
    int Width = 64;
    bool Visible = true;
    QString FontName;
    int FontSize = 8;
    qint64 FontColor = 0; // a colour value: "$80000008" and -2147483640 are one
    int Charset = 1;
    int Alignment = 1; // 1 left, 2 centre, 3 right
    int Style = 0;     // 1 check mark
    QString DisplayFormat;

    bool operator==(const PColumnInfo &) const = default;
};

struct PGroupInfo {
    quint8 Access = 1; // 0 hidden, 1 read-only, else free
    QString Name;
    QString Members; // code 6 before each field name and after the last
    // Field is a member (compared normalised).
    bool Holds(const QString &field) const;
};

// The records read before the first fault (a cut record, a number that does
// not read), at most kMaxLayoutColumns.
std::vector<PColumnInfo> ReadColumnsValue(const QString &text);
// The grid's own form: colours "$" and 8 hexadecimal digits, sets decimal.
QString WriteColumnsValue(const std::vector<PColumnInfo> &columns);
// A caption the stored value can hold: a "[" would end the file's value
// there and a double quote the field.
bool IsStorableCaption(const QString &caption);

std::vector<PGroupInfo> ReadGroupsValue(const QString &text);
QString WriteGroupsValue(const std::vector<PGroupInfo> &groups);

struct TGridSort {
    QString field; // empty: no sort
    bool descending = false;
};
TGridSort ReadSortValue(const QString &text);
QString WriteSortValue(const TGridSort &sort);

// The value of Key ("columns", "Grp", "Sort", compared normalised) in a
// buffer of "[key]value" records; none when it has no such record.
std::optional<QString> BufferValue(const QString &buffer, const QString &key);

// The keyed file of "[KEY]value" records, cp1251, stored byte b at position i
// as (255 - b - i) mod 256 when usecode is set.
class TINIFile {
public:
    enum Status { Done = 0, Missing = 2, CannotCreate = 4, NotOpen = 100, KeyNotFound = 102, CannotRewrite = 104 };

    TINIFile(bool createMissing, const QString &file, bool usecode = false);

    bool openinifile();
    void closeinifile() { m_active = false; }
    bool active() const { return m_active; }
    bool usecode = false;
    int status() const { return m_status; }

    // False with KeyNotFound (or NotOpen) when there is no value.
    bool getvalue(const QString &key, QString &value);
    // Replaces or appends the record; the key is written normalised.
    bool savevalue(const QString &key, const QString &value);

private:
    bool readAll(QByteArray &bytes);

    QString m_file;
    bool m_create;
    bool m_active = false;
    int m_status = NotOpen;
};

// appDataFolder() + "MarelSCM/" + the application title + ".scn".
QString ScnFilePath(const QString &applicationTitle);
// Title_storage_grid, then "" (columns), "_Grp" or "_Sort".
QString ScnKey(const QString &applicationTitle, const QString &storage, const QString &grid, const QString &suffix = {});

// Writes Key in File (not creating a missing file): 0, or -1 when the file
// does not open.
int SaveScnValue(const QString &file, const QString &key, const QString &value, bool scrambled);
// The value, or kNoToken when the file does not open or lacks the key.
QString ReadScnValue(const QString &file, const QString &key, bool scrambled);

} // namespace orders
