#pragma once
// The first sheet of a workbook read into memory: .xls through libfreexl,
// .xlsx through libzip and QXmlStreamReader.
//
//   const SheetTable t = ReadFirstSheet(path); // the kind by the file's bytes
//   for (int r = 0; r < t.rowCount(); ++r) use(t.text(r, 0), t.value(r, 2));
//
// A cell is a QString (text), a double (number, date serial, Boolean as
// 0/1) or null (empty). Failures raise mrl::Error naming the file: no file,
// not a spreadsheet, a damaged or a password-protected one.

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace mrl::office {

struct SheetTable {
    // Row by row; a row holds the cells up to its last one.
    std::vector<std::vector<QVariant>> rows;

    int rowCount() const { return int(rows.size()); }
    // Null outside the rows read.
    QVariant value(int row, int column) const;
    // A number as its shortest text (whole numbers without decimals), a
    // text as it is, an empty cell as "".
    QString text(int row, int column) const;
    bool isEmpty(int row, int column) const;
};

class XlsReader {
public:
    static SheetTable readFirstSheet(const QString &path);
};

class XlsxReader {
public:
    static SheetTable readFirstSheet(const QString &path);
    // Sheet Index (0-based) of the workbook's order.
    static SheetTable readSheet(const QString &path, int index);
};

// The first sheet row by row in bounded memory: an .xlsx sheet is inflated
// a piece at a time (only its shared strings are held), an .xls is read
// whole. Rows without a cell are passed over. Failures raise as
// ReadFirstSheet's do.
//
//   SheetRowStream rows(path);
//   for (int row; rows.next(row, cells);) use(row, cells);
class SheetRowStream {
public:
    explicit SheetRowStream(const QString &path);
    ~SheetRowStream();
    SheetRowStream(const SheetRowStream &) = delete;
    SheetRowStream &operator=(const SheetRowStream &) = delete;

    // The next row holding a cell: its 0-based number and its cells up to
    // the last one; false at the end.
    bool next(int &row, std::vector<QVariant> &cells);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Chooses the reader by the file's first bytes (an OLE2 compound file or a
// zip package), whatever the file's extension says.
SheetTable ReadFirstSheet(const QString &path);

// The text of a number cell as SheetTable::text gives it.
QString SheetNumberText(double value);

} // namespace mrl::office
