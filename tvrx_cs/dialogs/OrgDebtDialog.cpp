/*
 * Shows the debt of an organisation in a modal dialog and returns the marks and amounts through
 * the arguments it was opened with. The figures belong to a model that reads them through a
 * callback for one fixed date; the window copies them to labels. Switching to the summary changes
 * the model and fills the same labels again, while the overdue line comes straight from the text
 * service. The arguments are rewritten whenever the dialog ends.
 */
#include "tvrx_cs/dialogs/OrgDebtDialog.h"

#include "tvrx_cs/dialogs/DebtHistoryWindow.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

void setAmount(QLabel *label, double value, int digits)
{
    // The Russian locale writes a decimal comma, so 1234.5 with two digits ends in ",50". The
    // empty style sheet below takes the red away when a refill brings zero or more.
    label->setText(QLocale(QLocale::Russian).toString(value, 'f', digits));
    // Red while the figure shown is negative, "Сводный" included.
    label->setStyleSheet(value < 0 ? QStringLiteral("color: red") : QString());
}

} // namespace

TFormDolgPart::TFormDolgPart(const TOrgDebtArgs &args, TOrgDebtServices services, QWidget *parent)
    : QDialog(parent), m_services(std::move(services)), m_name(args.name), m_orgCode(args.orgCode)
{
    setObjectName(QStringLiteral("FormDolgPart"));
    QDate date = QDate::fromString(args.dateText.trimmed(), QStringLiteral("dd.MM.yyyy"));
    // An empty or unreadable date text falls back to today, so the debt service gets a valid date.
    if (!date.isValid())
        date = QDate::currentDate();
    // The callback keeps its own copy of the date but reads m_services through this. That works
    // because m_services is declared before m_model: it is filled first and destroyed last.
    // Without a debt service the model gets a default TOrgDebt2.
    m_model = std::make_unique<TOrgDebtDialogModel>(
        args, [this, date](bool all) { return m_services.debt ? m_services.debt(date, all) : TOrgDebt2{}; },
        m_services.orderForms);
    setWindowTitle(m_model->caption());
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    roubleCaption = new QLabel(QStringLiteral("Наш долг в рублях"), this);
    roubleDebt = new QLabel(this);
    roubleDebt->setObjectName(QStringLiteral("LabelRub"));
    currencyDebt = new QLabel(this);
    currencyDebt->setObjectName(QStringLiteral("LabelVal"));
    credit = new QCheckBox(QStringLiteral("Кредит"), this);
    bank = new QCheckBox(QStringLiteral("Банк, USD"), this);
    creditValue = new QLabel(this);
    bankValue = new QLabel(this);
    grid->addWidget(roubleCaption, 0, 0);
    grid->addWidget(roubleDebt, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Долг в валюте"), this), 1, 0);
    grid->addWidget(currencyDebt, 1, 1);
    grid->addWidget(credit, 2, 0);
    grid->addWidget(creditValue, 2, 1);
    grid->addWidget(bank, 3, 0);
    grid->addWidget(bankValue, 3, 1);
    layout->addLayout(grid);
    auto *box = new QGroupBox(QStringLiteral(" В том числе просрочено "), this);
    auto *boxLayout = new QHBoxLayout(box);
    overdue = new QLabel(box);
    showOverdue = new QCheckBox(QStringLiteral("Показывать"), box);
    currency = new QLineEdit(box);
    currency->setMaxLength(4);
    currency->setPlaceholderText(QStringLiteral("Валюта"));
    boxLayout->addWidget(overdue, 1);
    boxLayout->addWidget(showOverdue);
    boxLayout->addWidget(currency);
    layout->addWidget(box);
    auto *buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    summaryButton = new QPushButton(QStringLiteral("Сводный"), this);
    summaryButton->setToolTip(QStringLiteral("Долг по всем складам"));
    detailButton = new QPushButton(QStringLiteral("Подробно"), this);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(summaryButton);
    buttons->addWidget(detailButton);
    layout->addLayout(buttons);

    // Whether a box can be changed comes from the model, whether it is ticked from the arguments.
    // A disabled box keeps its tick, and result() hands that back too.
    credit->setEnabled(m_model->creditBoxEnabled());
    credit->setChecked(args.creditMarked);
    bank->setEnabled(m_model->bankBoxEnabled());
    bank->setChecked(args.bankMarked);
    currency->setText(args.overdueCurrency);
    showOverdue->setChecked(args.showOverdue);
    showAmounts();
    // Called by hand, because toggled is connected further down and the setChecked above therefore
    // starts nothing.
    RefreshOverdue();
    // textEdited fires on typing and not on setText, so putting the capitals back does not call
    // this again.
    connect(currency, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper())
            currency->setText(t.toUpper());
    });
    connect(showOverdue, &QCheckBox::toggled, this, &TFormDolgPart::RefreshOverdue);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(summaryButton, &QPushButton::clicked, this, &TFormDolgPart::SummaryClick);
    connect(detailButton, &QPushButton::clicked, this, &TFormDolgPart::DetailClick);
}

TFormDolgPart::~TFormDolgPart() = default;

// Escape and the window's close button both end in QDialog::reject, so the empty body turns both
// off.
void TFormDolgPart::reject()
{
    // The dialog closes only with OK.
}

void TFormDolgPart::showAmounts()
{
    const int d = m_services.sumDigits;
    roubleCaption->setVisible(m_model->roubleLineVisible());
    roubleDebt->setVisible(m_model->roubleLineVisible());
    setAmount(roubleDebt, m_model->roubleDebt(), d);
    setAmount(currencyDebt, m_model->currencyDebt(), d);
    setAmount(creditValue, m_model->credit(), d);
    setAmount(bankValue, m_model->bank(), d);
}

// One way within a dialog: the button goes grey and nothing here turns the model back. The caption
// and amounts have to be read after Summary(), which changes what the model returns. The overdue
// line is greyed and not read again by this step.
void TFormDolgPart::SummaryClick()
{
    m_model->Summary();
    setWindowTitle(m_model->caption());
    showAmounts();
    summaryButton->setEnabled(false);
    overdue->setEnabled(false);
}

// The history follows the state of the model, so after the summary it is asked for with that flag
// set. An mrl::Error becomes a message and the debt dialog stays open.
void TFormDolgPart::DetailClick()
{
    try {
        if (m_services.history)
            m_services.history(m_model->summary());
        else
            ShowDebtHistoryWithoutDateFilter(m_name, m_orgCode, m_model->summary(), this);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// The line is empty unless the box is ticked and a text service is set. The currency is read at
// the moment of the call, trimmed and in capitals, so " usd" asks for "USD".
void TFormDolgPart::RefreshOverdue()
{
    overdue->setText(showOverdue->isChecked() && m_services.debtText
                         ? OverdueLine(m_services.debtText(currency->text().trimmed().toUpper()))
                         : QString());
}

TOrgDebtArgs TFormDolgPart::result() const
{
    return m_model->Close(credit->isChecked(), bank->isChecked(), showOverdue->isChecked(), currency->text());
}

void ShowOrgDebt(TOrgDebtArgs &args, const TOrgDebtServices &services, QWidget *parent)
{
    TFormDolgPart dialog(args, services, parent);
    dialog.exec();
    // The result of exec is not looked at, since reject does nothing and OK is the ending the
    // dialog offers.
    args = dialog.result();
}

} // namespace tvrx
