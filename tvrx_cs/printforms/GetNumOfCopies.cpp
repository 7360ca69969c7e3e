/*
 * Asks one number in a modal dialog: the caller presets UpDown, runs exec(), and reads UpDown back
 * only if the result is Accepted.
 */
#include "tvrx_cs/printforms/GetNumOfCopies.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tvrx {

TGetNumOfCopies::TGetNumOfCopies(QWidget *parent) : QDialog(parent), UpDown(new QSpinBox(this))
{
    setWindowTitle(QStringLiteral("Количество копий документа"));
    UpDown->setObjectName(QStringLiteral("UpDown"));
    // setValue() clamps to this range: a preset of 150 shows as 100, so a caller gets 1 to 100
    // back.
    UpDown->setRange(1, 100);
    UpDown->setValue(1);
    UpDown->setWrapping(false);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Количество копий"), UpDown);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

} // namespace tvrx
