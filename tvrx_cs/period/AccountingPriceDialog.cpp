/*
 * Lets the user confirm how a warehouse's accounting prices are calculated and then runs the
 * recalculation. The menu operation may first copy its arguments into the shared
 * AccountingPresets(); the dialog starts from them and writes its choices back after OK. The
 * calculation runs inside the OK handler and reports through hooks to a wait window, which
 * processes events so that its cancel button can work. Cancelling only lowers a flag that the
 * calculation reads through a hook. When the run returns, other workstations are notified about
 * the warehouse.
 */
#include "tvrx_cs/period/AccountingPriceDialog.h"

#include "client/ChangeRecord.h"
#include "client/DBPool.h"
#include "client/PendingChanges.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "platform/db/Database.h"
#include "platform/ui/WaitCursor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tvrx {

// ---- the wait window -------------------------------------------------------------

TPererascUchCen::TPererascUchCen(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PererascUchCen"));
    setWindowTitle(QStringLiteral("Подождите, идет перерасчет учетных цен"));
    Gauge1 = new QProgressBar(this);
    // Advance adds steps to this range. QProgressBar ignores a value outside it, so a step from 95
    // to 105 leaves the bar at 95.
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    LabelArticle = new QLabel(this);
    LabelBatch = new QLabel(this);
    LabelDone = new QLabel(this);
    // The labels stay hidden, yet Advance keeps their texts up to date.
    for (QLabel *l : {LabelArticle, LabelBatch, LabelDone})
        l->hide();
    CancelBtn = new QPushButton(QStringLiteral("Отмена"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Gauge1);
    for (QLabel *l : {LabelArticle, LabelBatch, LabelDone})
        layout->addWidget(l);
    layout->addWidget(CancelBtn, 0, Qt::AlignHCenter);
    resize(420, 100);
    connect(CancelBtn, &QPushButton::clicked, this, &TPererascUchCen::CancelBtnClick);
}

// Only lowers the flag. The window stays open until the calculation sees the flag through its
// running hook and returns, and nothing raises it again, so one window serves one run.
void TPererascUchCen::CancelBtnClick()
{
    if (MessageDlg(QStringLiteral("Прервать расчет?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        m_running = false;
}

void TPererascUchCen::reject()
{
    // Closing the window is the cancel button: the running batch ends first.
    CancelBtnClick();
}

void TPererascUchCen::Advance(const QString &article, int batch, int processed, int advance)
{
    LabelArticle->setText(article);
    LabelBatch->setText(QString::number(batch));
    LabelDone->setText(QString::number(processed));
    // The calculation holds the interface thread, so repainting and clicks on the cancel button
    // get through only here. An advance of 0 changes the texts but not the bar.
    QCoreApplication::processEvents();
    if (advance > 0) {
        Gauge1->setValue(Gauge1->value() + advance);
        QCoreApplication::processEvents();
    }
}

// ---- the dialog ------------------------------------------------------------------

TFrmUstnUch::TFrmUstnUch(const TAccountingPresets &presets, QWidget *parent)
    : QDialog(parent), m_warehouse(presets.warehouse)
{
    setObjectName(QStringLiteral("FrmUstnUch"));
    setWindowTitle(QStringLiteral("Перерасчет учетных цен"));
    // Button ids are positions in the caption list, and the same numbers are used in the presets,
    // Chosen and MethodRules. Moving a caption would therefore change the meaning of stored
    // numbers: "Не считать" must stay at 3.
    const auto radioGroup = [this](const QString &caption, const QStringList &items, QButtonGroup *&group,
                                   QList<QWidget *> *buttons) {
        auto *box = new QGroupBox(caption, this);
        auto *column = new QVBoxLayout(box);
        group = new QButtonGroup(box);
        for (int i = 0; i < items.size(); ++i) {
            auto *b = new QRadioButton(items.at(i), box);
            group->addButton(b, i);
            column->addWidget(b);
            if (buttons)
                buttons->append(b);
        }
        return box;
    };
    QGroupBox *methods = radioGroup(QStringLiteral(" &Метод расчета "),
                                    {QStringLiteral("По &средней цене"), QStringLiteral("По последней цене (&ЛИФО)"),
                                     QStringLiteral("По первой цене (&ФИФО)"), QStringLiteral("&Не считать"),
                                     QStringLiteral("По справочнику &товаров"), QStringLiteral("Прямой по &партиям")},
                                    RadioGroup1, nullptr);
    // The period numbers are 0 none, 1 year, 2 month and 3 quarter, so they are not in order of
    // length.
    QGroupBox *periods = radioGroup(QStringLiteral(" &Периодичность переоценки  "),
                                    {QStringLiteral("Н&е переоценивать"), QStringLiteral("&Год"),
                                     QStringLiteral("&Месяц"), QStringLiteral("&Квартал")},
                                    RadioGroup2, &m_periodButtons);
    CheckBox1 = new QCheckBox(QStringLiteral("&Включать налоги в учетную цену"), this);
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setMaxLength(5);
    MaskEdit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), MaskEdit1));
    CheckBoxSlide = new QCheckBox(QStringLiteral("Сколь&зящий метод"), this);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("&Отмена"), this);

    auto *top = new QHBoxLayout;
    top->addWidget(methods);
    top->addWidget(periods);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Учетная группа"), MaskEdit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBoxSlide);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // A preset number without a button checks nothing; Chosen then falls back to method 3 or
    // period 0.
    if (QAbstractButton *b = RadioGroup1->button(presets.method))
        b->setChecked(true);
    if (QAbstractButton *b = RadioGroup2->button(presets.period))
        b->setChecked(true);
    CheckBox1->setChecked(presets.taxes);
    CheckBoxSlide->setChecked(presets.sliding);
    // A group of 0 or less is shown as an empty field and comes back from Chosen as -1, so a
    // preset of 0 turns into -1.
    if (presets.group > 0)
        MaskEdit1->setText(QString::number(presets.group));
    // Called by hand because setChecked does not emit idClicked. It has to follow the filling of
    // the group field, which it empties for methods that take no group.
    RadioGroup1Exit();

    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this] { RadioGroup1Exit(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (OKBtnClick())
            accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// The group is cleared as well as disabled, since Chosen reads the field whether it is enabled or
// not. Period and taxes are only disabled, so their values still go into the result.
void TFrmUstnUch::RadioGroup1Exit()
{
    const TMethodRules rules = MethodRules(RadioGroup1->checkedId());
    for (QWidget *b : m_periodButtons)
        b->setEnabled(rules.period);
    CheckBox1->setEnabled(rules.taxes);
    if (!rules.group)
        MaskEdit1->clear();
    MaskEdit1->setEnabled(rules.group);
}

TAccountingPresets TFrmUstnUch::Chosen() const
{
    TAccountingPresets p;
    p.warehouse = m_warehouse;
    p.method = RadioGroup1->checkedId() < 0 ? 3 : RadioGroup1->checkedId();
    p.period = RadioGroup2->checkedId() < 0 ? 0 : RadioGroup2->checkedId();
    p.taxes = CheckBox1->isChecked();
    p.sliding = CheckBoxSlide->isChecked();
    const QString group = MaskEdit1->text().trimmed();
    // The validator allows at most five digits, so the number is at most 99999 and fits an int.
    p.group = group.isEmpty() ? -1 : group.toInt();
    return p;
}

// Runs the whole calculation before returning, so the dialog is accepted only after it. The hooks
// refer to the local wait window and must not be called once this method has returned.
bool TFrmUstnUch::OKBtnClick()
{
    mrl::ui::WaitCursor busy;
    TPererascUchCen wait(this);
    wait.show();
    // Lets the wait window appear before the calculation takes over the thread.
    QCoreApplication::processEvents();
    TRecalcHooks hooks;
    hooks.running = [&wait] { return wait.Running(); };
    hooks.ask = [](const QString &text) {
        // Yes stops the run, Yes to All answers with All, and No or closing the box goes on. The
        // question's text must fit this: Yes agrees to stopping, not to continuing.
        switch (MessageDlg(text, TMsgKind::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll)) {
        case QMessageBox::Yes:
            return TProblemAnswer::Stop;
        case QMessageBox::YesToAll:
            return TProblemAnswer::All;
        default:
            return TProblemAnswer::GoOn;
        }
    };
    hooks.progress = [&wait](const QString &article, int batch, int processed, int advance) {
        wait.Advance(article, batch, processed, advance);
    };
    // Read once, so that the run and the notice below use the same warehouse.
    const TAccountingPresets chosen = Chosen();
    m_outcome = RunAccountingRecalc(GetFreeDatabase(), chosen, hooks);
    // Other workstations' goods lists of the warehouse read the new prices.
    NotifyDataChanged(kChangeGoodsList, {chosen.warehouse}, 0, 0, 0, 0);
    return true;
}

// ---- the call --------------------------------------------------------------------

bool ShowAccountingPriceRecalc(bool immediate)
{
    TFrmUstnUch dialog(AccountingPresets());
    // The dialog is never shown here and serves only to carry the presets into the run. The result
    // is false even though the prices were recalculated, so callers can't take false as "nothing
    // done".
    if (immediate) {
        dialog.OKBtnClick();
        return false;
    }
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    // After Cancel the presets stay as they were before the dialog opened.
    AccountingPresets() = dialog.Chosen();
    return true;
}

void RegisterAccountingPriceRecalc()
{
    RegisterMenuOperation(QStringLiteral("ShowAccountingPriceRecalc"), [](const TMenuCall &call) {
        const QVariantList &a = call.args;
        // With fewer than seven arguments the presets of the last call stay in force. With seven
        // they are replaced before the dialog opens, and cancelling does not bring the old ones
        // back.
        if (a.size() >= 7) {
            TAccountingPresets &p = AccountingPresets();
            p.method = a.at(1).toInt();
            p.period = a.at(2).toInt();
            p.taxes = a.at(3).toBool();
            p.group = a.at(4).toInt();
            p.warehouse = a.at(5).toInt();
            p.sliding = a.at(6).toBool();
        }
        // value(0) on an empty list gives an invalid QVariant, which reads as false, so a call
        // without arguments opens the dialog.
        return QVariant(ShowAccountingPriceRecalc(a.value(0).toBool()));
    });
}

} // namespace tvrx
