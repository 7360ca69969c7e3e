/*
 * Shows counterparties above and the articles of the current one below, for editing in a child
 * window or for picking one article in a modal dialog. TExtArtView serves both, and m_choice turns
 * editing, import and printing off and the OK panel on. A change of the upper row reopens the
 * lower list. leave() posts an open edit and remembers the counterparty, so it runs before import,
 * printing and closing. A new counterparty comes in two steps: chooseCounterparty() places a
 * request in the shared chooser context, and takeRegisterChoice() collects the answer when the
 * window is activated again.
 */
#include "tvrx_cs/goodscard/ChainArticlesWindow.h"

#include "tvrx_cs/catalogue/GoodsListPanes.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/StartupSteps.h"

#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"

#include "platform/base/Errors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Stored settings are found by these names: the first for the height of the upper grid, the second
// for the article columns. After a change of name, settings saved earlier are no longer found.
const char kChainSection[] = "ExtArtEditForm";
const char kChainLayout[] = "ExtArtQuery";

// The counterparty last shown, for the next window of the run.
QString &lastChainCounterparty()
{
    static QString code;
    return code;
}

// A null handle, which both the browse window and the choice pass, is replaced by a free database
// looked up by name.
mrl::db::Database chainDatabase(mrl::db::Database db)
{
    return db.isNull() ? mrl::db::Database::find(GetFreeDatabaseName()) : db;
}

// Runs a command and turns an error into a message; mrl::Abort ends it without one. The caller is
// not told of a failure, so code that depends on the outcome sets a flag of its own, as
// importFile() does.
void runChainCommand(const std::function<void()> &work)
{
    try {
        work();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

} // namespace

// Builds the widgets and connections but opens no data; openLists() has to be called afterwards. A
// blank choiceCode becomes empty by trimming and then means a choice among the chains.
TExtArtView::TExtArtView(mrl::db::Database db, bool choice, const QString &choiceCode, QWidget *parent)
    : QWidget(parent), m_lists(chainDatabase(std::move(db))), m_choice(choice), m_choiceCode(choiceCode.trimmed())
{
    setObjectName(QString::fromLatin1(kChainSection));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_split = new QSplitter(Qt::Vertical, this);
    m_officeGrid = new mrl::ui::DataGrid(m_split);
    m_officeGrid->setObjectName(QStringLiteral("OfficeDBGrid"));
    m_officeGrid->setReadOnly(true);
    m_officeGrid->setDataSet(&m_lists.counterparties());
    m_articleGrid = new mrl::ui::DataGrid(m_split);
    m_articleGrid->setObjectName(QStringLiteral("ExtArtGrid"));
    m_articleGrid->setDataSet(&m_lists.articles());
    m_articleGrid->setReadOnly(m_choice);
    // Extra height goes to the article grid, the second pane.
    m_split->setStretchFactor(1, 1);
    layout->addWidget(m_split, 1);
    m_progress = new QProgressBar(this);
    m_progress->hide();
    layout->addWidget(m_progress);

    auto *bar = new QHBoxLayout;
    auto *form = new QPushButton(QStringLiteral("&Форма"), this);
    auto *formMenu = new QMenu(form);
    connect(formMenu->addAction(QStringLiteral("Настройка видимых колонок")), &QAction::triggered, this,
            [this] { runChainCommand([this] { ChooseDataSetColumns(m_lists.articles(), this); }); });
    connect(formMenu->addAction(QStringLiteral("Сохранить настройку колонок")), &QAction::triggered, this,
            [this] { runChainCommand([this] { SaveGridLayout(&m_lists.articles(), QString::fromLatin1(kChainLayout)); }); });
    form->setMenu(formMenu);
    auto *search = new QPushButton(QStringLiteral("&Поиск"), this);
    connect(search, &QPushButton::clicked, this, [this] { mrl::ui::SearchGrid(*m_articleGrid); });
    m_import = new QPushButton(QStringLiteral("Загрузить из Excel"), this);
    connect(m_import, &QPushButton::clicked, this, [this] { importFromExcel(); });
    m_print = new QPushButton(QStringLiteral("Печать"), this);
    connect(m_print, &QPushButton::clicked, this, [this] { runChainCommand([this] { printList(); }); });
    for (QPushButton *b : {form, search, m_import, m_print})
        bar->addWidget(b);
    bar->addStretch(1);
    m_okPanel = new QWidget(this);
    auto *okLayout = new QHBoxLayout(m_okPanel);
    okLayout->setContentsMargins(0, 0, 0, 0);
    auto *ok = new QPushButton(QStringLiteral("OK"), m_okPanel);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), m_okPanel);
    okLayout->addWidget(ok);
    okLayout->addWidget(cancel);
    // The view does not close anything itself: it emits accepted or rejected, and
    // SelectChainArticle() connects these to its dialog.
    connect(ok, &QPushButton::clicked, this, &TExtArtView::accepted);
    connect(cancel, &QPushButton::clicked, this, &TExtArtView::rejected);
    bar->addWidget(m_okPanel);
    layout->addLayout(bar);

    // The article grid's menu.
    auto add = [this](const QString &text, const QKeySequence &keys, const std::function<void()> &run) {
        auto *a = new QAction(text, m_articleGrid);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, run);
        m_articleGrid->addAction(a);
        return a;
    };
    add(QStringLiteral("Добавить"), QKeySequence(Qt::Key_Insert), [this] { addArticle(); })->setEnabled(!m_choice);
    add(QStringLiteral("Удалить"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { deleteArticle(); })->setEnabled(!m_choice);
    add(QStringLiteral("Поиск"), QKeySequence(), [this] { mrl::ui::SearchGrid(*m_articleGrid); });
    // This action belongs to the whole view and covers its children, so Ctrl+F searches the
    // articles even when the focus is in the upper grid.
    auto *quick = new QAction(QStringLiteral("Быстрый поиск"), this);
    quick->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    quick->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(quick, &QAction::triggered, this, [this] { mrl::ui::SearchGrid(*m_articleGrid); });
    addAction(quick);
    connect(m_articleGrid, &mrl::ui::DataGrid::editFailed, this, [](const QString &message) { ShowError(message); });
    connect(m_articleGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_choice)
            emit accepted();
    });
    // Inserting into the upper list asks the register for a counterparty.
    if (!m_choice) {
        auto *addOrg = new QAction(QStringLiteral("Добавить"), m_officeGrid);
        addOrg->setShortcut(QKeySequence(Qt::Key_Insert));
        addOrg->setShortcutContext(Qt::WidgetShortcut);
        connect(addOrg, &QAction::triggered, this, [this] { chooseCounterparty(); });
        m_officeGrid->addAction(addOrg);
    }
    connect(&m_lists.counterparties(), &mrl::data::DataSet::currentRowChanged, this, [this] {
        runChainCommand([this] {
            // The saved column layout is applied to the open dataset, so it has to follow
            // openArticles() each time.
            m_lists.openArticles();
            RestoreGridLayout(&m_lists.articles(), QString::fromLatin1(kChainLayout));
        });
    });

    m_okPanel->setVisible(m_choice);
    m_import->setVisible(!m_choice);
    m_print->setVisible(!m_choice);
    // A choice for a given counterparty needs no upper grid. A choice without a code shows both
    // grids, as browsing does.
    const bool oneList = m_choice && !m_choiceCode.isEmpty();
    m_officeGrid->setVisible(!oneList);
    const int height = TSaveConfig::Create(DestWorkstation, QString::fromLatin1(kChainSection))
                           .ReadInteger(QStringLiteral("OfficeGrid"), 120);
    m_split->setSizes({height, 400});
}

// In choice mode the height is stored just while the upper grid is visible, so that the zero
// height of a hidden one does not replace the stored value. The column layout is saved after
// browsing, when NAutoSave is on and the articles were opened. That save goes through
// runChainCommand() because an error leaving a destructor would end the program.
TExtArtView::~TExtArtView()
{
    if (m_officeGrid->isVisible() || !m_choice)
        TSaveConfig::Create(DestWorkstation, QString::fromLatin1(kChainSection))
            .WriteInteger(QStringLiteral("OfficeGrid"), m_split->sizes().value(0, 120));
    if (!m_choice && ProgramSettings().common.NAutoSave && m_lists.articles().isActive())
        runChainCommand([this] { SaveGridLayout(&m_lists.articles(), QString::fromLatin1(kChainLayout)); });
}

// For a choice with a code the title contains the current counterparty's name, so it is right only
// after openLists().
QString TExtArtView::caption() const
{
    if (!m_choice)
        return QStringLiteral("Товары торговых сетей");
    if (m_choiceCode.isEmpty())
        return QStringLiteral("Выбор товара торговой сети");
    return QStringLiteral("Выбор товара торговой сети \"%1\"").arg(const_cast<TExtArtView *>(this)->m_lists.currentName());
}

// Opens the upper list, limited to the chosen code if there is one, and returns to the
// counterparty last remembered by leave(). Errors are not caught here; both callers do that.
void TExtArtView::openLists()
{
    m_lists.openCounterparties(m_choice ? m_choiceCode : QString());
    if (!lastChainCounterparty().isEmpty())
        m_lists.counterparties().locate(QStringLiteral("N_USER"), lastChainCounterparty());
    // The articles are opened explicitly as well, which covers the case where the current row does
    // not move and no signal comes.
    m_lists.openArticles();
    RestoreGridLayout(&m_lists.articles(), QString::fromLatin1(kChainLayout));
}

// Shows its own message on a refusal, so callers just return. They test it last, and the message
// appears only when the command could otherwise have run.
bool TExtArtView::rightToCorrect()
{
    if (StartupSteps().IsFunctionAllowed(QStringLiteral("ExtArtEditCorr")))
        return true;
    MessageDlg(QStringLiteral("У Вас отсутствуют права на коррекцию справочника товаров торговых сетей"), TMsgKind::Warning,
               QMessageBox::Ok);
    return false;
}

// Needs a current counterparty. The appended row stays in editing, and leave() posts it if it is
// still open by then.
void TExtArtView::addArticle()
{
    if (m_choice || m_lists.currentCode().isEmpty() || !rightToCorrect())
        return;
    runChainCommand([this] {
        if (!m_lists.articles().isActive())
            m_lists.openArticles();
        m_lists.articles().append();
        m_articleGrid->setFocus();
    });
}

// The article's code is read before the question because the text names it. Deletion starts only
// after Yes.
void TExtArtView::deleteArticle()
{
    mrl::data::DataSet &a = m_lists.articles();
    if (m_choice || !a.isActive() || a.isEmpty() || !rightToCorrect())
        return;
    const QString article = a.fieldByName(QStringLiteral("EXT_ART")).asString().trimmed();
    if (MessageDlg(QStringLiteral("Удалить товар \"%1\"?").arg(article), TMsgKind::Confirmation,
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    runChainCommand([&a] { a.deleteRecord(); });
}

void TExtArtView::importFromExcel()
{
    if (m_lists.currentCode().isEmpty() || !rightToCorrect())
        return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Выберите файл для загрузки"), QString(),
                                                      QStringLiteral("Файлы Excel (*.xls *.xlsx)"));
    if (path.isEmpty())
        return;
    // This question does not stop the import: OK replaces data of matching articles, and the other
    // answer imports with replace set to false.
    const bool replace = MessageDlg(QStringLiteral("Заменять данные при совпадении артикулов?"), TMsgKind::Confirmation,
                                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    importFile(path, replace);
}

// Posts an open edit first, then loads the file for the current counterparty. The reload and the
// report depend on done, which stays false when the import threw, since runChainCommand() has
// already shown the error.
void TExtArtView::importFile(const QString &path, bool replace)
{
    leave();
    // A range of 0 to 0 makes the bar a busy indicator without a percentage.
    m_progress->setRange(0, 0);
    m_progress->show();
    TChainImportResult result;
    bool done = false;
    runChainCommand([&] {
        // The wait cursor lives inside the command, so it is gone before an error message appears.
        mrl::ui::WaitCursor wait;
        result = ImportChainArticleFile(m_lists.database(), m_lists.currentCode(), path, replace);
        done = true;
    });
    m_progress->hide();
    m_progress->reset();
    if (!done)
        return;
    runChainCommand([this] {
        m_lists.openArticles();
        RestoreGridLayout(&m_lists.articles(), QString::fromLatin1(kChainLayout));
    });
    ShowInfo(ChainImportReport(result));
}

// An edit still open is posted first, so that the printed list includes it.
void TExtArtView::printList()
{
    leave();
    PrintDBGrid(m_articleGrid, QStringLiteral("Print:ExternalArticles"), window()->windowTitle(),
                {QStringLiteral("Товары поставщика/сети \"%1\"").arg(m_lists.currentName()),
                 QStringLiteral("Дата печати ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))});
}

// Asks the register of organisations for a counterparty without waiting for it: the request goes
// into the shared context, the register window is opened and the method returns. The answer is
// fetched by takeRegisterChoice().
void TExtArtView::chooseCounterparty()
{
    if (m_choice)
        return;
    TPartnerChooserContext &context = PartnerChooserContext();
    context.callerCode = int(TPartnerCaller::RetailArticles);
    // The register brings this child window forward once it has chosen.
    QWidget *caller = this;
    // Climbs the parents to the enclosing MDI window. When there is none, the top-level window is
    // named instead.
    while (caller && !qobject_cast<QMdiSubWindow *>(caller))
        caller = caller->parentWidget();
    context.callerWindow = caller ? caller : window();
    // An answer left from an earlier request must not be taken for the new one, so the flag is
    // cleared before the register opens.
    context.chosen = false;
    m_waitingForRegister = true;
    if (TForm512 *main = MainForm())
        main->ShowChildForm(QStringLiteral("TOrganization"));
}

// Called on every activation of the browse window, so it does nothing unless a request is open and
// the answer is meant for this caller. Coming back without a choice leaves the request open for a
// later activation.
void TExtArtView::takeRegisterChoice()
{
    if (!m_waitingForRegister)
        return;
    TPartnerChooserContext &context = PartnerChooserContext();
    if (!context.chosen || context.chosenFor != int(TPartnerCaller::RetailArticles))
        return;
    // Both flags are cleared before the counterparty is added, so another activation, or one after
    // a failed insert, does not add it again.
    m_waitingForRegister = false;
    context.chosen = false;
    const QString code = context.chosenRow.value(QStringLiteral("N_USER")).toString().trimmed();
    runChainCommand([&] {
        const QString name = context.chosenRow.value(QStringLiteral("NAME_USER")).toString().trimmed();
        // When the chosen row has no name, the name is looked up by the code.
        m_lists.addCounterparty(code, name.isEmpty() ? m_lists.counterpartyName(code) : name);
    });
}

// Gives 0 when no list is open or the list is empty, the same value SelectChainArticle() returns
// for a cancelled choice.
qint64 TExtArtView::currentChainId() const
{
    const mrl::data::SqlDataSet &a = const_cast<TExtArtView *>(this)->m_lists.articles();
    if (!a.isActive() || a.isEmpty())
        return 0;
    return a.fieldByName(QStringLiteral("ID_EXT")).value().toLongLong();
}

// Posts the article being edited and remembers the current counterparty for the next window. With
// no current code the one remembered before is kept.
void TExtArtView::leave()
{
    runChainCommand([this] {
        if (m_lists.articles().isEditing())
            m_lists.articles().post();
    });
    if (!m_lists.currentCode().isEmpty())
        lastChainCounterparty() = m_lists.currentCode();
}

// ---- the browse window ---------------------------------------------------------

TExtArtEditForm::TExtArtEditForm(QWidget *parent) : TMarelSave(parent)
{
    m_view = new TExtArtView(mrl::db::Database(), false, QString(), this);
    setWidget(m_view);
    setWindowTitle(m_view->caption());
    resize(900, 600);
    setAttribute(Qt::WA_DeleteOnClose);
    // The register is another window, so activation of this one is the moment to look for its
    // answer.
    connect(this, &QMdiSubWindow::aboutToActivate, m_view, &TExtArtView::takeRegisterChoice);
    runChainCommand([this] { m_view->openLists(); });
    Loaded();
}

TExtArtEditForm::~TExtArtEditForm() = default;

// The edit is posted while the view and its dataset are still there; the base class then goes on
// with the closing.
void TExtArtEditForm::closeEvent(QCloseEvent *event)
{
    m_view->leave();
    TMarelSave::closeEvent(event);
}

// ---- the choice ------------------------------------------------------------------

qint64 SelectChainArticle(const QString &code, QWidget *parent)
{
    // Returns the id of the chosen article, or 0 for a cancel, an error or a counterparty without
    // articles. This path does not call leave(), so a choice starts at the remembered counterparty
    // but does not change it.
    const QString trimmed = code.trimmed();
    QDialog dialog(parent);
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowMinimizeButtonHint);
    auto *view = new TExtArtView(mrl::db::Database(), true, trimmed, &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    QObject::connect(view, &TExtArtView::accepted, &dialog, &QDialog::accept);
    QObject::connect(view, &TExtArtView::rejected, &dialog, &QDialog::reject);
    // A given code is checked for articles before the lists are opened, so the user gets a message
    // instead of an empty dialog.
    if (!trimmed.isEmpty() && !view->lists().hasArticles(trimmed)) {
        MessageDlg(QStringLiteral("Отсутствуют товары указанной сети"), TMsgKind::Warning, QMessageBox::Ok);
        return 0;
    }
    try {
        view->openLists();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return 0;
    }
    // Set after openLists(), because the title can contain the name of the current counterparty.
    dialog.setWindowTitle(view->caption());
    dialog.resize(800, 520);
    // Centres the dialog, using the size set just above. On a free area of 1920 by 1040 starting
    // at 0,0 the centres are 959,519 and 399,259, which puts the corner at 560,260.
    if (const QScreen *screen = dialog.screen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    if (ExecModal(dialog) != QDialog::Accepted)
        return 0;
    // The id is read while the dialog and its view still exist.
    return view->currentChainId();
}

// Has to run before the window can be created by its class or the chooser can be called through
// its registered function.
void RegisterChainArticleWindows()
{
    RegisterChildClass(TExtArtEditForm::staticMetaObject, [] { return new TExtArtEditForm; });
    SetChainArticleChooser([](const QString &code, QWidget *parent) { return SelectChainArticle(code, parent); });
}

} // namespace tvrx
