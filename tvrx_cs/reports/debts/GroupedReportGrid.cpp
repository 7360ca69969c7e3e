/*
 * Turns plain rows into a read-only local table and presents it as a grouped, summed grid that can
 * be exported to a spreadsheet. FillGroupedReportTable comes first, since ShowGroupedSums takes
 * visibility, number formats and widths from the fields it creates. ExportGroupedReport then
 * writes the grid as it is set up. Two small helpers for panel buttons and menu ticks complete the
 * set.
 */
#include "tvrx_cs/reports/debts/GroupedReportGrid.h"

#include "clientui/GridExport.h"
#include "clientui/GroupingGrid.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/registers/model/GridTempFile.h"

#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"

#include "tvrx_cs/shell/MainWindow.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTemporaryFile>

namespace tvrx {

// Values are matched to columns by position, so a row needs its values in the order of columns. An
// empty row list still gives an open table with all its fields.
void FillGroupedReportTable(mrl::data::DataSet &table, const QList<TGroupedColumn> &columns, const QList<QVariantList> &rows,
                            const QString &name)
{
    QList<mrl::data::ColumnInfo> infos;
    for (const TGroupedColumn &c : columns)
        infos.append(c.info);
    auto provider = std::make_shared<mrl::data::MemoryProvider>(infos);
    for (const QVariantList &row : rows)
        provider->addRow(row);
    // The old fields can go only once the table is closed, and the new ones must be in place
    // before it opens again.
    table.close();
    table.clearFields();
    table.setObjectName(name);
    for (const TGroupedColumn &c : columns) {
        mrl::data::Field &f = table.addField(c.info.name, c.info.type, c.info.size);
        f.setDisplayLabel(c.label);
        f.setTag(c.tag);
        f.setVisible(c.visible);
        if (c.width > 0)
            f.setDisplayWidth(c.width);
    }
    table.setProvider(provider);
    table.setReadOnly(true);
    table.open();
    // Runs after the tags are set, as the formats are chosen by them.
    SetFloatDisplayFormats(table);
    // Zero amounts are shown blank.
    for (mrl::data::Field *f : table.fields())
        if (f->type() == mrl::data::FieldType::Float && !f->displayFormat().isEmpty() && !f->displayFormat().contains(u';'))
            f->setDisplayFormat(f->displayFormat() + QStringLiteral(";-") + f->displayFormat() + QStringLiteral(";"));
    table.first();
}

QString GroupPanelHint()
{
    return QStringLiteral("Перетащите заголовок столбца сюда, чтобы сгруппировать по этому столбцу.");
}

void ShowGroupedSums(TdxDBGridEx &grid, mrl::data::DataSet &table, const QStringList &groups, bool footer)
{
    grid.setSource(ExportSource(table));
    GridGroupingModel *model = grid.groupingModel();
    model->setGroupFields(groups);
    model->setShowFooter(footer);
    model->setShowGroupFooters(false);
    for (mrl::data::Field *f : table.fields()) {
        if (!f->isVisible() || f->type() != mrl::data::FieldType::Float)
            continue;
        model->addGroupSummary({f->name(), SummaryKind::Sum, f->displayFormat()});
        if (footer)
            model->setFooterSummary(f->name(), SummaryKind::Sum, {}, f->displayFormat());
    }
    // Applies the groups and sums set above; the column list read below is taken after it.
    model->rebuild();
    // Columns as wide as their fields' display widths (the group column first).
    const int unit = grid.fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const QList<ExportColumn> &shown = model->columns();
    for (int c = 0; c < shown.size(); ++c)
        if (shown[c].field && shown[c].field->displayWidth() > 0)
            grid.header()->resizeSection(c, (shown[c].field->displayWidth() + 2) * unit);
    grid.setToolTip(GroupPanelHint());
    grid.expandAll();
}

QString ExportGroupedReport(TdxDBGridEx &grid, const QString &caption, const QStringList &headerLines, bool collapsedToo)
{
    QString file;
    if (UseInternalExcelExport()) {
        file = ReportFilePath(MakeExportFileName(caption + QStringLiteral(".xls")));
    } else {
        std::unique_ptr<QTemporaryFile> temp = NewGridTempFile();
        // The file must outlive this object, which goes out of scope before the export writes to
        // the path.
        temp->setAutoRemove(false);
        file = temp->fileName();
        temp->close();
    }
    QFile::remove(file); // a file that cannot go is written over
    ExportDxGridToXls(&grid, file, headerLines, collapsedToo);
    return OpenXlsFile(file);
}

QPushButton *AddPanelButton(QHBoxLayout &panel, QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    panel.addWidget(b);
    return b;
}

// Does nothing when there is no main window or it has no item of that name.
void TickReportMenuItem(const QString &name, bool on)
{
    if (TForm512 *main = MainForm())
        if (QAction *item = main->menuItem(name))
            main->SetMenuItemChecked(item, on);
}

} // namespace tvrx
