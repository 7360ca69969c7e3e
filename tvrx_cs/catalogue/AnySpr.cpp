/*
 * Builds the list window and moves its settings between the store, the scheme and the data sets.
 * Setup, LoadScheme and SwitchScheme all end in ApplyScheme, which has m_scheme build the
 * condition and sort and then reopens the master through reopenMaster. Focus in either grid sets
 * m_detailActive, and the search, print, add and delete commands pick their grid or data set by
 * it. SectionName starts as the list's base section and, from Setup on, names the current scheme's
 * section; layouts and scheme settings go there, while placement and scheme names stay in the base
 * section. The window does not own its data sets, and a master must be given before Setup.
 */
#include "tvrx_cs/catalogue/AnySpr.h"

#include "tvrx_cs/catalogue/IOtbor.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Dialect.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"
#include "client/DBPool.h"
#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "clientui/MarelChild.h"
#include "clientui/HelpTopics.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>

namespace tvrx {

// A settings object is made for each call, so the store keeps no state and one instance can serve
// the base section and the scheme sections in turn.
QString TAnySprIniStore::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    return TSaveConfig::Create(DestWorkstation, section).ReadString(key, defaultValue);
}

void TAnySprIniStore::write(const QString &section, const QString &key, const QString &value)
{
    TSaveConfig config = TSaveConfig::Create(DestWorkstation, section);
    config.WriteString(key, value);
}

// Only builds and wires the controls; no data is read before Setup. The edit bar, the free buttons
// and their menu items start hidden, so a creator shows the ones it wants and then calls Setup,
// which carries the buttons' state over to the menu.
TAnySprFrm::TAnySprFrm(QWidget *parent) : QDialog(parent)
{
    // The lambda reads HelpContext when help is asked for, so the creator may set the topic after
    // construction.
    InstallHelpKey(this, [this] { return HelpContext; });
    setObjectName(QStringLiteral("AnySprFrm"));
    setWindowTitle(QStringLiteral("AnySpr"));

    m_grid1 = new mrl::ui::DataGrid(this);
    m_grid1->setObjectName(QStringLiteral("DBGrid1"));
    QFont bold = m_grid1->font();
    bold.setBold(true);
    m_grid1->setTitleFont(bold);
    m_group = new QGroupBox(QStringLiteral("GroupBox1"), this);
    m_group->setObjectName(QStringLiteral("GroupBox1"));
    m_group->setAutoFillBackground(true);
    m_grid2 = new mrl::ui::DataGrid(m_group);
    m_grid2->setObjectName(QStringLiteral("DBGrid2"));
    auto *groupLayout = new QVBoxLayout(m_group);
    groupLayout->addWidget(m_grid2);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->addWidget(m_grid1);
    m_splitter->addWidget(m_group);
    m_splitter->setStretchFactor(0, 1);

    // The button is added to the panel's layout, so each panel needs its layout installed before
    // the first call.
    auto button = [](QWidget *panel, const char *name, const QString &text) {
        auto *b = new QPushButton(text, panel);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default, and Enter pressed in a grid would otherwise
        // click one of them.
        b->setAutoDefault(false);
        panel->layout()->addWidget(b);
        return b;
    };
    m_panelButEdit = new QWidget(this);
    m_panelButEdit->setObjectName(QStringLiteral("PanelButEdit"));
    new QHBoxLayout(m_panelButEdit);
    m_bAdd = button(m_panelButEdit, "ButtonAdd", QStringLiteral("Новый"));
    m_bDel = button(m_panelButEdit, "ButtonDel", QStringLiteral("Удалить"));
    const char *freeNames[] = {"ButtonS1", "ButtonS2", "ButtonS3", "ButtonS4"};
    const QString freeCaptions[] = {QStringLiteral("OK"), QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("S4")};
    for (int i = 0; i < 4; ++i) {
        m_bS[std::size_t(i)] = button(m_panelButEdit, freeNames[i], freeCaptions[i]);
        m_bS[std::size_t(i)]->hide();
    }
    static_cast<QHBoxLayout *>(m_panelButEdit->layout())->addStretch(1);
    m_panelButEdit->hide();

    m_panelBut = new QWidget(this);
    m_panelBut->setObjectName(QStringLiteral("PanelBut"));
    new QHBoxLayout(m_panelBut);
    m_bSearch = button(m_panelBut, "ButtonSearch", QStringLiteral("Поиск"));
    m_bSearch->setToolTip(QStringLiteral("Поиск в текущей колонке"));
    m_bPrn = button(m_panelBut, "ButtonPrn", QStringLiteral("Печать"));
    m_bRefr = button(m_panelBut, "ButtonRefr", QStringLiteral("Обновить"));
    m_bSet = button(m_panelBut, "ButtonSet", QStringLiteral("Установ."));
    m_bSave = button(m_panelBut, "ButtonSave", QStringLiteral("Сохран."));
    m_bSave->setToolTip(QStringLiteral("Сохранить текущие установки (выборочно - по правой кнопке мыши)"));
    // The stretch comes before the last button and so pushes it to the right edge.
    static_cast<QHBoxLayout *>(m_panelBut->layout())->addStretch(1);
    m_bQuit = button(m_panelBut, "ButtonQuit", QStringLiteral("Выход"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_panelButEdit);
    layout->addWidget(m_panelBut);

    // Registers the action in m_items, where Item() finds it by object name, so names must be
    // unique across the three menus. The tag travels in the action's data; the save menu passes it
    // on to SaveByTag.
    auto item = [this](QObject *owner, const char *name, const QString &text, int tag = 0) {
        auto *a = new QAction(text, owner);
        a->setObjectName(QString::fromLatin1(name));
        a->setData(tag);
        m_items << a;
        return a;
    };
    // The master grid's menu.
    QAction *n1 = item(this, "N1", QStringLiteral("Поиск"));
    QAction *n2 = item(this, "N2", QStringLiteral("Печать"));
    QAction *n3 = item(this, "N3", QStringLiteral("Обновить"));
    QAction *n4 = item(this, "N4", QStringLiteral("Установки"));
    QAction *n5 = item(this, "N5", QStringLiteral("Выбор схемы"));
    QAction *n6 = item(this, "N6", QStringLiteral("Сохранить все установки"));
    QAction *n7 = item(this, "N7", QStringLiteral("Сохранить ..."));
    QAction *n9 = item(this, "N9", QString());
    n9->setSeparator(true);
    QAction *n10 = item(this, "N10", QStringLiteral("Добавить запись"));
    QAction *n11 = item(this, "N11", QStringLiteral("Удалить запись"));
    for (QAction *a : {n9, n10, n11})
        a->setVisible(false);
    for (QAction *a : {n1, n2, n3, n4, n5, n6, n7, n9, n10, n11})
        m_grid1->addAction(a);
    const char *freeItems[] = {"N_S1", "N_S2", "N_S3", "N_S4"};
    for (int i = 0; i < 4; ++i) {
        QAction *a = item(this, freeItems[i], freeCaptions[i]);
        a->setVisible(false);
        m_grid1->addAction(a);
        QPushButton *b = m_bS[std::size_t(i)];
        // The item clicks the button instead of calling a handler, so whatever ReplaceClick later
        // puts on the button serves the menu too. A disabled button ignores the click.
        connect(a, &QAction::triggered, b, &QPushButton::click);
    }

    m_menuSave = new QMenu(this);
    m_menuSave->setObjectName(QStringLiteral("PopupMenuSave"));
    m_menuSave->addAction(item(m_menuSave, "NTbl", QStringLiteral("Сохранить текущую форму таблицы"), 1));
    m_menuSave->addAction(item(m_menuSave, "NFilt", QStringLiteral("Сохранить текущий отбор"), 2));
    m_menuSave->addAction(item(m_menuSave, "NSort", QStringLiteral("Сохранить текущую сортировку"), 3));
    m_menuSave->addAction(item(m_menuSave, "NAll", QStringLiteral("Сохранить все установки"), 0));
    m_menuUst = new QMenu(this);
    m_menuUst->setObjectName(QStringLiteral("PopupMenuUst"));
    // The group is exclusive by default, so checking one scheme unchecks the one before it.
    auto *schemes = new QActionGroup(m_menuUst);
    for (int i = 1; i <= TAnySprScheme::SchemeCount; ++i) {
        QAction *a = item(m_menuUst, QStringLiteral("NS%1").arg(i).toLatin1().constData(),
                          QStringLiteral("Схема %1").arg(i), i);
        a->setCheckable(true);
        schemes->addAction(a);
        m_menuUst->addAction(a);
        // The signal triggered comes from a user's choice and not from setChecked, so marking the
        // current scheme in code does not switch schemes again.
        connect(a, &QAction::triggered, this, [this, i] { SwitchScheme(i); });
    }

    for (QWidget *w : {static_cast<QWidget *>(m_bSet), static_cast<QWidget *>(m_bSave)})
        w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_bSet, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menuUst->popup(m_bSet->mapToGlobal(p)); });
    connect(m_bSave, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menuSave->popup(m_bSave->mapToGlobal(p)); });

    connect(m_bSearch, &QPushButton::clicked, this, &TAnySprFrm::SearchActive);
    connect(n1, &QAction::triggered, this, &TAnySprFrm::SearchActive);
    connect(m_bPrn, &QPushButton::clicked, this, &TAnySprFrm::PrintActive);
    connect(n2, &QAction::triggered, this, &TAnySprFrm::PrintActive);
    // The first free button prints until ReplaceClick gives it another handler; the other three
    // have no action of their own.
    connect(m_bS[0], &QPushButton::clicked, this, &TAnySprFrm::PrintActive);
    connect(m_bRefr, &QPushButton::clicked, this, &TAnySprFrm::Refresh);
    connect(n3, &QAction::triggered, this, &TAnySprFrm::Refresh);
    connect(m_bSet, &QPushButton::clicked, this, &TAnySprFrm::EditSettings);
    connect(n4, &QAction::triggered, this, &TAnySprFrm::EditSettings);
    connect(n5, &QAction::triggered, this, [this] { m_menuUst->popup(QCursor::pos()); });
    connect(n7, &QAction::triggered, this, [this] { m_menuSave->popup(QCursor::pos()); });
    connect(m_bSave, &QPushButton::clicked, this, [this] { SaveByTag(0); });
    connect(n6, &QAction::triggered, this, [this] { SaveByTag(0); });
    for (QAction *a : m_menuSave->actions())
        connect(a, &QAction::triggered, this, [this, a] { SaveByTag(a->data().toInt()); });
    connect(m_bAdd, &QPushButton::clicked, this, &TAnySprFrm::AddRecord);
    connect(n10, &QAction::triggered, this, &TAnySprFrm::AddRecord);
    connect(m_bDel, &QPushButton::clicked, this, &TAnySprFrm::DeleteRecord);
    connect(n11, &QAction::triggered, this, &TAnySprFrm::DeleteRecord);
    connect(m_bQuit, &QPushButton::clicked, this, &QDialog::reject);

    // Focus events of both grids pass through eventFilter, which keeps track of the grid the
    // commands act on.
    m_grid1->installEventFilter(this);
    m_grid2->installEventFilter(this);
    SetDetailActive(false);
    resize(640, 480);
}

// The grids are child widgets, destroyed only later by the base class. They are detached here so
// that they no longer refer to data sets which belong to the creator.
TAnySprFrm::~TAnySprFrm()
{
    m_grid1->setDataSet(nullptr);
    m_grid2->setDataSet(nullptr);
}

void TAnySprFrm::SetMasterDataSet(mrl::data::DataSet *dataSet)
{
    m_master = dataSet;
    m_grid1->setDataSet(dataSet);
}

void TAnySprFrm::SetDetailDataSet(mrl::data::DataSet *dataSet)
{
    m_detail = dataSet;
    m_grid2->setDataSet(dataSet);
}

// Returns null for an unknown name. Callers in this class use the result unchecked, so the names
// they ask for must match those given in the constructor.
QAction *TAnySprFrm::Item(const QString &name) const
{
    for (QAction *a : m_items)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// A scheme number outside 1 to SchemeCount falls back to the first item: 0 gives NS1, 3 gives NS3.
QAction *TAnySprFrm::CurrentSchemeItem() const
{
    const int n = m_scheme.SchemeNo >= 1 && m_scheme.SchemeNo <= TAnySprScheme::SchemeCount ? m_scheme.SchemeNo : 1;
    return Item(QStringLiteral("NS%1").arg(n));
}

void TAnySprFrm::Setup()
{
    if (!m_master)
        throw mrl::InternalError(QStringLiteral("TAnySprFrm: нет набора данных"));
    // The free buttons onto their menu twins.
    for (int i = 0; i < 4; ++i) {
        QPushButton *b = m_bS[std::size_t(i)];
        QAction *a = Item(QStringLiteral("N_S%1").arg(i + 1));
        // isHidden tells whether the button itself was hidden; isVisible would be false for all of
        // them while the window is not yet shown.
        a->setVisible(!b->isHidden());
        a->setText(b->toolTip().isEmpty() ? b->text() : b->toolTip());
    }
    // Only the first Setup may put the window into the MDI area. Modal and stay-on-top windows
    // remain separate, as does any window when there is no main form.
    if (!m_setUp && !ModalMode && !(windowFlags() & Qt::WindowStaysOnTopHint) && MainForm()) {
        QMdiSubWindow *sub = MainForm()->mdiArea()->addSubWindow(this);
        // Closing the frame deletes it together with this window, its child.
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_setUp = true;

    // Kept aside because SectionName is changed below to the scheme's section, while placement
    // belongs to the list as a whole.
    const QString base = SectionName;
    // Inside the MDI area the position and size on screen are those of the frame; SaveByTag makes
    // the same choice, so the values match.
    QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    const QRect now = frame->geometry();
    frame->setGeometry(m_store.readInt(base, QStringLiteral("Left"), now.left()),
                       m_store.readInt(base, QStringLiteral("Top"), now.top()),
                       m_store.readInt(base, QStringLiteral("Width"), now.width()),
                       m_store.readInt(base, QStringLiteral("Height"), now.height()));
    if (!m_group->isHidden()) {
        m_splitter->show();
        const int total = m_splitter->height();
        // With nothing stored the detail gets a third of the master grid's height. In a splitter
        // 400 high a stored 130 gives sizes 270 and 130; a stored 450 gives the master 0, not a
        // negative size.
        const int det = m_store.readInt(base, QStringLiteral("DetHeight"), int(std::lround(m_grid1->height() / 3.0)));
        m_splitter->setSizes({std::max(0, total - det), det});
    } else {
        // Handle 1 lies between the two panes; Qt keeps handle 0 hidden anyway.
        m_splitter->handle(1)->hide();
    }

    m_scheme.Setup(m_store, base, *m_master);
    for (int i = 0; i < TAnySprScheme::SchemeCount; ++i)
        Item(QStringLiteral("NS%1").arg(i + 1))->setText(m_scheme.Names[std::size_t(i)]);
    Item(QStringLiteral("N9"))->setVisible(!m_panelButEdit->isHidden());
    SetDetailActive(false);
    // Must precede restoreLayouts, which looks the layouts up under the scheme's section.
    SectionName = m_scheme.SectionName;
    restoreLayouts();
    CurrentSchemeItem()->setChecked(true);
    ApplyScheme(CurrentSchemeItem()->text());
}

// Expects SectionName to name the scheme's section already. Errors from loading the stored rows
// pass to the caller; SwitchScheme shows them.
void TAnySprFrm::LoadScheme()
{
    restoreLayouts();
    m_scheme.SectionName = SectionName;
    m_scheme.LoadScheme(m_store, *m_master);
    CurrentSchemeItem()->setChecked(true);
    ApplyScheme(CurrentSchemeItem()->text());
}

void TAnySprFrm::SwitchScheme(int schemeNo)
{
    if (schemeNo < 1 || schemeNo > TAnySprScheme::SchemeCount || !m_master)
        return;
    m_scheme.SchemeNo = schemeNo;
    // The digit is put after the base section, not after the current SectionName, so digits do not
    // pile up: with the base STOrgNakl, scheme 3 gives STOrgNakl3 whichever scheme was open
    // before.
    SectionName = m_scheme.BaseSection() + QString::number(schemeNo);
    try {
        LoadScheme();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

void TAnySprFrm::setSchemeCommandsEnabled(bool on)
{
    m_bSet->setEnabled(on);
    Item(QStringLiteral("N6"))->setEnabled(on);
    Item(QStringLiteral("N7"))->setEnabled(on);
}

bool TAnySprFrm::ApplyScheme(const QString &schemeName)
{
    setSchemeCommandsEnabled(false);
    try {
        const auto *sql = qobject_cast<mrl::data::SqlDataSet *>(m_master);
        // The condition is built in the SQL dialect of the master's own database; a master that is
        // not an SQL data set borrows the dialect of a pool connection.
        const mrl::db::Dialect &dialect = sql ? sql->database().dialect() : GetFreeDatabase().dialect();
        m_scheme.ApplyScheme(schemeName, *m_master, dialect);
        reopenMaster();
    } catch (const mrl::Abort &) {
        // An Abort ends the work without a message; only other errors are shown.
        return false;
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
    setSchemeCommandsEnabled(true);
    m_bSet->setToolTip(m_scheme.Hint);
    return true;
}

// Closes first, so that the parameters are in place when the data set opens again. Uses the
// condition as ApplyScheme last built it and builds nothing itself; errors go to the caller.
void TAnySprFrm::reopenMaster()
{
    m_master->close();
    for (auto it = m_scheme.WhereParams.cbegin(); it != m_scheme.WhereParams.cend(); ++it)
        m_master->setParam(it.key(), it.value());
    auto *sql = qobject_cast<mrl::data::SqlDataSet *>(m_master);
    // A condition that is switched on but consists only of blanks counts as none, and the list
    // opens in the ordinary way.
    if (sql && m_scheme.ExtraFilterOn && !m_scheme.ExtraFilter.trimmed().isEmpty())
        mrl::db::runReadOnly(sql->database(), [this] { m_master->open(); });
    else
        m_master->open();
}

void TAnySprFrm::restoreLayouts()
{
    // Layouts live in a store of the workstation or the login; a list
    // without one keeps its designed columns.
    try {
        // The detail layout has the same key with _S added, for example STOrgNakl3 and
        // STOrgNakl3_S. Both share one try block, so an error on the master's layout skips the
        // detail's as well.
        RestoreGridLayout(m_master, SectionName);
        if (m_detail)
            RestoreGridLayout(m_detail, SectionName + QStringLiteral("_S"));
    } catch (const mrl::Error &) {
    }
}

void TAnySprFrm::saveLayouts()
{
    SaveGridLayout(*m_grid1, SectionName);
    if (m_detail)
        SaveGridLayout(*m_grid2, SectionName + QStringLiteral("_S"));
}

// A layout that cannot be saved is reported but does not stop the scheme from being saved after
// it. Tags 1 to 3 end after the scheme; only tag 0 goes on to the scheme names and the window's
// placement.
void TAnySprFrm::SaveByTag(int tag)
{
    try {
        if (tag == 0 || tag == 1)
            saveLayouts();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    m_scheme.SectionName = SectionName;
    m_scheme.Save(m_store, tag);
    if (tag != 0)
        return;
    // Names and placement go to the section without the digit, where Setup reads the placement
    // before any scheme is loaded.
    const QString base = m_scheme.BaseSection();
    for (int i = 0; i < TAnySprScheme::SchemeCount; ++i)
        m_store.write(base, QStringLiteral("Scheme%1").arg(i + 1), Item(QStringLiteral("NS%1").arg(i + 1))->text());
    const QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    const QRect g = frame->geometry();
    m_store.write(base, QStringLiteral("Top"), QString::number(g.top()));
    m_store.write(base, QStringLiteral("Left"), QString::number(g.left()));
    m_store.write(base, QStringLiteral("Height"), QString::number(g.height()));
    m_store.write(base, QStringLiteral("Width"), QString::number(g.width()));
    // While the detail is hidden its height means nothing, so the value stored earlier is left
    // alone.
    if (!m_group->isHidden())
        m_store.write(base, QStringLiteral("DetHeight"), QString::number(m_group->height()));
}

void TAnySprFrm::SetDetailActive(bool active)
{
    // Without a detail data set the flag stays false, so activeDataSet does not pick a missing
    // detail. The constructor's call also gives the group its inactive colour.
    m_detailActive = active && m_detail;
    QPalette p = m_group->palette();
    p.setColor(QPalette::Window, palette().color(m_detailActive ? QPalette::ToolTipBase : QPalette::Button));
    m_group->setPalette(p);
}

// Only focus entering a grid changes the flag. Moving on to a button leaves it as it was, so Print
// pressed after working in the detail still prints the detail. The event is passed on, and the
// grid handles it as usual.
bool TAnySprFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == m_grid1 || watched == m_grid2))
        SetDetailActive(watched == m_grid2);
    return QDialog::eventFilter(watched, event);
}

mrl::data::DataSet *TAnySprFrm::activeDataSet() const
{
    return m_detailActive ? m_detail : m_master;
}

mrl::ui::DataGrid *TAnySprFrm::activeGrid() const
{
    return m_detailActive ? m_grid2 : m_grid1;
}

void TAnySprFrm::SearchActive()
{
    mrl::ui::SearchGrid(*activeGrid());
}

void TAnySprFrm::PrintActive()
{
    mrl::ui::DataGrid *grid = activeGrid();
    // Read before hiding: a hidden grid loses the focus, the other grid may receive it, and
    // eventFilter would then change m_detailActive before the title and section are chosen.
    const bool detail = m_detailActive;
    // The grid is hidden while its rows are read for printing.
    grid->hide();
    try {
        PrintDBGrid(grid, detail ? QStringLiteral("Print:Sert_S") : QStringLiteral("Print:Sert"),
                    detail ? m_group->title() : windowTitle());
    } catch (...) {
        // Brings the grid back on any exception before passing it on, or it would stay hidden
        // after a failed print.
        grid->show();
        throw;
    }
    grid->show();
}

// Reads the rows again under the condition already in force; the scheme is neither reloaded nor
// rebuilt.
void TAnySprFrm::Refresh()
{
    if (!m_master)
        return;
    try {
        reopenMaster();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

void TAnySprFrm::EditSettings()
{
    // Schemes cover the master only, so for the detail this command offers just the choice of
    // columns.
    if (m_detailActive) {
        ChooseDataSetColumns(*m_detail, this);
        return;
    }
    if (!m_master)
        return;
    QString name = CurrentSchemeItem()->text();
    const mrl::data::Field *selected = m_grid1->selectedField();
    bool chosen = false;
    try {
        chosen = EditFilterScheme(*m_master, m_scheme.Rows, true, name, m_scheme.SortText, m_scheme.ExtraFilterOn,
                                  m_scheme.ExtraFilter, selected ? selected->name() : QString(), this);
    } catch (const mrl::Abort &) {
        return;
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return;
    }
    if (!chosen)
        return;
    // The new name reaches the menu and Names only once the scheme has been applied, so a failure
    // keeps the old caption. Names counts from 0: scheme 3 is Names[2].
    if (ApplyScheme(name)) {
        CurrentSchemeItem()->setText(name);
        m_scheme.Names[std::size_t(m_scheme.SchemeNo - 1)] = name;
    }
}

// Does nothing without an open data set. An Abort raised during the insert is dropped silently,
// while other errors are shown.
void TAnySprFrm::AddRecord()
{
    mrl::data::DataSet *ds = activeDataSet();
    if (!ds || !ds->isActive())
        return;
    try {
        ds->insert();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

void TAnySprFrm::DeleteRecord()
{
    mrl::data::DataSet *ds = activeDataSet();
    // An empty list has no current record to delete, so the command stops here.
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    try {
        ds->deleteRecord();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

void TAnySprFrm::ReplaceClick(QPushButton *button, const std::function<void()> &handler)
{
    // Null for receiver and slot drops every connection of this button's clicked signal, not only
    // the window's own, so a handler must be added after this call or it is lost.
    disconnect(button, &QPushButton::clicked, nullptr, nullptr);
    connect(button, &QPushButton::clicked, this, handler);
}

void TAnySprFrm::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // Showing the form does not show a hidden MDI frame around it, so the frame is shown too; the
    // test skips one already on screen.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && visible && !sub->isVisible())
        sub->show();
}

void TAnySprFrm::done(int result)
{
    // This result leaves before saving and before the detail is closed, so the window can be shown
    // again with its data still open.
    if (ModalMode && result == RetryResult) {
        QDialog::done(result);
        return;
    }
    // Saving comes first, while the detail is still open and the window still has its size. A
    // window that never went through Setup has no restored settings worth writing back.
    if (m_setUp && IsAutoSaveOn())
        SaveByTag(0);
    if (m_detail)
        m_detail->close();
    QDialog::done(result);
    // A modal window stays alive after this point, and its creator disposes of it.
    if (ModalMode)
        return;
    // LinkedForm is a QPointer and turns null when its widget is destroyed, so a form already gone
    // is skipped.
    if (LinkedForm)
        LinkedForm->close();
    // Closing the frame deletes both widgets. A window outside the MDI area uses deleteLater
    // because done may be running inside a click of its own button.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        deleteLater();
}

} // namespace tvrx
