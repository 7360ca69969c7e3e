/*
 * Builds the value dialog, fills it from the evaluator's request and converts the typed text on
 * OK. Prepare must run before the dialog is shown, and Value is meaningful only after it was
 * accepted, which is the order AskEvalValue keeps.
 */
#include "clientui/InpVarDlg.h"

#include "clientui/MessageDlg.h"
#include "platform/data/DisplayFormat.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tvrx {

using namespace mrl::eval;

TInpVarDlg::TInpVarDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Запрос значения"));
    EditLabel = new QLabel(QStringLiteral("Введите значение для переменной "), this);
    EditLabel->setWordWrap(true);
    MaskEdit = new QLineEdit(this);
    Label1 = new QLabel(QStringLiteral("Тип переменой"), this);
    TypeList = new QComboBox(this);
    // The order of the entries is the type code: Prepare selects by it and BitBtnClick converts by
    // it, so a change here must be made in both.
    TypeList->addItems({QStringLiteral("Строка"), QStringLiteral("Число"), QStringLiteral("Дата")});
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("Отмена"), this);
    HelpBtn = new QPushButton(QStringLiteral("Справка"), this);
    HelpBtn->setEnabled(false);
    auto *grid = new QGridLayout(this);
    grid->addWidget(EditLabel, 0, 0, 1, 2);
    grid->addWidget(MaskEdit, 1, 0, 1, 2);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(TypeList, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    grid->addLayout(buttons, 3, 0, 1, 2);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TInpVarDlg::BitBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    MaskEdit->setFocus();
}

void TInpVarDlg::Prepare(const QString &prompt, int typeCode, const TEvalValue &initial)
{
    if (!prompt.isEmpty())
        EditLabel->setText(prompt);
    // A value of kind ekNone leaves the edit empty; others are shown as their text.
    if (initial.kind != ekNone)
        MaskEdit->setText(GetEvalString(initial));
    // Boolean asks for a fourth entry there is not: none is selected.
    TypeList->setCurrentIndex(typeCode >= 0 && typeCode <= 2 ? typeCode : -1);
}

// Sets m_value and accepts only when the text converts; each failing path returns before accept,
// so the dialog stays open with the text still there to correct.
void TInpVarDlg::BitBtnClick()
{
    const QString text = MaskEdit->text();
    switch (TypeList->currentIndex()) {
    case 0:
        m_value = EvalString(text);
        break;
    case 1: {
        // Blanks around the number are dropped for parsing, while the error quotes the text as
        // typed.
        const std::optional<double> n = mrl::data::format::parseNumber(text.trimmed());
        if (!n) {
            ShowError(QStringLiteral("\"%1\" не является числом").arg(text));
            return;
        }
        m_value = EvalNumber(*n);
        break;
    }
    case 2: {
        const std::optional<double> d = ParseShortDate(text);
        if (!d) {
            ShowError(QStringLiteral("\"%1\" не является датой").arg(text));
            return;
        }
        m_value = EvalDate(*d);
        break;
    }
    // Reached with no type selected (index -1).
    default:
        return;
    }
    accept();
}

std::optional<TEvalValue> AskEvalValue(const QString &prompt, int typeCode, const TEvalValue &initial)
{
    TInpVarDlg dialog;
    dialog.Prepare(prompt, typeCode, initial);
    if (ExecModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Value();
}

} // namespace tvrx
