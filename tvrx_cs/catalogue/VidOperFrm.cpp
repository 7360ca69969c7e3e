/*
 * Edits the list of operation kinds in a modal dialog whose tree rows are themselves the working
 * data: the two flags live as cell texts, the mark as the check state of column 0. ChooseVidOpers
 * creates the window, Prepare fills the rows from ReadVidOperList, and insert, edit and delete
 * then change the rows alone. Nothing goes to SaveVidOperList until SaveSelection turns the rows
 * back into items. updateOk keeps the OK button in step with the marks.
 */
#include "tvrx_cs/catalogue/VidOperFrm.h"

#include "tvrx_cs/catalogue/FrmSpr.h"

#include "platform/base/Errors.h"
#include "clientui/MessageDlg.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

const QString kVidOperFull = QStringLiteral("полн.");
const QString kVidOperPart = QStringLiteral("част.");
const QString kVidOperExclude = QStringLiteral("искл.");
const QString kVidOperInclude = QStringLiteral("вкл.");
const QString kVidOperReferenceSql = QStringLiteral("SELECT SIGNIFIC AS \"Тип операции\" FROM VID_OPER");

// Writes the three texts and leaves the check state alone, so editClick can rewrite a row without
// touching its mark.
void setVidOperRow(QTreeWidgetItem *row, const TVidOperItem &item)
{
    row->setText(0, item.Name);
    row->setText(1, item.FullMatch ? kVidOperFull : kVidOperPart);
    row->setText(2, item.Exclude ? kVidOperExclude : kVidOperInclude);
}

// Reverses setVidOperRow by comparing the texts with the same constants, ignoring case. Any other
// text reads as false: a second column that is not "полн." gives FullMatch = false. Changing how a
// flag is shown therefore means changing both functions together.
TVidOperItem vidOperOfRow(const QTreeWidgetItem *row)
{
    return {row->text(0), row->text(1).compare(kVidOperFull, Qt::CaseInsensitive) == 0,
            row->text(2).compare(kVidOperExclude, Qt::CaseInsensitive) == 0, row->checkState(0) == Qt::Checked};
}

} // namespace

TFrmVidOper::TFrmVidOper(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmVidOper"));
    setWindowTitle(QStringLiteral("Типы операций"));
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    // Creates one command and stores its toolbar button in the member passed as b. The action is
    // added to the dialog as well as to the toolbar, because a WidgetWithChildrenShortcut works
    // only while focus is within a widget that holds the action; on the toolbar alone, Insert or
    // F4 would not react while the list has focus.
    const auto tool = [this, tools](QToolButton *&b, const char *name, const QString &text, const QKeySequence &key) {
        auto *action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        addAction(action);
        tools->addAction(action);
        b = qobject_cast<QToolButton *>(tools->widgetForAction(action));
        b->setObjectName(QString::fromLatin1(name));
        return action;
    };
    QAction *ins = tool(Tb_ins, "Tb_ins", QStringLiteral("Добавить"), QKeySequence(Qt::Key_Insert));
    QAction *edit = tool(tb_edit, "tb_edit", QStringLiteral("Правка"), QKeySequence(Qt::Key_F4));
    QAction *del = tool(Tb_del, "Tb_del", QStringLiteral("Удалить"), QKeySequence(Qt::Key_Delete));
    QAction *all = tool(Tb_checkall, "Tb_checkall", QStringLiteral("Отметить всех"), {});
    QAction *none = tool(Tb_Uncheckall, "Tb_Uncheckall", QStringLiteral("Снять"), {});
    Tb_Uncheckall->setToolTip(QStringLiteral("Снять отметку со всех"));
    layout->addWidget(tools);

    ListView = new QTreeWidget(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setRootIsDecorated(false);
    ListView->setColumnCount(3);
    ListView->setSortingEnabled(true);
    ListView->sortByColumn(0, Qt::AscendingOrder);
    ListView->setContextMenuPolicy(Qt::ActionsContextMenu);
    // ActionsContextMenu builds the popup from the list's own actions, so it offers these three
    // and not the two mark commands.
    ListView->addActions({ins, edit, del});
    layout->addWidget(ListView, 1);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn3 = new QPushButton(QStringLiteral("Сохранить"), this);
    BitBtn4 = new QPushButton(QStringLiteral("Снять Отбор"), this);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4}) {
        // Keeps a focused button from becoming the default one, so Enter still goes to OK.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    // Wraps a handler so that no mrl exception escapes into Qt's event loop: Abort ends the
    // command silently, Error is shown. updateOk runs afterwards in either case, since a command
    // may have changed rows before it stopped.
    const auto guarded = [this](std::function<void()> fn) {
        return [this, fn = std::move(fn)] {
            try {
                fn();
            } catch (const mrl::Abort &) {
            } catch (const mrl::Error &e) {
                ShowError(e.message());
            }
            updateOk();
        };
    };
    connect(ins, &QAction::triggered, this, guarded([this] { insertClick(); }));
    connect(edit, &QAction::triggered, this, guarded([this] { editClick(); }));
    connect(ListView, &QTreeWidget::itemDoubleClicked, this, guarded([this] { editClick(); }));
    // Deleting an item also takes it out of the tree, and deleting null does nothing when no row
    // is current. Removal emits no itemChanged, so OK is refreshed by the guard.
    connect(del, &QAction::triggered, this, guarded([this] { delete ListView->currentItem(); }));
    const auto checkAll = [this](Qt::CheckState state) {
        for (int i = 0; i < ListView->topLevelItemCount(); ++i)
            ListView->topLevelItem(i)->setCheckState(0, state);
    };
    connect(all, &QAction::triggered, this, guarded([checkAll] { checkAll(Qt::Checked); }));
    connect(none, &QAction::triggered, this, guarded([checkAll] { checkAll(Qt::Unchecked); }));
    // Covers marks the user clicks directly in the list, which pass through none of the guarded
    // commands.
    connect(ListView, &QTreeWidget::itemChanged, this, [this] { updateOk(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // The code is set before accept ends the modal loop. Cancelling leaves it at 0.
        m_result = 1;
        accept();
    });
    connect(BitBtn4, &QPushButton::clicked, this, [this] {
        m_result = -1;
        accept();
    });
    connect(BitBtn3, &QPushButton::clicked, this, guarded([this] { SaveSelection(); }));
    connect(BitBtn2, &QPushButton::clicked, this, guarded([this] { cancelClick(); }));
    resize(420, 360);
}

void TFrmVidOper::Prepare()
{
    ListView->setHeaderLabels({QStringLiteral("Тип операции"), QStringLiteral("Полн/част"), QStringLiteral("Включ/Искл")});
    ListView->header()->resizeSection(0, 150);
    ListView->header()->resizeSection(1, 80);
    ListView->header()->resizeSection(2, 80);
    // Cleared first, so a repeated call replaces the rows instead of doubling them.
    ListView->clear();
    for (const TVidOperItem &item : ReadVidOperList())
        addRow(item);
    updateOk();
}

QTreeWidgetItem *TFrmVidOper::addRow(const TVidOperItem &item)
{
    // The row is completed before it joins the tree, so filling it emits no itemChanged. That is
    // why Prepare and AddItem call updateOk themselves.
    auto *row = new QTreeWidgetItem;
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    setVidOperRow(row, item);
    row->setCheckState(0, item.Checked ? Qt::Checked : Qt::Unchecked);
    ListView->addTopLevelItem(row);
    return row;
}

QList<TVidOperItem> TFrmVidOper::Items() const
{
    // Items come in the order on screen, which follows the column sorted by, not the order in
    // which they were read.
    QList<TVidOperItem> items;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
        items << vidOperOfRow(ListView->topLevelItem(i));
    return items;
}

void TFrmVidOper::SaveSelection()
{
    SaveVidOperList(Items());
}

bool TFrmVidOper::AddItem(const TVidOperItem &item)
{
    if (ListView->topLevelItemCount() >= MaxVidOperItems) {
        ShowError(VidOperLimitText());
        return false;
    }
    QTreeWidgetItem *row = addRow(item);
    ListView->setCurrentItem(row);
    ListView->setFocus();
    updateOk();
    return true;
}

void TFrmVidOper::insertClick()
{
    // Tested before the value dialog opens, so the user does not fill it in for an entry that
    // would be refused. AddItem repeats the test because it is public and can be called directly.
    if (ListView->topLevelItemCount() >= MaxVidOperItems) {
        ShowError(VidOperLimitText());
        return;
    }
    TValueCondition condition{QString(), false, false};
    // A new entry starts out marked, which by itself is enough to enable OK.
    if (EnterValueCondition(kVidOperReferenceSql, condition) == 1)
        AddItem({condition.Value, condition.FullMatch, condition.Exclude, true});
}

void TFrmVidOper::editClick()
{
    QTreeWidgetItem *row = ListView->currentItem();
    if (!row)
        return;
    // Works on a copy of the row's values; the row is rewritten only when the dialog returns 1, so
    // any other result leaves it as it was.
    const TVidOperItem item = vidOperOfRow(row);
    TValueCondition condition{item.Name, item.FullMatch, item.Exclude};
    if (EnterValueCondition(kVidOperReferenceSql, condition) == 1)
        setVidOperRow(row, {condition.Value, condition.FullMatch, condition.Exclude, item.Checked});
}

// Yes leaves without saving, No saves first, and both close the window as rejected, so
// ChooseVidOpers returns 0 either way. If saving throws, reject is not reached and the window
// stays open with the message.
void TFrmVidOper::cancelClick()
{
    if (MessageDlg(QStringLiteral("Выйти без сохранения?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::No)
        SaveSelection();
    reject();
}

// OK needs at least one marked row; an empty list disables it. The loop stops at the first mark
// found.
void TFrmVidOper::updateOk()
{
    bool any = false;
    for (int i = 0; i < ListView->topLevelItemCount() && !any; ++i)
        any = ListView->topLevelItem(i)->checkState(0) == Qt::Checked;
    BitBtn1->setEnabled(any);
}

int ChooseVidOpers()
{
    TFrmVidOper window;
    window.Prepare();
    // Both OK and "Снять Отбор" end in accept, so the list is saved for either and only the result
    // code tells them apart.
    if (ExecModal(window) != QDialog::Accepted)
        return 0;
    window.SaveSelection();
    return window.ResultCode();
}

} // namespace tvrx
