/*
 * Window that prepares accounting entries from document groups, shows the queue table STD_BMP1 and
 * hands the queue over to the chosen accounting program. The constructor builds the controls and
 * then loads settings and data. After that, page changes go through ChangePage, which saves the
 * settings first and may refuse the move. TransferGroup fills the queue, DeleteEntry removes a
 * row, and ExportEntries passes folder, filter and callbacks to ExportBuhEntries. The template
 * pages belong to a hidden editor whose page requests are routed through the same ChangePage. The
 * chosen target is kept in m_target and the shown page in m_page.
 */
#include "tvrx_cs/exchange/BuhExportWindow.h"
#include "tvrx_cs/exchange/EntryTemplateEditor.h"

#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"
#include "clientui/WindowFactory.h"
#include "client/AccountingEntries.h"
#include "client/AccountingLink.h"
#include "client/DBPool.h"
#include "client/ProgramSettings.h"

#include "platform/base/Errors.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"
#include "clientui/HelpTopics.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tvrx {

using namespace exchange;

namespace {

const char *const BuhMenuItem = "nexport";

// Does nothing when there is no main window or no such menu item, so the constructor and
// destructor can call it unconditionally.
void buhCheckMenuItem(bool on)
{
    if (TForm512 *main = MainForm())
        if (QAction *item = main->menuItem(QString::fromLatin1(BuhMenuItem))) {
            // An action that is not checkable shows no check mark, so this has to precede
            // setChecked.
            item->setCheckable(true);
            item->setChecked(on);
        }
}

// The grid's columns of the queue with their titles (RecNo and the goods
// name hidden).
// Widths in characters; a format for the numbers.
const struct {
    // Column name in STD_BMP1. It goes into the SELECT and is also the key by which load() finds
    // the field, so a new row here extends both the query and the grid.
    const char *field;
    const char *title;
    int width;
    // An empty string means that load() sets no display format.
    const char *format;
} kBuhEntryColumns[] = {
    {"NAMEBMP", "Имя стандартной операции", 36, ""}, {"SUMBMP", "Сумма (руб)", 12, "0.00"},
    {"DEBBMP", "Дебет", 8, ""}, {"CREDBMP", "Кредит", 8, ""}, {"ORGBMP", "Код Оргн", 8, ""},
    {"NUM_DOCUM", "N док.", 7, ""}, {"NUM_DOP", "Доп N", 5, ""}, {"DATE_DOCUM", "Дата", 10, "dd.mm.yyyy"},
    {"TYPE_DOCUM", "Тип докум", 9, ""}, {"NAME_SCLAD", "Номера складов", 14, ""}, {"ARTICUL", "Артикул", 10, ""},
    {"NAME_TOVAR", "Имя товара", 20, ""}, {"KOLICH", "Количество", 9, "0.###"}, {"CENA", "Цена", 10, "0.00"},
    {"CENAVAL", "Цена, вал.", 10, "0.00"}, {"SUMMAVAL", "Сумма, вал.", 10, "0.00"}, {"COD_VAL", "Код вал.", 5, ""},
    {"Kontrakt", "Контракт", 10, ""},
    {"AN_DEBET1", "Аналитика дебета 1", 12, ""}, {"AN_DEBET2", "Аналитика дебета 2", 12, ""},
    {"AN_DEBET3", "Аналитика дебета 3", 12, ""}, {"AN_DEBET4", "Аналитика дебета 4", 12, ""},
    {"AN_DEBET5", "Аналитика дебета 5", 12, ""}, {"AN_KREDIT1", "Аналитика кредита 1", 12, ""},
    {"AN_KREDIT2", "Аналитика кредита 2", 12, ""}, {"AN_KREDIT3", "Аналитика кредита 3", 12, ""},
    {"AN_KREDIT4", "Аналитика кредита 4", 12, ""}, {"AN_KREDIT5", "Аналитика кредита 5", 12, ""},
    {"RecNo", "RecNo", 6, ""},
};

// Builds the SELECT from kBuhEntryColumns, giving "SELECT NAMEBMP, SUMBMP, ..., RecNo FROM
// STD_BMP1 ORDER BY ...". RecNo is the last sort key and settles the order of rows that are equal
// in date, document and accounts.
QString buhEntriesSql()
{
    QStringList fields;
    for (const auto &c : kBuhEntryColumns)
        fields << QString::fromLatin1(c.field);
    return QStringLiteral("SELECT %1 FROM STD_BMP1 ORDER BY DATE_DOCUM, TYPE_DOCUM, NUM_DOCUM, NUM_DOP, DEBBMP, CREDBMP, RecNo")
        .arg(fields.join(QStringLiteral(", ")));
}

} // namespace

TBuhExport::TBuhExport(QWidget *parent) : TMarelSave(parent)
{
    setObjectName(QStringLiteral("BuhExport"));
    setWindowTitle(QStringLiteral("Передача операций в бухгалтерию"));
    // Closing the window deletes it, and the destructor then clears the menu check mark.
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    try {
        load();
    } catch (const mrl::Error &e) {
        BeepAlarm();
        ShowInfo(QStringLiteral("Вероятно Вы не закончили процесс установки замены версии. Изменилась структура данных."));
        ShowError(e.message());
        // Rethrown so that construction fails and the caller gets no half-loaded window. The
        // destructor does not run for an object whose constructor threw, which is why the menu
        // item is touched only after this block.
        throw;
    }
    // Reached only when load() has succeeded. The connection below has this window as its context
    // object, so it ends together with the window.
    buhCheckMenuItem(true);
    // Choosing the item again toggles it; while the window exists it stays checked.
    if (TForm512 *main = MainForm())
        if (QAction *item = main->menuItem(QString::fromLatin1(BuhMenuItem)))
            connect(item, &QAction::triggered, this, [item] { item->setChecked(true); });
    Loaded();
}

TBuhExport::~TBuhExport() { buhCheckMenuItem(false); }

// Creates the controls and connections and leaves settings and entries to load(). The order of the
// addTab calls matters: the Page... constants are used as tab indexes.
void TBuhExport::build()
{
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    m_pages = new QTabWidget;
    layout->addWidget(m_pages);
    setWidget(central);

    // "Передача операций".
    auto *general = new QWidget;
    auto *generalLayout = new QVBoxLayout(general);
    auto *settingsBox = new QGroupBox(QStringLiteral("Общие установки"));
    auto *grid = new QGridLayout(settingsBox);
    m_program = new QComboBox;
    for (const TBuhTarget &t : BuhTargets())
        m_program->addItem(QString::fromUtf8(t.caption));
    grid->addWidget(new QLabel(QStringLiteral("Бухгалтерская программа")), 0, 0);
    grid->addWidget(m_program, 0, 1, 1, 2);
    m_folder = new QLineEdit;
    auto *browse = new QPushButton(QStringLiteral("Каталог"));
    grid->addWidget(new QLabel(QStringLiteral("Каталог для передачи в бухгалтерию")), 1, 0);
    grid->addWidget(m_folder, 1, 1);
    grid->addWidget(browse, 1, 2);
    m_auto = new QCheckBox(QStringLiteral("Передавать после ввода документов автоматически"));
    grid->addWidget(m_auto, 2, 0, 1, 3);
    auto *save = new QPushButton(QStringLiteral("Сохранить"));
    grid->addWidget(save, 3, 2);
    generalLayout->addWidget(settingsBox);
    auto *groupBox = new QGroupBox(QStringLiteral("Предварительная передача операций группы"));
    auto *groupLayout = new QGridLayout(groupBox);
    m_groups = new QListWidget;
    m_groupTemplates = new QListWidget;
    groupLayout->addWidget(new QLabel(QStringLiteral("Передаваемая группа")), 0, 0);
    groupLayout->addWidget(new QLabel(QStringLiteral("Стандартные операции группы")), 0, 1);
    groupLayout->addWidget(m_groups, 1, 0);
    groupLayout->addWidget(m_groupTemplates, 1, 1);
    auto *transfer = new QPushButton(QStringLiteral("Предварительная передача операций группы"));
    groupLayout->addWidget(transfer, 2, 0, 1, 2);
    generalLayout->addWidget(groupBox, 1);
    m_pages->addTab(general, QStringLiteral("Передача операций"));

    // "Готово для бухгалтерии".
    auto *ready = new QWidget;
    auto *readyLayout = new QVBoxLayout(ready);
    m_entriesBox = new QGroupBox;
    auto *entriesLayout = new QVBoxLayout(m_entriesBox);
    m_grid = new mrl::ui::DataGrid;
    m_grid->setReadOnly(true);
    entriesLayout->addWidget(m_grid);
    readyLayout->addWidget(m_entriesBox, 1);
    m_parusBox = new QGroupBox(
        QStringLiteral("Дополнительно для программы Парус.   Счета в проводках по которым организация заменяется на: "));
    // The hint under the accounts, so that the box is no wider than its title.
    auto *parusLayout = new QGridLayout(m_parusBox);
    m_debmol = new QLineEdit;
    m_credmol = new QLineEdit;
    parusLayout->addWidget(new QLabel(QStringLiteral("Матер.-отв.лицо для склада: Дебет")), 0, 0);
    parusLayout->addWidget(m_debmol, 0, 1);
    parusLayout->addWidget(new QLabel(QStringLiteral("Кредит")), 0, 2);
    parusLayout->addWidget(m_credmol, 0, 3);
    parusLayout->addWidget(new QLabel(QStringLiteral("Для настройки мат.отв.лица См.Установки-Склады")), 1, 0, 1, 4);
    readyLayout->addWidget(m_parusBox);
    auto *buttons = new QHBoxLayout;
    m_version77 = new QCheckBox(QStringLiteral("версия 7.7 "));
    auto *exportButton = new QPushButton(QStringLiteral("Передать в бухгалтерию"));
    auto *deleteButton = new QPushButton(QStringLiteral("Удалить операцию"));
    buttons->addWidget(m_version77);
    buttons->addStretch(1);
    buttons->addWidget(deleteButton);
    buttons->addWidget(exportButton);
    readyLayout->addLayout(buttons);
    m_pages->addTab(ready, QStringLiteral("Готово для бухгалтерии"));

    // The editor's own tabs stay hidden: its pages are this window's.
    m_templates = new TEntryTemplatePages(GetFreeDatabase(), central);
    // The editor object stays a hidden child of the central widget and goes on driving its two
    // pages, while addTab moves those pages into this window's tab widget.
    m_templates->hide();
    m_pages->addTab(m_templates->listPage(), QStringLiteral("Стандартные операции"));
    m_pages->addTab(m_templates->editPage(), QStringLiteral("Ввод новой и коррекция"));

    // The activated signal comes only from a choice by the user. Setting the index in load() or
    // setTarget() therefore does not write back to m_target.
    connect(m_program, &QComboBox::activated, this, [this](int index) { m_target = BuhTargets().value(index).target; });
    connect(browse, &QPushButton::clicked, this, [this] { chooseFolder(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveGeneralSettings(); });
    connect(transfer, &QPushButton::clicked, this, [this] { TransferGroup(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { ExportEntries(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { DeleteEntry(); });
    // Refills the right-hand list for the group now current; RefreshGroups relies on this when it
    // selects the first row. The group name is bound as a parameter, so quotes in it cannot break
    // the SQL.
    connect(m_groups, &QListWidget::currentTextChanged, this, [this](const QString &group) {
        m_groupTemplates->clear();
        mrl::db::Query q(GetFreeDatabase(), QStringLiteral("SELECT NAME_ARTIC FROM SCL_BUH1 WHERE GROUPTRANS = :g ORDER BY NAME_ARTIC"));
        q.bind(QStringLiteral("g"), group);
        q.exec();
        while (q.next())
            m_groupTemplates->addItem(q.value(0).toString());
    });
    // "Новая", "Копировать", a double click and "Не вводить" move between
    // the editor's pages, which are this window's.
    // The editor's caption and its page's are this window's, also inside the main window.
    m_templates->setCaptionWindow(this);
    connect(m_templates, &TEntryTemplatePages::editPageCaptionChanged, this,
            [this](const QString &caption) { m_pages->setTabText(PageEdit, caption); });
    // ChangePage itself calls the editor, and a page request coming back during such a call would
    // start a second change inside the first; m_changingPage filters those out. A page other than
    // the edit page is taken to mean the template list.
    connect(m_templates, &TEntryTemplatePages::pageWanted, this, [this](QWidget *page) {
        if (!m_changingPage)
            ChangePage(page == m_templates->editPage() ? PageEdit : PageTemplates);
    });
    // The tab bar asks: the page left stays shown while its messages are
    // answered, and only a change allowed shows the new one.
    // The template editor's own tabs have topics of their own.
    InstallHelpKey(this, [this] { return m_page == PageEdit ? 5118 + m_templates->editSubPage() : 5114 + m_page; });
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged, and ChangePage would then save the settings from controls that load() has
    // not filled yet.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == m_page)
            return;
        {
            // The old tab is put back with signals blocked, otherwise this handler would be called
            // again for the return. ChangePage then moves forward if nothing objects.
            QSignalBlocker block(m_pages);
            m_pages->setCurrentIndex(m_page);
        }
        ChangePage(page);
    });
}

// Fills the controls from the saved settings, opens the queue and starts on the general page. It
// expects build() to have run, and an exception from here makes the constructor fail.
void TBuhExport::load()
{
    m_settings = LoadBuhExportSettings();
    // The program settings decide this flag and replace the value that came with the export
    // settings.
    m_settings.TRANSAUTO = ProgramSettings().accounting.TRANSAUTO;
    m_target = m_settings.target;
    m_program->setCurrentIndex(BuhComboIndex(m_target));
    m_auto->setChecked(m_settings.TRANSAUTO);
    m_folder->setText(m_settings.PATHBUH);
    m_version77->setChecked(m_settings.GroupBox1s);
    m_debmol->setText(m_settings.debmol);
    m_credmol->setText(m_settings.credmol);

    // The window owns the data set; the grid is handed a plain pointer to it.
    m_entries = std::make_unique<mrl::data::SqlDataSet>(GetFreeDatabase(), buhEntriesSql());
    m_entries->open();
    for (const auto &c : kBuhEntryColumns) {
        mrl::data::Field &f = m_entries->fieldByName(QString::fromLatin1(c.field));
        f.setDisplayLabel(QString::fromUtf8(c.title));
        f.setDisplayWidth(c.width);
        if (*c.format)
            f.setDisplayFormat(QString::fromLatin1(c.format));
    }
    m_entries->fieldByName(QStringLiteral("NAME_TOVAR")).setVisible(false);
    // Hidden from the user but still fetched, since DeleteEntry identifies the row by it.
    m_entries->fieldByName(QStringLiteral("RecNo")).setVisible(false);
    m_grid->setDataSet(m_entries.get());
    RefreshGroups();
    m_templates->ShowTemplateList(TTemplateListMode(m_settings.OtborStandOper));
    // Set before the tab index, so that the currentChanged handler sees an equal page and returns
    // at once.
    m_page = PageGeneral;
    m_pages->setCurrentIndex(PageGeneral);
}

// Changes the target and the combo together. The new value reaches the stored settings with the
// next SaveGeneralSettings.
void TBuhExport::setTarget(int target)
{
    m_target = target;
    m_program->setCurrentIndex(BuhComboIndex(target));
}

// Copies the controls into m_settings and stores them; fields without a control here, such as
// ExtendedFields, keep their loaded values. It runs on page changes, before an export and, with
// autosave on, at closing.
void TBuhExport::SaveGeneralSettings()
{
    // Taken before saving, for comparison with the link state that the save returns.
    const bool linkBefore = ProgramSettings().accountingLinkOn;
    m_settings.target = m_target;
    m_settings.PATHBUH = m_folder->text();
    m_settings.TRANSAUTO = m_auto->isChecked();
    m_settings.GroupBox1s = m_version77->isChecked();
    m_settings.debmol = m_debmol->text();
    m_settings.credmol = m_credmol->text();
    m_settings.OtborStandOper = int(m_templates->listMode());
    const bool link = SaveBuhExportSettings(m_settings);
    // The link is switched only when its state differs. Off before and on after the save activates
    // it; on both times leaves it alone.
    if (link != linkBefore) {
        ProgramSettings().accountingLinkOn = link;
        SetAccountingLinkActive(link);
    }
}

void TBuhExport::showLedgoraNotice() const
{
    BeepAlarm();
    ShowInfo(QStringLiteral("Передача проводок для программы Марел Леджора Windows вызывается из бухгалтерской программы.\n"
                            "Предварительная передача не требуется.\n"
                            " Указание на Марел Леджора Win здесь работает только совместно с пунктом "
                            "\"Передавать..автоматически\".\n"
                            "Для автопередачи в Марел Леджора Win необходимо установить "
                            "\"Программу поддержки автопередачи в бухгалтерию\" с установочного диска Леджора."));
}

// Tests the typed text without its trailing spaces: "   " counts as empty and is refused with a
// message and the focus in the field. Only a local copy is trimmed, and the field keeps what was
// typed.
bool TBuhExport::folderChosen()
{
    QString typed = m_folder->text();
    while (typed.endsWith(QLatin1Char(' ')))
        typed.chop(1);
    if (!typed.isEmpty())
        return true;
    BeepAlarm();
    ShowInfo(QStringLiteral("Не выбрано имя каталога для передачи проводок!"));
    m_folder->setFocus();
    return false;
}

// Returns false when the move is refused; m_page and the shown tab then stay as they were. The
// checks come first, then the switch, then the work of entering the new page.
bool TBuhExport::ChangePage(int page)
{
    // Restores the earlier value on each return and also when an exception leaves the method.
    const QScopedValueRollback changing(m_changingPage, true);
    // Done before the checks, so the settings are stored even when the page change is then
    // refused.
    SaveGeneralSettings();
    // These checks precede leaveEditPage, which may post or cancel a template. A missing folder
    // thus refuses the move without ending the editing.
    if (page == PageEntries) {
        if (m_target == BuhLedgora) {
            showLedgoraNotice();
            return false;
        }
        if (!folderChosen())
            return false;
    }
    if (m_page == PageEdit && page != PageEdit && !leaveEditPage())
        return false;
    // Remembered because m_page is overwritten next, and the template page is entered differently
    // when coming from the editor.
    const int left = m_page;
    m_page = page;
    // The index still differs here when the tab handler has put the old tab back or when the
    // editor asked for the page. Signals are blocked because m_page already holds the new page and
    // the entering work follows below.
    if (m_pages->currentIndex() != page) {
        QSignalBlocker block(m_pages);
        m_pages->setCurrentIndex(page);
    }
    if (page == PageEntries)
        enterEntriesPage();
    // Coming back from the editor uses ReturnToList; arriving from another page shows the list
    // anew in its current mode.
    if (page == PageTemplates && left == PageEdit)
        m_templates->ReturnToList();
    else if (page == PageTemplates)
        m_templates->ShowTemplateList(m_templates->listMode());
    if (page == PageEdit)
        m_templates->EnterEditPage();
    return true;
}

// Decides whether the edit page may be left, and ends the editing if so. A new template with all
// five tested columns blank is dropped, as is an unchanged correction. Anything else is posted
// first: a new template with only DEB_SCHET filled goes to PostTemplate, and if that returns false
// the user stays on the page.
bool TBuhExport::leaveEditPage()
{
    if (m_templates->editMode() == TEntryTemplatePages::EditNone)
        return true;
    // A new template nothing was typed into goes without a question.
    const auto typed = [this](const char *column) {
        // A column's control may be a line edit or a combo box. The cast that does not fit gives
        // null, so a control of neither kind counts as blank, as does text made only of spaces.
        const auto *edit = qobject_cast<const QLineEdit *>(m_templates->control(QString::fromLatin1(column)));
        const auto *combo = qobject_cast<const QComboBox *>(m_templates->control(QString::fromLatin1(column)));
        return (edit && !edit->text().trimmed().isEmpty()) || (combo && !combo->currentText().trimmed().isEmpty());
    };
    if (m_templates->editMode() == TEntryTemplatePages::EditNew && !typed("NAME_ARTIC") && !typed("DEB_SCHET")
        && !typed("CRED_SCHET") && !typed("NGROUP_TVR") && !typed("NGROUP_TV1")) {
        m_templates->CancelEdit();
        return true;
    }
    // A template posted ("Ввести") or opened and left as it was has nothing to ask.
    if (m_templates->editMode() == TEntryTemplatePages::EditCorrection && !m_templates->IsModified()) {
        m_templates->CancelEdit();
        return true;
    }
    if (!m_templates->PostTemplate())
        return false;
    m_templates->CancelEdit(); // posted: leaving ends the editing
    return true;
}

// Adapts the page to the target: the account fields show only for BuhParus and the version box
// only for Buh1CWin. It reads m_target, so the target must be settled before the page is entered.
void TBuhExport::enterEntriesPage()
{
    const QString caption = QString::fromUtf8(BuhTarget(m_target).caption);
    m_entriesBox->setTitle(QStringLiteral("Операции, подготовленные для передачи в бухгалтерскую программу \"%1\"").arg(caption));
    m_parusBox->setVisible(m_target == BuhParus);
    m_version77->setVisible(m_target == Buh1CWin);
    RefreshEntries();
}

// The check allows a call before load() has created the data set.
void TBuhExport::RefreshEntries()
{
    if (m_entries)
        m_entries->refresh();
}

// Several templates can share one group, hence DISTINCT; templates without a group are left out.
void TBuhExport::RefreshGroups()
{
    m_groups->clear();
    mrl::db::Query q(GetFreeDatabase(), QStringLiteral("SELECT DISTINCT GROUPTRANS FROM SCL_BUH1"
                                                       " WHERE GROUPTRANS IS NOT NULL AND GROUPTRANS <> '' ORDER BY GROUPTRANS"));
    q.exec();
    while (q.next())
        m_groups->addItem(q.value(0).toString());
    // Selecting the first row also fills the list of the group's operations through the
    // currentTextChanged handler.
    if (m_groups->count() > 0)
        m_groups->setCurrentRow(0);
}

void TBuhExport::chooseFolder()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Выберите каталог для передачи в бухгалтерию"),
                                                             m_folder->text().trimmed());
    // A cancelled dialog returns an empty string, and the typed folder is then kept. A chosen one
    // goes only into the field and is stored by the next SaveGeneralSettings.
    if (!chosen.isEmpty())
        m_folder->setText(chosen);
}

// Removes the grid's current row through a stored procedure, which takes the record number as
// text: 42 is passed as "42". An empty queue only gives a beep.
void TBuhExport::DeleteEntry()
{
    if (!m_entries || m_entries->isEmpty()) {
        BeepAlarm();
        return;
    }
    const qint64 recNo = m_entries->fieldByName(QStringLiteral("RecNo")).value().toLongLong();
    mrl::db::callProcedure(GetFreeDatabase(), QStringLiteral("MRL_BMP_REMOVE"), {{"RECNOS", QString::number(recNo)}});
    RefreshEntries();
}

// Generates the queue entries for the selected group after a confirmation. For BuhLedgora it shows
// the same notice as ChangePage and prepares nothing.
void TBuhExport::TransferGroup()
{
    if (m_target == BuhLedgora) {
        showLedgoraNotice();
        return;
    }
    const QListWidgetItem *group = m_groups->currentItem();
    if (!group) {
        BeepAlarm();
        return;
    }
    const QString mainCaption = MainForm() ? MainForm()->windowTitle() : QString();
    // Both values are filled in by one arg call, so a "%2" inside a group name is not taken for a
    // placeholder. The second is empty when there is no main window.
    if (MessageDlg(QStringLiteral("Вы хотите передать операции группы \"%1\" для\n%2?").arg(group->text(), mainCaption),
                   TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    IAccountingEntries *generator = AccountingEntries();
    // The generator is reached through an interface that can be unset; that is raised as an
    // internal error and not shown as a message to the user.
    if (!generator)
        throw mrl::InternalError(QStringLiteral("Генератор бухгалтерских операций не установлен"));
    mrl::db::Database db = GetFreeDatabase();
    const int made = generator->MakeEntries(db, group->text(), 0, 0);
    ShowInfo(EntriesPreparedMessage(made));
    // Brings the new rows into the data set behind the queue page.
    RefreshEntries();
}

// Exports the queue after a confirmation. The options are gathered after saving, and the questions
// and errors that arise during the export come back through the two callbacks.
void TBuhExport::ExportEntries()
{
    // Read again first, so that the test for an empty queue looks at the current rows.
    RefreshEntries();
    const QString caption = QString::fromUtf8(BuhTarget(m_target).caption);
    const QString empty = QStringLiteral("Отсутствуют операции для передачи\r   в бухгалтерскую программу!");
    if (m_entries->isEmpty()) {
        ShowInfo(empty);
        return;
    }
    if (MessageDlg(QStringLiteral("Вы хотите передать бухгалтерские операции\rв программу %1?").arg(caption),
                   TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::No)
        return;
    // Must precede the options: the target is then loaded back from the stored settings, and the
    // folder and version flag are read from m_settings.
    SaveGeneralSettings();
    TBuhExportOptions o;
    // The target the settings hold, not the combo's.
    o.target = LoadBuhExportSettings().target;
    o.folder = m_settings.PATHBUH;
    o.version77 = m_settings.GroupBox1s;
    o.extendedFields = m_settings.ExtendedFields;
    o.keeperDebit = m_debmol->text();
    o.keeperCredit = m_credmol->text();
    o.ownFirmCode = OwnFirm().OwnFirmCode;
    // The main window's filter as it stands now, not the range saved at start.
    o.filterFrom = OtborValues().DateFrom;
    o.filterTo = OtborValues().DateTo;
    // Asks up to two questions about a file that already exists. Yes to the first appends. After
    // No, the second offers rewriting: Yes rewrites, No appends after all, and Cancel or closing
    // the dialog cancels.
    o.existingTextFile = [](const QString &path) {
        const QString head = QStringLiteral("Файл передачи бухгалтерских проводок %1  существует . ").arg(path);
        if (MessageDlg(head + QStringLiteral("Вы хотите добавить проводки к имеющимся?"), TMsgKind::Information,
                       QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes)
            return TExistingTextFile::Append;
        switch (MessageDlg(head + QStringLiteral("Вы хотите переписать проводки заново, уничтожив имеющиеся для передачи?"),
                           TMsgKind::Information, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes: return TExistingTextFile::Rewrite;
        case QMessageBox::No: return TExistingTextFile::Append;
        default: return TExistingTextFile::Cancel;
        }
    };
    o.report = [](const QString &message) {
        BeepAlarm();
        ShowError(message);
    };
    mrl::ui::WaitCursor wait;
    try {
        const TBuhExportResult r = ExportBuhEntries(GetFreeDatabase(), o);
        // The message about nothing to transfer appears only if the export was not cancelled and
        // both counts are zero; with written 0 and kept 3 it stays silent.
        if (!r.cancelled && r.written == 0 && r.kept == 0)
            ShowInfo(empty);
    } catch (const mrl::Error &e) {
        // Refreshed on failure too, so the grid shows the queue as the interrupted export left it.
        RefreshEntries();
        ShowError(e.message());
        return;
    }
    RefreshEntries();
}

void TBuhExport::closeEvent(QCloseEvent *event)
{
    // Saved while the controls still exist, before the base class handles the event and the window
    // is deleted.
    if (IsAutoSaveOn())
        SaveGeneralSettings();
    TMarelSave::closeEvent(event);
}

// Registers a factory under the window's meta-object, so that the window can be created by its
// class. The object is made without a parent and deletes itself on closing.
void RegisterBuhExportWindow()
{
    RegisterChildClass(TBuhExport::staticMetaObject, [] { return new TBuhExport; });
}

} // namespace tvrx
