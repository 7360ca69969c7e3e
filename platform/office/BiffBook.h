#pragma once
// A one-sheet spreadsheet file in the BIFF cell-record format (Excel 5, in
// an OLE2 compound file as every spreadsheet program expects it). Texts are
// Windows-1251 bytes; the file says so in its code-page record.
//
// Cells refer to cell formats by index. The workbook defines the formats the
// programs expect at 0 to 21 (0 to 14 styles, 15 the default cell format,
// 16 to 20 the number styles, 21 a plain cell format); addFormat() appends
// from 22 on. Cell records go to memory in write order and the file is
// written by save().

#include "platform/office/XlsxBook.h" // CellStyle, HAlign

#include <QByteArray>
#include <QString>

#include <vector>

namespace mrl::office {

class BiffBook {
public:
    static constexpr int FirstFreeFormat = 22;
    static constexpr int MaxColumns = 256;
    // The row count of the sheet's dimensions is a 16-bit number.
    static constexpr int MaxRows = 65535;
    static constexpr int MaxTextBytes = 255;

    explicit BiffBook(const QString &sheetName = QStringLiteral("Лист1"));

    // Appends a cell format and returns its index.
    int addFormat(const CellStyle &style);
    int formatCount() const { return int(m_formats.size()); }

    // Text cell (LABEL); the text is cut to 255 bytes of Windows-1251.
    void label(int row, int column, int format, const QString &text);
    // Empty cell (BLANK).
    void blank(int row, int column, int format);
    // Floating-point cell (NUMBER).
    void number(int row, int column, int format, double value);
    // Integer cell (RK) when the value fits the record's 30 bits, a NUMBER
    // cell otherwise.
    void integer(int row, int column, int format, qint64 value);

    void setColumnWidth(int column, int characters);

    // The whole file. Cells outside the sheet's MaxRows rows or 256 columns
    // raise mrl::Error when written, so a file is never cut short silently.
    QByteArray fileBytes() const;
    // Writes fileBytes() to Path, replacing a file of that name; raises
    // mrl::Error naming the file when it cannot.
    void save(const QString &path) const;

private:
    void cell(quint16 opcode, int row, int column, int format, int bodyLength);
    QByteArray globals(int sheetOffset) const;
    QByteArray sheet() const;

    QString m_sheetName;
    std::vector<CellStyle> m_formats;
    std::vector<int> m_widths; // 1/256 of a character, 0: not set
    QByteArray m_cells;
    int m_lastRow = -1;
    int m_lastColumn = -1;
};

// The bytes of an OLE2 compound file holding one stream named Name.
QByteArray compoundFile(const QString &name, const QByteArray &stream);

} // namespace mrl::office
