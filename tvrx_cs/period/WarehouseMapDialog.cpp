/*
 * Lets the user pair source warehouses with receiving ones by moving entries between two lists and
 * ordering the receivers. The lists on screen are only views: each move button reads the selected
 * row numbers, passes them to m_state where it needs them, and then rebuilds both movable lists
 * from that state. Rows are the only link between widgets and state, so a selection has to be read
 * before the lists are refilled. The caller's lists change only after OK, which is refused while
 * the counts differ.
 */
#include "tvrx_cs/period/WarehouseMapDialog.h"

#include "clientui/MessageDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// The box starts without a parent, and its layout makes it the owner of the label and the list.
// The caller must put the box into a splitter or layout, which then owns it in turn.
QWidget *warehouseMapColumn(const QString &caption, QListWidget *list)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption));
    layout->addWidget(list);
    return box;
}

} // namespace

TFrmSclad::TFrmSclad(const QList<TWarehouseEntry> &sources, const QList<TWarehouseEntry> &available,
                     const QList<TWarehouseEntry> &receivers, QWidget *parent)
    : QDialog(parent), m_state(std::make_unique<TWarehouseMapState>(sources, available, receivers))
{
    setWindowTitle(QStringLiteral("Список соответствия складов"));
    LBOrign = new QListWidget;
    // The sources are there to be read against: this list is filled once, and no button works on
    // it.
    LBOrign->setSelectionMode(QAbstractItemView::NoSelection);
    LBDest = new QListWidget;
    LBDest->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LBSource = new QListWidget;
    LBSource->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto *buttons = new QWidget;
    auto *column = new QVBoxLayout(buttons);
    column->addStretch();
    // Takes the member pointer by reference, so the new button is stored in the field that
    // UpdateButtons uses later. Buttons appear in the column in the order of these calls.
    const auto button = [&](QToolButton *&b, const QString &text, const QString &hint, void (TFrmSclad::*click)()) {
        b = new QToolButton;
        b->setText(text);
        b->setToolTip(hint);
        connect(b, &QToolButton::clicked, this, click);
        column->addWidget(b);
    };
    button(SpdBtnLeft, QStringLiteral("<"), QStringLiteral("Выбранные склады - в склады для приема"), &TFrmSclad::SpdBtnLeftClick);
    button(SpdBtnRight, QStringLiteral(">"), QStringLiteral("Выбранные склады - обратно"), &TFrmSclad::SpdBtnRightClick);
    button(SpdBtnAllLeft, QStringLiteral("<<"), QStringLiteral("Все склады - в склады для приема"), &TFrmSclad::SpdBtnAllLeftClick);
    button(SpdBtnAllRight, QStringLiteral(">>"), QStringLiteral("Все склады - обратно"), &TFrmSclad::SpdBtnAllRightClick);
    button(SpdBtnUp, QStringLiteral("▲"), QStringLiteral("Выше"), &TFrmSclad::SpdBtnUpClick);
    button(SpdBtnDoun, QStringLiteral("▼"), QStringLiteral("Ниже"), &TFrmSclad::SpdBtnDounClick);
    column->addStretch();

    auto *right = new QWidget;
    auto *rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(buttons);
    rightLayout->addWidget(warehouseMapColumn(QStringLiteral("Склады базы нового периода"), LBSource), 1);

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(warehouseMapColumn(QStringLiteral("Склады исходной базы"), LBOrign));
    splitter->addWidget(warehouseMapColumn(QStringLiteral("Склады для приема"), LBDest));
    splitter->addWidget(right);

    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn1->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Отмена"));
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmSclad::BitBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    bottom->addWidget(CancelBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    resize(720, 360);

    // The signal's item argument is dropped, so a double click does the same as the button: it
    // moves whatever is selected in that list.
    connect(LBSource, &QListWidget::itemDoubleClicked, this, &TFrmSclad::SpdBtnLeftClick);
    connect(LBDest, &QListWidget::itemDoubleClicked, this, &TFrmSclad::SpdBtnRightClick);
    Fill(LBOrign, m_state->Sources(), {});
    // Has to come after all the buttons are made, because Refill ends in UpdateButtons, which
    // dereferences them.
    Refill({}, {0});
}

TFrmSclad::~TFrmSclad() = default;

// Rows come out in ascending order whatever the order of the clicks: selecting row 3 and then row
// 1 gives {1, 3}.
QList<int> TFrmSclad::Selected(QListWidget *list)
{
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            rows << i;
    return rows;
}

void TFrmSclad::Fill(QListWidget *list, const QList<TWarehouseEntry> &entries, const QList<int> &select)
{
    list->clear();
    for (const TWarehouseEntry &e : entries) {
        // Passing the list as parent appends the item and hands over its ownership; the next
        // clear() deletes it.
        auto *item = new QListWidgetItem(e.Text(), list);
        item->setData(Qt::UserRole, e.id);
    }
    // Rows outside the list are skipped, so callers may pass {0} for an empty list or a row just
    // past the end.
    for (int row : select)
        if (row >= 0 && row < list->count()) {
            list->item(row)->setSelected(true);
            // Moves the current row without touching the selection. With ClearAndSelect here, only
            // the last of several moved rows would stay selected.
            list->setCurrentRow(row, QItemSelectionModel::Current);
        }
}

void TFrmSclad::Refill(const QList<int> &destSelect, const QList<int> &sourceSelect)
{
    Fill(LBDest, m_state->Receivers(), destSelect);
    Fill(LBSource, m_state->Available(), sourceSelect);
    UpdateButtons();
}

void TFrmSclad::UpdateButtons()
{
    // The buttons depend on whether a list has rows, not on whether any is selected, so a click
    // can hand the state an empty row list.
    const bool available = LBSource->count() > 0, receiving = LBDest->count() > 0;
    SpdBtnLeft->setEnabled(available);
    SpdBtnAllLeft->setEnabled(available);
    for (QToolButton *b : {SpdBtnRight, SpdBtnAllRight, SpdBtnUp, SpdBtnDoun})
        b->setEnabled(receiving);
}

void TFrmSclad::SpdBtnLeftClick()
{
    // The row that comes back is the one to select in the rebuilt list, so repeated clicks can go
    // on from there.
    const int row = m_state->Take(Selected(LBSource));
    Refill({}, {row});
    LBSource->setFocus();
}

void TFrmSclad::SpdBtnRightClick()
{
    const int row = m_state->GiveBack(Selected(LBDest));
    Refill({row}, {});
    LBDest->setFocus();
}

void TFrmSclad::SpdBtnAllLeftClick()
{
    m_state->TakeAll();
    Refill({}, {0});
}

void TFrmSclad::SpdBtnAllRightClick()
{
    m_state->GiveAllBack();
    Refill({0}, {});
}

void TFrmSclad::SpdBtnUpClick()
{
    // Both selections are read before Refill clears the lists. The source list does not change
    // here, so its old row numbers still fit.
    Refill(m_state->MoveUp(Selected(LBDest)), Selected(LBSource));
}

void TFrmSclad::SpdBtnDounClick()
{
    Refill(m_state->MoveDown(Selected(LBDest)), Selected(LBSource));
}

void TFrmSclad::BitBtn1Click()
{
    // On a mismatch the dialog stays open with the lists as they are, so the user can correct
    // them.
    if (!m_state->CountsMatch()) {
        ShowError(m_state->CountsMessage());
        return;
    }
    accept();
}

bool EditWarehouseMap(const QList<TWarehouseEntry> &sources, QList<TWarehouseEntry> &available,
                      QList<TWarehouseEntry> &receivers, QWidget *parent)
{
    TFrmSclad dialog(sources, available, receivers, parent);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    // State() refers to an object the dialog owns, so the lists are copied out before the dialog
    // goes out of scope.
    available = dialog.State().Available();
    receivers = dialog.State().Receivers();
    return true;
}

} // namespace tvrx
