#pragma once
// The currency windows of MarelOrder: the quote dialog TFrmCtr
// ("Добавление котировки"), which the documents open for a currency without
// a quote on their date, and the currency directory TFormCodValut ("Коды
// Валют") with the quotes of the current currency, newest first.

#include "orders/logistics/model/CurrencyRates.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orders {

class TFrmCtr : public QDialog {
    Q_OBJECT

public:
    TFrmCtr(mrl::db::Database db, QWidget *parent = nullptr);
    // The day and the code shown, the latest earlier quote proposed.
    void Prepare(const QString &code, const QDate &date);
    mrl::Fixed4 Quote() const { return m_quote; }

    QLabel *LabelDate = nullptr;
    QLabel *LabelCode = nullptr;
    QLineEdit *EditQuote = nullptr;
    QPushButton *BitBtn1 = nullptr;

private:
    void BitBtn1Click();

    mrl::db::Database m_db;
    QString m_code;
    QDate m_date;
    mrl::Fixed4 m_quote;
};

// Asks for and stores the quote of Code on Date; nothing when cancelled.
std::optional<mrl::Fixed4> EnterCurrencyQuote(mrl::db::Database db, const QString &code, const QDate &date);

class TFormCodValut : public QDialog {
    Q_OBJECT

public:
    explicit TFormCodValut(mrl::db::Database db, QWidget *parent = nullptr);
    void Reload();

    QTableWidget *Currencies = nullptr;
    QTableWidget *Quotes = nullptr;
    QPushButton *AddCurrency = nullptr, *DeleteCurrency = nullptr, *AddQuote = nullptr, *DeleteQuote = nullptr;

private:
    QString currentCode() const;
    void showQuotes();
    void currencyEdited(int row);
    void addQuote();
    void deleteQuote();
    void deleteCurrency();

    mrl::db::Database m_db;
    bool m_filling = false;
};

} // namespace orders
