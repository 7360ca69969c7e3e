#pragma once
// Settings sections: an object bound to one section name, created for one
// use, read and written through typed operations and dropped at once.
//
//   TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, "VALUTA");
//   const int kind = cfg.ReadInteger("KIND", 0);
//   cfg.WriteDate("LAST", QDate::currentDate());
//
// Where a section lives:
// - destination 0 (DestShared): allsclad.ini of the client folder, the
//   settings of everyone working with that folder;
// - destination 1 (DestWorkstation): variraze.ini of the client folder, the
//   workstation's own settings;
// - or, with storage 1 (StorageTable), a row of table SCL_CONFIG (CF_TYPE 1,
//   CF_DESCR the section name): the common row for destination 0, which
//   names no login, the row of the current login (CF_USERNAME) for
//   destination 1.
//
// Typed values are kept as text in the run's formats (those of
// mrl::IniFile): integers in decimal, Booleans "1"/"0", floating point with
// up to 15 significant digits and ".", dates "dd.mm.yyyy", date and time
// with the time left out at midnight, times "hh:mm:ss". A read whose text is
// absent or does not convert gives the caller's default; reads never raise.
//
// Ini storage reads and writes the file at once. Table storage loads the
// row when the object is made and works on the cached lines; the changes
// reach the database in Flush(), which the destructor calls. Flush writes
// only the keys this object changed (or the erasure of the section), merged
// into the row as it is at that moment inside one write transaction, so two
// users who save different keys of one section keep both. Call Flush()
// yourself where a failure must be reported: the destructor cannot raise and
// only logs it (qWarning).
//
// The current login of a per-user row is the user of the connection's
// parameters (the login the connection was opened with, which on
// PostgreSQL is the server's own session user).

#include "platform/base/IniFile.h"
#include "platform/db/Database.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QDate;
class QDateTime;
class QTime;

namespace mrl::data {
class Field;
}

namespace tvrx {

// Destinations.
constexpr quint8 DestShared = 0;      // allsclad.ini / the common row
constexpr quint8 DestWorkstation = 1; // variraze.ini / the login's own row
// Storages.
constexpr quint8 StorageIni = 0;
constexpr quint8 StorageTable = 1;

// File names of destinations 0 and 1, appended to the client folder.
extern const QString SharedIniFileName;      // "/allsclad.ini"
extern const QString WorkstationIniFileName; // "/variraze.ini"

// SharedIniFileName for 0, WorkstationIniFileName for 1, empty otherwise.
QString DestIniFileName(quint8 destination);

// The condition of the SCL_CONFIG rows the whole database shares (common
// settings sections, the configured add-ins, the discount conditions...):
// they name no login (CF_USERNAME NULL or empty), and are written so. A row
// that names a login is that login's own and never stands for the shared
// one, since on PostgreSQL a plain login may write only rows naming it.
inline constexpr char SharedConfigRows[] = "(CF_USERNAME IS NULL OR CF_USERNAME = '')";
// The text of the shared row of CF_TYPE 1 named Name; empty when there is none.
QString ReadSharedConfigRow(mrl::db::Database db, const QString &name);
// Replaces that text, an empty Text deleting the row, in one transaction.
void WriteSharedConfigRow(mrl::db::Database db, const QString &name, const QString &text);

// An ini file chosen by destination: for 0 and 1 the client folder
// (Config().clientFolder) followed by FileName, which begins with its
// separator ("/allsclad.ini"; "\\" is taken as "/"); for any other
// destination FileName alone (a bare name is a file of the Windows folder,
// see mrl::IniFile). Before the client folder is known a file of
// destination 0 or 1 is taken from the Windows folder too, never from the
// root of the file system.
class TDestIni : public mrl::IniFile {
public:
    TDestIni(quint8 destination, const QString &fileName);

    static QString DestPath(quint8 destination, const QString &fileName);
};

// Class references of SaveControls/LoadControls: the meta-objects of the
// widget classes (&QLineEdit::staticMetaObject, &QComboBox::staticMetaObject,
// &QCheckBox::staticMetaObject, or of classes derived from them) and
// &TFloatFieldClass::staticMetaObject for the floating-point fields of data
// sets.
using TControlClasses = QList<const QMetaObject *>;

// Stands for the floating-point fields (mrl::data::Field of type Float or
// Currency) in a TControlClasses list.
struct TFloatFieldClass {
    Q_GADGET
};

class TSectionIni : public TDestIni {
public:
    // Section of File (with its leading separator) in Storage. Table
    // storage loads the row at once (LoadFromDb) and raises the database's
    // error when that fails. Db is the connection of table storage; a null
    // handle means a free connection of the pool (GetFreeDatabase) at each
    // use. Ini storage ignores it.
    TSectionIni(quint8 destination, const QString &section, const QString &file,
                quint8 storage = StorageIni, const mrl::db::Database &db = {});
    // Table storage: Flush(), a failure logged and swallowed.
    ~TSectionIni() override;

    TSectionIni(const TSectionIni &) = delete;
    TSectionIni &operator=(const TSectionIni &) = delete;

    const QString &Section() const { return m_section; }
    quint8 Destination() const { return m_destination; }
    quint8 Storage() const { return m_storage; }
    bool IsTableStorage() const { return m_storage == StorageTable; }
    // True for destination 1: table storage uses the login's own row.
    bool PerUser() const { return m_perUser; }

    // --- typed operations on the bound section ----------------------------
    QString ReadString(const QString &ident, const QString &defaultValue) const;
    // Table storage: an empty Value removes the key (a later read gives the
    // caller's default); ini storage keeps the key with an empty value.
    void WriteString(const QString &ident, const QString &value);
    // Decimal (or hexadecimal after "0x"); Default when absent or no number.
    int ReadInteger(const QString &ident, int defaultValue) const;
    void WriteInteger(const QString &ident, int value);
    // Ini storage: any non-zero integer is true, Default when absent or no
    // number. Table storage: true when the text, trimmed, is "1"; Default
    // when absent; false for any other text.
    bool ReadBool(const QString &ident, bool defaultValue) const;
    void WriteBool(const QString &ident, bool value); // "1" or "0"

    virtual QDate ReadDate(const QString &ident, const QDate &defaultValue) const;
    virtual QDateTime ReadDateTime(const QString &ident, const QDateTime &defaultValue) const;
    virtual double ReadFloat(const QString &ident, double defaultValue) const;
    virtual QTime ReadTime(const QString &ident, const QTime &defaultValue) const;
    virtual void WriteDate(const QString &ident, const QDate &value);
    virtual void WriteDateTime(const QString &ident, const QDateTime &value);
    virtual void WriteFloat(const QString &ident, double value);
    virtual void WriteTime(const QString &ident, const QTime &value);

    // Ini storage removes the section from the file; table storage empties
    // the cached lines, and Flush() writes the empty section.
    void EraseSection();
    // Ini storage: the sections of the file; table storage: ListDbSections.
    void ReadSections(QStringList &list);
    // Key names of the section: of the file, or of the cached lines.
    void ReadSectionKeys(QStringList &list) const;
    // The section's lines name=value: of the file, or GetDbSectionValues.
    void ReadSectionValues(QStringList &list);

    // --- table storage -------------------------------------------------------
    // CF_UST of the section's row; empty when there is none or the section
    // name is blank.
    QString ReadDbText();
    // Cached lines := ReadDbText split at line breaks, with the changes
    // not yet flushed applied again on top, so none of them is lost.
    void LoadFromDb();
    // Writes Text as the section's whole CF_UST (update, else insert), in a
    // write transaction of its own. Nothing for a blank section name.
    void WriteDbText(const QString &text);
    // LoadFromDb, then List := the cached lines.
    void GetDbSectionValues(QStringList &list);
    // The distinct section names (CF_DESCR) of the current login's rows of
    // CF_TYPE 1, in order of name.
    void ListDbSections(QStringList &list);

    // The cached lines (name=value) of table storage.
    const QStringList &CachedLines() const { return m_lines; }
    // Value of Name in the cached lines (names compared without regard to
    // case); Default when no line has that name.
    QString GetCachedValue(const QString &name, const QString &defaultValue) const;
    // Sets line Name=Value, adding it when absent; an empty Value removes it.
    void SetCachedValue(const QString &name, const QString &value);
    int GetCachedInteger(const QString &name, int defaultValue) const;
    void SetCachedInteger(const QString &name, int value);
    bool GetCachedBool(const QString &name, bool defaultValue) const;
    void SetCachedBool(const QString &name, bool value);
    // Empties the cached lines; the empty section is written at Flush().
    void ClearCache();

    // True when table storage holds changes not yet written.
    bool IsModified() const { return m_erased || !m_changes.empty(); }
    // Table storage: writes the changed keys back in one write transaction:
    // re-reads the row (locking it on PostgreSQL), applies only the keys
    // this object set or removed (after an erasure, to an empty section) and
    // updates the row, or inserts it (naming the login in CF_USERNAME for a
    // per-user row, no login for the common one). Nothing is written
    // when nothing changed or the section name is blank. Raises the
    // database's error; the changes then stay pending. Ini storage: nothing.
    void Flush();

    // --- controls ------------------------------------------------------------
    // Walks the children of Form recursively in their order. A widget that
    // is a line edit, combo box or check box is handled when its class is in
    // Classes (or derives from one there), its children are not walked; any
    // other object's children are walked. The floating-point fields of a data
    // set among them are handled when TFloatFieldClass is in Classes.
    // Objects without a name, and Qt's own inner widgets ("qt_..."), are
    // never handled.
    void SaveControls(QObject *form, const TControlClasses &classes);
    void LoadControls(QObject *form, const TControlClasses &classes);
    // One object, the object name as the key:
    //   QLineEdit   WriteString of its text      ReadString, default empty
    //   QComboBox   WriteInteger of currentIndex ReadInteger, default -1
    //   QCheckBox   WriteBool of isChecked       ReadBool, default false
    // Objects of other classes are ignored.
    void SaveControl(QObject *component);
    void LoadControl(QObject *component);
    // A floating-point field of a data set: key the data set's object name
    // followed by the field name ("QueryPRICE"); WriteFloat of its value, or
    // ReadFloat with default 0 into it (the data set must be editing, as
    // for any change of a field). Fields of other types, and fields of a
    // data set without a name, are ignored.
    void SaveControl(const mrl::data::Field &field);
    void LoadControl(mrl::data::Field &field);
    // The key SaveControl(Field) uses; empty when the field has none.
    static QString FieldKey(const mrl::data::Field &field);
    // True when Object's class is one of Classes or derives from one.
    static bool IsClassInArray(const QObject *object, const TControlClasses &classes);

    // Typed reads and writes of mrl::IniFile on the bound section go to the
    // cached lines in table storage, so both storages keep the same text
    // forms; any other section, and ini storage, is the file's.
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const override;
    void writeString(const QString &section, const QString &key, const QString &value) override;

private:
    struct Change {
        QString name;
        QString value; // empty: the key is removed
    };

    bool isBoundSection(const QString &section) const;
    bool blankSection() const { return m_section.trimmed().isEmpty(); }
    mrl::db::Database connection() const;
    // Reads the row inside a write transaction and writes what Compose
    // makes of its lines; returns the lines written.
    QStringList writeRow(const std::function<QStringList(const QStringList &fresh)> &compose);
    QStringList applyChanges(QStringList lines) const;
    void WalkControls(QObject *owner, const TControlClasses &classes,
                      const std::function<void(QObject *)> &onControl,
                      const std::function<void(mrl::data::Field &)> &onField);

    QString m_section;
    quint8 m_storage;
    quint8 m_destination;
    bool m_perUser;
    mrl::db::Database m_db;
    QStringList m_lines;
    std::vector<Change> m_changes;
    bool m_erased = false;
};

// The section class that callers create.
class TSaveConfig : public TSectionIni {
public:
    using TSectionIni::TSectionIni;

    // A section of allsclad.ini (0) or variraze.ini (1) in ini storage.
    static TSaveConfig Create(quint8 destination, const QString &section);
    // The same with an explicit storage (StorageTable: SCL_CONFIG).
    static TSaveConfig CreateStorage(quint8 destination, quint8 storage, const QString &section,
                                     const mrl::db::Database &db = {});
    // A section of another ini file of the client folder (File with its
    // leading separator), in ini storage.
    static TSaveConfig CreateInFile(quint8 destination, const QString &section, const QString &file);
};

// The older ini-only section: the section name is cut to 32 characters.
class TSectionIni_0 : public TDestIni {
public:
    static constexpr int MaxSectionLength = 32;

    TSectionIni_0(quint8 destination, const QString &section, const QString &file);
    // allsclad.ini for 0, variraze.ini for 1, no file otherwise.
    TSectionIni_0(quint8 destination, const QString &section);

    const QString &Section() const { return m_section; }

    QString ReadString(const QString &ident, const QString &defaultValue) const;
    void WriteString(const QString &ident, const QString &value);

    virtual QDate ReadDate(const QString &ident, const QDate &defaultValue) const;
    virtual QDateTime ReadDateTime(const QString &ident, const QDateTime &defaultValue) const;
    virtual double ReadFloat(const QString &ident, double defaultValue) const;
    virtual QTime ReadTime(const QString &ident, const QTime &defaultValue) const;
    virtual void WriteDate(const QString &ident, const QDate &value);
    virtual void WriteDateTime(const QString &ident, const QDateTime &value);
    virtual void WriteFloat(const QString &ident, double value);
    virtual void WriteTime(const QString &ident, const QTime &value);

private:
    QString m_section;
};

class TSaveConfig_0 : public TSectionIni_0 {
public:
    using TSectionIni_0::TSectionIni_0;
};

// Items of a list kept in variraze.ini: at most this many (indexes 0..30).
constexpr int MaxIniListItems = 31;

// ListName, a hyphen and Index right-aligned in three characters:
// ("Hist", 5) gives "Hist-  5".
QString FormatListItemKey(const QString &listName, int index);
// Strings := the non-empty values of keys FormatListItemKey(ListName, 0..30)
// of section ListName of variraze.ini, in index order.
void ReadIniStringList(const QString &listName, QStringList &strings);
// Writes items 0..30 of Strings under their keys; an item blank after
// trimming is skipped (its key keeps what it had), others are written as
// they are. Keys of former items beyond the list stay too.
void WriteIniStringList(const QString &listName, const QStringList &strings);

} // namespace tvrx
