#pragma once
// The income and expense book of the simplified tax system over one
// calendar year of the global filter: the main book (income less the
// expenses of payments made and of goods both sold-and-paid and
// bought-and-paid), the 6 % book (income only) and the 6 % book with the
// buyers' returns as negative income.
//
//   TIncomeBookInputs in;   // the payment and document filters of the session
//   TIncomeBook book = BuildIncomeBook(db, in, TIncomeBookKind::Main);
//
// The selection and the pairing of sold and bought lines run on the server
// in temporary tables of the one connection given, dropped at the end
// whatever happens; the rows, totals and summary lines are made here.

#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace mrl::db {
class Database;
}

namespace tvrx {

enum class TIncomeBookKind { Main, SixPercent, SixPercentStorno };

// A row of the book ("Основная таблица"); an empty amount is NULL.
struct TIncomeBookRow {
    int NomCol = 0;
    QString datnompervdoc, soderoper;
    std::optional<double> doxall, doxucht, rasxall, rasxucht;
    bool isitog = false;
    int maxquartal = 0;
    QDate maxdate;
};

// A summary line ("Сводная таблица"): 010, 020, 030, 031 over the first
// quarter, the half-year, nine months and the year.
struct TIncomeBookSummary {
    QString namepok, codstr;
    std::array<std::optional<double>, 4> values;
};

struct TIncomeBook {
    QList<TIncomeBookRow> rows;
    QList<TIncomeBookSummary> summary;
};

struct TIncomeBookInputs {
    // The payment register's filter selects the payments (kind 10, no order).
    TPaymentFilterInputs payments;
    // The document register's filter selects the returns of the storno book.
    TDocFilterInputs documents;
};

// Refusals before anything runs: "Не сделан отбор по дате", "Сделанный
// отбор по дате включает несколько лет" (raised as mrl::Error).
void CheckIncomeBookPeriod(const TIncomeBookInputs &in);

// Builds the book on Db (one connection: its temporary tables live there).
TIncomeBook BuildIncomeBook(const mrl::db::Database &db, const TIncomeBookInputs &in, TIncomeBookKind kind);

} // namespace tvrx
