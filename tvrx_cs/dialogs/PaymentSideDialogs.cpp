/*
 * Builds the side dialogs of payments and document entry, from the payment order to the turnover
 * of an organisation. The free functions that ask the user build a dialog, run it through
 * RunSideDialog, where a set runner may answer in its place, and take the typed values over after
 * OK. Database work, rights and settings come from helper functions, and in many places their
 * mrl::Error is turned into a message at the call. The dialogs remember the last checked date
 * text, so that one date is not warned about twice.
 */
#include "tvrx_cs/dialogs/PaymentSideDialogs.h"

#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/documents/model/DocDates.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"

#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/MenuSetup.h"

#include "client/DBPool.h"
#include "client/RunFormats.h"
#include "client/TextRoutines.h"
#include "platform/base/Errors.h"
#include "platform/ui/WaitCursor.h"
#include "clientui/HelpTopics.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// One runner for the whole program, created at first use; while it is empty RunSideDialog calls
// exec.
TSideDialogRunner &sideDialogRunner()
{
    static TSideDialogRunner runner;
    return runner;
}

// A maxLength of 0 leaves Qt's own limit and an empty mask leaves typing free. The calls that give
// a mask pass 0, because the mask sets the length itself.
QLineEdit *sideEdit(QWidget *parent, const char *name, int maxLength = 0, const QString &mask = {})
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (!mask.isEmpty())
        e->setInputMask(mask);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// The box closes the dialog with accept or reject. Callers may add buttons with an action or help
// role, which set off neither signal, so the dialog stays open for them.
QDialogButtonBox *sideOkCancel(QDialog *dialog)
{
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BitBtnOK"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

QString sideDateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// A date typed in a masked edit: the mask's blanks and separators only are no date.
bool sideDateEmpty(const QString &text)
{
    // A cleared date edit with the mask "99.99.9999;_" reads as "..", which counts as empty here,
    // while "01.." keeps its digits and does not.
    QString digits = text;
    digits.remove(u'.').remove(u'_').remove(u' ');
    return digits.isEmpty();
}

} // namespace

TSideDialogRunner SetSideDialogRunner(TSideDialogRunner runner)
{
    // The runner in use until now comes back, so a caller can put it in again afterwards.
    return std::exchange(sideDialogRunner(), std::move(runner));
}

// The runner's number is used just like the result of exec, so it has to return the same dialog
// codes.
int RunSideDialog(QDialog &dialog)
{
    return sideDialogRunner() ? sideDialogRunner()(dialog) : dialog.exec();
}

void ColorDateEdit(QLineEdit *edit)
{
    const QDate d = ParseDate(edit->text());
    QString colour = QStringLiteral("black");
    // Sundays and holidays are tested before Saturdays, so a holiday that falls on a Saturday is
    // maroon and not navy. A text that is no date stays black.
    if (d.isValid() && (d.dayOfWeek() == Qt::Sunday || IsHoliday(d)))
        colour = QStringLiteral("maroon");
    else if (d.isValid() && d.dayOfWeek() == Qt::Saturday)
        colour = QStringLiteral("navy");
    edit->setStyleSheet(QStringLiteral("color: %1").arg(colour));
}

// ---------------------------------------------------------------- payment order

TFormPlatPor::TFormPlatPor(const TPaymentOrderForm &initial, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPlatPor"));
    setWindowTitle(QStringLiteral("Платежное поручение"));
    auto *layout = new QVBoxLayout(this);

    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №"), this));
    // The mask takes up to eight digits and fills with blanks, and form() trims the result.
    number = sideEdit(this, "MaskEditNum", 0, QStringLiteral("99999999; "));
    number->setText(initial.number);
    number->setMaximumWidth(110);
    head->addWidget(number);
    head->addWidget(new QLabel(QStringLiteral("Дата"), this));
    date = sideEdit(this, "MaskEditDate", 0, QStringLiteral("99.99.9999;_"));
    date->setText(initial.date);
    date->setMaximumWidth(110);
    date->installEventFilter(this);
    // Taken from the edit and not from the argument, because the mask may have reshaped the text.
    // Otherwise merely leaving the field could look like a change.
    m_lastDate = date->text();
    head->addWidget(date);
    head->addWidget(new QLabel(QStringLiteral("Вид платежа"), this));
    kind = new QComboBox(this);
    kind->setObjectName(QStringLiteral("ComboBoxVid"));
    kind->addItems(PaymentOrderKinds());
    // A kind outside the list moves to the nearest end: with three kinds 7 becomes 2 and -1
    // becomes 0. The list must hold at least one kind, or the upper bound falls below the lower.
    kind->setCurrentIndex(std::clamp(initial.kind, 0, int(PaymentOrderKinds().size()) - 1));
    head->addWidget(kind);
    head->addStretch();
    layout->addLayout(head);
    // Return checks the date even if it is unchanged. The editingFinished that follows finds
    // m_lastDate equal to the text and does not check again.
    connect(date, &QLineEdit::returnPressed, this, [this] { checkDate(); });
    connect(date, &QLineEdit::editingFinished, this, [this] {
        if (date->text() != m_lastDate)
            checkDate();
    });

    auto *sumBox = new QGridLayout;
    sumBox->addWidget(new QLabel(QStringLiteral("Сумма\nпрописью"), this), 0, 0, 2, 1);
    words1 = sideEdit(this, "EditPropis1", 80);
    words2 = sideEdit(this, "EditPropis2", 80);
    words1->setText(initial.sumWords1);
    words2->setText(initial.sumWords2);
    // A line of words is read whole.
    for (QLineEdit *e : {words1, words2})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(72, u'о')));
    sumBox->addWidget(words1, 0, 1);
    sumBox->addWidget(words2, 1, 1);
    sumBox->addWidget(new QLabel(QStringLiteral("Сумма"), this), 0, 2);
    sum = sideEdit(this, "EditSum");
    sum->setText(initial.sum);
    sumBox->addWidget(sum, 0, 3);
    layout->addLayout(sumBox);

    // Builds one group from the fields of a block, in the order of the field table. Ordinary
    // fields stand two to a row, and keys ending in _1 or _2 take a row of their own. The tag is 0
    // for the payer, 1 for the recipient and -1 where a double-click must not choose a party.
    const auto block = [&](TOrderBlock which, const QString &title, int tag) {
        auto *group = new QGroupBox(title, this);
        auto *grid = new QGridLayout(group);
        int row = 0, column = 0;
        for (const TOrderField &f : PaymentOrderFields()) {
            if (f.block != which)
                continue;
            const QString key = QLatin1String(f.key);
            QWidget *control = nullptr;
            if (key == QLatin1String("POP_POR") || key == QLatin1String("PTP_POR")) {
                auto *combo = new QComboBox(group);
                combo->setEditable(true);
                combo->addItems(key == QLatin1String("POP_POR") ? PaymentBasisIndicators() : PaymentTypeIndicators());
                combo->setEditText(initial.values.value(key));
                // Set after the text, so a start value that is too long is cut to the limit as
                // well.
                combo->lineEdit()->setMaxLength(f.maxLength);
                combo->setObjectName(key);
                m_choices.insert(key, combo);
                // The line edit inside the combo goes into the same map as the plain edits, so
                // form() and FillParty treat all fields alike.
                m_fields.insert(key, combo->lineEdit());
                control = combo;
            } else {
                QLineEdit *e = sideEdit(group, f.key, f.maxLength);
                e->setText(initial.values.value(key));
                // eventFilter reads this number to tell which party a double-clicked field belongs
                // to.
                e->setProperty("partyTag", tag);
                e->installEventFilter(this);
                m_fields.insert(key, e);
                control = e;
            }
            const bool wide = key.endsWith(QLatin1String("_1")) || key.endsWith(QLatin1String("_2"));
            if (wide) {
                // A half-filled row is closed first. After one narrow field in row 0 a wide one
                // goes to row 1, and the next narrow one starts row 2.
                if (column != 0)
                    ++row;
                grid->addWidget(new QLabel(QString::fromUtf8(f.caption), group), row, 0);
                grid->addWidget(control, row, 1, 1, 3);
                ++row;
                column = 0;
                continue;
            }
            // A pair takes two grid columns: the first sits in 0 and 1, the second in 2 and 3.
            // This is why a wide field spans three columns from column 1.
            grid->addWidget(new QLabel(QString::fromUtf8(f.caption), group), row, column * 2);
            grid->addWidget(control, row, column * 2 + 1);
            if (++column == 2) {
                column = 0;
                ++row;
            }
        }
        layout->addWidget(group);
    };
    block(TOrderBlock::Payer, QStringLiteral("Плательщик"), 0);
    block(TOrderBlock::Recipient, QStringLiteral("Получатель"), 1);
    block(TOrderBlock::Details, QString(), -1);
    block(TOrderBlock::Budget, QString(), -1);
    // Carried for the print form, never shown.
    for (const TOrderField &f : PaymentOrderFields())
        if (f.block == TOrderBlock::Hidden) {
            // A hidden edit keeps the value in m_fields, so form() returns it and FillParty can
            // change it like a visible one.
            QLineEdit *e = sideEdit(this, f.key, f.maxLength);
            e->setText(initial.values.value(QLatin1String(f.key)));
            e->hide();
            m_fields.insert(QLatin1String(f.key), e);
        }
    // The second line of the recipient's name as high as the first.
    if (QLineEdit *first = m_fields.value(QStringLiteral("POLCH_POR_1")))
        m_fields.value(QStringLiteral("POLCH_POR_2"))->setFixedHeight(first->sizeHint().height());

    layout->addWidget(new QLabel(QStringLiteral("Назначение платежа"), this));
    purpose = new QPlainTextEdit(this);
    purpose->setObjectName(QStringLiteral("MemoNazn"));
    purpose->setPlainText(initial.purpose.join(u'\n'));
    purpose->setMaximumHeight(90);
    layout->addWidget(purpose);

    auto *buttons = new QHBoxLayout;
    auto *payer = new QPushButton(QStringLiteral("Плательщик"), this);
    payer->setObjectName(QStringLiteral("BitBtnPlat"));
    auto *recipient = new QPushButton(QStringLiteral("Получатель"), this);
    recipient->setObjectName(QStringLiteral("BitBtnPolc"));
    auto *print = new QPushButton(QStringLiteral("Печать"), this);
    print->setObjectName(QStringLiteral("BitBtnPrint"));
    print->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("BitBtnCancel"));
    auto *designer = new QPushButton(QStringLiteral("Редактор"), this);
    designer->setObjectName(QStringLiteral("BitBtnDesigner"));
    designer->setToolTip(QStringLiteral("Вызов редактора форм генератора отчетов"));
    designerButton = designer;
    payerButton = payer;
    recipientButton = recipient;
    printButton = print;
    buttons->addWidget(payer);
    buttons->addWidget(recipient);
    buttons->addStretch();
    buttons->addWidget(designer);
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Without a callback this button does nothing. With one, the order closes when the callback
    // returns true and otherwise stays open.
    connect(designer, &QPushButton::clicked, this, [this] {
        if (onDesigner && onDesigner(form()))
            accept();
    });
    connect(payer, &QPushButton::clicked, this, [this] { chooseParty(0); });
    connect(recipient, &QPushButton::clicked, this, [this] { chooseParty(1); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Unlike the designer button, this one accepts at once when no callback is set. A callback
    // that returns false keeps the order open with everything typed.
    connect(print, &QPushButton::clicked, this, [this] {
        if (!onPrint || onPrint(form()))
            accept();
    });
}

TPaymentOrderForm TFormPlatPor::form() const
{
    TPaymentOrderForm f;
    f.number = number->text().trimmed();
    f.date = date->text();
    f.kind = kind->currentIndex();
    f.sum = sum->text();
    f.sumWords1 = words1->text();
    f.sumWords2 = words2->text();
    f.purpose = purpose->toPlainText().split(u'\n');
    // Blank lines at the end are dropped and those between texts stay: "a", "", "b", "" becomes
    // "a", "", "b". An empty memo splits into one empty line, so it ends as an empty list.
    while (!f.purpose.isEmpty() && f.purpose.last().trimmed().isEmpty())
        f.purpose.removeLast();
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        f.values.insert(it.key(), it.value()->text());
    return f;
}

// Works on a copy of what is typed now: FillPaymentOrderParty changes the values of that copy and
// they are written back to the edits. Fields it leaves alone get their own text again, and keys
// without an edit are skipped. The number, date, sum and purpose are not written back.
void TFormPlatPor::FillParty(int code, const TOrderParty &party)
{
    TPaymentOrderForm f = form();
    FillPaymentOrderParty(f, code, party);
    for (auto it = f.values.cbegin(); it != f.values.cend(); ++it)
        if (QLineEdit *e = m_fields.value(it.key()))
            e->setText(it.value());
}

// Ends the dialog with the Retry code and leaves the wanted party in m_partyCode: the payer code
// for tag 0, one more for tag 1. The code has to be set before done(), since the caller goes on
// once the dialog has ended.
void TFormPlatPor::chooseParty(int tag)
{
    m_partyCode = PaymentOrderPayerCode + tag;
    done(Retry);
}

void TFormPlatPor::checkDate()
{
    // Noted before any warning: a message box takes the focus from the edit, which sends
    // editingFinished, and the equal text then stops a second check.
    m_lastDate = date->text();
    ColorDateEdit(date);
    WarnDateRange(ParseDate(date->text()), true);
}

bool TFormPlatPor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == date) {
            // setText does not send editingFinished, so the check is called by hand. Returning
            // true keeps the double-click from also selecting text in the edit.
            date->setText(sideDateText(QDate::currentDate()));
            checkDate();
            return true;
        }
        const QVariant tag = watched->property("partyTag");
        // isValid is needed because a missing property also converts to 0, which would read as the
        // payer. Fields outside the two parties carry -1.
        if (tag.isValid() && tag.toInt() >= 0) {
            chooseParty(tag.toInt());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- signatures

TFormFamilPlat::TFormFamilPlat(const TPaymentSignatures &v, const QString &shortName, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormFamilPlat"));
    setWindowTitle(QStringLiteral("Подписи на платежных документах"));
    auto *form = new QFormLayout(this);
    form->addRow(new QLabel(QStringLiteral("Текущая организация: ") + shortName, this));
    director = sideEdit(this, "EditRuk");
    accountant = sideEdit(this, "EditBuh");
    cashier = sideEdit(this, "EditKass");
    directorTitle = sideEdit(this, "EditDlzRuk");
    director->setText(v.director);
    accountant->setText(v.accountant);
    cashier->setText(v.cashier);
    directorTitle->setText(v.directorTitle);
    form->addRow(QStringLiteral("Руководитель"), director);
    form->addRow(QStringLiteral("Гл.бухгалтер"), accountant);
    form->addRow(QStringLiteral("Кассир"), cashier);
    form->addRow(QStringLiteral("Должность рук-ля"), directorTitle);
    auto *box = sideOkCancel(this);
    auto *save = box->addButton(QStringLiteral("&Сохранить"), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("BitBtnSave"));
    save->setToolTip(QStringLiteral("Сохранение установок"));
    saveButton = save;
    // Hands the values over as they are typed now, and the dialog stays open. It does not depend
    // on OK, so a later cancel does not take this call back.
    connect(save, &QPushButton::clicked, this, [this, shortName] { SavePaymentSignatures(values(), shortName); });
    form->addRow(box);
}

TPaymentSignatures TFormFamilPlat::values() const
{
    // The values fill the struct by position, so their order must match that of its members.
    return {director->text(), accountant->text(), cashier->text(), directorTitle->text()};
}

bool EditPaymentSignatures(TPaymentSignatures &values, QWidget *parent)
{
    TFormFamilPlat dialog(values, SignaturesShortName(), parent);
    if (RunSideDialog(dialog) != QDialog::Accepted)
        return false;
    // The new values are held apart until the change of cashier is accepted. An error there is
    // shown and then counts as a refusal, since accepted is still false, and the caller's values
    // stay as they were.
    const TPaymentSignatures typed = dialog.values();
    bool accepted = false;
    try {
        accepted = CheckCashierChange(values.cashier, typed.cashier);
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
    if (!accepted)
        return false;
    values = typed;
    return true;
}

// ---------------------------------------------------------------- payment date

TFormDateOpl::TFormDateOpl(const TPaymentDateState &state, const QDate &docDate, bool kindLocked, QWidget *parent)
    : QDialog(parent), m_docDate(docDate)
{
    setObjectName(QStringLiteral("FormDateOpl"));
    setWindowTitle(QStringLiteral("Зачет оплаты по документу"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Зачет оплаты"), this);
    auto *grid = new QGridLayout(group);
    // Roubles and currency have separate numbers of decimals, so the two sums may show different
    // lengths.
    const TDecimalsSettings d = DecimalsSettings();
    grid->addWidget(new QLabel(QStringLiteral("в рублях"), group), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("в валюте"), group), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Сумма"), group), 1, 0);
    roubles = new QLabel(QString::number(state.roubles, 'f', d.Znak_drb), group);
    roubles->setObjectName(QStringLiteral("LabelRub"));
    currency = new QLabel(QString::number(state.currency, 'f', d.Valt_drb), group);
    currency->setObjectName(QStringLiteral("LabelVal"));
    grid->addWidget(roubles, 1, 1);
    grid->addWidget(currency, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Дата оплаты"), group), 2, 0);
    dateEdit = sideEdit(group, "MaskEditDate", 0, QStringLiteral("99.99.9999;_"));
    // The proposed date is today, whatever the date of the document.
    dateEdit->setText(sideDateText(QDate::currentDate()));
    m_lastDate = dateEdit->text();
    grid->addWidget(dateEdit, 2, 1);
    // Arrows only, a day up or down: a spin box would show a sliver of its
    // own number beside them.
    auto *spin = new QWidget(group);
    spin->setObjectName(QStringLiteral("SpinButton1"));
    auto *arrows = new QVBoxLayout(spin);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    // The step up comes first, so its arrow stands on top. The step is copied into each handler,
    // which outlives the loop.
    for (const int step : {1, -1}) {
        auto *arrow = new QToolButton(spin);
        arrow->setObjectName(step > 0 ? QStringLiteral("SpinUp") : QStringLiteral("SpinDown"));
        arrow->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setFixedSize(18, 11);
        arrows->addWidget(arrow);
        connect(arrow, &QToolButton::clicked, this, [this, step] {
            // A missing or half-typed date counts from today, so the up arrow on an empty field
            // gives tomorrow. addDays crosses months: 28.02.2023 goes up to 01.03.2023.
            const QDate from = ParseDate(dateEdit->text());
            dateEdit->setText(sideDateText((from.isValid() ? from : QDate::currentDate()).addDays(step)));
            ColorDateEdit(dateEdit);
            checkDate();
        });
    }
    grid->addWidget(spin, 2, 2, Qt::AlignLeft);
    auto *unknown = new QPushButton(QStringLiteral("Дата неизвестна"), group);
    unknown->setObjectName(QStringLiteral("BitBtnNoDate"));
    unknownDate = unknown;
    grid->addWidget(unknown, 3, 1, 1, 2);
    auto *print = new QPushButton(QStringLiteral("Печать чека"), group);
    print->setObjectName(QStringLiteral("BitBtnPrintCheck"));
    printCheck = print;
    grid->addWidget(print, 4, 1, 1, 2);
    layout->addWidget(group);

    auto *kind = new QGroupBox(QStringLiteral(" Вид оплаты "), this);
    kind->setObjectName(QStringLiteral("RadioGroup1"));
    auto *kindLayout = new QVBoxLayout(kind);
    cash = new QRadioButton(QStringLiteral("наличная"), kind);
    cashless = new QRadioButton(QStringLiteral("безналичная"), kind);
    kindLayout->addWidget(cash);
    kindLayout->addWidget(cashless);
    (state.cash ? cash : cashless)->setChecked(true);
    // When locked the kind is still shown, and cashChosen() then returns the one the document came
    // with.
    kind->setEnabled(!kindLocked);
    auto *salaryBox = new QWidget(this);
    auto *salaryLayout = new QHBoxLayout(salaryBox);
    salaryLayout->addWidget(new QLabel(QStringLiteral("Зарплата"), salaryBox));
    salary = sideEdit(salaryBox, "EditZarp", 14);
    salaryLayout->addSpacing(8);
    salaryLayout->addWidget(salary);
    // Salary documents take a salary sum in place of the payment kind.
    kind->setVisible(!state.salary);
    // One of the two boxes is visible, but both exist, so the kind and the salary text can be read
    // in either case.
    salaryBox->setVisible(state.salary);
    layout->addWidget(kind);
    layout->addWidget(salaryBox);
    auto *box = sideOkCancel(this);
    InstallHelp(this, box->addButton(QDialogButtonBox::Help), 0); // no topic of its own: the contents
    layout->addWidget(box);

    dateEdit->installEventFilter(this);
    connect(dateEdit, &QLineEdit::returnPressed, this, [box] { box->button(QDialogButtonBox::Ok)->setFocus(); });
    connect(dateEdit, &QLineEdit::editingFinished, this, [this] {
        if (dateEdit->text() != m_lastDate)
            checkDate();
    });
    connect(unknown, &QPushButton::clicked, this, [this, box] {
        dateEdit->clear();
        // The emptied text is noted as checked, so leaving the field does not start a check.
        // AskPaymentDate later takes the empty date as unknown.
        m_lastDate = dateEdit->text();
        box->button(QDialogButtonBox::Ok)->setFocus();
    });
}

bool TFormDateOpl::cashChosen() const
{
    return cash->isChecked();
}

// Warns and never refuses: the date stays in the field either way. At most one message appears,
// the document date first. With a document of 10.06 and today 05.06, entering 07.06 gives the
// first warning though the date is also in the future.
void TFormDateOpl::checkDate()
{
    m_lastDate = dateEdit->text();
    const QDate d = ParseDate(dateEdit->text());
    ColorDateEdit(dateEdit);
    if (!d.isValid())
        return;
    if (m_docDate.isValid() && d < m_docDate)
        WarnEntry(QStringLiteral("Введенная дата меньше даты документа!"));
    else if (d > QDate::currentDate())
        WarnEntry(QStringLiteral("Введена дата больше сегодняшней!"));
}

bool AskPaymentDate(mrl::db::Database db, int doc, bool archive, bool salary, const QDate &docDate, QDate &paidDate,
                    QWidget *parent)
{
    const TPaymentDateState state = ReadPaymentDateState(db, doc, archive, salary);
    // Without this state no dialog opens, and the caller gets false just as after a cancel.
    if (!state.settles) {
        WarnEntry(QStringLiteral("Льгота превышает зарплату!"));
        return false;
    }
    TFormDateOpl dialog(state, docDate, EntryFunctionDenied(QStringLiteral("KeepPayType")), parent);
    QObject::connect(dialog.printCheck, &QAbstractButton::clicked, &dialog, [db, doc, archive] {
        // A receipt that cannot be printed is said; the dialog stays for the date.
        try {
            // Declared inside the try block, so it is gone before the catch runs and the error
            // message appears with the normal cursor.
            const mrl::ui::WaitCursor busy;
            PrintPaymentDateReceipts(db, doc, archive);
        } catch (const mrl::Error &e) {
            ErrorEntry(e.message());
        }
    });
    if (RunSideDialog(dialog) != QDialog::Accepted)
        return false;
    // The document is changed only when the chosen kind or salary text yields a call. An error
    // here goes on to the caller, with paidDate not yet set.
    if (const auto call = ReplaceNalCallFor(state, dialog.cashChosen(), dialog.salary->text()))
        ReplaceDocumentNal(db, doc, *call);
    // A true result with a null date means that the payment date is unknown, which differs from a
    // cancelled dialog.
    paidDate = sideDateEmpty(dialog.dateEdit->text()) ? QDate() : ParseDate(dialog.dateEdit->text());
    return true;
}

// ---------------------------------------------------------------- invoice number

bool AskInvoiceNumber(QString &text, QWidget *parent)
{
    // Emptied before the question, so after a cancel the caller holds an empty text and not its
    // old number.
    text.clear();
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FormVvodNum"));
    dialog.setWindowTitle(QStringLiteral("Поиск накладной"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Введите номер накладной"), &dialog));
    // The mask takes up to ten characters, digits or a plus or minus sign, and none of them is
    // required.
    QLineEdit *edit = sideEdit(&dialog, "MaskEdit1", 0, QStringLiteral("##########; "));
    layout->addWidget(edit);
    layout->addWidget(sideOkCancel(&dialog));
    edit->setFocus();
    if (RunSideDialog(dialog) != QDialog::Accepted)
        return false;
    // As shown: the mask's blanks stay, the caller trims.
    text = edit->displayText();
    return true;
}

// ---------------------------------------------------------------- cash desk

void ChooseDeskKassa(mrl::db::Database db, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FrmKass"));
    dialog.setWindowTitle(QStringLiteral("Выберите кассу"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Введите название кассы"), &dialog));
    auto *combo = new QComboBox(&dialog);
    combo->setObjectName(QStringLiteral("ComboBox1"));
    combo->setEditable(true);
    combo->setEditText(GetDeskKassaSetting());
    layout->addWidget(combo);
    layout->addWidget(sideOkCancel(&dialog));
    // The list comes from the database each time it drops down; the typed text stays.
    struct DropDown : QObject {
        QComboBox *combo;
        mrl::db::Database db;
        // The combo is the parent, so the filter is deleted together with the box it watches.
        DropDown(QComboBox *c, mrl::db::Database d) : QObject(c), combo(c), db(std::move(d)) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The list is refilled before the combo sees the event, and returning false lets it
            // open as usual. The test covers any mouse press and any key with Alt, such as
            // Alt+Down.
            if (event->type() == QEvent::MouseButtonPress ||
                (event->type() == QEvent::KeyPress &&
                 static_cast<QKeyEvent *>(event)->modifiers().testFlag(Qt::AltModifier)))
                refill();
            return false;
        }
        void refill()
        {
            // Saved first, because clear() and the choice of a row both replace the text of an
            // editable combo.
            const QString kept = combo->currentText();
            QStringList names;
            try {
                // If the names cannot be read the list ends up empty, but the typed text is still
                // put back.
                names = DeskKassaNames(db);
            } catch (const mrl::Error &e) {
                ErrorEntry(e.message());
            }
            const QSignalBlocker quiet(combo);
            combo->clear();
            combo->addItems(names);
            // A text that is not in the list selects row 0, which would show that row's name. The
            // setEditText after it restores the typed text, so the two calls must stay in this
            // order.
            combo->setCurrentIndex(std::max(0, int(names.indexOf(kept))));
            combo->setEditText(kept);
        }
    };
    auto *filter = new DropDown(combo, db);
    combo->installEventFilter(filter);
    // Filled once before the dialog opens, so the list is there without a mouse press.
    filter->refill();
    if (RunSideDialog(dialog) == QDialog::Accepted)
        SetDeskKassaSetting(combo->currentText().trimmed());
}

void RegisterPaymentSideDialogs()
{
    // The database and the main window are asked for when the menu item runs, not when it is
    // registered.
    MenuSetupServices().chooseDeskKassa = [] { ChooseDeskKassa(GetFreeDatabase(), MainForm()); };
}

// ---------------------------------------------------------------- transfer warehouse

int SelectTransferWarehouse(mrl::db::Database db, const QList<int> &used, QString &name, int maxLength,
                            bool allWarehouses, QWidget *parent)
{
    // The name serves both ways: it sets the row chosen at first and receives the new warehouse.
    // The result is the id, or -1 after an error, an empty list or a cancel, and in those cases
    // the name is unchanged.
    QList<TTransferWarehouse> list;
    try {
        list = TransferWarehouses(db, used, allWarehouses);
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
        return -1;
    }
    if (list.isEmpty()) {
        WarnEntry(QStringLiteral("Отсутствуют склады, на которые возможно перемещение"));
        return -1;
    }
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FormGetPermSclad"));
    dialog.setWindowTitle(QStringLiteral("Выберите склад для перемещения"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Поиск:"), &dialog));
    QLineEdit *edit = sideEdit(&dialog, "EditS");
    search->addWidget(edit);
    layout->addLayout(search);
    layout->addWidget(new QLabel(QStringLiteral("Название склада"), &dialog));
    auto *grid = new QListWidget(&dialog);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    for (const TTransferWarehouse &w : list)
        grid->addItem(w.name);
    grid->setCurrentRow(TransferWarehouseAt(list, name));
    layout->addWidget(grid);
    // Built here and not by sideOkCancel, whose OK accepts at once, while this dialog may first
    // have to ask for confirmation.
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    layout->addWidget(box);
    // The list is held by reference, which works because the dialog ends within this function.
    // Grid rows and list entries share their order, so a position in one is valid in the other.
    // The setText below does not send textEdited again.
    QObject::connect(edit, &QLineEdit::textEdited, &dialog, [edit, grid, &list](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text)
            edit->setText(upper);
        grid->setCurrentRow(TransferWarehouseAt(list, upper));
    });
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double-click sends the signal of the OK button, so it goes through the same confirmation.
    QObject::connect(grid, &QListWidget::itemDoubleClicked, box, [box] { Q_EMIT box->accepted(); });
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, [&dialog, grid, &list] {
        const int row = grid->currentRow();
        if (row < 0)
            return;
        if (!TransferNeedsConfirmation()) {
            dialog.accept();
            return;
        }
        const int answer = AskEntry({QStringLiteral("Переместить товары на склад ") + list[row].name + u'?',
                                     TPromptKind::Confirmation, {AnswerYes, AnswerNo, AnswerCancel}});
        // Yes takes the warehouse and Cancel gives up the whole dialog. No does neither, so the
        // window stays open for another choice.
        if (answer == AnswerYes)
            dialog.accept();
        else if (answer == AnswerCancel)
            dialog.reject();
    });
    // Laid over a wait cursor the caller may have set. Override cursors form a stack, so the
    // restore below has to match this call.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = RunSideDialog(dialog);
    QApplication::restoreOverrideCursor();
    // The grid can still be read, as the dialog lives until the function returns. The row is
    // tested again because a runner may accept without going through OK.
    const int row = grid->currentRow();
    if (result != QDialog::Accepted || row < 0)
        return -1;
    // The name is cut to the caller's length, while the id alone identifies the warehouse.
    // QString::left returns the whole text for a negative length.
    name = list[row].name.left(maxLength);
    return list[row].id;
}

// ---------------------------------------------------------------- turnover

TFormObrPart::TFormObrPart(mrl::db::Database db, const QString &code, bool showAutomatically, QWidget *parent)
    : QDialog(parent), m_db(std::move(db))
{
    setObjectName(QStringLiteral("FormObrPart"));
    setWindowTitle(QStringLiteral("Оборот  в руб. по "));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    org = sideEdit(this, "EditOrg", 8);
    org->setText(code.toUpper());
    connect(org, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper())
            org->setText(t.toUpper());
    });
    top->addRow(QStringLiteral("Краткое имя орг-ции"), org);
    auto *period = new QHBoxLayout;
    date1 = sideEdit(this, "MaskEditDate1", 0, QStringLiteral("99.99.9999;_"));
    date2 = sideEdit(this, "MaskEditDate2", 0, QStringLiteral("99.99.9999;_"));
    period->addWidget(date1);
    period->addWidget(new QLabel(QStringLiteral("по"), this));
    period->addWidget(date2);
    top->addRow(QStringLiteral("Период: с"), period);
    all = new QCheckBox(QStringLiteral("По всем складам"), this);
    top->addRow(all);
    turnover = new QLabel(this);
    turnover->setObjectName(QStringLiteral("LabelObr"));
    top->addRow(QStringLiteral("Оборот"), turnover);
    automatic = new QCheckBox(QStringLiteral("Показывать это окно автоматически"), this);
    automatic->setChecked(showAutomatically);
    top->addRow(automatic);
    layout->addLayout(top);

    // The advertising fields sit in one panel, so calculate() can hide them together when there
    // are no such figures.
    m_advertising = new QWidget(this);
    auto *adv = new QFormLayout(m_advertising);
    adv->setContentsMargins(0, 0, 0, 0);
    percent = sideEdit(m_advertising, "MaskEditProc", 0, QStringLiteral("999.9999; "));
    adv->addRow(QStringLiteral("Рекламный процент"), percent);
    // Adds a captioned row to the panel and returns its label, which stays empty until figures are
    // shown.
    const auto value = [this, adv](const char *name, const char *caption) {
        auto *l = new QLabel(m_advertising);
        l->setObjectName(QLatin1String(name));
        adv->addRow(QString::fromUtf8(caption), l);
        return l;
    };
    total = value("LabelReclAll", "Реклама, всего");
    free = value("LabelFree", "Получено бесплатно");
    opening = value("LabelSaldo", "Сальдо на начало");
    rest = value("LabelRest", "Реклама, остаток");
    layout->addWidget(m_advertising);

    auto *buttons = new QHBoxLayout;
    auto *calc = new QPushButton(QStringLiteral("Расчет"), this);
    calc->setObjectName(QStringLiteral("BitBtnCalc"));
    calc->setDefault(true);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("BitBtnExit"));
    calcButton = calc;
    exitButton = exit;
    buttons->addStretch();
    buttons->addWidget(calc);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(calc, &QPushButton::clicked, this, [this] { calculate(); });
    // Leaving by this button counts as accepted, so ShowOrgTurnover stores the settings. Escape
    // rejects, and they are then dropped.
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    // Filled in before the connections below, so loading the stored settings does not grey the
    // results.
    const TTurnoverSettings s = ReadTurnoverSettings();
    date1->setText(s.date1);
    date2->setText(s.date2);
    percent->setText(s.percent);
    all->setChecked(s.allWarehouses);
    for (QLineEdit *e : {org, date1, date2})
        connect(e, &QLineEdit::textChanged, this, [this] { greyResults(); });
    connect(all, &QCheckBox::toggled, this, [this] { greyResults(); });
    connect(percent, &QLineEdit::editingFinished, this, [this] {
        // Typing marks the edit as modified, while setText clears the mark. Leaving the field
        // untouched therefore computes nothing, and resetting the mark stops the next loss of
        // focus from repeating the work.
        if (percent->isModified())
            recalcAdvertising();
        percent->setModified(false);
    });
}

TTurnoverSettings TFormObrPart::settings() const
{
    return {date1->text(), date2->text(), percent->text().trimmed(), all->isChecked()};
}

void TFormObrPart::showValue(QLabel *label, double value)
{
    label->setText(QString::number(value, 'f', DecimalsSettings().Znak_drb));
    label->setStyleSheet(value < 0 ? QStringLiteral("color: red") : QString());
    // Undoes greyResults for this label: a figure just computed belongs to the present input
    // again.
    label->setEnabled(true);
}

// The old figures stay readable but grey once the organisation, a date or the warehouse box
// changes, until the next calculation.
void TFormObrPart::greyResults()
{
    for (QLabel *l : {turnover, total, free, opening, rest})
        l->setEnabled(false);
}

void TFormObrPart::recalcAdvertising()
{
    // The figures the dialog shows are the ones it computes with.
    const TAdvertising a = AdvertisingOf(turnover->text().toDouble(), StrToFloatLoose(percent->text()),
                                         free->text().toDouble(), opening->text().toDouble());
    showValue(total, a.total);
    showValue(rest, a.rest);
}

void TFormObrPart::calculate()
{
    // Both dates must be readable before the database is asked; otherwise the figures shown stay
    // as they are.
    if (!ParseDate(date1->text()).isValid() || !ParseDate(date2->text()).isValid()) {
        ErrorEntry(QStringLiteral("Неправильная дата!"));
        return;
    }
    TTurnoverResult r;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        r = ComputeTurnover(m_db, org->text(), date1->text(), date2->text(), all->isChecked());
    } catch (const mrl::Error &e) {
        // Restored before the message, so the error box does not come up under the wait cursor.
        // The path without an error restores it once as well.
        QApplication::restoreOverrideCursor();
        ErrorEntry(e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    setWindowTitle(QStringLiteral("Оборот по ") + org->text());
    showValue(turnover, r.turnover);
    m_advertising->setVisible(r.free.has_value());
    // Without a figure for free goods there is nothing to show on advertising, so the window
    // shrinks to the space left by the hidden panel.
    if (!r.free) {
        adjustSize();
        return;
    }
    // These two and the turnover must be on their labels before recalcAdvertising, which takes its
    // input from there.
    showValue(free, *r.free);
    showValue(opening, r.opening);
    recalcAdvertising();
}

void ShowOrgTurnover(mrl::db::Database db, const QString &org, bool &showAutomatically, QWidget *parent)
{
    TFormObrPart dialog(std::move(db), org, showAutomatically, parent);
    // Calculated once before the window is shown, so it opens with figures. An error message from
    // this step appears ahead of the dialog.
    dialog.calculate();
    if (RunSideDialog(dialog) != QDialog::Accepted)
        return;
    SaveTurnoverSettings(dialog.settings());
    showAutomatically = dialog.automatic->isChecked();
}

} // namespace tvrx
