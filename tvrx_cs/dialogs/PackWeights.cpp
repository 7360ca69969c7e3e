/*
 * Asks for a number of packs and a weight for each in a small table. The number box changes
 * nothing by itself: its button rebuilds the rows, numbered from 1 and blank. Weights then reads
 * the table back as one text a row. InputPackWeights joins these steps, shows the dialog through a
 * replaceable runner if one is set, and touches the caller's list on acceptance alone.
 */
#include "tvrx_cs/dialogs/PackWeights.h"

#include "tvrx_cs/core/model/NumberFormats.h"

#include "clientui/MessageDlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <climits>

namespace tvrx {

namespace {

TPackWeightsRunner &packWeightsRunner()
{
    // A local static exists from its first use, so a runner can be set at any time. Empty means
    // the real dialog is shown.
    static TPackWeightsRunner runner;
    return runner;
}

QTableWidgetItem *packNumber(int n)
{
    auto *item = new QTableWidgetItem(QString::number(n));
    // Without the editable flag the pack number cannot be typed over; the weight cells keep
    // theirs.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TFrmInpVes::TFrmInpVes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmInpVes"));
    setWindowTitle(QStringLiteral("Ввод упаковок и веса"));
    setWindowFlag(Qt::Tool);
    auto *layout = new QVBoxLayout(this);
    auto *count = new QGroupBox(QStringLiteral("Количество упаковок"), this);
    auto *countRow = new QHBoxLayout(count);
    countRow->addWidget(new QLabel(QStringLiteral("введите количество"), count));
    SpinEdit1 = new QSpinBox(count);
    // A spin box stops at 99 by default, so the range is opened to the whole of int; Rebuild deals
    // with negative numbers.
    SpinEdit1->setRange(INT_MIN, INT_MAX);
    SpinEdit1->setValue(1);
    countRow->addWidget(SpinEdit1);
    auto *rebuild = new QPushButton(QStringLiteral("OK"), count);
    rebuild->setObjectName(QStringLiteral("BtnRebuild"));
    countRow->addWidget(rebuild);
    layout->addWidget(count);
    DBGridEh1 = new QTableWidget(1, 2, this);
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("№Упак"), QStringLiteral("Вес")});
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->setItem(0, 0, packNumber(1));
    DBGridEh1->setItem(0, 1, new QTableWidgetItem(FormatQty(0, 128, 0)));
    layout->addWidget(DBGridEh1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(rebuild, &QPushButton::clicked, this, [this] { Rebuild(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TFrmInpVes::Rebuild()
{
    // A negative number counts as 0, which empties the table, and Weights then returns an empty
    // list.
    const int n = std::max(0, SpinEdit1->value());
    DBGridEh1->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        // setItem deletes the item it replaces, so typed weights are lost even when the table
        // grows: going from 3 packs to 5 leaves five blank weights.
        DBGridEh1->setItem(i, 0, packNumber(i + 1));
        DBGridEh1->setItem(i, 1, new QTableWidgetItem);
    }
}

QStringList TFrmInpVes::Weights() const
{
    QStringList weights;
    for (int i = 0; i < DBGridEh1->rowCount(); ++i) {
        const QTableWidgetItem *item = DBGridEh1->item(i, 1);
        const QString text = item ? item->text().trimmed() : QString();
        bool ok = false;
        // Comma and point both work: "12,5" is read as 12.5. A text that is no number, a blank one
        // included, is passed on unformatted, so the list still has one entry a pack.
        const double v = QString(text).replace(u',', u'.').toDouble(&ok);
        // A typed weight is shown in the quantity format, as the grid shows it.
        weights << (ok ? FormatQty(0, 128, v) : text);
    }
    return weights;
}

bool InputPackWeights(QStringList &weights, QWidget *parent)
{
    TFrmInpVes dialog(parent);
    const bool ok = packWeightsRunner() ? packWeightsRunner()(dialog) : ExecModal(dialog) == QDialog::Accepted;
    if (!ok)
        return false;
    // A weight still being typed counts.
    if (QWidget *editor = dialog.DBGridEh1->focusWidget())
        editor->clearFocus();
    weights = dialog.Weights();
    return true;
}

// An empty runner brings the real dialog back.
void SetPackWeightsRunner(TPackWeightsRunner runner)
{
    packWeightsRunner() = std::move(runner);
}

} // namespace tvrx
