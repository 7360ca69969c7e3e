/*
 * Two dialogs edit currencies and their quotes through a database handle each keeps. The quote
 * dialog is filled by Prepare, stores the value when OK is pressed and closes as accepted only
 * when a positive quote is known, which Quote then returns. The directory reads its currency rows
 * in Reload and shows the quotes of the current row. Edits there are written cell by cell, with
 * the stored code kept in each item's user data as the key. While m_filling is set, the currency
 * table's signals are ignored, so filling it by code does not count as user input.
 */
#include "orders/logistics/CurrencyWindows.h"

#include "orders/logistics/model/CurrencyDirectory.h"

#include "clientui/GuardedCall.h"
#include "clientui/MessageDlg.h"
#include "clientui/SelectDate.h"
#include "platform/base/Errors.h"
#include "platform/db/CurrencyQuote.h"
#include "clientui/HelpTopics.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orders {

using mrl::Fixed4;

namespace {

// For display only: 5 March 2024 reads 05.03.2024. The quote table keeps the real date in user
// data, so this text is never parsed back.
const QString kShortDate = QStringLiteral("dd.MM.yyyy");

} // namespace

TFrmCtr::TFrmCtr(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_db(std::move(db))
{
    setObjectName(QStringLiteral("FrmCtr"));
    setWindowTitle(QStringLiteral("Добавление котировки"));
    auto *layout = new QFormLayout(this);
    LabelDate = new QLabel(this);
    LabelCode = new QLabel(this);
    EditQuote = new QLineEdit(this);
    EditQuote->setObjectName(QStringLiteral("valcotir"));
    layout->addRow(QStringLiteral("Дата"), LabelDate);
    layout->addRow(QStringLiteral("Валюта"), LabelCode);
    layout->addRow(QStringLiteral("Котировка"), EditQuote);
    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(cancel);
    layout->addRow(buttons);
    // OK is not wired to accept directly, because the dialog may close as accepted only after the
    // quote has been dealt with in the database.
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmCtr::BitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Must run before the dialog is shown: BitBtn1Click stores under the code and date kept here, not
// under the label texts.
void TFrmCtr::Prepare(const QString &code, const QDate &date)
{
    m_code = code.trimmed();
    m_date = date;
    LabelDate->setText(date.toString(kShortDate));
    LabelCode->setText(m_code);
    const Fixed4 earlier = LatestQuoteBefore(m_db, m_code, date);
    // A result of zero counts as no earlier quote and leaves the field blank, so the user does not
    // start from a zero that would have to be replaced.
    EditQuote->setText(earlier.units() > 0 ? earlier.toString(4) : QString());
}

void TFrmCtr::BitBtn1Click()
{
    const std::optional<Fixed4> quote = Fixed4::parse(EditQuote->text().trimmed());
    // Text that does not parse is checked as zero. The *quote further down therefore depends on
    // CheckQuoteValue returning a message for zero; if zero were ever allowed, an empty optional
    // would be dereferenced.
    if (const QString bad = CheckQuoteValue(quote.value_or(Fixed4())); !bad.isEmpty()) {
        tvrx::ShowError(bad);
        EditQuote->setFocus();
        return;
    }
    bool existed = false;
    if (!tvrx::GuardedCall([&] {
            // EQuoteExists is caught inside the guarded call, so that it sets a flag instead of
            // counting as a failure. After other errors the dialog stays open with the typed text.
            try {
                StoreCurrencyQuote(m_db, m_code, m_date, *quote);
            } catch (const EQuoteExists &) {
                existed = true;
            }
        }))
        return;
    if (existed) {
        // Another workstation stored the day's quote meanwhile: that one holds.
        tvrx::ShowError(EQuoteExists().message());
        bool quoted = false;
        const std::optional<Fixed4> stored = mrl::db::CurrencyQuote(m_db, m_code, m_date, &quoted);
        // Without a positive stored value there is nothing to hand to the caller, so the dialog
        // stays open and the user can try again or cancel.
        if (!stored || stored->units() <= 0)
            return;
        // The caller gets the stored value, not the typed one: with 92.5 typed and 92.4 already
        // stored, Quote returns 92.4.
        m_quote = *stored;
    } else {
        m_quote = *quote;
    }
    accept();
}

// A returned value is already in the database, so callers need not store it themselves.
std::optional<Fixed4> EnterCurrencyQuote(mrl::db::Database db, const QString &code, const QDate &date)
{
    TFrmCtr dialog(std::move(db));
    dialog.Prepare(code, date);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Quote();
}

// --- TFormCodValut ------------------------------------------------------------

namespace {

// These are column indexes. Their order has to match the header labels and the order in which
// Reload and showQuotes fill the cells.
enum CurrencyColumn { Code, Name, Related };
enum QuoteColumn { Date, Quote };

} // namespace

TFormCodValut::TFormCodValut(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_db(std::move(db))
{
    tvrx::InstallHelpKey(this, 3060);
    setObjectName(QStringLiteral("FormCodValut"));
    setWindowTitle(QStringLiteral("Коды Валют"));
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    auto *currencyPage = new QWidget(tabs);
    auto *currencyLayout = new QVBoxLayout(currencyPage);
    Currencies = new QTableWidget(0, 3, currencyPage);
    Currencies->setHorizontalHeaderLabels({QStringLiteral("Код"), QStringLiteral("Название"), QStringLiteral("Конверт")});
    Currencies->horizontalHeader()->setStretchLastSection(true);
    Currencies->setSelectionBehavior(QAbstractItemView::SelectRows);
    currencyLayout->addWidget(Currencies);
    auto *currencyButtons = new QHBoxLayout;
    AddCurrency = new QPushButton(QStringLiteral("Добавить"), currencyPage);
    DeleteCurrency = new QPushButton(QStringLiteral("Удалить"), currencyPage);
    currencyButtons->addWidget(AddCurrency);
    currencyButtons->addWidget(DeleteCurrency);
    currencyButtons->addStretch();
    currencyLayout->addLayout(currencyButtons);
    tabs->addTab(currencyPage, QStringLiteral("Валюты"));

    auto *quotePage = new QWidget(tabs);
    auto *quoteLayout = new QVBoxLayout(quotePage);
    Quotes = new QTableWidget(0, 2, quotePage);
    Quotes->setHorizontalHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Котировка")});
    Quotes->horizontalHeader()->setStretchLastSection(true);
    Quotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Quotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    quoteLayout->addWidget(Quotes);
    auto *quoteButtons = new QHBoxLayout;
    AddQuote = new QPushButton(QStringLiteral("Добавить"), quotePage);
    DeleteQuote = new QPushButton(QStringLiteral("Удалить"), quotePage);
    quoteButtons->addWidget(AddQuote);
    quoteButtons->addWidget(DeleteQuote);
    quoteButtons->addStretch();
    quoteLayout->addLayout(quoteButtons);
    tabs->addTab(quotePage, QStringLiteral("Котировки"));

    connect(Currencies, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_filling)
            showQuotes();
    });
    // cellChanged also fires when code sets an item or its user data, not just when the user
    // types. Without the flag, loading the table would write each row back.
    connect(Currencies, &QTableWidget::cellChanged, this, [this](int row, int) {
        if (!m_filling)
            currencyEdited(row);
    });
    connect(AddCurrency, &QPushButton::clicked, this, [this] {
        m_filling = true;
        const int row = Currencies->rowCount();
        Currencies->insertRow(row);
        // The new row exists only on screen. Its items carry no stored code, so currentCode is
        // empty and the quotes page goes blank until a code is entered and saved.
        for (int c = 0; c < 3; ++c)
            Currencies->setItem(row, c, new QTableWidgetItem);
        // Cleared before the current cell moves, so that the move does refresh the quotes.
        m_filling = false;
        Currencies->setCurrentCell(row, Code);
        Currencies->editItem(Currencies->item(row, Code));
    });
    connect(DeleteCurrency, &QPushButton::clicked, this, &TFormCodValut::deleteCurrency);
    connect(AddQuote, &QPushButton::clicked, this, &TFormCodValut::addQuote);
    connect(DeleteQuote, &QPushButton::clicked, this, &TFormCodValut::deleteQuote);
    resize(560, 420);
    Reload();
}

void TFormCodValut::Reload()
{
    // Taken before the rows are replaced, because it is read from the current item. The same
    // currency is then selected again by code, wherever it now stands; if it is gone, the first
    // row is taken.
    const QString current = currentCode();
    m_filling = true;
    const QList<TCurrencyRow> rows = ReadCurrencies(m_db);
    // A row added but never saved is not among the rows read, so it disappears here.
    Currencies->setRowCount(int(rows.size()));
    int currentRow = rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells{rows[r].code, rows[r].name, rows[r].related};
        for (int c = 0; c < 3; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // The key the row was read with, for an update of its code.
            item->setData(Qt::UserRole, rows[r].code);
            Currencies->setItem(r, c, item);
        }
        if (rows[r].code == current)
            currentRow = r;
    }
    if (currentRow >= 0)
        Currencies->setCurrentCell(currentRow, Code);
    m_filling = false;
    // Called directly, since the selection change above was muted by m_filling.
    showQuotes();
}

// Returns the code as stored, not the text in the cell, so a code being retyped still leads to its
// own quotes. Empty when there is no current row or the row is new.
QString TFormCodValut::currentCode() const
{
    const int row = Currencies->currentRow();
    const QTableWidgetItem *item = row >= 0 ? Currencies->item(row, Code) : nullptr;
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TFormCodValut::showQuotes()
{
    // No stored code means no query and an empty table, which clears the quotes of the previous
    // currency.
    const QList<TQuoteRow> rows = currentCode().isEmpty() ? QList<TQuoteRow>() : ReadQuotes(m_db, currentCode());
    Quotes->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        auto *day = new QTableWidgetItem(rows[r].date.toString(kShortDate));
        // deleteQuote takes the day from here.
        day->setData(Qt::UserRole, rows[r].date);
        Quotes->setItem(r, Date, day);
        Quotes->setItem(r, Quote, new QTableWidgetItem(rows[r].quote.toString(4)));
    }
}

// A row is written once it has a code; a refusal reloads what is stored.
void TFormCodValut::currencyEdited(int row)
{
    // A cell may have no item, which counts as empty text.
    const auto text = [&](int c) { return Currencies->item(row, c) ? Currencies->item(row, c)->text().trimmed() : QString(); };
    if (text(Code).isEmpty())
        return;
    // Empty for a row that has not been saved yet, otherwise the key the row is stored under.
    const QString old = Currencies->item(row, Code)->data(Qt::UserRole).toString();
    const TCurrencyRow edited{text(Code), text(Name), text(Related)};
    if (tvrx::GuardedCall([&] { SaveCurrency(m_db, old, edited); })) {
        m_filling = true;
        // The new key has to be in place before Reload looks for the current row. After USD is
        // changed to USN, Reload searches for USN and stays on the row; with the old key it would
        // jump to the first one. After a refusal the old key is kept, and it still matches the
        // stored row.
        for (int c = 0; c < 3; ++c)
            Currencies->item(row, c)->setData(Qt::UserRole, edited.code);
        m_filling = false;
    }
    Reload();
}

// A new quote of the current currency: the day from the calendar (today
// proposed), the value through the quote dialog's checks.
void TFormCodValut::addQuote()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    QDate day = QDate::currentDate();
    if (!tvrx::SelectDate(day, this))
        return;
    TFrmCtr dialog(m_db, this);
    dialog.Prepare(code, day);
    // The result is not needed: the quotes are read again in either case, which also brings in a
    // quote stored elsewhere in the meantime.
    tvrx::ExecModal(dialog);
    showQuotes();
}

void TFormCodValut::deleteQuote()
{
    const QString code = currentCode();
    const int row = Quotes->currentRow();
    if (code.isEmpty() || row < 0)
        return;
    if (tvrx::MessageDlg(QStringLiteral("Удалить котировку?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    // The orders:: prefix is required, because inside the class DeleteQuote names the button.
    tvrx::GuardedCall([&] { orders::DeleteQuote(m_db, code, Quotes->item(row, Date)->data(Qt::UserRole).toDate()); });
    showQuotes();
}

void TFormCodValut::deleteCurrency()
{
    const QString code = currentCode();
    // There is no stored currency to delete. Reloading just removes a new row that was never
    // saved.
    if (code.isEmpty()) {
        Reload();
        return;
    }
    if (tvrx::MessageDlg(QStringLiteral("Удалить валюту %1?").arg(code), tvrx::TMsgKind::Confirmation,
                         QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    tvrx::GuardedCall([&] { orders::DeleteCurrency(m_db, code); });
    // After a deletion the old code is not found and the first row becomes current; after a
    // refusal the same currency stays current.
    Reload();
}

} // namespace orders
