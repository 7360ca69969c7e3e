#include "clientui/PreviewForm.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/print/TableReport.h"
#include "clientui/GridExport.h"
#include "clientui/GridPrint.h"
#include "client/SaveConfig.h"

#include <QFileDialog>
#include <QFont>
#include <QTableView>

#include <cmath>

namespace tvrx {

using mrl::data::DataSetModel;
using mrl::data::Field;

namespace {

TPreviewForm *g_current = nullptr;

constexpr double PixelsPerPoint = 96.0 / 72.0;

// One column of the report: the field and the caption it prints under.
DataSetModel *dataSetModel(const QTableView *grid)
{
    return grid ? qobject_cast<DataSetModel *>(grid->model()) : nullptr;
}

TReportFont readFont(const TSaveConfig &config, const QString &prefix, const TReportFont &current)
{
    TReportFont font;
    font.name = config.ReadString(prefix + QStringLiteral("FONTTYPENAME"), current.name);
    font.height = config.ReadInteger(prefix + QStringLiteral("FONTTYPESIZE"), current.height);
    const int charset = config.ReadInteger(prefix + QStringLiteral("FONTCHARSET"), current.charset);
    font.charset = charset >= 0 && charset <= 255 ? charset : current.charset;
    return font;
}

void writeFont(TSaveConfig &config, const QString &prefix, const TReportFont &font)
{
    config.WriteString(prefix + QStringLiteral("FONTTYPENAME"), font.name);
    config.WriteInteger(prefix + QStringLiteral("FONTTYPESIZE"), font.height);
    config.WriteInteger(prefix + QStringLiteral("FONTCHARSET"), font.charset);
}

} // namespace

// ---- TReportFont ------------------------------------------------------------------

QFont TReportFont::toFont() const
{
    QFont font(name);
    // The faces the settings name are often missing here; a serif stands in.
    font.setStyleHint(QFont::Serif);
    // Windows heights: negative is the character height, positive the cell
    // height, which Qt has no setter for; both are close enough to a pixel
    // size for a report.
    font.setPixelSize(std::max(1, height == 0 ? 13 : std::abs(height)));
    return font;
}

TReportFont TReportFont::fromFont(const QFont &font, int charset)
{
    TReportFont result;
    result.name = font.family();
    const int pixels = font.pixelSize() > 0 ? font.pixelSize()
                                            : int(std::lround(font.pointSizeF() * PixelsPerPoint));
    result.height = -std::max(1, pixels);
    result.charset = charset;
    return result;
}

// ---- TPreviewForm -------------------------------------------------------------------

TPreviewForm::TPreviewForm()
{
    g_current = this;
    if (const auto &apply = GridPrintServices().applyReportPageSettings)
        apply(m_pageSetup);
}

TPreviewForm::~TPreviewForm()
{
    if (g_current == this)
        g_current = nullptr;
}

TPreviewForm *TPreviewForm::Current()
{
    return g_current;
}

void TPreviewForm::SetDataSet(mrl::data::DataSet *dataSet)
{
    m_grid = nullptr;
    m_dataSet = dataSet;
}

mrl::data::DataSet *GridDataSet(const QTableView *grid)
{
    const DataSetModel *model = dataSetModel(grid);
    if (!model)
        throw mrl::InternalError(QStringLiteral("Таблица для печати не связана с набором данных"));
    return model->dataSet();
}

void TPreviewForm::SetGrid(QTableView *grid)
{
    m_dataSet = GridDataSet(grid);
    m_grid = grid;
}

mrl::data::DataSet *TPreviewForm::DataSet() const
{
    return m_dataSet.data();
}

QTableView *TPreviewForm::Grid() const
{
    return m_grid.data();
}

int TPreviewForm::LeftMargin() const
{
    return int(std::lround(m_pageSetup.marginsMm.left()));
}

void TPreviewForm::SetLeftMargin(int mm)
{
    m_pageSetup.marginsMm.setLeft(std::max(0, mm));
}

void TPreviewForm::LoadPrintSettings(const QString &section)
{
    if (section.isEmpty())
        return;
    m_section = section;
    const TSaveConfig config = TSaveConfig::Create(DestWorkstation, section);
    m_globalFont = readFont(config, QStringLiteral("GFH"), m_globalFont);
    m_pageHeaderFont = readFont(config, QStringLiteral("LFH"), m_pageHeaderFont);
    m_columnHeaderFont = readFont(config, QStringLiteral("SF"), m_columnHeaderFont);
    m_detailFont = readFont(config, QStringLiteral("TF"), m_detailFont);
    m_verticalLines = config.ReadBool(QStringLiteral("VERTLINE"), m_verticalLines);
    m_horizontalLines = config.ReadBool(QStringLiteral("HORLINE"), m_horizontalLines);
    // The left margin has always been kept under TOPMARGIN; LEFTMARGIN
    // holds the top margin, which the form does not set.
    SetLeftMargin(config.ReadInteger(QStringLiteral("TOPMARGIN"), LeftMargin()));
    SetTopMargin(config.ReadInteger(QStringLiteral("LEFTMARGIN"), 0));
}

void TPreviewForm::SavePrintSettings()
{
    if (m_section.isEmpty())
        return;
    TSaveConfig config = TSaveConfig::Create(DestWorkstation, m_section);
    writeFont(config, QStringLiteral("GFH"), m_globalFont);
    writeFont(config, QStringLiteral("LFH"), m_pageHeaderFont);
    writeFont(config, QStringLiteral("SF"), m_columnHeaderFont);
    writeFont(config, QStringLiteral("TF"), m_detailFont);
    config.WriteBool(QStringLiteral("VERTLINE"), m_verticalLines);
    config.WriteBool(QStringLiteral("HORLINE"), m_horizontalLines);
    config.WriteInteger(QStringLiteral("TOPMARGIN"), LeftMargin());
    config.WriteInteger(QStringLiteral("LEFTMARGIN"), 0);
}

mrl::print::TableReport &TPreviewForm::PrintGridReport()
{
    m_report = std::make_unique<mrl::print::TableReport>();
    mrl::print::TableReport &report = *m_report;
    report.setPageSetup(m_pageSetup);
    report.globalFont = m_globalFont.toFont();
    report.pageHeaderFont = m_pageHeaderFont.toFont();
    report.columnHeaderFont = m_columnHeaderFont.toFont();
    report.detailFont = m_detailFont.toFont();
    report.verticalLines = m_verticalLines;
    report.horizontalLines = m_horizontalLines;
    report.setTitle(m_title);
    report.setPageWord(m_pageWord);
    report.setHeaderLines(m_headerLines);
    report.setFooterLines(m_footerLines);

    mrl::data::DataSet *dataSet = m_dataSet.data();
    if (!dataSet || !dataSet->isActive())
        return report;
    // The grid's columns as the exports take them, in its order with its
    // captions; a field hidden since the grid last read its columns is left out.
    const ExportSource printed = m_grid ? ExportSource(m_grid.data()) : ExportSource(*dataSet);
    std::vector<mrl::print::TableColumn> columns;
    std::vector<const Field *> fields;
    for (const ExportColumn &c : printed.columns()) {
        if (!c.field->isVisible())
            continue;
        const Qt::Alignment alignment =
            mrl::data::isNumericType(c.field->type()) ? Qt::AlignRight : Qt::AlignLeft;
        columns.push_back({c.caption, c.field->displayWidth(), alignment});
        fields.push_back(c.field);
    }
    report.setColumns(std::move(columns));
    // A few columns a little too wide for the page are printed across the
    // page turned rather than in slices on two pages.
    report.turnPageToFitRows();
    // The report reads the rows while it paints, through the data set it
    // was made for; the guard keeps a data set closed meanwhile harmless.
    QPointer<mrl::data::DataSet> source(dataSet);
    report.setRows(dataSet->rowCount(), [source, fields](int row, int column) {
        if (!source || !source->isActive() || row >= source->rowCount())
            return QString();
        const Field *field = fields[std::size_t(column)];
        const QVariant value = source->rowValue(row, field->slot());
        // A flag prints as the grids' "+", not as True or False.
        if (field->type() == mrl::data::FieldType::Bool)
            return value.toBool() ? QStringLiteral("+") : QString();
        QString text = field->formatValue(value);
        if (text == u"0")
            text.clear();
        return text;
    });
    return report;
}

QFileDialog &TPreviewForm::SaveDialog()
{
    if (!m_saveDialog) {
        m_saveDialog = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Укажите имя файла для экспорта в MS EXCEL"));
        m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
        m_saveDialog->setFileMode(QFileDialog::AnyFile);
        m_saveDialog->setDefaultSuffix(QStringLiteral("txt"));
        m_saveDialog->setNameFilter(QStringLiteral("Текст (*.txt)"));
    }
    return *m_saveDialog;
}

} // namespace tvrx
