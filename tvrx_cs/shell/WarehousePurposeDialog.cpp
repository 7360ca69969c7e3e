/*
 * Lets the user set a warehouse kind, a number, through a purpose in a combo box and a position on
 * a slider. m_kind holds the result: choosing a purpose sets it to that purpose's middle, and
 * moving the slider recalculates it within the purpose. ChooseScladPurpose loads the starting
 * value with SetKind, runs the dialog and reads Kind and DeletePressed once it was accepted.
 */
#include "tvrx_cs/shell/WarehousePurposeDialog.h"

#include "clientui/MessageDlg.h"
#include "tvrx_cs/shell/model/WarehousePurpose.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace tvrx {

TFrmNZ::TFrmNZ(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmNZ"));
    setWindowTitle(QStringLiteral("Выберите назначение склада"));
    Purpose = new QComboBox(this);
    Purpose->setObjectName(QStringLiteral("CBNazn"));
    for (const TScladPurpose &p : ScladPurposes())
        Purpose->addItem(QString::fromUtf8(p.name));
    Priority = new QSlider(Qt::Horizontal, this);
    Priority->setObjectName(QStringLiteral("TrackBar1"));
    // Both ends are included, so the slider has PurposePositions + 1 places.
    Priority->setRange(0, PurposePositions);
    PriorityText = new QLabel(this);
    PriorityText->setObjectName(QStringLiteral("LbPriority"));
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnDelete = new QPushButton(QStringLiteral("Удалить"), this);
    BtnCancel = new QPushButton(QStringLiteral("Отказ"), this);
    auto *priority = new QHBoxLayout;
    priority->addWidget(new QLabel(QStringLiteral("Приоритет"), this));
    priority->addWidget(PriorityText, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {BtnOk, BtnDelete, BtnCancel})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Purpose);
    layout->addWidget(Priority);
    layout->addLayout(priority);
    layout->addLayout(buttons);
    connect(Purpose, &QComboBox::currentIndexChanged, this, &TFrmNZ::purposeChosen);
    connect(Priority, &QSlider::valueChanged, this, &TFrmNZ::priorityMoved);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnDelete, &QPushButton::clicked, this, [this] {
        // Deleting also closes the dialog as accepted; this flag is the only thing that tells it
        // from OK.
        m_delete = true;
        accept();
    });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    Purpose->setCurrentIndex(0);
}

void TFrmNZ::SetKind(double kind)
{
    const int row = PurposeOfKind(kind);
    {
        // Without the blockers the change handlers would replace the given kind with the purpose's
        // middle or with the value of a slider step. As it is, OK without any change returns the
        // kind exactly as it came in.
        const QSignalBlocker noPurpose(Purpose);
        const QSignalBlocker noPriority(Priority);
        Purpose->setCurrentIndex(row);
        Priority->setValue(PositionOfKind(row, kind));
    }
    m_kind = kind;
    // Shows the value of the slider's position, which can differ slightly from the exact value
    // kept in m_kind.
    PriorityText->setText(QString::asprintf("%f", KindAtPosition(row, Priority->value())));
}

void TFrmNZ::purposeChosen(int row)
{
    m_kind = PurposeMiddle(row);
    PriorityText->setText(QString::number(int(m_kind)));
    // Keeps priorityMoved from replacing the middle with the value of the nearest slider position.
    const QSignalBlocker noPriority(Priority);
    Priority->setValue(PositionOfKind(row, m_kind));
}

void TFrmNZ::priorityMoved(int position)
{
    m_kind = KindAtPosition(Purpose->currentIndex(), position);
    PriorityText->setText(QString::asprintf("%f", m_kind));
}

bool ChooseScladPurpose(double &value, bool &remove)
{
    TFrmNZ dialog;
    dialog.SetKind(value);
    // Cleared before the dialog runs, so a cancel reports false here and leaves value alone. On
    // deletion value is still overwritten with the dialog's kind.
    remove = false;
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    remove = dialog.DeletePressed();
    value = dialog.Kind();
    return true;
}

} // namespace tvrx
