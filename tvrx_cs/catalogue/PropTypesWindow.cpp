/*
 * Edits the property types of one domain in a grid, with a single row in edit at a time. fill()
 * copies the rows of m_list into m_rows, cellEdited() puts typed values into that copy and notes
 * the row in m_edited, and PostPendingEdit() hands it to m_list when the user moves to another
 * row, adds, refreshes or closes. m_filling is up while the code itself changes the grid, so the
 * grid's signals are not taken for user edits. Input masks live outside the rows, in a config list
 * keyed by property code, and are written at once.
 */
#include "tvrx_cs/catalogue/PropTypesWindow.h"

#include "tvrx_cs/catalogue/model/PropMasks.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"

#include "platform/base/Errors.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Column indexes of the grid, in the order of the header labels set in the constructor;
// cellEdited() switches on them.
enum PropTypesColumn { ColCode = 0, ColName = 1, ColType = 2, ColMask = 3 };

// The value type is picked from its words or typed.
class PropTypeWordDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The box accepts a word that is not in its list. What was typed is judged later, by
    // ReadPropValueType in cellEdited().
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(PropValueTypeWords());
        return box;
    }
};

QTableWidgetItem *propTypesCell(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    // The item is not in the grid yet, so changing its flags raises no cellChanged.
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TfrmPropTypes::TfrmPropTypes(int domain, mrl::db::Database db, QWidget *parent)
    : TMarelSave(parent), m_db(db), m_list(db, domain)
{
    setObjectName(QStringLiteral("frmPropTypes"));
    setWindowTitle(QStringLiteral("Типы свойств ") + m_list.domain().genitive);
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(body);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    layout->addWidget(bar);
    m_grid = new QTableWidget(0, 4, body);
    m_grid->setObjectName(QStringLiteral("GridRatios"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Код свойства"), QStringLiteral("Наименование свойства"),
                                       QStringLiteral("Тип значения"), QStringLiteral("Шаблон ввода")});
    m_grid->setColumnWidth(ColCode, 80);
    m_grid->setColumnWidth(ColName, 365);
    m_grid->setColumnWidth(ColType, 86);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The grid does not take ownership of a delegate, so the grid is also made its parent.
    m_grid->setItemDelegateForColumn(ColType, new PropTypeWordDelegate(m_grid));
    // The context menu consists of the actions added to the grid below, in the order they are
    // added.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(m_grid, 1);
    setWidget(body);

    const struct {
        const char *name, *button, *caption, *keys;
        void (TfrmPropTypes::*run)();
    } commands[] = {
        {"pmAdd", "sbAdd", "Добавить", "Ins", &TfrmPropTypes::pmAddClick},
        {"pmDel", "sbDel", "Удалить", "Ctrl+Del", &TfrmPropTypes::pmDelClick},
        {"pmMask", "tbMask", "Шаблон ввода", nullptr, &TfrmPropTypes::pmMaskClick},
        {"pmRefresh", "sbRefresh", "Обновить", "Alt+F10", &TfrmPropTypes::pmRefreshClick},
    };
    for (const auto &c : commands) {
        auto *a = new QAction(QString::fromUtf8(c.caption), m_grid);
        a->setObjectName(QString::fromLatin1(c.name));
        if (c.keys)
            a->setShortcut(QKeySequence(QString::fromLatin1(c.keys)));
        // The keys work while the grid or a child of it, such as an open cell editor, has the
        // focus, and not elsewhere in the main window.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Copied because the lambda outlives the local commands table.
        const auto run = c.run;
        connect(a, &QAction::triggered, this, [this, run] {
            try {
                (this->*run)();
            } catch (const mrl::Error &e) {
                ShowError(e.message());
            }
        });
        // The separator goes in just before pmMask, which parts adding and deleting from the other
        // two commands.
        if (QLatin1String(c.name) == QLatin1String("pmMask")) {
            auto *separator = new QAction(m_grid);
            separator->setSeparator(true);
            separator->setObjectName(QStringLiteral("N1"));
            m_grid->addAction(separator);
        }
        m_grid->addAction(a);
        QAction *button = bar->addAction(a->text());
        button->setObjectName(QString::fromLatin1(c.button));
        button->setToolTip(a->text());
        // The toolbar button fires the menu action instead of the method, so both ways run through
        // the same catch of mrl::Error.
        connect(button, &QAction::triggered, a, &QAction::trigger);
    }
    connect(m_grid, &QTableWidget::cellChanged, this, &TfrmPropTypes::cellEdited);
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) { currentMoved(row, previousRow); });
    resize(640, 360);
    fill();
}

// Reloads m_rows from m_list and drops any edit not yet posted. The row whose code equals
// currentCode becomes current; with the default -1 or a code that is gone it is the first row, and
// in an empty list none.
void TfrmPropTypes::fill(int currentCode)
{
    m_filling = true;
    m_edited = -1;
    m_rows = m_list.rows();
    m_grid->setRowCount(int(m_rows.size()));
    int current = m_rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        showRow(r);
        if (m_rows[r].code.toInt() == currentCode)
            current = r;
    }
    // The column is kept, so the user stays in the same field. A grid without a current cell
    // reports -1, which max turns into column 0.
    if (current >= 0)
        m_grid->setCurrentCell(current, std::max(0, m_grid->currentColumn()));
    m_filling = false;
}

void TfrmPropTypes::showRow(int r)
{
    // setItem raises cellChanged. The old flag is put back at the end rather than cleared, because
    // fill() calls this in its loop and still needs the flag up for the next rows.
    const bool filling = m_filling;
    m_filling = true;
    const TPropTypeRow &row = m_rows[r];
    // The mask is looked up by the code as shown, so after an edit of the code the row shows the
    // mask stored for the new one. A row without a code has an empty mask.
    QString mask;
    if (!row.code.isNull())
        ReadConfigListValue(m_db, Domain(), QString::number(row.code.toInt()), mask);
    m_grid->setItem(r, ColCode, propTypesCell(row.code.isNull() ? QString() : QString::number(row.code.toInt()), true));
    m_grid->setItem(r, ColName, propTypesCell(row.description, true));
    m_grid->setItem(r, ColType, propTypesCell(PropValueTypeText(row.valueType), true));
    m_grid->setItem(r, ColMask, propTypesCell(mask, false));
    m_filling = filling;
}

void TfrmPropTypes::cellEdited(int r, int column)
{
    // m_rows and the grid must agree on the index before the cell is read.
    if (m_filling || r < 0 || r >= m_rows.size())
        return;
    TPropTypeRow &row = m_rows[r];
    const QString text = m_grid->item(r, column)->text();
    switch (column) {
    case ColCode: {
        QString error;
        if (!ReadPropCode(text, row.code, error)) {
            MessageDlg(error, TMsgKind::Warning, QMessageBox::Ok);
            // Puts back the text held in m_rows in place of the refused one; m_edited is left as
            // it was.
            showRow(r);
            return;
        }
        break;
    }
    case ColName:
        // The name is cut to 64 characters: of 70 typed, the last 6 are dropped, and showRow()
        // below displays the shortened text.
        row.description = text.left(64);
        break;
    case ColType:
        if (ReadPropValueType(text, row.valueType) == TPropTypeInput::Refused) {
            MessageDlg(PropTypeRefusedText, TMsgKind::Warning, QMessageBox::Ok);
            showRow(r);
            return;
        }
        break;
    default:
        return;
    }
    // Redraws from the row, so the cells show the values as they were read and not as typed.
    showRow(r);
    m_edited = r;
}

void TfrmPropTypes::currentMoved(int row, int previousRow)
{
    // Moving between columns of the edited row does not write it. The test on row also lets the
    // queued return to a refused row pass without posting again.
    if (m_filling || m_edited < 0 || previousRow != m_edited || row == m_edited)
        return;
    // Leaving the edited row writes it; a refusal brings the user back.
    const int code = row >= 0 && row < m_rows.size() && !m_rows[row].code.isNull() ? m_rows[row].code.toInt() : -1;
    // The target's code was taken above because a successful post calls fill(), which replaces
    // m_rows and makes the posted row current. fill(code) then takes the user on to the row they
    // chose.
    if (!PostPendingEdit()) {
        const int back = m_edited;
        // Queued, so the current cell is moved back after the grid has finished the change it is
        // now reporting. The row count is checked again because the call runs later.
        QMetaObject::invokeMethod(this, [this, back] {
            if (back < m_grid->rowCount())
                m_grid->setCurrentCell(back, std::max(0, m_grid->currentColumn()));
        }, Qt::QueuedConnection);
        return;
    }
    if (code >= 0)
        fill(code);
}

bool TfrmPropTypes::PostPendingEdit()
{
    if (m_edited < 0)
        return true;
    // post() works on a copy, so a refusal leaves the typed values in m_rows and m_edited still
    // set.
    TPropTypeRow row = m_rows[m_edited];
    const TPropPostResult r = m_list.post(row);
    if (!r.saved) {
        MessageDlg(r.error, TMsgKind::Warning, QMessageBox::Ok);
        return false;
    }
    // The row counts as written here even with an error or a warning to show, so the result is
    // true.
    if (!r.error.isEmpty())
        MessageDlg(r.error, TMsgKind::Error, QMessageBox::Ok);
    if (!r.warning.isEmpty())
        MessageDlg(r.warning, TMsgKind::Warning, QMessageBox::Ok);
    fill(row.code.toInt());
    return true;
}

void TfrmPropTypes::pmAddClick()
{
    if (!PostPendingEdit())
        return;
    // The new row is added to m_rows and not to m_list until it is posted. With 5 rows present it
    // gets index 5 and the grid grows to 6.
    m_rows.push_back(TPropTypeList::newRow());
    const int r = int(m_rows.size()) - 1;
    m_filling = true;
    m_grid->setRowCount(r + 1);
    showRow(r);
    m_grid->setCurrentCell(r, ColCode);
    m_filling = false;
    // The row is in edit from the start, so leaving it posts it even if nothing was typed.
    m_edited = r;
}

void TfrmPropTypes::pmDelClick()
{
    if (m_edited >= 0 && m_edited != m_grid->currentRow() && !PostPendingEdit())
        return;
    const int r = m_grid->currentRow();
    if (r < 0 || r >= m_rows.size())
        return;
    if (MessageDlg(QStringLiteral("Удалить выбранное свойство?"), TMsgKind::Confirmation,
                   QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
        return;
    // A row that was never stored exists in m_rows alone, and the fill() below is enough to drop
    // it.
    if (m_rows[r].stored) {
        // What is deleted is the stored row, whatever was typed over it.
        const QString error = m_list.remove(m_rows[r]);
        if (!error.isEmpty()) {
            MessageDlg(error, TMsgKind::Warning, QMessageBox::Ok);
            return;
        }
    }
    fill();
}

void TfrmPropTypes::pmMaskClick()
{
    const int r = m_grid->currentRow();
    if (r < 0 || r >= m_rows.size() || m_rows[r].code.isNull())
        return;
    const QString name = QString::number(m_rows[r].code.toInt());
    QString mask;
    ReadConfigListValue(m_db, Domain(), name, mask);
    QString typed = mask;
    if (!InputQuery(QStringLiteral("Задайте шаблон ввода"), QString(), typed) || typed == mask)
        return;
    // Written straight to the config list: the mask takes no part in the row's pending edit, and
    // m_edited stays as it is.
    WriteConfigListValue(m_db, Domain(), name, typed);
    showRow(r);
}

void TfrmPropTypes::pmRefreshClick()
{
    if (!PostPendingEdit())
        return;
    m_list.reload();
    // The code is still read from the old m_rows, before fill() replaces them, so the user stays
    // on the same property if it survived the reload.
    fill(m_grid->currentRow() >= 0 && m_grid->currentRow() < m_rows.size() ? m_rows[m_grid->currentRow()].code.toInt() : -1);
}

void TfrmPropTypes::closeEvent(QCloseEvent *event)
{
    if (!PostPendingEdit()) {
        // A refused row keeps the window open, with the typed values still in the grid.
        event->ignore();
        return;
    }
    TMarelSave::closeEvent(event);
}

TfrmPropTypes *ShowPropTypes()
{
    if (!IsChildClassRegistered(QStringLiteral("TfrmPropTypes")))
        RegisterChildClass(TfrmPropTypes::staticMetaObject, [] { return new TfrmPropTypes(0, GetFreeDatabase()); });
    TForm512 *main = MainForm();
    // Without a main window to host it, the form is shown on its own: it frees itself on close,
    // and Loaded() is called here by hand.
    if (!main) {
        auto *w = new TfrmPropTypes(0, GetFreeDatabase());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Loaded();
        w->show();
        return w;
    }
    auto *w = qobject_cast<TfrmPropTypes *>(main->ShowChildForm(QStringLiteral("TfrmPropTypes")));
    if (w)
        w->pmRefreshClick();
    return w;
}

} // namespace tvrx
