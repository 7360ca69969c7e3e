/*
 * Shows a modal dialog with a tabbed list of reports kept in a local database, and hands the
 * chosen report's path back to the menu command that asked. The tab index is the key throughout:
 * it picks the rows to load, the place a new entry goes and what editing does. fillRows copies one
 * tab's rows into m_rows and into the grid in the same order, so a grid row number also indexes
 * m_rows. Button handlers let database errors rise to the click lambda, which shows them, while
 * in-place edits handle their own. RegisterGeneratedReports has to run before the menu operation
 * or the form designer can be reached.
 */
#include "tvrx_cs/printforms/genreports/GeneratedReportWindows.h"
#include "tvrx_cs/printforms/designer/FormDesigner.h"

#include "client/ConfigType.h"
#include "client/LocalTables.h"
#include "clientui/HelpTopics.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/dialogs/LabelDialogs.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "platform/base/Errors.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Returned by reference so that the setter and EditClick share one object. It is created empty on
// first use, and calling an empty std::function throws, which is why EditClick tests it first.
std::function<void(const QString &)> &genReportsDesignerOpener()
{
    static std::function<void(const QString &)> opener;
    return opener;
}

// Stored in the "tag" property of the buttons; the click lambda and Button() both go by these
// numbers, not by position in the row.
enum GenReportsTag { TagOk = 1, TagAdd = 2, TagDel = 3, TagCancel = 4, TagHelp = 5, TagEdit = 6, TagSetup = 7 };

} // namespace

// Replaces the opener for the whole program, not for one dialog.
void TChooseRSReport::SetFormDesignerOpener(std::function<void(const QString &)> opener)
{
    genReportsDesignerOpener() = std::move(opener);
}

TChooseRSReport::TChooseRSReport(mrl::db::Database local, const QString &reportsFolder,
                                 const TGeneratedReportRights &rights, QWidget *parent)
    : QDialog(parent), m_list(std::move(local)), m_reportsFolder(reportsFolder), m_rights(rights)
{
    setWindowTitle(QStringLiteral("Выбор генерируемого отчета"));
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabBar(this);
    // The order of these names fixes the tab indexes that are passed to the list and to
    // GeneratedReportEditAction.
    for (const QString &t : GeneratedReportTabs())
        m_tabs->addTab(t);
    layout->addWidget(m_tabs);
    m_grid = new QTableWidget(0, 2, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Описание"), QStringLiteral("Путь")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setColumnWidth(0, 240);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    layout->addWidget(m_grid);

    auto *buttons = new QHBoxLayout;
    const struct {
        int tag;
        const char *caption;
        const char *hint;
    } defs[] = {
        {TagOk, "Выполнить", "Выполнить выбранный\nотчет"},
        {TagAdd, "Добав", "Добавить новый отчет"},
        {TagDel, "Удал", "Удаление выбранного\nотчета"},
        {TagEdit, "Разработка", "Разработка отчета"},
        {TagSetup, "Настройка", ""},
        {TagCancel, "Отмена", ""},
        {TagHelp, "Помощь", ""},
    };
    for (const auto &d : defs) {
        auto *b = new QPushButton(QString::fromUtf8(d.caption), this);
        b->setToolTip(QString::fromUtf8(d.hint));
        b->setProperty("tag", d.tag);
        buttons->addWidget(b);
        m_buttons << b;
        // The tag is captured by value because d is gone once the loop ends. Errors are caught
        // here since an exception must not escape a slot into Qt's event loop.
        connect(b, &QPushButton::clicked, this, [this, tag = d.tag] {
            try {
                switch (tag) {
                case TagOk: OkClick(); break;
                case TagAdd: AddClick(); break;
                case TagDel: DelClick(); break;
                case TagEdit: EditClick(); break;
                case TagHelp: ShowHelpContext(10098); break;
                case TagSetup: {
                    TfrmSetupPrinter setup(this);
                    ExecModal(setup);
                    break;
                }
                // TagCancel has no case of its own and lands here.
                default: reject(); break;
                }
            } catch (const mrl::Error &e) {
                ShowError(e.message());
            }
        });
    }
    layout->addLayout(buttons);
    InstallHelpKey(this, 5050);
    // Button() returns null for an unknown tag, so these three tags must stay in defs. The
    // handlers test the rights again themselves.
    Button(TagAdd)->setEnabled(m_rights.changeList);
    Button(TagDel)->setEnabled(m_rights.changeList);
    Button(TagEdit)->setEnabled(m_rights.design);
    // With the right to change the list its cells are edited in place.
    if (m_rights.changeList)
        m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
    // itemChanged also fires when code sets a cell, so fillRows raises m_filling to keep its own
    // writes from being saved as edits.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) { cellEdited(item); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { fillRows(); });

    resize(760, 420);
    chooseFile = [](QWidget *parent) {
        QFileDialog dialog(parent, QStringLiteral("Выберите отчет"));
        dialog.setNameFilters({QStringLiteral("Файлы отчета (*.rpt)"), QStringLiteral("Файлы OLAP отчетов (*.cbf)")});
        dialog.setDefaultSuffix(QStringLiteral("rpt"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    // The first tab became current before currentChanged was connected, so the first fill has to
    // be explicit.
    fillRows();
}

QPushButton *TChooseRSReport::Button(int tag) const
{
    for (QPushButton *b : m_buttons)
        if (b->property("tag").toInt() == tag)
            return b;
    return nullptr;
}

// An index out of range keeps the present tab: with three tabs, -1 and 3 are both ignored. The
// closing fillRows covers the case where the index does not change and no signal comes.
void TChooseRSReport::SelectTab(int tab)
{
    if (tab >= 0 && tab < m_tabs->count())
        m_tabs->setCurrentIndex(tab);
    fillRows();
}

int TChooseRSReport::CurrentTab() const
{
    return m_tabs->currentIndex();
}

void TChooseRSReport::cellEdited(QTableWidgetItem *item)
{
    if (m_filling || !m_rights.changeList || item->row() >= m_rows.size())
        return;
    TGeneratedReport &row = m_rows[item->row()];
    const QString description = m_grid->item(item->row(), 0)->text();
    const QString path = m_grid->item(item->row(), 1)->text();
    try {
        // The database goes first: if Update throws, row still holds the old values that the
        // handler puts back.
        m_list.Update(row.recno, description, path);
        // Cut first, then trimmed, so the result can be shorter than the limit: with a limit of 5,
        // "abcd ef" becomes "abcd " and then "abcd".
        row.description = description.left(GeneratedReportDescriptionSize).trimmed();
        row.path = path;
    } catch (const mrl::Error &e) {
        // The row keeps what it had.
        ShowError(e.message());
        // Without the blocker, restoring the cells would call cellEdited again.
        const QSignalBlocker block(m_grid);
        m_grid->item(item->row(), 0)->setText(row.description);
        m_grid->item(item->row(), 1)->setText(row.path);
    }
}

void TChooseRSReport::fillRows()
{
    m_filling = true;
    // Replaces the vector, so pointers obtained earlier from currentRow() are no longer valid.
    m_rows = m_list.Rows(CurrentTab());
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        // The grid owns the items and deletes those they replace.
        m_grid->setItem(r, 0, new QTableWidgetItem(m_rows[r].description));
        m_grid->setItem(r, 1, new QTableWidgetItem(m_rows[r].path));
    }
    if (!m_rows.isEmpty())
        m_grid->selectRow(0);
    m_filling = false;
}

// Null when the grid has no current row, as on an empty tab. Use the pointer before the next
// fillRows.
const TGeneratedReport *TChooseRSReport::currentRow() const
{
    const int r = m_grid->currentRow();
    return r >= 0 && r < m_rows.size() ? &m_rows[r] : nullptr;
}

void TChooseRSReport::OkClick()
{
    const TGeneratedReport *row = currentRow();
    // No row, or a path that resolves to nothing, closes the dialog as cancelled, so an accepted
    // dialog has a non-empty ChosenPath().
    m_chosen = row ? GetReportFilePath(row->path, m_reportsFolder) : QString();
    if (m_chosen.isEmpty())
        reject();
    else
        accept();
}

void TChooseRSReport::AddClick()
{
    if (!m_rights.changeList)
        return;
    const QString file = chooseFile(this);
    if (file.isEmpty())
        return;
    QString description;
    // Cancelling here or in the file choice leaves the list untouched.
    if (!InputQuery(windowTitle(), QStringLiteral("Введите описание отчета"), description))
        return;
    m_list.Add(CurrentTab(), description, StoredReportPath(file, m_reportsFolder));
    fillRows();
    m_grid->selectRow(m_grid->rowCount() - 1);
}

void TChooseRSReport::DelClick()
{
    const TGeneratedReport *row = currentRow();
    if (!m_rights.changeList || !row)
        return;
    if (MessageDlg(QStringLiteral("Удалить отчет?"), TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
        != QMessageBox::Ok)
        return;
    // recno is read before fillRows, which invalidates row.
    m_list.Remove(row->recno);
    fillRows();
}

void TChooseRSReport::EditClick()
{
    const TGeneratedReport *row = currentRow();
    const QString file = row ? GetReportFilePath(row->path, m_reportsFolder) : QString();
    switch (GeneratedReportEditAction(CurrentTab(), m_rights.design)) {
    case TGeneratedReportEdit::Denied:
        MessageDlg(QStringLiteral("Вам запрещено редактирование отчетов"), TMsgKind::Warning, QMessageBox::Ok);
        return;
    case TGeneratedReportEdit::OlapEditor: {
        // Created without a parent: addSubWindow takes it into the main window, and with no main
        // window it opens as a window of its own.
        auto *editor = new TvRptEditor;
        if (TForm512 *main = MainForm())
            main->mdiArea()->addSubWindow(editor);
        editor->show();
        // A path that does not exist leaves the editor empty.
        if (!file.isEmpty() && QFileInfo::exists(file))
            editor->OpenReport(file);
        // Ends the modal loop so the editor can be used; the caller sees a cancelled choice and
        // gets -1.
        reject();
        return;
    }
    case TGeneratedReportEdit::FormDesigner:
        // A path that does not exist opens nothing.
        if (!file.isEmpty() && QFileInfo::exists(file) && genReportsDesignerOpener())
            genReportsDesignerOpener()(file);
        reject();
        return;
    case TGeneratedReportEdit::Explain:
        // The dialog stays open here, as it does after a denial.
        ShowInfo(GeneratedReportEditHint());
        return;
    }
}

// Returns the tab the report was chosen on, or -1 when not allowed or cancelled, in which case
// file is left unchanged. The tab may differ from the one asked for: opened on 0 and accepted on
// 2, it returns 2.
int SelectGeneratedReport(QString &file, int tab, const QString &caption)
{
    if (!CheckFunctionAllowed(QStringLiteral("execsmith")))
        return -1;
    TForm512 *main = MainForm();
    QAction *item = main ? main->menuItem(QStringLiteral("execsmith")) : nullptr;
    // A missing main window or menu item counts as enabled.
    const TGeneratedReportRights rights =
        GeneratedReportRights([](const QString &f) { return IsFunctionAllowed(f); }, !item || item->isEnabled());
    TChooseRSReport dialog(OpenLocalDatabase(Config().clientFolder, QString::fromLatin1(ClientLocalAlias)),
                           Config().reportFolder, rights, main);
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    dialog.SelectTab(tab);
    if (ExecModal(dialog) != QDialog::Accepted)
        return -1;
    file = dialog.ChosenPath();
    return dialog.CurrentTab();
}

void RegisterGeneratedReports()
{
    // Supplies the cube modules, the report reader and the page factory for the OLAP windows.
    RegisterOlapCubeModules();
    // "Разработка" of the print-form tab.
    TChooseRSReport::SetFormDesignerOpener([](const QString &file) { OpenDesignDocumentFile(file); });
    // Answers {tab, file}; a tab of -1 when cancelled.
    RegisterMenuOperation(QStringLiteral("SelectGeneratedReport"), [](const TMenuCall &call) {
        QString file;
        // text() returns a copy, so stripping the mnemonic mark leaves the menu itself alone:
        // "&Отчет" gives the title "Отчет".
        const QString caption = call.item ? call.item->text().remove(QLatin1Char('&')) : QString();
        // With no argument the tab is 0.
        const int tab = SelectGeneratedReport(file, call.args.value(0, 0).toInt(), caption);
        return QVariant(QVariantList{tab, file});
    });
}

} // namespace tvrx
