/*
 * Shows the settlement report in the journal's own grid and gives the journal its widgets back
 * when another tab is chosen. The registered journal view either opens the dialog or refreshes,
 * and both paths end in build(). That method detaches the grid, refills the one table the view
 * owns and attaches it again, also after an error. The options used last stay in m_options, while
 * refresh() takes its options from the stored settings.
 */
#include "tvrx_cs/settlement/OrgReportView.h"

#include "tvrx_cs/settlement/OrgReportDialog.h"

#include "clientui/GridLayout.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/catalogue/model/CurrencyRates.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/registers/MovementJournal.h"
#include "tvrx_cs/shell/RegisterFilterSession.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

namespace tvrx {

namespace {

// What the journal hides while the report shows.
const char *const orgReportHiddenWidgets[] = {"ComboBox1", "Label1", "Label2", "Label3", "Label4"};

} // namespace

// The lookup relies on the object name set in the constructor. A new view is a child of the
// journal, which deletes it, so callers must not.
TOrgReportView &TOrgReportView::of(TForm102 &journal)
{
    if (auto *view = journal.findChild<TOrgReportView *>(QStringLiteral("OrgReportView")))
        return *view;
    return *new TOrgReportView(journal);
}

TOrgReportView::TOrgReportView(TForm102 &journal) : QObject(&journal), m_journal(journal)
{
    setObjectName(QStringLiteral("OrgReportView"));
    CreateOrgReportFields(m_table);
    // The name is shown without its markers.
    m_table.fieldByName(QStringLiteral("name_artic")).setOnGetText([](const mrl::data::Field &, const QVariant &v, bool) {
        // The markers sit in the last two of 200 characters, so cutting the display text at 190
        // drops them while the stored value keeps them.
        return v.toString().left(190);
    });
    connect(journal.tabs(), &QTabBar::currentChanged, this, [this](int tab) {
        // Leaving tab 7 restores the journal's widgets. On arrival the data set check stops a
        // second build when the grid already holds the table.
        if (tab != 7) {
            showOnJournal(false);
            return;
        }
        // The journal restored on tab 7 shows the last report again.
        if (m_journal.currentTab() == 7 && m_journal.menuItem(QStringLiteral("NorgOtchet"))->isChecked()
            && m_journal.grid()->dataSet() != &m_table)
            refresh(7);
    });
}

// One ticked item of the five is enough; build() then drops the opening and closing data.
bool TOrgReportView::goodsFilterOn() const
{
    const IFilterMenu &menu = m_journal.services().filterMenu();
    for (const char *item : {"NPostav", "notbnazntov", "N43", "N44", "Npgr"})
        if (menu.IsChecked(QLatin1String(item)))
            return true;
    return false;
}

// With false it brings back the listed widgets, the button caption and the pane. The two panels
// and the record count are hidden here but not shown again by this method.
void TOrgReportView::showOnJournal(bool shown)
{
    for (const char *name : orgReportHiddenWidgets)
        if (auto *w = m_journal.findChild<QWidget *>(QLatin1String(name)))
            w->setVisible(!shown);
    if (shown) {
        m_journal.quantitiesPanel()->hide();
        m_journal.changePanel()->hide();
        m_journal.recordCount()->hide();
        m_journal.statusPanel()->clear();
    }
    // The pane of the current line's document has nothing to show for the report.
    if (auto *pane = m_journal.findChild<QWidget *>(QStringLiteral("PanelShowDoc"))) {
        // The flag remembers that the report hid the pane, so a pane the user had closed stays
        // closed afterwards. A repeated call with true finds it hidden and leaves the flag alone.
        if (shown && !pane->isHidden()) {
            m_paneHidden = true;
            pane->hide();
        } else if (!shown && m_paneHidden) {
            m_paneHidden = false;
            pane->show();
        }
    }
    if (auto *mark = m_journal.findChild<QPushButton *>(QStringLiteral("ButtonOtmet"))) {
        mark->setText(shown ? QStringLiteral("Документ") : QStringLiteral("Отметка"));
        if (shown)
            mark->show();
    }
}

bool TOrgReportView::openDialog()
{
    TSetOrgOtchet dialog(m_journal.services().db, &m_journal);
    dialog.setGoodsFilter(goodsFilterOn());
    dialog.autoSave = [] {
        TForm512 *main = MainForm();
        const QAction *item = main ? main->menuItem(QStringLiteral("NAutoSave")) : nullptr;
        return item && item->isChecked();
    };
    bool built = false;
    // Runs inside exec(), so capturing the local by reference is valid and it is set before the
    // test below.
    dialog.onBuild = [this, &built](const TOrgReportOptions &o) { built = build(o, 7); };
    dialog.exec();
    if (!built)
        return false;
    for (const char *item : {"N49", "N64", "N62", "NKart"})
        if (QAction *a = m_journal.menuItem(QLatin1String(item)))
            a->setChecked(false);
    // Ticked before the tab switch, because the tab handler and the registered view both read this
    // item.
    m_journal.menuItem(QStringLiteral("NorgOtchet"))->setChecked(true);
    if (m_journal.currentTab() != 7)
        m_journal.switchTab(7);
    if (TForm512 *main = MainForm())
        UpdateFilterCaption(*main);
    return true;
}

// The dialog is never shown here; it only turns stored settings into options. showEvent()
// therefore does not run, and the settings are loaded explicitly.
bool TOrgReportView::refresh(int kind)
{
    TSetOrgOtchet dialog(m_journal.services().db, &m_journal);
    dialog.LoadSettings(false, goodsFilterOn());
    return build(dialog.options(), kind);
}

bool TOrgReportView::build(const TOrgReportOptions &options, int kind)
{
    m_options = options;
    // Changes the view's copy, not the caller's options, so a goods filter also limits runs whose
    // settings ask for opening and closing data.
    if (goodsFilterOn()) {
        m_options.opening = m_options.closing = false;
        m_options.openingClosingLocked = true;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Puts the cursor back on every way out of the method.
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;
    mrl::ui::DataGrid *grid = m_journal.grid();
    // Detached first, so the grid does not follow the table while it is emptied and refilled.
    grid->setDataSet(nullptr);
    m_table.close();
    m_table.open();
    TOrgReportRequest r;
    r.db = m_journal.services().db;
    r.journal = m_journal.services().inputs();
    FillRegisterFilterSession(r.payments, r.db);
    // Set after the session is filled, so payments and journal lines are filtered by the same menu
    // and values.
    r.payments.menu = r.journal.menu;
    r.payments.values = r.journal.values;
    r.options = m_options;
    r.kind = kind;
    bool ok = true;
    bool disabled = false;
    try {
        const TOrgReport report = BuildOrgReport(r);
        double rate = 0;
        // BuildOrgReport() has to run first, since it writes the currency that the rate lookup
        // reads from OrgReportState(). A failed lookup gives rate 0, which leaves the converted
        // columns empty and hidden. The wait cursor is lifted for the lookup and set again so that
        // CursorBack has one to remove.
        if (m_options.convertDebt && !m_options.currency.trimmed().isEmpty()) {
            QApplication::restoreOverrideCursor();
            bool failed = false;
            rate = CalcCurrencyRate(r.db, OrgReportState().currency, failed, QDate::currentDate());
            if (failed)
                rate = 0;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        OrgReportState().rate = rate;
        m_table.disableControls();
        disabled = true;
        FillOrgReportTable(m_table, report.rows, rate);
        SetFloatDisplayFormats(m_table);
        try {
            RestoreGridLayout(&m_table, m_journal.GetSetupSectionName());
        } catch (const std::exception &) {
            // A layout store that cannot be read leaves the report's own order.
        }
        // Comes after the saved layout, so column visibility and captions follow this run's
        // options.
        ApplyOrgReportLayout(m_table, m_options, rate);
        m_table.enableControls();
        disabled = false;
        m_table.first();
        m_journal.setWindowTitle(report.title);
    } catch (const std::exception &e) {
        // Nothing of a failed run is shown: a part would read as the report.
        if (disabled)
            m_table.enableControls();
        m_table.close();
        m_table.open();
        ok = false;
        ShowError(QString::fromUtf8(e.what()));
    }
    m_journal.setProperty("OrgReportTotalsOnly", m_options.totalsOnly());
    grid->setDataSet(&m_table);
    grid->show();
    showOnJournal(true);
    return ok;
}

void RegisterSettlementReport()
{
    // The set-up hook is added once however often this function is called. It creates the view
    // with the journal, so the tab handler is connected before the report is first asked for.
    static bool setUp = false;
    if (!setUp) {
        setUp = true;
        RegisterJournalSetUp([](TForm102 &journal) { TOrgReportView::of(journal); });
    }
    RegisterJournalView(QStringLiteral("NorgOtchet"), [](TForm102 &journal, int tab) {
        TOrgReportView &view = TOrgReportView::of(journal);
        // A ticked item means the report is already chosen, so it is rebuilt without the dialog.
        // Tab value 255 is mapped to kind 7; other values pass through as the kind.
        if (journal.menuItem(QStringLiteral("NorgOtchet"))->isChecked())
            return view.refresh(tab == 255 ? 7 : tab);
        return view.openDialog();
    });
}

} // namespace tvrx
