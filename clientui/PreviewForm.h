#pragma once
// TPreviewForm, the grid report form: prints a data set, or what a grid
// shows of it, as a paged table (mrl::print::TableReport): an optional block
// of header lines on the first page row, a page header with the title and
// the page number, a boxed column header row, one row per record and an
// optional block of footer lines after the last record. A table wider than
// the page prints in column slices that repeat the first column.
//
// The form is never shown: it holds the report, its settings and the save
// dialog of the text export. One is made for one print by the grid print
// menu (GridPrint.h), which loads the print settings of the calling window
// (LoadPrintSettings) and prints or previews it; the program-wide
// Current() names it meanwhile.
//
// Columns: of a grid, its visible columns in the order its header shows
// them, with the grid's captions; of a bare data set, its visible fields in
// field order. Each is as wide as the larger of its caption and its
// field's display width in widths of "0". A cell whose text is exactly "0"
// prints empty; "0.00" prints as it is.

#include "platform/print/Report.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QFileDialog;
class QFont;
class QTableView;

namespace mrl::data {
class DataSet;
}
namespace mrl::print {
class TableReport;
}

namespace tvrx {

// A report font as the print settings keep it: the face name, the Windows
// height (negative: the character height in pixels at 96 dpi; positive: the
// cell height) and the character set, which is stored and read back
// unchanged (Qt picks glyphs by the text itself).
struct TReportFont {
    static constexpr int RussianCharset = 204;

    QString name = QStringLiteral("TimesET");
    int height = -13;
    int charset = RussianCharset;

    QFont toFont() const;
    // Name and height of Font; Charset kept from the caller.
    static TReportFont fromFont(const QFont &font, int charset);
    bool operator==(const TReportFont &) const = default;
};

// The data set behind a grid whose model is a mrl::data::DataSetModel;
// raises mrl::InternalError for any other grid.
mrl::data::DataSet *GridDataSet(const QTableView *grid);

class TPreviewForm {
public:
    // Becomes the current grid report form; the program's page settings
    // are applied (GridPrintServices().applyReportPageSettings).
    TPreviewForm();
    // Clears the current form when it is this one.
    ~TPreviewForm();
    TPreviewForm(const TPreviewForm &) = delete;
    TPreviewForm &operator=(const TPreviewForm &) = delete;

    static TPreviewForm *Current();

    // --- what is printed --------------------------------------------------------
    void SetDataSet(mrl::data::DataSet *dataSet);
    // The grid's model must be a mrl::data::DataSetModel (GridDataSet).
    void SetGrid(QTableView *grid);
    mrl::data::DataSet *DataSet() const;
    QTableView *Grid() const;

    // The lines of the global header and footer blocks.
    void SetHeaderLines(const QStringList &lines) { m_headerLines = lines; }
    void SetFooterLines(const QStringList &lines) { m_footerLines = lines; }
    const QStringList &HeaderLines() const { return m_headerLines; }
    const QStringList &FooterLines() const { return m_footerLines; }
    // The caption of the page header.
    void SetTitle(const QString &title) { m_title = title; }
    const QString &Title() const { return m_title; }

    // --- the look the print setup edits -----------------------------------------
    // The font of the header and of the footer lines.
    TReportFont GlobalFont() const { return m_globalFont; }
    void SetGlobalFont(const TReportFont &font) { m_globalFont = font; }
    TReportFont PageHeaderFont() const { return m_pageHeaderFont; }
    void SetPageHeaderFont(const TReportFont &font) { m_pageHeaderFont = font; }
    TReportFont ColumnHeaderFont() const { return m_columnHeaderFont; }
    void SetColumnHeaderFont(const TReportFont &font) { m_columnHeaderFont = font; }
    TReportFont DetailFont() const { return m_detailFont; }
    void SetDetailFont(const TReportFont &font) { m_detailFont = font; }

    bool VerticalLines() const { return m_verticalLines; }
    void SetVerticalLines(bool on) { m_verticalLines = on; }
    bool HorizontalLines() const { return m_horizontalLines; }
    void SetHorizontalLines(bool on) { m_horizontalLines = on; }
    // Left margin of the page, whole millimetres.
    int LeftMargin() const;
    void SetLeftMargin(int mm);
    // The top margin is not the form's to set: always 0, writes ignored.
    int TopMargin() const { return 0; }
    void SetTopMargin(int) {}
    // The word before the page number.
    const QString &PageWord() const { return m_pageWord; }
    void SetPageWord(const QString &word) { m_pageWord = word; }

    const mrl::print::PageSetup &PageSetup() const { return m_pageSetup; }

    // --- print settings of the calling window (a section of variraze.ini) -------
    // Reads the fonts, the lines and the left margin, each defaulting to
    // what the form has, and remembers Section for SavePrintSettings.
    // Nothing for an empty section.
    void LoadPrintSettings(const QString &section);
    // Writes them to the remembered section; nothing when there is none.
    void SavePrintSettings();
    const QString &Section() const { return m_section; }

    // The report of the current data and look; valid until the next call.
    mrl::print::TableReport &PrintGridReport();

    // The save dialog of the text export, made on first use.
    QFileDialog &SaveDialog();

private:
    QPointer<mrl::data::DataSet> m_dataSet;
    QPointer<QTableView> m_grid;
    QStringList m_headerLines;
    QStringList m_footerLines;
    QString m_title;
    TReportFont m_globalFont, m_pageHeaderFont, m_columnHeaderFont, m_detailFont;
    bool m_verticalLines = true;
    bool m_horizontalLines = false;
    QString m_pageWord = QStringLiteral("Стр");
    mrl::print::PageSetup m_pageSetup;
    QString m_section;
    std::unique_ptr<mrl::print::TableReport> m_report;
    std::unique_ptr<QFileDialog> m_saveDialog;
};

} // namespace tvrx
