/*
 * Lets the user move fields between two lists and writes the result back to the data set's fields.
 * The state object owns both lists and does each move; the dialog passes it the selected rows,
 * then rebuilds both widgets from it, so a widget row is always an index into the matching state
 * list. One of the Set...Mode methods has to fill the state before the dialog is of use. OK
 * changes the fields in column mode only; in sort mode the outcome is left in State() and
 * SortName().
 */
#include "platform/ui/DualList.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mrl::ui {

using data::DataSet;
using data::Field;

namespace {

// Raises only a to z and leaves other letters as they are, so "name_я" becomes "NAME_я". Find uses
// it for field names; captions go through the full Unicode toUpper instead.
QString latinUpper(const QString &text)
{
    QString s = text;
    for (QChar &c : s)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return s;
}

// Strips a single minus: "-Price" gives "Price", "--Price" gives "-Price".
QString withoutMinus(const QString &caption)
{
    return caption.startsWith(u'-') ? caption.mid(1) : caption;
}

// The text the list search starts with, kept for the run.
QString &lastSearchText()
{
    static QString text;
    return text;
}

// Takes the selected rows out of From, the last first, and hands each to
// Put; the row From selects afterwards (none when it is empty).
template <typename Put>
QList<int> moveSelected(QList<TDualListItem> &from, QList<int> selected, Put put)
{
    // Ascending order puts the topmost row first, and the reverse walk below then takes the bottom
    // rows out first, which keeps the remaining row numbers valid. With A B C D and rows 1 and 3,
    // Put gets D, then B.
    std::sort(selected.begin(), selected.end());
    // With nothing selected no item moves, but row 0 is still returned for a list that has items.
    const int first = selected.isEmpty() ? 0 : selected.first();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (*it >= 0 && *it < from.size())
            put(from.takeAt(*it));
    if (from.isEmpty())
        return {};
    // The topmost taken row now holds what followed it, unless the tail went too. Taking rows 2
    // and 3 of four leaves two items, so 2 is cut to 1.
    return {std::min<int>(first, int(from.size()) - 1)};
}

} // namespace

// --- the lists ------------------------------------------------------------------

void TDualListState::InsertLeft(TDualListItem item)
{
    if (m_keepOrder) {
        m_left.append(std::move(item));
        return;
    }
    // The search relies on the list being sorted by this same comparison. upper_bound places an
    // item after those with an equal caption, so equal captions stay in order of insertion.
    const auto at = std::upper_bound(m_left.begin(), m_left.end(), item,
                                     [](const TDualListItem &a, const TDualListItem &b) {
                                         return a.caption.compare(b.caption, Qt::CaseInsensitive) < 0;
                                     });
    m_left.insert(at, std::move(item));
}

// m_keepOrder is not reset here and already steers InsertLeft during the fill, so it has to be set
// beforehand.
void TDualListState::FillColumns(DataSet &dataSet)
{
    m_left.clear();
    m_right.clear();
    m_hidden.clear();
    m_sortMode = false;
    m_added = false;
    for (Field *f : dataSet.fields()) {
        if (f->tag() < 0) {
            // Such fields are shown in neither list, but are remembered because ApplyColumns has
            // to give them an index as well.
            m_hidden << f;
            continue;
        }
        TDualListItem item{f->displayLabel(), f};
        if (f->isVisible())
            m_right << item;
        else
            InsertLeft(item);
    }
}

void TDualListState::FillSort(DataSet &dataSet, const QList<TDualListItem> &sortList)
{
    m_left.clear();
    m_hidden.clear();
    m_right = sortList;
    m_sortMode = true;
    m_added = false;
    for (Field *f : dataSet.fields()) {
        // Compared by field, not by caption, since a sort item's caption may carry the minus.
        const bool sorted = std::any_of(sortList.begin(), sortList.end(),
                                        [f](const TDualListItem &i) { return i.field == f; });
        if (!f->originColumn().isEmpty() && f->tag() >= 0 && !sorted)
            InsertLeft({f->displayLabel(), f});
    }
}

// The returned row belongs to the left list. Since items are taken from the bottom up, choosing A
// and B appends B, then A.
QList<int> TDualListState::Include(QList<int> selected, bool descending)
{
    return moveSelected(m_left, std::move(selected), [&](TDualListItem item) {
        if (descending)
            item.caption.prepend(u'-');
        m_right << item;
        m_added = true;
    });
}

QList<int> TDualListState::Exclude(QList<int> selected)
{
    return moveSelected(m_right, std::move(selected), [&](TDualListItem item) {
        // Only in sort mode is the minus a mark; in column mode it is part of the caption and
        // stays. It has to go before InsertLeft, which places the item by its caption.
        if (m_sortMode)
            item.caption = withoutMinus(item.caption);
        InsertLeft(item);
    });
}

void TDualListState::IncludeAll()
{
    // Tested before the lists are joined, as m_left is empty afterwards.
    if (!m_left.isEmpty())
        m_added = true;
    m_right << m_left;
    m_left.clear();
}

void TDualListState::ExcludeAll()
{
    // The items are walked top down, so with the order kept they reach the left list in their
    // display order, unlike Exclude, which takes them from the bottom.
    const QList<TDualListItem> items = m_right;
    m_right.clear();
    for (TDualListItem item : items) {
        if (m_sortMode)
            item.caption = withoutMinus(item.caption);
        InsertLeft(item);
    }
}

QList<int> TDualListState::MoveUp(QList<int> selected)
{
    std::sort(selected.begin(), selected.end());
    // If the topmost selected row is already first, the whole selection stays put, so its rows
    // never close up against the edge.
    if (selected.isEmpty() || selected.first() <= 0 || selected.last() >= m_right.size())
        return selected;
    // Goes top down so that each item steps into the place just freed. Rows 1 and 2 of A B C give
    // B A C, then B C A, and the result is rows 0 and 1.
    for (int &row : selected) {
        m_right.swapItemsAt(row, row - 1);
        --row;
    }
    return selected;
}

QList<int> TDualListState::MoveDown(QList<int> selected)
{
    std::sort(selected.begin(), selected.end());
    if (selected.isEmpty() || selected.first() < 0 || selected.last() >= m_right.size() - 1)
        return selected;
    // Mirrors MoveUp and so goes bottom up: rows 0 and 1 of A B C give A C B, then C A B, and the
    // result is rows 1 and 2.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        m_right.swapItemsAt(*it, *it + 1);
        ++*it;
    }
    return selected;
}

bool TDualListState::SetCaption(bool rightList, int row, const QString &caption)
{
    QList<TDualListItem> &list = rightList ? m_right : m_left;
    if (caption.isEmpty() || row < 0 || row >= list.size())
        return false;
    list[row].caption = caption;
    // A new caption can change the sorted place. The item is taken out before InsertLeft searches,
    // so the search sees a sorted list; the caller's row number may be stale afterwards.
    if (!rightList)
        InsertLeft(m_left.takeAt(row));
    return true;
}

// An empty text is contained in any string, so it finds row 0 of a list that has items.
int TDualListState::Find(bool rightList, const QString &text, bool byName) const
{
    const QList<TDualListItem> &list = rightList ? m_right : m_left;
    for (int i = 0; i < list.size(); ++i) {
        const bool found = byName
            ? latinUpper(list[i].field->name()).contains(latinUpper(text))
            : list[i].caption.toUpper().contains(text.toUpper());
        if (found)
            return i;
    }
    return -1;
}

QString TDualListState::ApplyRefusal() const
{
    // Only the chooser that keeps the column order insists on a visible column; otherwise an empty
    // right list is accepted.
    if (m_keepOrder && m_right.isEmpty())
        return QStringLiteral("В видимых данных должна быть хотя бы одна колонка.");
    return {};
}

bool TDualListState::SaveVisible(const QString &path) const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure
    // leaves an existing file as it was. Write errors also surface in commit, which is why the
    // single writes are not checked.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    for (const TDualListItem &item : m_right)
        file.write((item.caption + u'\n').toUtf8());
    return file.commit();
}

void TDualListState::ApplyColumns(DataSet &dataSet) const
{
    // Lives until the method returns, so it spans all the field changes below.
    const data::DisabledControls off(dataSet);
    // Every field is hidden first, so only the right items need to be switched on and the last
    // loop need not touch visibility.
    for (Field *f : dataSet.fields())
        f->setVisible(false);
    // The negative-tag fields are merged into a copy, which keeps the dialog's own left list free
    // of them. InsertLeft sorts them in among the others, or appends them when the order is kept.
    TDualListState hidden = *this;
    for (Field *f : m_hidden)
        hidden.InsertLeft({f->displayLabel(), f});
    // One counter runs through both loops: two visible and three hidden columns get indexes 0 and
    // 1, then 2, 3 and 4.
    int index = 0;
    for (const TDualListItem &item : m_right) {
        item.field->setVisible(true);
        item.field->setIndex(index++);
        item.field->setDisplayLabel(item.caption);
    }
    for (const TDualListItem &item : hidden.m_left) {
        item.field->setIndex(index++);
        item.field->setDisplayLabel(item.caption);
    }
}

// --- the dialog -----------------------------------------------------------------

TDualListDlg::TDualListDlg(QWidget *parent)
    : QDialog(parent), m_left(new QListWidget), m_right(new QListWidget),
      m_leftLabel(new QLabel(QStringLiteral("&Невидимые данные"))),
      m_rightLabel(new QLabel(QStringLiteral("&Видимые данные"))),
      m_captionLabel(new QLabel(QStringLiteral("Коррекция заголовка колонки"))),
      m_caption(new QLineEdit), m_include(new QPushButton(QStringLiteral(">"))),
      m_includeAll(new QPushButton(QStringLiteral(">>"))), m_exclude(new QPushButton(QStringLiteral("<"))),
      m_excludeAll(new QPushButton(QStringLiteral("<<")))
{
    setWindowTitle(QStringLiteral("Выбор отображаемых колонок"));
    m_leftLabel->setBuddy(m_left);
    m_rightLabel->setBuddy(m_right);
    m_left->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_right->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_caption->setMaxLength(64);
    m_exclude->setEnabled(false);
    m_excludeAll->setEnabled(false);

    auto *up = new QToolButton;
    up->setArrowType(Qt::UpArrow);
    up->setToolTip(QStringLiteral("Перемещение выбранной колонки вперед"));
    auto *down = new QToolButton;
    down->setArrowType(Qt::DownArrow);
    down->setToolTip(QStringLiteral("Перемещение выбранной колонки назад"));

    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton *b : {m_include, m_includeAll, m_exclude, m_excludeAll})
        moves->addWidget(b);
    moves->addStretch();
    auto *order = new QVBoxLayout;
    order->addStretch();
    order->addWidget(up);
    order->addWidget(down);
    order->addStretch();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    // The layout belongs to the dialog, and the widgets added to it become the dialog's children,
    // which settles their ownership.
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_leftLabel, 0, 0);
    grid->addWidget(m_rightLabel, 0, 2);
    grid->addWidget(m_left, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(m_right, 1, 2);
    grid->addLayout(order, 1, 3);
    grid->addWidget(m_captionLabel, 2, 0, 1, 4);
    grid->addWidget(m_caption, 3, 0, 1, 4);
    grid->addWidget(buttons, 4, 0, 1, 4);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_include, &QPushButton::clicked, this, [this] {
        Refresh(m_state.Include(SelectedRows(m_left)), {});
        m_left->setFocus();
    });
    // A double click goes through the button, so it does nothing while the button is disabled.
    connect(m_left, &QListWidget::itemDoubleClicked, m_include, &QPushButton::click);
    connect(m_exclude, &QPushButton::clicked, this, [this] {
        Refresh({}, m_state.Exclude(SelectedRows(m_right)));
        m_right->setFocus();
    });
    connect(m_right, &QListWidget::itemDoubleClicked, m_exclude, &QPushButton::click);
    connect(m_includeAll, &QPushButton::clicked, this, [this] {
        // The button has two jobs: in sort mode it moves just the selected rows, marked as
        // descending; in column mode it moves all of them.
        if (m_state.SortMode()) {
            Refresh(m_state.Include(SelectedRows(m_left), true), {});
        } else {
            m_state.IncludeAll();
            Refresh({}, {});
        }
    });
    connect(m_excludeAll, &QPushButton::clicked, this, [this] {
        m_state.ExcludeAll();
        Refresh({}, {});
    });
    connect(up, &QToolButton::clicked, this, [this] { Refresh({}, m_state.MoveUp(SelectedRows(m_right))); });
    connect(down, &QToolButton::clicked, this, [this] { Refresh({}, m_state.MoveDown(SelectedRows(m_right))); });
    connect(m_left, &QListWidget::itemClicked, this, [this] { ListClicked(m_left); });
    connect(m_right, &QListWidget::itemClicked, this, [this] { ListClicked(m_right); });
    // Sent on Enter and when the edit loses focus, so a caption is stored without a button of its
    // own.
    connect(m_caption, &QLineEdit::editingFinished, this, &TDualListDlg::CommitCaption);

    m_left->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *byCaption = new QAction(QStringLiteral("Поиск по названию"), m_left);
    byCaption->setData(1);
    auto *byName = new QAction(QStringLiteral("Поиск по полю"), m_left);
    byName->setData(2);
    m_left->addAction(byCaption);
    m_left->addAction(byName);
    connect(byCaption, &QAction::triggered, this, [this] { SearchList(false); });
    connect(byName, &QAction::triggered, this, [this] { SearchList(true); });
}

// Scans from the top, so the rows come out ascending.
QList<int> TDualListDlg::SelectedRows(const QListWidget *list)
{
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            rows << i;
    return rows;
}

void TDualListDlg::SetColumnMode(DataSet &dataSet)
{
    // Only the address is kept; the data set has to outlive the dialog's use, as accept writes to
    // it.
    m_dataSet = &dataSet;
    m_state.FillColumns(dataSet);
    Refresh({}, {});
}

void TDualListDlg::SetRegisterColumnMode(DataSet &dataSet)
{
    // Has to come before SetColumnMode, whose fill would otherwise sort the hidden columns by
    // caption.
    m_state.SetKeepColumnOrder(true);
    m_right->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *save = new QAction(QStringLiteral("Сохранить в файл"), m_right);
    m_right->addAction(save);
    connect(save, &QAction::triggered, this, [this] {
        QFileDialog dialog(this, QStringLiteral("Сохранить видимые поля в текстовый файл"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Текст(*.txt)"));
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        const QString path = dialog.selectedFiles().constFirst().trimmed();
        if (!path.isEmpty() && !m_state.SaveVisible(path))
            QMessageBox::warning(this, windowTitle(), QStringLiteral("Не удалось записать файл ") + path);
    });
    SetColumnMode(dataSet);
}

void TDualListDlg::SetSortMode(DataSet &dataSet, const QList<TDualListItem> &sortList, const QString &sortName)
{
    m_dataSet = &dataSet;
    setWindowTitle(QStringLiteral("Настройка сортировки таблицы"));
    m_leftLabel->setText(QStringLiteral("Колонки таблицы"));
    m_rightLabel->setText(QStringLiteral("Сортировать по"));
    const bool named = sortName != HiddenSortName;
    m_caption->setVisible(named);
    m_captionLabel->setVisible(named);
    // Set even when the edit is hidden, so SortName still returns the name that was passed in.
    m_caption->setText(sortName);
    m_captionLabel->setText(QStringLiteral("Название способа сортировки"));
    // The edit now holds the sort's name. Left connected, a click on an item would overwrite that
    // name with a caption. The double-click links go to the buttons and are not affected.
    disconnect(m_left, &QListWidget::itemClicked, this, nullptr);
    disconnect(m_right, &QListWidget::itemClicked, this, nullptr);
    disconnect(m_caption, &QLineEdit::editingFinished, this, nullptr);
    m_includeAll->setText(QStringLiteral("V"));
    m_includeAll->setToolTip(QStringLiteral("Сортировать в обратном порядке"));
    m_state.FillSort(dataSet, sortList);
    Refresh({}, {});
}

QString TDualListDlg::SortName() const { return m_caption->text(); }

void TDualListDlg::Refresh(const QList<int> &selectLeft, const QList<int> &selectRight)
{
    auto fill = [](QListWidget *list, const QList<TDualListItem> &items, const QList<int> &select) {
        list->clear();
        for (const TDualListItem &item : items)
            list->addItem(item.caption);
        for (int row : select)
            if (QListWidgetItem *i = list->item(row)) {
                i->setSelected(true);
                // The Select flag adds the row to the selection; the default would drop the rows
                // selected before it.
                list->setCurrentRow(row, QItemSelectionModel::Select);
            }
    };
    fill(m_left, m_state.Left(), selectLeft);
    fill(m_right, m_state.Right(), selectRight);
    // Rows may have shifted, so the link between the edit and an item is cut until the next click.
    m_captionList = nullptr;
    UpdateButtons();
}

void TDualListDlg::UpdateButtons()
{
    m_include->setEnabled(m_left->count() > 0);
    m_includeAll->setEnabled(m_left->count() > 0);
    m_exclude->setEnabled(m_right->count() > 0);
    m_excludeAll->setEnabled(m_right->count() > 0);
}

void TDualListDlg::ListClicked(QListWidget *list)
{
    const QList<int> rows = SelectedRows(list);
    // A caption can be edited for one item at a time; with none or several selected the edit is
    // emptied and tied to nothing.
    if (rows.size() != 1) {
        m_caption->clear();
        m_captionList = nullptr;
        return;
    }
    const bool right = list == m_right;
    const TDualListItem &item = (right ? m_state.Right() : m_state.Left()).at(rows.first());
    m_captionList = list;
    m_captionRow = rows.first();
    m_caption->setText(item.caption);
    m_caption->setModified(false);
    m_captionLabel->setText(QStringLiteral("Коррекция заголовка колонки ") + item.field->name());
}

// Returns false only for an emptied caption, which makes accept keep the dialog open; having
// nothing to store counts as success.
bool TDualListDlg::CommitCaption()
{
    if (!m_captionList || !m_caption->isModified())
        return true;
    const bool right = m_captionList == m_right;
    if (m_caption->text().isEmpty()) {
        // The old caption goes back before the message opens. setText clears the modified flag, so
        // an editingFinished sent when the box takes the focus finds nothing to commit.
        m_caption->setText((right ? m_state.Right() : m_state.Left()).at(m_captionRow).caption);
        m_caption->setFocus();
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Название поля не может быть пустым"));
        return false;
    }
    m_state.SetCaption(right, m_captionRow, m_caption->text());
    m_caption->setModified(false);
    // A renamed left item may have moved, so both lists are rebuilt; this also drops the
    // selection.
    Refresh({}, {});
    return true;
}

void TDualListDlg::SearchList(bool byName)
{
    QListWidget *list = m_right->hasFocus() ? m_right : m_left;
    const QString title = byName ? QStringLiteral("Поиск по полю") : QStringLiteral("Поиск по названию");
    const QString prompt = byName ? QStringLiteral("Введите имя поля - ") : QStringLiteral("Введите название поля - ");
    bool ok = false;
    const QString text = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, lastSearchText(), &ok);
    if (!ok)
        return;
    // Remembered even when nothing is found; a cancelled prompt keeps the earlier text.
    lastSearchText() = text;
    const int row = m_state.Find(list == m_right, text, byName);
    if (row < 0)
        return;
    // Only the current row is deselected, so other selected rows stay selected beside the one
    // found.
    if (QListWidgetItem *current = list->currentItem())
        current->setSelected(false);
    list->setCurrentRow(row, QItemSelectionModel::Select);
}

void TDualListDlg::accept()
{
    if (!m_state.SortMode()) {
        // A caption still being edited is stored first, since ApplyColumns writes the captions
        // held in the state.
        if (!CommitCaption())
            return;
        if (const QString refusal = m_state.ApplyRefusal(); !refusal.isEmpty()) {
            QMessageBox::information(this, windowTitle(), refusal);
            return;
        }
        if (m_dataSet)
            m_state.ApplyColumns(*m_dataSet);
    }
    QDialog::accept();
}

} // namespace mrl::ui
