#pragma once
// The data of the goods movement statement МХ-20а for a warehouse and a
// period, page by page, five goods to a page: what the statement's
// spreadsheet template is filled with. The counterparty filter and the
// period's days are bound values; a day is taken whole.
//
//   if (const QString no = Mx20aRefusal(filter); !no.isEmpty()) Inform(no);
//   const Mx20aStatement s = ReadMx20a(db, {warehouse, organisation, from, to});
//   for (const Mx20aPage &page : s.pages) ... page.articles[i], page.opening[i] ...

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace stockmini {

inline constexpr int kMx20aSlots = 5;

struct Mx20aArticle {
    QString code, name, unit, unitCode;
};

struct Mx20aFigures {
    double quantity = 0, sum = 0;
};
using Mx20aSlots = std::array<Mx20aFigures, kMx20aSlots>;

// One document row: its number, day and counterparty, and the quantity and
// sum of each slot's article in it.
struct Mx20aDocument {
    int unicum = 0;
    QString number, counterparty;
    QDate date;
    Mx20aSlots figures;
};

struct Mx20aPage {
    QList<Mx20aArticle> articles; // one to five, in list order; the other slots are empty
    Mx20aSlots opening, incoming, outgoing, closing;
    QList<Mx20aDocument> incomingDocuments, outgoingDocuments;
};

struct Mx20aStatement {
    QString firmLine;  // the own firm: name, address, phones and fax
    QString warehouse; // its name
    QList<Mx20aPage> pages;
};

struct Mx20aRequest {
    int warehouse = 0;
    QString organisation; // a counterparty code; empty: all
    QDate from, to;       // both days included
};

// "Установите отбор по дате." without a period, else empty.
QString Mx20aRefusal(const QDate &from, const QDate &to);
// "Нет записей за указанный период."
QString Mx20aNothingText();

// The goods of kind "ТОВАР" of the warehouse with a balance at the end of
// the period or a movement in it (each once, by name), and each page's
// opening balances (movements before the period), documents and totals.
Mx20aStatement ReadMx20a(mrl::db::Database db, const Mx20aRequest &request);

} // namespace stockmini
