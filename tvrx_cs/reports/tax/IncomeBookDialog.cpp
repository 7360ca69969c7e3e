/*
 * Builds an income and expense book on request and shows it as two tables on two tabs, the entries
 * and a quarterly summary. The dialog opens with both tables empty; each press of the build button
 * fetches the inputs anew, checks the period and refills both, and the export button prints the
 * table on the current tab. The dialog owns the data sets and the grids merely point at them, so a
 * grid is detached before its data set is rebuilt or destroyed.
 */
#include "tvrx_cs/reports/tax/IncomeBookDialog.h"

#include "client/DBPool.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/RegisterFilterSession.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// One entry describes both the stored column and its look. Names are read as Latin-1 and labels as
// UTF-8, so only labels may hold Cyrillic; size is given for strings and is 0 for the other types.
struct KudirColumn {
    const char *name, *label;
    mrl::data::FieldType type;
    int size, width;
};

using mrl::data::FieldType;

// Rows are filled by position, so this order must match the list that showBook writes from each
// book row.
const KudirColumn kKudirBookColumns[] = {
    {"NomCol", "№ п/п", FieldType::Integer, 0, 5},
    {"datnompervdoc", "Дата и № перв.документа", FieldType::String, 100, 20},
    {"soderoper", "Содержание операции", FieldType::String, 250, 30},
    {"doxall", "Доходы всего", FieldType::Currency, 0, 12},
    {"doxucht", "Доходы учит.", FieldType::Currency, 0, 12},
    {"rasxall", "Расходы всего", FieldType::Currency, 0, 12},
    {"rasxucht", "Расходы учит.", FieldType::Currency, 0, 12},
};

// The last four columns take values[0] to values[3] of a summary line, in that order.
const KudirColumn kKudirSummaryColumns[] = {
    {"namepok", "Название показателя", FieldType::String, 100, 30},
    {"codstr", "Код строки", FieldType::String, 10, 5},
    {"firstcvart", "За 1 квартал", FieldType::Currency, 0, 12},
    {"seccvart", "За 1 полугодие", FieldType::Currency, 0, 12},
    {"thcvart", "За 9 месяцев", FieldType::Currency, 0, 12},
    {"fourcvart", "За год", FieldType::Currency, 0, 12},
};

// Replaces the whole content of one table, columns included. The array's length is deduced, so a
// column added to a table above needs no count changed here, only a matching value in showBook.
template <std::size_t N>
void kudirFill(mrl::data::DataSet &table, mrl::ui::DataGrid *grid, const KudirColumn (&columns)[N],
               const QList<QVariantList> &rows)
{
    QList<mrl::data::ColumnInfo> infos;
    for (const KudirColumn &c : columns) {
        mrl::data::ColumnInfo info;
        info.name = QString::fromLatin1(c.name);
        info.type = c.type;
        info.size = c.size;
        infos << info;
    }
    auto provider = std::make_shared<mrl::data::MemoryProvider>(infos);
    for (const QVariantList &row : rows)
        provider->addRow(row);
    // The grid lets go of the table before its fields are removed; otherwise it could still paint
    // from fields that no longer exist.
    grid->setDataSet(nullptr);
    table.close();
    table.clearFields();
    for (const KudirColumn &c : columns) {
        mrl::data::Field &f = table.addField(QString::fromLatin1(c.name), c.type, c.size);
        f.setDisplayLabel(QString::fromUtf8(c.label));
        f.setDisplayWidth(c.width);
        // Sums show as every report's rouble sums do.
        if (c.type == FieldType::Currency)
            f.setTag(mrl::data::FieldTag::RoubleSum);
    }
    table.setProvider(provider);
    table.setReadOnly(true);
    table.open();
    // This works on the fields added in the loop, so it has to follow it, once they exist and the
    // sums carry their tag.
    SetFloatDisplayFormats(table);
    grid->setDataSet(&table);
    table.first();
}

// The test is for presence, not for size: a missing sum becomes NULL, while a sum of 0.0 stays a
// number.
QVariant kudirValue(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant();
}

} // namespace

// The inputs arrive as a function, not as a value, so every build sees the filters as they are at
// that moment and not as they were when the dialog opened.
TFormSetOtchet::TFormSetOtchet(mrl::db::Database db, std::function<TIncomeBookInputs()> inputs, QWidget *parent)
    : TMarelSaveDialog(parent), m_db(std::move(db)), m_inputs(std::move(inputs)),
      m_book(std::make_unique<mrl::data::DataSet>()), m_summary(std::make_unique<mrl::data::DataSet>())
{
    setObjectName(QStringLiteral("FormSetOtchet"));
    setWindowTitle(QStringLiteral("Формирование  отчета"));
    auto *layout = new QVBoxLayout(this);
    auto *panel = new QHBoxLayout;
    auto *build = new QPushButton(QStringLiteral("Формировать"), this);
    build->setObjectName(QStringLiteral("ButFormirovat"));
    auto *excel = new QPushButton(QStringLiteral("В Excel"), this);
    excel->setObjectName(QStringLiteral("ButSaveExcel"));
    m_sixPercent = new QCheckBox(QStringLiteral("6 % отчет"), this);
    m_sixPercent->setObjectName(QStringLiteral("CheckBox6proc"));
    m_storno = new QCheckBox(QStringLiteral("Сторнирование накладных"), this);
    m_storno->setObjectName(QStringLiteral("CheckBox6ProcStorn"));
    m_storno->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{build, excel, m_sixPercent, m_storno})
        panel->addWidget(w);
    panel->addStretch();
    layout->addLayout(panel);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControlOtchet"));
    m_bookGrid = new mrl::ui::DataGrid(m_pages);
    m_bookGrid->setObjectName(QStringLiteral("DBGridShowOtchet"));
    m_summaryGrid = new mrl::ui::DataGrid(m_pages);
    m_summaryGrid->setObjectName(QStringLiteral("DBGridSvodTable"));
    for (mrl::ui::DataGrid *g : {m_bookGrid, m_summaryGrid})
        g->setReadOnly(true);
    m_pages->addTab(m_bookGrid, QStringLiteral("Основная таблица"));
    m_pages->addTab(m_summaryGrid, QStringLiteral("Сводная таблица"));
    layout->addWidget(m_pages, 1);

    // The storno box follows the 6 % box from here on, which matches its disabled start above.
    // Clearing the 6 % box disables it but leaves its tick in place.
    connect(m_sixPercent, &QCheckBox::toggled, m_storno, &QWidget::setEnabled);
    connect(build, &QPushButton::clicked, this, [this] { ButFormirovatClickFin(); });
    connect(excel, &QPushButton::clicked, this, [this] { ButSaveExcelClick(); });
    // An empty book gives both grids their columns before the first build, and gives the export
    // button a table to work on.
    showBook(TIncomeBook{});
    resize(900, 600);
    Loaded();
}

TFormSetOtchet::~TFormSetOtchet()
{
    // The data sets are members and are destroyed right after this body, while the grids are child
    // widgets deleted later by the base class. Without detaching, the grids would spend that time
    // pointing at destroyed tables.
    m_bookGrid->setDataSet(nullptr);
    m_summaryGrid->setDataSet(nullptr);
}

// The 6 % box is tested first, because a tick can remain in the disabled storno box: 6 % off with
// storno ticked still gives Main, 6 % on gives SixPercentStorno or SixPercent according to the
// tick.
void TFormSetOtchet::ButFormirovatClickFin()
{
    // Without "6 % отчет" the storno box does not count.
    const TIncomeBookKind kind = !m_sixPercent->isChecked() ? TIncomeBookKind::Main
        : m_storno->isChecked()                             ? TIncomeBookKind::SixPercentStorno
                                                            : TIncomeBookKind::SixPercent;
    // Fetched once, so the period that is checked and the book that is built rest on the same
    // inputs.
    const TIncomeBookInputs in = m_inputs();
    try {
        CheckIncomeBookPeriod(in);
    } catch (const mrl::Error &e) {
        // A refused period leaves the tables with the book built before.
        ShowError(e.message());
        return;
    }
    RunReporting([&] {
        mrl::ui::WaitCursor wait;
        // The book is complete before showBook starts, so an error while building it also leaves
        // the old tables in place.
        showBook(BuildIncomeBook(m_db, in, kind));
    });
}

// Both tables are refilled from the same book, so the two tabs cannot show different builds. The
// values go in by position and must keep the order of the column arrays.
void TFormSetOtchet::showBook(const TIncomeBook &book)
{
    QList<QVariantList> rows;
    for (const TIncomeBookRow &r : book.rows)
        rows << QVariantList{r.NomCol,           r.datnompervdoc,         r.soderoper,           kudirValue(r.doxall),
                             kudirValue(r.doxucht), kudirValue(r.rasxall), kudirValue(r.rasxucht)};
    kudirFill(*m_book, m_bookGrid, kKudirBookColumns, rows);
    rows.clear();
    for (const TIncomeBookSummary &s : book.summary)
        rows << QVariantList{s.namepok, s.codstr, kudirValue(s.values[0]), kudirValue(s.values[1]),
                             kudirValue(s.values[2]), kudirValue(s.values[3])};
    kudirFill(*m_summary, m_summaryGrid, kKudirSummaryColumns, rows);
}

void TFormSetOtchet::ButSaveExcelClick()
{
    // The tabs were added with the entries first, so index 0 means the book and anything else the
    // summary; the same flag picks the grid and its title.
    const bool main = m_pages->currentIndex() == 0;
    // No print settings of its own: the blank section keeps none.
    RunReporting([&] {
        PrintDBGrid(main ? m_bookGrid : m_summaryGrid, QString(), QStringLiteral(" "),
                    {main ? QStringLiteral("Отчет") : QStringLiteral("Сводный отчет")});
    });
}

void RegisterIncomeBookDialog()
{
    RegisterMenuOperation(QStringLiteral("TFormSetOtchet"), [](const TMenuCall &) {
        const mrl::db::Database db = GetFreeDatabase();
        // The dialog lives on the stack and ExecModal returns once it is closed, so the operation
        // lasts as long as the dialog and gives back an empty value.
        TFormSetOtchet dialog(
            db,
            [db] {
                TIncomeBookInputs in;
                // One fill of the session serves both filters.
                in.payments = PaymentFilterSession(db);
                // Only the session part that both filter types share is assigned; fields that
                // documents alone have keep their defaults.
                static_cast<TRegisterFilterSession &>(in.documents) = in.payments;
                return in;
            },
            MainForm());
        ExecModal(dialog);
        return QVariant();
    });
}

} // namespace tvrx
