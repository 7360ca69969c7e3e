/*
 * Shows sales and payments split by VAT rate in a read-only grid inside an MDI window. A change of
 * kind or switch ends in OpenSQL, which reads the controls into options, calls the inputs callback
 * anew, builds the report and passes it to fill, which rebuilds the in-memory table. The grid is
 * detached from the table while its fields change and attached again afterwards. The column menu
 * works on that same table, and the saved layout is applied at the first build only. A pointer
 * shared by all windows holds the latest one opened until it is destroyed.
 */
#include "tvrx_cs/reports/tax/VatRatesWindow.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/MarelIni.h"
#include "client/ProgramSettings.h"
#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/GridPrint.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/documents/model/Rounding.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/RegisterFilterSession.h"

#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"
#include "clientui/HelpTopics.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Set by the constructor; the destructor clears it only while it still points to the window being
// destroyed, so an older window going away leaves a newer one current.
TFmKoraNDS *g_currentVatRates = nullptr;

// Saving and restoring must use the same name, or a saved layout would not be found again.
const char *const kVatRatesLayout = "FmKoraNDS";

void vatRatesTick(bool on)
{
    // Without a main window or the menu item this does nothing, so the report window can also live
    // on its own.
    if (TForm512 *main = MainForm())
        if (QAction *item = main->menuItem(QStringLiteral("NKoraNDS")))
            main->SetMenuItemChecked(item, on);
}

// With debug mode and "Включить трассировку" on, the statement goes to
// "!NDS.sql" of the client data folder.
void vatRatesTrace(const QString &sql)
{
    TForm512 *main = MainForm();
    const QAction *trace = main ? main->menuItem(QStringLiteral("NDebug")) : nullptr;
    if (!main || !main->debugMode() || !trace || !trace->isChecked())
        return;
    // Truncate keeps just the latest statement: each traced build replaces the one before.
    QFile file(QDir(GetClientDataFolder()).filePath(QStringLiteral("!NDS.sql")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(sql.toUtf8());
}

} // namespace

TFmKoraNDS::TFmKoraNDS(mrl::db::Database db, std::function<TVatRateInputs()> inputs, QWidget *parent)
    : TMarelSave(parent), m_db(std::move(db)), m_inputs(std::move(inputs)), m_table(std::make_unique<mrl::data::DataSet>())
{
    InstallHelpKey(this, 10042);
    setObjectName(QStringLiteral("FmKoraNDS"));
    setWindowTitle(QStringLiteral("Отчет по реализации и оплате товаров с разными ставками НДС"));
    auto *body = new QWidget(this);
    m_grid = new mrl::ui::DataGrid(body);
    m_grid->setObjectName(QStringLiteral("DBGridNDS"));
    m_grid->setReadOnly(true);

    auto *panel = new QHBoxLayout;
    m_kind = new QComboBox(body);
    m_kind->setObjectName(QStringLiteral("cbDoc"));
    // Filled before the signals are connected below: the first item moves the index from -1 to 0,
    // which would otherwise start a build inside the constructor.
    m_kind->addItems(VatRateKindTexts());
    // The first letter is a Latin C.
    m_returns = new QCheckBox(QStringLiteral("Cторнировать возвраты"), body);
    m_returns->setObjectName(QStringLiteral("chbVozvr"));
    m_prepayments = new QCheckBox(QStringLiteral("С предоплаты 18(20)%"), body);
    m_prepayments->setObjectName(QStringLiteral("chbPredopl"));
    auto *print = new QPushButton(QStringLiteral("Печать"), body);
    print->setObjectName(QStringLiteral("BtPrint"));
    auto *form = new QPushButton(QStringLiteral("Форма"), body);
    form->setObjectName(QStringLiteral("BtForm"));
    auto *exit = new QPushButton(QStringLiteral("&Выход"), body);
    exit->setObjectName(QStringLiteral("BitBtn1"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_kind, m_returns, m_prepayments, print, form, exit})
        panel->addWidget(w);
    panel->addStretch();

    m_form = new QMenu(this);
    m_form->setObjectName(QStringLiteral("PpMenuNDS"));
    QAction *columns = m_form->addAction(QStringLiteral("Настройка видимых колонок"));
    columns->setObjectName(QStringLiteral("N1"));
    QAction *save = m_form->addAction(QStringLiteral("Сохранить текущую форму таблицы"));
    save->setObjectName(QStringLiteral("N2"));
    QAction *standard = m_form->addAction(QStringLiteral("Перейти к стандартной форме таблицы"));
    standard->setObjectName(QStringLiteral("N3"));
    connect(columns, &QAction::triggered, this, [this] { RunReporting([this] { ChooseDataSetColumns(*m_table, this); }); });
    connect(save, &QAction::triggered, this, [this] {
        RunReporting([this] { SaveGridLayout(m_table.get(), QString::fromLatin1(kVatRatesLayout)); });
    });
    connect(standard, &QAction::triggered, this, [this] { standardForm(); });

    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { kindChanged(); });
    // clicked answers the user's click but not setChecked, so setting a box from code does not
    // rebuild the report.
    connect(m_returns, &QCheckBox::clicked, this, [this] { OpenSQL(); });
    connect(m_prepayments, &QCheckBox::clicked, this, [this] { OpenSQL(); });
    connect(print, &QPushButton::clicked, this, [this] {
        RunReporting([this] { PrintDBGrid(m_grid, QStringLiteral("Print:TorgnadbOPL"), windowTitle(), printHeader()); });
    });
    connect(form, &QPushButton::clicked, this, [this] {
        // The offsets fit the initial 1100 x 600 size, where the menu opens at (890, 25) inside
        // the window. Below a height of 575 the vertical offset is held at 0.
        m_form->popup(mapToGlobal(QPoint(width() - 210, std::max(0, height() - 575))));
    });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(body);
    layout->addLayout(panel);
    layout->addWidget(m_grid, 1);
    setWidget(body);
    resize(1100, 600);
    g_currentVatRates = this;
    vatRatesTick(true);
}

TFmKoraNDS::~TFmKoraNDS()
{
    // The grid is a child widget and is deleted by the base class after m_table is gone, so it
    // must let go of the table first.
    m_grid->setDataSet(nullptr);
    if (g_currentVatRates == this)
        g_currentVatRates = nullptr;
}

TFmKoraNDS *TFmKoraNDS::current()
{
    return g_currentVatRates;
}

void TFmKoraNDS::closeEvent(QCloseEvent *event)
{
    vatRatesTick(false);
    TMarelSave::closeEvent(event);
}

// The combo box signals only a real change of index. A new window already stands at 0, so
// setKind(0) has to call kindChanged itself, while setKind(2) reaches it through the signal;
// either way the report is built once.
void TFmKoraNDS::setKind(int kind)
{
    if (m_kind->currentIndex() == kind)
        kindChanged();
    else
        m_kind->setCurrentIndex(kind);
}

// The returns box applies to kinds 0 and 1. For other kinds it is hidden but keeps its tick and
// tooltip, so the tick counts again when the user goes back.
void TFmKoraNDS::kindChanged()
{
    const int kind = m_kind->currentIndex();
    m_returns->setVisible(kind <= 1);
    OpenSQL();
    m_returns->setToolTip(kind == 0   ? QStringLiteral("Добавляет приходные возвратные накладные со знаком минус")
                          : kind == 1 ? QStringLiteral("Добавляет расходные возвратные накладные со знаком минус")
                                      : m_returns->toolTip());
}

void TFmKoraNDS::OpenSQL()
{
    TVatRateOptions o;
    o.kind = m_kind->currentIndex();
    // The kind is tested as well as the box, because a hidden box may still be ticked.
    o.returns = o.kind <= 1 && m_returns->isChecked();
    o.prepaymentTopRate = m_prepayments->isChecked();
    RunReporting([&] {
        // Lives inside the callback, so the cursor is restored as soon as the build ends or
        // throws.
        mrl::ui::WaitCursor wait;
        // If the build throws, fill is not reached and the grid keeps the previous report. The
        // inputs are asked for on each build, so a changed filter takes effect at the next one.
        const TVatRateReport report = BuildVatRateReport(m_db, m_inputs(), o);
        vatRatesTrace(report.sql);
        fill(report);
    });
}

// Columns are matched by position: names, labels, types, sizes and row values must keep one order,
// with eight descriptive columns first, then the amounts, then unicum_num.
void TFmKoraNDS::fill(const TVatRateReport &report)
{
    using mrl::data::FieldType;
    const QStringList names = VatRateFieldNames(), labels = VatRateFieldLabels();
    QList<mrl::data::ColumnInfo> infos;
    for (int i = 0; i < names.size(); ++i) {
        mrl::data::ColumnInfo c;
        c.name = names[i];
        // Columns 2 and 4 are the dates; 0, 3 and 5 to 7 are text. Column 1, the amounts and the
        // closing unicum_num are numbers.
        c.type = i == 2 || i == 4 ? FieldType::DateTime
            : i == 0 || i == 3 || (i >= 5 && i <= 7) ? FieldType::String
                                                     : FieldType::Float;
        static const int sizes[] = {2, 0, 0, 13, 0, 70, 8, 50};
        c.size = i < 8 ? sizes[i] : 0;
        infos << c;
    }
    auto provider = std::make_shared<mrl::data::MemoryProvider>(infos);
    // The total counts as a row, so a size of 1 means no documents: its amounts go in as nulls and
    // show blank. One document plus the total makes 2, and the sums are shown, zeros included.
    const bool empty = report.rows.size() <= 1;
    for (const TVatRateRow &r : report.rows) {
        QVariantList v{r.type_doc,   r.n_plat_por, r.date_p_por, r.numschetpl,
                       r.sch_date,   r.organiznkl, r.brieforg,   r.my_organiz};
        // The total of no rows has empty amounts.
        for (double a : r.amounts)
            v << (r.total && empty ? QVariant() : QVariant(a));
        v << r.unicum_num;
        provider->addRow(v);
    }
    // The columns the user hid stay hidden through a rebuild.
    QHash<QString, bool> visible;
    // Must be read before clearFields drops the fields. At the first build the table has none, so
    // the map stays empty, and that emptiness later marks the first build.
    for (const mrl::data::Field *f : m_table->fields())
        visible.insert(f->name(), f->isVisible());
    // The grid must not look at fields that are being removed; it gets the table back once the new
    // one is open.
    m_grid->setDataSet(nullptr);
    m_table->close();
    m_table->clearFields();
    m_table->setObjectName(windowTitle());
    const QString money = MakeFloatFormat(ProgramSettings().common.Znak_drb);
    for (int i = 0; i < infos.size(); ++i) {
        mrl::data::Field &f = m_table->addField(infos[i].name, infos[i].type, infos[i].size);
        f.setDisplayLabel(labels[i]);
        // A column not in the map, as all are at the first build, starts visible.
        f.setVisible(visible.value(infos[i].name, true));
        // Long text is capped at 30 characters on screen: the column of size 70 shows 30 wide, the
        // one of size 8 stays at 8.
        if (infos[i].type == FieldType::String)
            f.setDisplayWidth(std::min(infos[i].size, 30));
        else if (i >= 8 && i < 46) {
            f.setDisplayFormat(money);
            f.setDisplayWidth(12);
        }
    }
    // The fields are defined first, from the same infos the provider was given, and then the table
    // is opened over it.
    m_table->setProvider(provider);
    m_table->setReadOnly(true);
    m_table->open();
    // Only the first build reads the saved layout. Later builds keep the visibility chosen in this
    // window, which may not have been saved.
    if (visible.isEmpty())
        RunReporting([this] { RestoreGridLayout(m_table.get(), QString::fromLatin1(kVatRatesLayout)); });
    m_grid->setDataSet(m_table.get());
    m_table->first();
}

// Puts the columns back in model order and shows the first 44; those after them keep their
// visibility. The indexes are assigned in ascending order, so a later move does not disturb a
// column already placed. The saved layout is not touched.
void TFmKoraNDS::standardForm()
{
    m_grid->setDataSet(nullptr);
    const QStringList names = VatRateFieldNames();
    for (int i = 0; i < names.size(); ++i) {
        // Before the first build the table has no fields, and each name is skipped.
        mrl::data::Field *f = m_table->findField(names[i]);
        if (!f)
            continue;
        f->setIndex(i);
        if (i < 44)
            f->setVisible(true);
    }
    m_grid->setDataSet(m_table.get());
}

// Gives two lines, firm with warehouses and the kind, plus a third when a switch counts. With the
// returns box alone that third line starts with the two separating spaces.
QStringList TFmKoraNDS::printHeader() const
{
    QStringList lines{OwnFirm().Name_User.left(50) + QLatin1Char(' ') + Config().GetWarehouseNames(), m_kind->currentText()};
    // The returns box counts for the invoices only.
    const bool returns = m_kind->currentIndex() <= 1 && m_returns->isChecked();
    if (m_prepayments->isChecked() || returns)
        lines << (m_prepayments->isChecked() ? m_prepayments->text() : QString()) + QStringLiteral("  ")
                     + (returns ? m_returns->text() : QString());
    return lines;
}

void ShowSalesByVatRateReport()
{
    const mrl::db::Database db = GetFreeDatabase();
    // The callback holds its own copy of the database handle, since it runs again on each rebuild,
    // long after this function has returned.
    auto *window = new TFmKoraNDS(db, [db] {
        TVatRateInputs in;
        // One fill of the session serves both filters.
        in.payments = PaymentFilterSession(db);
        // Copies only the TRegisterFilterSession part of the payments filter; whatever the
        // documents type adds to it keeps its defaults.
        static_cast<TRegisterFilterSession &>(in.documents) = in.payments;
        return in;
    });
    // Closing deletes the window, so nobody else has to hold or free it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (TForm512 *main = MainForm())
        main->mdiArea()->addSubWindow(window);
    window->Loaded();
    // Starts the first build, as the constructor runs none; the report is filled in before the
    // window is shown maximized.
    window->setKind(0);
    window->showMaximized();
}

void RegisterVatRatesWindow()
{
    RegisterMenuOperation(QStringLiteral("ShowSalesByVatRateReport"), [](const TMenuCall &) {
        ShowSalesByVatRateReport();
        return QVariant();
    });
}

} // namespace tvrx
