/*
 * Runs one dual-list dialog in two modes, choosing a data set's columns or its sort order, and
 * answers whether a function is allowed. The lock, the last sort order and the installed callbacks
 * live in a part of the current client session; the accessors hand out references into it, so
 * assigning through them changes that session's state. ChooseSortOrder turns the order text into
 * list items, lets the dialog edit them and builds the text again.
 */
#include "clientui/GridColumns.h"

#include "client/ClientSession.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DualList.h"
#include "clientui/HelpTopics.h"

#include <QDialogButtonBox>
#include <QMessageBox>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;
using mrl::ui::TDualListDlg;
using mrl::ui::TDualListItem;

namespace {

// What the grids of a session remember between their dialogs.
struct TGridColumnsState {
    TFunctionRightCheck rightCheck;
    TColumnsMessageSink sink;
    TColumnsLock lock = TColumnsLock::Undecided;
    bool added = false;
    // One-based field positions; the lambda is needed because a braced initializer {1} would set
    // the first slot only.
    std::array<int, MaxSortFields> sortIndexes = [] {
        std::array<int, MaxSortFields> a;
        a.fill(1);
        return a;
    }();
    std::array<bool, MaxSortFields> sortDescending{};
};

TGridColumnsState &gridColumnsState()
{
    return TClientSession::Current().Part<TGridColumnsState>();
}

TFunctionRightCheck &columnsRightCheck()
{
    return gridColumnsState().rightCheck;
}

TColumnsMessageSink &columnsSink()
{
    return gridColumnsState().sink;
}

void warn(QWidget *parent, const QString &text)
{
    if (columnsSink())
        columnsSink()(text);
    else
        QMessageBox::warning(parent, QStringLiteral("Внимание"), text);
}

// The dialog of both modes; SortList and SortName are used in sort mode.
int showDualList(DataSet &dataSet, QWidget *parent, QList<TDualListItem> *sortList, QString *sortName)
{
    // The right is asked once and the answer stays in the lock, so a check installed later does
    // not by itself change a lock already decided.
    if (ColumnsLocked() == TColumnsLock::Undecided)
        ColumnsLocked() = IsFunctionAllowedHere(QStringLiteral("SetColumns")) ? TColumnsLock::Unlocked
                                                                               : TColumnsLock::Locked;
    if (ColumnsLocked() == TColumnsLock::Locked) {
        warn(parent, QStringLiteral("Настройка колонок запрещена администратором"));
        return 2;
    }
    ColumnsAdded() = false;
    TDualListDlg dlg(parent);
    if (auto *box = dlg.findChild<QDialogButtonBox *>())
        InstallHelp(&dlg, box->button(QDialogButtonBox::Help), 3070);
    // A null sortList selects column mode; otherwise sortName must be given too, as it is
    // dereferenced here and after the dialog.
    if (sortList)
        dlg.SetSortMode(dataSet, *sortList, *sortName);
    else
        dlg.SetColumnMode(dataSet);
    const int result = dlg.exec() == QDialog::Accepted ? 1 : 2;
    ColumnsAdded() = dlg.State().ColumnsAdded();
    // The name is written back even on cancel, the list only on acceptance.
    if (sortList) {
        *sortName = dlg.SortName();
        if (result == 1)
            *sortList = dlg.State().Right();
    }
    return result;
}

} // namespace

// Returns the previous check, so that a caller can put it back.
TFunctionRightCheck SetFunctionRightCheck(TFunctionRightCheck check)
{
    return std::exchange(columnsRightCheck(), std::move(check));
}

// With no check installed every function is allowed.
bool IsFunctionAllowedHere(const QString &function)
{
    return !columnsRightCheck() || columnsRightCheck()(function);
}

void CheckDesignerRight(bool switchingOn)
{
    if (switchingOn && !IsFunctionAllowedHere(QStringLiteral("use_designer")))
        throw mrl::Abort();
}

TColumnsLock &ColumnsLocked()
{
    return gridColumnsState().lock;
}

bool &ColumnsAdded()
{
    return gridColumnsState().added;
}

TColumnsMessageSink SetColumnsMessageSink(TColumnsMessageSink sink)
{
    return std::exchange(columnsSink(), std::move(sink));
}

int ChooseDataSetColumns(DataSet &dataSet, QWidget *parent)
{
    return showDualList(dataSet, parent, nullptr, nullptr);
}

std::array<int, MaxSortFields> &SortFieldIndexes()
{
    return gridColumnsState().sortIndexes;
}

std::array<bool, MaxSortFields> &SortDescending()
{
    return gridColumnsState().sortDescending;
}

int ChooseSortOrder(DataSet &dataSet, QString &orderBy, QString &sortName, bool showDialog, QWidget *parent)
{
    static const QString Desc = QStringLiteral(" DESC");
    QList<TDualListItem> list;
    for (QString item : orderBy.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype at = item.indexOf(Desc, 0, Qt::CaseInsensitive);
        const bool descending = at >= 0;
        if (descending)
            item.remove(at, Desc.size());
        Field &field = dataSet.fieldByName(item.trimmed());
        list << TDualListItem{(descending ? QStringLiteral("-") : QString()) + field.displayLabel(), &field};
    }
    // The dialog works on a copy, so cancelling leaves the caller's sortName and orderBy as they
    // were.
    QString name = sortName;
    const int result = showDialog ? showDualList(dataSet, parent, &list, &name) : 1;
    if (result != 1)
        return result;
    sortName = name;
    // Clears what a longer earlier order left behind; unused slots read 1 and ascending.
    SortFieldIndexes().fill(1);
    SortDescending().fill(false);
    QStringList parts;
    for (int i = 0; i < list.size(); ++i) {
        // A leading '-' in the caption carries the direction: "NAME DESC" came in as "-" plus the
        // field's label and goes out as "NAME DESC".
        const bool descending = list[i].caption.startsWith(u'-');
        parts << list[i].field->name() + (descending ? Desc : QString());
        // Fields past MaxSortFields still enter the order text but are not remembered in the
        // arrays. A descending field of index 3 at the head of the list stores 4 and true in slot
        // 0.
        if (i < MaxSortFields) {
            SortFieldIndexes()[std::size_t(i)] = list[i].field->index() + 1;
            SortDescending()[std::size_t(i)] = descending;
        }
    }
    orderBy = parts.join(u',');
    return 1;
}

} // namespace tvrx
