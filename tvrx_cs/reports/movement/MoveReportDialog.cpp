/*
 * Builds the goods movement report inside a journal window: asks for its options, runs it with a
 * progress bar and puts the resulting table into the journal's grid. RegisterMovementReport hooks
 * this to menu item N64, whose callback either shows the kept report again or takes a
 * TSetMoveOtchet through LoadSettings, the user's choice, StoreSettings and BuildReport. The
 * option object is the single source of truth, and the controls are refreshed from it after a
 * change. The finished table outlives the dialog in a holder object owned by the journal, together
 * with the filter text that decides whether it may be reused.
 */
#include "tvrx_cs/reports/movement/MoveReportDialog.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/registers/MovementJournal.h"
#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/catalogue/model/ProductMarks.h"
#include "tvrx_cs/core/model/FilterCaption.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/GridLayout.h"
#include "clientui/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataProvider.h"
#include "platform/data/MemoryProvider.h"
#include "platform/ui/DataGrid.h"
#include "clientui/HelpTopics.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QSpinBox>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tvrx {

namespace {

constexpr const char *MoveReportTableName = "tempotch";

// The table of the journal's report, kept on the journal.
class MoveReportHolder : public QObject {
public:
    // moveHolder finds the holder by this very name. If the two spellings differed, every call
    // would create a new, empty holder and the kept report would be lost.
    explicit MoveReportHolder(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("MoveReportHolder")); }
    // The grid gets a bare pointer to this table, so it must not be replaced while the grid still
    // shows it.
    std::unique_ptr<mrl::data::DataSet> table;
    QString filterText; // the global filter's text when the table was built
    QString caption;    // the journal's caption over it
};

// Creates the holder on first use, so callers get a valid reference at any time; the journal, as
// its parent, deletes it.
MoveReportHolder &moveHolder(TForm102 &journal)
{
    auto *h = journal.findChild<MoveReportHolder *>(QStringLiteral("MoveReportHolder"), Qt::FindDirectChildrenOnly);
    return h ? *h : *new MoveReportHolder(&journal);
}

// The global filter in words, as the main window's caption shows it.
QString moveFilterText(TForm102 &journal)
{
    // With a main window its caption is refreshed and returned; without one the same kind of text
    // is composed from the journal's own inputs. The result is later compared as a plain string to
    // tell whether the filter has changed.
    if (TForm512 *main = MainForm())
        return UpdateFilterCaption(*main);
    const TJournalFilterInputs in = journal.currentFilterInputs();
    TFilterCaptionContext context;
    context.allWarehouses = in.allWarehouses;
    context.warehouseCount = int(in.warehouseIds.size());
    context.warehouseNames = in.warehouseIds.join(QLatin1Char(','));
    return BuildFilterCaption(journal.services().filterMenu(), journal.services().filterValues(), context);
}

// The journal's panels that belong to its lines, hidden under the report.
void moveHideJournalPanels(TForm102 &journal)
{
    for (int i = 0; i < 4; ++i)
        if (QLabel *l = journal.totalsLabel(i))
            l->hide();
    if (QLabel *status = journal.statusPanel())
        status->clear();
    if (QLabel *change = journal.changePanel())
        change->hide();
    if (QLabel *q = journal.quantitiesPanel())
        q->hide();
    if (auto *document = journal.findChild<QWidget *>(QStringLiteral("PanelShowDoc")))
        document->hide();
}

// The first page's options, then the second's.
const int MoveFirstPageFlags = 26;

} // namespace

// Generates the check boxes and lists from the report's option tables, so an option added there
// appears here without new code. The controls hold no settings yet: LoadSettings has to run before
// the dialog is shown.
TSetMoveOtchet::TSetMoveOtchet(TForm102 &journal) : QDialog(&journal), m_journal(journal)
{
    setObjectName(QStringLiteral("SetMoveOtchet"));
    setWindowTitle(QStringLiteral("Отчет о движении товарно-материальных ценностей"));
    auto *layout = new QVBoxLayout(this);
    auto *pages = new QTabWidget;
    auto *content = new QWidget;
    auto *extra = new QWidget;
    pages->addTab(content, QStringLiteral("Содержание отчета"));
    pages->addTab(extra, QStringLiteral("Доп.условия,сортировки,отборы"));
    layout->addWidget(pages);

    auto *contentGrid = new QGridLayout(content);
    auto *extraLayout = new QVBoxLayout(extra);
    auto *extraFlags = new QGridLayout;
    extraLayout->addLayout(extraFlags);
    const QList<TMoveReportFlagInfo> &flags = MoveReportFlags();
    for (int i = 0; i < flags.size(); ++i) {
        const QString key = QLatin1String(flags[i].key);
        auto *box = new QCheckBox(QString::fromUtf8(flags[i].caption));
        box->setObjectName(key);
        // The maps are keyed in lower case while the object names and the handlers keep the
        // table's spelling. The options are therefore asked with both forms of a key.
        m_boxes.insert(key.toLower(), box);
        // The position in the table decides the page: flag 25 lands in row 12, column 1 of the
        // first page, flag 26 in row 0, column 0 of the second. Inserting a flag among the first
        // ones pushes the last of them to the other page.
        if (i < MoveFirstPageFlags)
            contentGrid->addWidget(box, i / 2, i % 2);
        else
            extraFlags->addWidget(box, (i - MoveFirstPageFlags) / 2, (i - MoveFirstPageFlags) % 2);
        // One flag may change the state, availability or caption of others, hence the full sync
        // after each toggle. The guard ignores the toggles that sync itself causes; without it
        // they would be written back and start sync again.
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
            if (m_syncing)
                return;
            m_options.SetFlag(key, on);
            sync();
        });
    }
    auto *choiceForm = new QFormLayout;
    extraLayout->addLayout(choiceForm);
    for (const TMoveReportChoiceInfo &c : MoveReportChoices()) {
        const QString key = QLatin1String(c.key);
        // The level is a number, not a list, so it gets a spin box and stays out of m_choices.
        // Sync handles it separately for that reason.
        if (key == QLatin1String("spinedit1")) {
            m_levels = new QSpinBox;
            m_levels->setObjectName(QStringLiteral("SpinEdit1"));
            m_levels->setRange(1, 5);
            m_levels->setToolTip(QStringLiteral("Уровень подгрупп до которого будет производится суммирование"));
            choiceForm->addRow(QString::fromUtf8(c.caption), m_levels);
            connect(m_levels, &QSpinBox::valueChanged, this, [this](int v) {
                if (!m_syncing)
                    m_options.SetChoice(QStringLiteral("spinedit1"), v);
            });
            continue;
        }
        auto *combo = new QComboBox;
        combo->setObjectName(key);
        combo->addItems(c.choices);
        m_choices.insert(key.toLower(), combo);
        choiceForm->addRow(QString::fromUtf8(c.caption), combo);
        // An index below zero means that the list has no current entry, which is no choice to
        // store.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, key](int v) {
            if (m_syncing || v < 0)
                return;
            m_options.SetChoice(key, v);
            sync();
        });
    }
    m_postFrom = new QLineEdit;
    m_postFrom->setObjectName(QStringLiteral("EditPost1"));
    m_postTo = new QLineEdit;
    m_postTo->setObjectName(QStringLiteral("EditPost2"));
    auto *range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("от")));
    range->addWidget(m_postFrom);
    range->addWidget(new QLabel(QStringLiteral("до")));
    range->addWidget(m_postTo);
    choiceForm->addRow(QStringLiteral("Диапазон отборов по поставщику"), range);

    // The buttons sit in a widget of their own so that BuildReport can swap the whole row for the
    // progress box and back.
    m_buttons = new QWidget;
    auto *bar = new QHBoxLayout(m_buttons);
    auto *ok = new QPushButton(QStringLiteral("Ok"));
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"));
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    auto *save = new QPushButton(QStringLiteral("Сохранить"));
    save->setObjectName(QStringLiteral("ButtonSaveSetup"));
    save->setToolTip(QStringLiteral("Сохранение выбранных установок отчета"));
    bar->addStretch();
    bar->addWidget(ok);
    bar->addWidget(cancel);
    bar->addWidget(save);
    auto *help = new QPushButton(QStringLiteral("Помощь"));
    help->setObjectName(QStringLiteral("HelpBtn"));
    bar->addWidget(help);
    InstallHelp(this, help, 10104);
    layout->addWidget(m_buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Writes both the last used and the saved settings and leaves the dialog open.
    connect(save, &QPushButton::clicked, this, [this] { StoreSettings(true, true); });

    m_progressBox = new QGroupBox(QStringLiteral("Идет построение отчета"));
    m_progressBox->setObjectName(QStringLiteral("GroupBoxGauge"));
    auto *progress = new QHBoxLayout(m_progressBox);
    m_gauge = new QProgressBar;
    m_gauge->setRange(0, 100);
    auto *stop = new QPushButton(QStringLiteral("Отмена"));
    stop->setObjectName(QStringLiteral("BitBtn1"));
    // The click merely sets a flag. The run notices it at its next progress call, so stopping is
    // not immediate.
    connect(stop, &QPushButton::clicked, this, [this] { m_cancel = true; });
    progress->addWidget(m_gauge, 1);
    progress->addWidget(stop);
    m_progressBox->hide();
    layout->addWidget(m_progressBox);
}

TSetMoveOtchet::~TSetMoveOtchet() = default;

// Copies the options into the controls, never the other way. m_syncing stays set for the whole
// pass, because setChecked, setCurrentIndex and setValue emit the same signals as a user's click.
void TSetMoveOtchet::sync()
{
    m_syncing = true;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        it.value()->setChecked(m_options.Flag(it.key()));
        it.value()->setEnabled(!m_options.Disabled(it.key()));
        it.value()->setText(m_options.Caption(it.key()));
    }
    for (auto it = m_choices.cbegin(); it != m_choices.cend(); ++it)
        it.value()->setCurrentIndex(m_options.Choice(it.key()));
    // The price choice applies to one sort order alone, the one with index 3. The lookup is used
    // without a null check, so the choice table has to contain this key.
    m_choices.value(QStringLiteral("radiogroupcen"))->setEnabled(m_options.Choice(QStringLiteral("SortOtchet")) == 3);
    m_levels->setValue(m_options.Choice(QStringLiteral("spinedit1")));
    m_postFrom->setText(m_options.SupplierFrom());
    m_postTo->setText(m_options.SupplierTo());
    m_syncing = false;
}

// The supplier range has no change handler; its text reaches the options here. That is why both
// storing and building call this first.
void TSetMoveOtchet::readControls()
{
    m_options.SetSupplierRange(m_postFrom->text(), m_postTo->text());
}

// Opens the two settings sections of this workstation and lets the options choose between them by
// useSaved. The right to see the accounting prices goes in as well, since it comes from the
// journal's services and not from the store.
void TSetMoveOtchet::LoadSettings(bool useSaved)
{
    TSaveConfig last = TSaveConfig::Create(DestWorkstation, QLatin1String(MoveReportLastSection));
    TSaveConfig saved = TSaveConfig::Create(DestWorkstation, QLatin1String(MoveReportSavedSection));
    m_options.Load(last, saved, useSaved, m_journal.services().showUchPrices());
    sync();
}

void TSetMoveOtchet::StoreSettings(bool writeLast, bool writeSaved)
{
    readControls();
    TSaveConfig last = TSaveConfig::Create(DestWorkstation, QLatin1String(MoveReportLastSection));
    TSaveConfig saved = TSaveConfig::Create(DestWorkstation, QLatin1String(MoveReportSavedSection));
    // A null pointer tells Store to leave that section alone: with (true, false) the last settings
    // are written and the saved ones stay untouched.
    m_options.Store(writeLast ? &last : nullptr, writeSaved ? &saved : nullptr);
}

// Returns true only for a completed run, but installs a new table in the grid after a failed or
// cancelled one too. The tab serves just to pick the stored column layout.
bool TSetMoveOtchet::BuildReport(int tab)
{
    readControls();
    m_buttons->hide();
    m_progressBox->show();
    m_gauge->setValue(0);
    // Has to be reset before the run, or a stop pressed during an earlier build would end this one
    // at its first progress call.
    m_cancel = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Taken before the run, because the progress callback processes events and the filter might
    // change meanwhile. The text must describe the filter the rows were built with.
    const QString filterText = moveFilterText(m_journal);

    TMoveReportRun run;
    run.db = m_journal.services().db;
    run.inputs = m_journal.currentFilterInputs();
    // The run works on its own copy, which also decides the columns further down, so rows and
    // columns come from the same options.
    run.options = m_options;
    run.canSeeUch = m_journal.services().showUchPrices();
    // Marked goods exist only while the goods list is open. Without it markedGoods stays empty
    // even though the flag is set.
    if (run.options.Flag(QStringLiteral("MultiArt")))
        if (TForm202 *goods = GoodsListInstance())
            run.markedGoods = ParseMarkedArticles(goods->marks().text());
    run.stampsGroup = ProgramSettings().registers.KolichMarok;
    // Processing events here repaints the gauge and delivers the click on the stop button during
    // the otherwise blocking run. Returning false asks the run to stop.
    run.progress = [this](int percent) {
        m_gauge->setValue(percent);
        QApplication::processEvents();
        return !m_cancel;
    };
    TMoveReportResult result = RunMoveReport(run);
    QApplication::restoreOverrideCursor();
    m_progressBox->hide();
    m_buttons->show();

    // The table is made anew for every run: a failed one leaves it empty.
    MoveReportHolder &holder = moveHolder(m_journal);
    auto table = std::make_unique<mrl::data::DataSet>();
    table->setObjectName(QLatin1String(MoveReportTableName));
    QList<mrl::data::ColumnInfo> columns;
    for (const TMoveReportColumn &c : MoveReportColumns()) {
        // The size doubles as the type: a positive one makes a text column of that length,
        // anything else a number.
        const auto type = c.size > 0 ? mrl::data::FieldType::String : mrl::data::FieldType::Float;
        mrl::data::Field &f = table->addField(QLatin1String(c.name), type, c.size);
        f.setDisplayLabel(QString::fromUtf8(c.caption));
        f.setTag(c.tag);
        if (c.size > 0)
            f.setDisplayWidth(std::clamp(c.size, 5, c.size >= 200 ? 40 : 25));
        columns << mrl::data::ColumnInfo{QLatin1String(c.name), type, c.size};
    }
    // The report's rows are handed over, not copied; the table takes a copy
    // of the store whole, in the columns' own types.
    table->setProvider(std::make_shared<mrl::data::StoredRowsProvider>(columns, std::move(result.rows.store())));
    // The store was moved out of result.rows just above, so the rows must not be read from result
    // any more. Its caption, state and messages are still intact and used below.
    table->open();
    SetFloatDisplayFormats(*table);
    try {
        RestoreGridLayout(table.get(), m_journal.GetSetupSectionName(tab));
    } catch (const std::exception &) {
        // A layout store that cannot be read: the standard columns.
    }
    // The options decide what shows, whatever the stored layout says.
    for (const TMoveReportColumn &c : MoveReportColumns())
        if (mrl::data::Field *f = table->findField(QLatin1String(c.name)))
            f->setVisible(MoveReportColumnVisible(run.options, QLatin1String(c.name)));
    // Replaces the general captions set from the column list with those that depend on the
    // options; a name without a column is skipped.
    for (const auto &[name, label] : MoveReportOptionCaptions(run.options))
        if (mrl::data::Field *f = table->findField(name))
            f->setDisplayLabel(label);
    // The journal's sums of documents say nothing of the report.
    moveHideJournalPanels(m_journal);
    // The grid must switch to the new table before the holder takes it over, since that assignment
    // destroys the previous table, which the grid may still be showing.
    m_journal.grid()->setDataSet(table.get());
    holder.table = std::move(table);
    holder.filterText = filterText;
    holder.caption = result.caption;
    m_journal.setWindowTitle(result.caption);
    // Checked last, so that grid, holder and title already agree when an error is shown. A run the
    // user stopped ends without a message.
    if (!result.ok) {
        if (!result.cancelled)
            ShowError(result.message);
        return false;
    }
    // A successful run can carry a message too; it is shown as information and the result stays
    // true.
    if (!result.message.isEmpty())
        ShowInfo(result.message);
    return true;
}

// Null until a report has been built in this journal. The holder keeps ownership, and the next
// BuildReport deletes the table, so don't store the pointer.
mrl::data::DataSet *MoveReportTable(TForm102 &journal)
{
    return moveHolder(journal).table.get();
}

void RegisterMovementReport()
{
    RegisterJournalView(QStringLiteral("N64"), [](TForm102 &journal, int tab) {
        QAction *item = journal.menuItem(QStringLiteral("N64"));
        // A checked menu item means the report is to be rebuilt, without asking for the options
        // again.
        const bool refresh = item && item->isChecked();
        // Back on tab 8 under the same filter: the report as it was.
        MoveReportHolder &holder = moveHolder(journal);
        // Reuse needs a switch to tab 8 from another tab, a table with rows and an unchanged
        // filter text. Choosing the report while already on tab 8 falls through to the dialog, and
        // so does an empty table left by a failed run. The filter text comes last because
        // composing it also refreshes the main window's caption.
        if (!refresh && tab == 8 && journal.currentTab() != 8 && holder.table && !holder.table->isEmpty()
            && holder.filterText == moveFilterText(journal)) {
            journal.grid()->setDataSet(holder.table.get());
            journal.setWindowTitle(holder.caption);
            moveHideJournalPanels(journal);
            return true;
        }
        TSetMoveOtchet dialog(journal);
        dialog.LoadSettings(false);
        if (!refresh) {
            // Leaving the dialog by Cancel stores nothing and keeps the grid as it is.
            if (dialog.exec() != QDialog::Accepted)
                return false;
            // The last settings are written on every accepted run, the saved ones only while the
            // NAutoSave item is checked.
            dialog.StoreSettings(true, journal.services().filterMenu().IsChecked(QStringLiteral("NAutoSave")));
        } else {
            // A refresh asks nothing: the dialog opens without blocking, just to offer its gauge
            // and stop button, and runs with the settings loaded above.
            dialog.show();
        }
        const bool built = dialog.BuildReport(refresh ? tab : 8);
        if (QTabBar *tabs = journal.tabs()) {
            // Moving to tab 8 must not notify the tab bar's listeners, as this is a result of the
            // build and not a new choice by the user. It happens after a failed build as well,
            // because the grid already holds that run's table.
            const QSignalBlocker quiet(tabs);
            tabs->setCurrentIndex(8);
        }
        moveHideJournalPanels(journal);
        return built;
    });
}

} // namespace tvrx
