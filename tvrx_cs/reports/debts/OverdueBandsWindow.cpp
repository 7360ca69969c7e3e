/*
 * Shows organisations with their current debt and one column per overdue band, and opens the
 * invoices behind a band cell in a modal dialog. The base report window gets its columns from
 * columns() and its data from buildRows(), which must agree in order. A double click or the grid's
 * menu action leads to ShowNaklAt, which turns the clicked column into a band and the row into an
 * organisation code. The moment of the last build is kept in m_now and handed to the dialog, so
 * both lists count overdue days from the same point.
 */
#include "tvrx_cs/reports/debts/OverdueBandsWindow.h"

#include "client/DBPool.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemoryProvider.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

TOldDolgRepForm::TOldDolgRepForm(QWidget *parent) : TFilteredReportWindow(QStringLiteral("NOldDolg"), parent)
{
    setWindowTitle(QStringLiteral("Долги покупателей по периодам просрочки"));
    auto *build = new QPushButton(QStringLiteral("Отчет"), this);
    build->setObjectName(QStringLiteral("RepButton"));
    connect(build, &QPushButton::clicked, this, [this] { BuildReport(); });
    panel()->insertWidget(0, build);
    auto *show = new QAction(QStringLiteral("Показать накладные"), grid());
    show->setObjectName(QStringLiteral("NShowNakl"));
    // The menu action has no index of its own and takes the current column, which is -1 when no
    // cell is current; ShowNaklAt ignores that value. The double click below passes the column it
    // was given.
    connect(show, &QAction::triggered, this, [this] { ShowNaklAt(grid()->currentIndex().column()); });
    grid()->addAction(show);
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) { ShowNaklAt(i.column()); });
}

TOldDolgRepForm::~TOldDolgRepForm() = default;

QList<TFilteredReportWindow::Column> TOldDolgRepForm::columns() const
{
    using mrl::data::FieldType;
    QList<Column> out;
    out.append({{QStringLiteral("N_USER"), FieldType::String, 8}, QStringLiteral("Орг. кратко"), 0, true, 13});
    out.append({{QStringLiteral("NAME_USER"), FieldType::String, 50}, QStringLiteral("Организация"), 0, true, 20});
    out.append({{QStringLiteral("CUR_DEBT"), FieldType::Float}, QStringLiteral("Долг текущий"), 11, true});
    // Field names and captions are two parallel lists matched by index, so the caption list must
    // be at least as long as the field list. The number of bands comes from the model and is not
    // fixed here.
    const QStringList fields = OverdueBandFields(), captions = OverdueBandCaptions();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        Column c{{fields[i], FieldType::Float}, captions[i], 11, true};
        c.info.required = true;
        out.append(c);
    }
    return out;
}

QList<QVariantList> TOldDolgRepForm::buildRows()
{
    // Stored before the load, because the same value goes to the query here and later to the
    // drill-down. A valid time given to FixClock replaces the clock.
    m_now = m_fixedNow.isValid() ? m_fixedNow : QDateTime::currentDateTime();
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    QList<QVariantList> out;
    // Zero shows blank.
    auto cell = [](double v) { return v == 0 ? QVariant() : QVariant(v); };
    for (const TOverdueBandRow &r : LoadOverdueBands(db, session.inputs, m_now)) {
        // The cells follow columns(): code, name, current debt, then the bands. A zero becomes a
        // null value but still takes its place, otherwise the later bands would shift to the left.
        QVariantList row{r.code, r.name, cell(r.current)};
        for (double v : r.overdue)
            row << cell(v);
        out.append(row);
    }
    return out;
}

// Goes from column to field, from field name to band, and from row to organisation code, and quits
// quietly if one of the first steps gives nothing.
void TOldDolgRepForm::ShowNaklAt(int column)
{
    mrl::data::DataSet &t = table();
    if (t.rowCount() == 0 || column < 0)
        return;
    // The field is asked of the grid's model, and the band is then found by field name instead of
    // by column number. Columns such as the name or current debt therefore have no valid band and
    // open nothing.
    const auto *model = qobject_cast<const mrl::data::DataSetModel *>(grid()->model());
    const mrl::data::Field *f = model ? model->fieldAt(column) : nullptr;
    if (!f)
        return;
    const TOverdueBand band = OverdueBandOfField(f->name());
    if (!band.valid)
        return;
    // With no current row the index is -1 and the first row is used. That row exists because an
    // empty table has already returned above.
    const int row = std::max(0, grid()->currentIndex().row());
    const QString org = t.rowView(row).value(QStringLiteral("N_USER")).toString();
    // The column's label is passed on as the band caption for the dialog title. RunReporting takes
    // the errors of the load inside, which ShowOverdueInvoices does not catch.
    RunReporting([&] { ShowOverdueInvoices(org, band, m_now, f->displayLabel()); });
}

// Keeps the organisation, band and moment for every later load but reads nothing itself;
// BuildReport must be called to fill the grid.
TShowNaklForm::TShowNaklForm(const QString &org, const TOverdueBand &band, const QDateTime &now,
                             const QString &bandCaption, QWidget *parent)
    : TMarelSaveDialog(parent), m_org(org), m_band(band), m_now(now), m_table(std::make_unique<mrl::data::DataSet>())
{
    setWindowTitle(OverdueInvoicesCaption(org, bandCaption));
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("RepDBGrid"));
    m_grid->setReadOnly(true);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("BPanel"));
    auto *buttons = new QHBoxLayout(panel);
    auto *close = new QPushButton(QStringLiteral("Выход"), panel);
    close->setObjectName(QStringLiteral("CloseBitBtn"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *build = new QPushButton(QStringLiteral("Отчет"), panel);
    build->setObjectName(QStringLiteral("RepButton"));
    connect(build, &QPushButton::clicked, this, [this] { RunReporting([this] { BuildReport(); }); });
    auto *print = new QPushButton(QStringLiteral("Печать"), panel);
    print->setObjectName(QStringLiteral("PrintBitBtn"));
    connect(print, &QPushButton::clicked, this, [this] {
        TForm512 *main = MainForm();
        RunReporting([&] { PrintDBGrid(m_grid, QStringLiteral("Print:ShowNakl"), windowTitle(),
                                       {main ? main->windowTitle() : QString()}); });
    });
    buttons->addWidget(build);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(panel);
    resize(640, 420);
    Loaded();
}

TShowNaklForm::~TShowNaklForm()
{
    // The grid is a child widget and outlives the member m_table, so it has to drop the table
    // before the members are destroyed.
    m_grid->setDataSet(nullptr);
}

// Can be run again from the dialog's own button. The filter is read anew each time, while the
// organisation, band and moment stay those of the constructor.
int TShowNaklForm::BuildReport()
{
    using mrl::data::FieldType;
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    const QList<TOverdueInvoice> invoices = LoadOverdueInvoices(db, session.inputs, m_org, m_band, m_now);
    const QList<mrl::data::ColumnInfo> infos = {{QStringLiteral("N_PLAT_POR"), FieldType::String, 12},
                                                {QStringLiteral("DOPN_SCHET"), FieldType::String, 5},
                                                {QStringLiteral("DATE_P_POR"), FieldType::DateTime},
                                                {QStringLiteral("SUM_POR"), FieldType::Float},
                                                {QStringLiteral("SUM_NEOPL"), FieldType::Float}};
    const QStringList labels = {QStringLiteral("Номер"), QStringLiteral("Доп. номер"), QStringLiteral("Дата"),
                                QStringLiteral("Сумма"), QStringLiteral("Неоплачено")};
    auto provider = std::make_shared<mrl::data::MemoryProvider>(infos);
    // The values must follow the order of infos, which also fixes the order of labels below.
    for (const TOverdueInvoice &i : invoices)
        provider->addRow({i.number, i.extra, i.date, i.sum, i.unpaid});
    // The grid is detached and the table closed and emptied of fields before the fields are added;
    // on a second run the same five names would otherwise be added again. The query is already
    // done by now, so a failing load leaves the shown rows alone.
    m_grid->setDataSet(nullptr);
    m_table->close();
    m_table->clearFields();
    for (qsizetype k = 0; k < infos.size(); ++k) {
        mrl::data::Field &f = m_table->addField(infos[k].name, infos[k].type, infos[k].size);
        f.setDisplayLabel(labels[k]);
        // The two sum fields get tag 11, the three others 0.
        f.setTag(infos[k].type == FieldType::Float ? 11 : 0);
    }
    // The provider holds the rows and must be in place before open(). The grid is attached last,
    // when fields, rows and formats are ready.
    m_table->setProvider(provider);
    m_table->setReadOnly(true);
    m_table->open();
    SetFloatDisplayFormats(*m_table);
    m_grid->setDataSet(m_table.get());
    return int(invoices.size());
}

void ShowOverdueInvoices(const QString &org, const TOverdueBand &band, const QDateTime &now, const QString &bandCaption)
{
    // The dialog is loaded before it is shown, so with zero invoices the user gets only the
    // message. It lives on the stack and is gone when the modal loop ends.
    TShowNaklForm form(org, band, now, bandCaption, MainForm());
    if (form.BuildReport() == 0) {
        ShowInfo(QStringLiteral("Накладные отсутствуют"));
        return;
    }
    ExecModal(form);
}

} // namespace tvrx
