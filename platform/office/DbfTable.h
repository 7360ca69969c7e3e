#pragma once
// dBASE III / FoxPro tables (.dbf) with the field types C, N, L and D, as
// other programs of the trade exchange them; Visual FoxPro tables (0x30) with
// the binary fields I, B, T and Y and nullable fields; memo fields (M) with
// their .fpt (FoxPro) or .dbt (dBASE III) file beside the table.
//
//   mrl::office::DbfWriter out(path, {{"NAME", DbfType::Character, 30},
//                                     {"SUMMA", DbfType::Numeric, 15, 2}});
//   out.setText(0, "Гвозди"); out.setNumber(1, 12.5); out.appendRow();
//   out.close();
//
//   mrl::office::DbfReader in(path);
//   const int name = in.requireField("NAME");
//   while (in.next()) use(in.text(name), in.number(1));
//
// Text is stored in the table's code page (the language-driver byte of the
// header). The writer holds an exclusive lock on the file until close(); the
// reader a shared one while it is open, so neither reads a half-written
// table. Every fault of a file raises mrl::Error naming the file, and the
// row and field where there is one.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace mrl::office {

// Float ('F', dBASE IV) is written as Numeric is; the reader and the
// appending writer give an F field as Numeric.
enum class DbfType : char {
    Character = 'C',
    Numeric = 'N',
    Logical = 'L',
    Date = 'D',
    Float = 'F',    // dBASE IV: a number, written and read as N
    Memo = 'M',     // text of any length in the memo file
    Integer = 'I',  // Visual FoxPro: 32-bit binary integer
    Double = 'B',   // Visual FoxPro: binary double, kept exactly
    DateTime = 'T', // Visual FoxPro: day and milliseconds
    Currency = 'Y', // Visual FoxPro: 64-bit fixed point, four decimals
};

struct DbfField {
    QString name; // up to 10 Latin letters, digits and '_'; stored upper-cased
    DbfType type = DbfType::Character;
    int length = 0;   // C 1..254, N and F 1..20; L, D, M, I, B, T, Y take their fixed sizes
    int decimals = 0; // N and F below length - 1; B 0..18 (shown only)
    bool nullable = false; // Visual FoxPro tables only: a null apart from blank or zero
};

// A table with a field of type I, B, T or Y or a nullable field is written as
// Visual FoxPro (memo in .fpt); one with memo fields only as dBASE III (.dbt).
bool DbfIsVisualFoxPro(const QList<DbfField> &fields);
// The memo file beside Table (.fpt or .dbt, the extension in the table's case).
QString DbfMemoPath(const QString &tablePath, bool visualFoxPro);

// PACK: drops the deleted rows by writing the table anew beside it (memo
// file too) and renaming the copies over the originals, under the table's
// exclusive lock. Returns the number of rows dropped. A fault leaves the
// originals as they were.
qint64 DbfPack(const QString &path);

// The code pages the header byte names. Unset (byte 0) reads in the reader's
// fallback.
enum class DbfCodePage : quint8 {
    Unset = 0x00,
    Cp437 = 0x01,
    Cp850 = 0x02,
    Cp1252 = 0x03,
    Cp866 = 0x26,
    Cp852 = 0x64,
    Cp866Fox = 0x65,
    Cp865 = 0x66,
    Cp1250 = 0xC8,
    Cp1251 = 0xC9,
};

// Empties the table Path in place under its exclusive lock: the header and
// fields stay, the rows go. The number of rows removed (deleted ones too).
// A missing, locked or damaged table raises mrl::Error naming it.
qint64 DbfEmpty(const QString &path);

// Moves the rows of From into a new table To (its copy, written beside and
// checked by the reader) and empties From, all under From's exclusive lock,
// so a program writing From loses no row to the move. The number of rows
// moved (deleted ones too). A fault leaves From as it was and no To.
qint64 DbfMoveRows(const QString &from, const QString &to);

class DbfWriter {
public:
    // Creates Path (replacing a file there) once its exclusive lock is held.
    // A bad field list raises mrl::InternalError; a file that cannot be
    // created or is locked by another program, mrl::Error.
    DbfWriter(const QString &path, QList<DbfField> fields, DbfCodePage codePage = DbfCodePage::Cp1251);
    ~DbfWriter(); // closes when close() was not called, errors swallowed

    DbfWriter(const DbfWriter &) = delete;
    DbfWriter &operator=(const DbfWriter &) = delete;

    // Opens the existing table Path to add rows after its last one, once
    // its exclusive lock is held; the fields are the table's own. close()
    // writes the new rows, then the end mark, then the row count into the
    // header, so a run cut short leaves the table as it was. A missing or
    // locked file, a header that does not match its size, or a field type
    // the writer has no setter for raise mrl::Error naming the file.
    static std::unique_ptr<DbfWriter> openForAppend(const QString &path);

    const QList<DbfField> &fields() const;
    // Index of the field, names compared without case; -1 when absent.
    int fieldIndex(QStringView name) const;
    // Takes back the rows appended after the first Rows (a group of rows
    // that must go in whole or not at all); rows a table had when opened
    // for appending stay. The row being built is blanked.
    void dropRowsAfter(qint64 rows);

    // Values of the row being built; a field not set stays blank (null).
    // Text longer than its field is cut; a number that does not fit its
    // width raises mrl::Error naming the file, row and field.
    void setText(int field, QStringView text);
    void setNumber(int field, double value);
    void setInteger(int field, qint64 value);
    void setLogical(int field, bool value);
    void setDate(int field, QDate value); // a null date stays blank
    // T fields, to the millisecond, as the clock shows it (no time zone).
    void setDateTime(int field, const QDateTime &value);
    void setNull(int field); // nullable fields: null, others blank or zero
    void setDeleted(bool deleted); // the row's deleted flag

    // Writes the row and starts a blank one.
    void appendRow();
    qint64 rowCount() const;

    // Writes the header with the row count and the end mark, and unlocks.
    void close();

private:
    DbfWriter();
    void setMemoText(int field, QStringView text);
    void setBinaryNumber(int field, double value);
    void setBinaryInteger(int field, qint64 value);

    struct Impl;
    std::unique_ptr<Impl> d;
};

class DbfReader {
public:
    // Opens Path and checks its header against its size. A missing file,
    // one locked for writing, a truncated file, a header length or record
    // length that does not match the fields, an unsupported field type or
    // an unknown code page raise mrl::Error naming the file.
    explicit DbfReader(const QString &path, DbfCodePage fallback = DbfCodePage::Cp1251);
    ~DbfReader();

    DbfReader(const DbfReader &) = delete;
    DbfReader &operator=(const DbfReader &) = delete;

    const QString &path() const;
    const QList<DbfField> &fields() const;
    DbfCodePage codePage() const; // as the header names it
    qint64 rowCount() const;      // deleted rows included

    // Index of the field, names compared without case; -1 when absent.
    int fieldIndex(QStringView name) const;
    // Takes back the rows appended after the first Rows (a group of rows
    // that must go in whole or not at all); rows a table had when opened
    // for appending stay. The row being built is blanked.
    void dropRowsAfter(qint64 rows);
    // The same, raising mrl::Error naming the file when it is absent.
    int requireField(QStringView name) const;

    // Moves to the next row; deleted rows are passed over unless asked for.
    bool next(bool includeDeleted = false);
    qint64 rowNumber() const; // 1-based number of the current row in the file
    // Makes row Row (1-based, deleted or not) the current one; false, and
    // no current row, outside the table.
    bool seek(qint64 row);
    bool deleted() const;

    // Values of the current row. A blank field (a number of asterisks too,
    // as shapelib writes a null) is null (empty text for text); a value that does not parse as its type raises mrl::Error
    // naming the file, row and field. Any type reads as text.
    QString text(int field) const;
    bool isBlank(int field) const;
    // Null apart from blank: by the null flag of a nullable field, else as isBlank.
    bool isNull(int field) const;
    std::optional<double> number(int field) const;
    std::optional<qint64> integer(int field) const; // a number with a fraction is an error
    std::optional<bool> logical(int field) const;
    QDate date(int field) const;     // D, or the day of a T field
    QDateTime dateTime(int field) const; // T, or a D field at midnight; null when blank

    // mrl::Error "<file>, строка <row>, поле <name>: <what>" for callers
    // that check values of their own.
    [[noreturn]] void fail(int field, const QString &what) const;

private:
    bool specialBlank(int field) const;
    std::optional<double> specialNumber(int field) const;
    QString specialText(int field) const;
    QString memoText(int field) const;

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace mrl::office
