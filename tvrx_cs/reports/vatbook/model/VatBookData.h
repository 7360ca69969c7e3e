#pragma once
// What the VAT books read of the company database, once per book: the
// period's goods documents, payments and payment lines, the requisites,
// the organisations with their type's share and the articles taxed on the
// trade margin, kept in maps for the calculation's lookups.

#include "tvrx_cs/reports/vatbook/model/VatBook.h"

#include <QHash>
#include <QMap>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace tvrx::vatbook {

struct TBookDoc {
    int id = 0;
    QDate date, plainDate, opltDate, schDate, scladDate;
    QString type, number, name, myOrg, brief, contract, vid, cp1;
    double sum = 0, prcnt = 0;
    bool paid = false, returned = false, counted = false, marked = false, cashless = false, currency = false,
         partPaid = false;
};

struct TBookPay {
    int id = 0;
    QDate date;
    QString number, name, org, contract, vid, source, myOrg;
    double sum = 0, rest = 0, prcnt = 0;
    bool incoming = false, counted = false, marked = false, cashless = false, currency = false, salesTax = false;
};

struct TBookLine {
    int doc = 0, plt = 0, warehouse = 0;
    QDate date;
    QString kind, article, lot;
    double vat = 0, sum = 0, salesTax = 0;
    bool returned = false;
};

struct TBookRequisites {
    QString cInn, cKpp, lInn, lKpp;
    QDate received;
};

struct TBookPartner {
    QString inn, kpp;
    double planir = 0;
};

struct TBookData {
    std::vector<TBookDoc> docs;            // by id
    std::vector<TBookPay> pays;            // by id
    QHash<int, int> docIndex, payIndex;
    QHash<int, std::vector<TBookLine>> linesByPay; // each ordered by document
    QHash<int, std::vector<TBookLine>> linesByDoc; // each ordered by payment
    QHash<int, TBookRequisites> requisites;
    QHash<QString, TBookPartner> partners;
    QHash<QString, double> marginArticles;  // code + "\n" + warehouse -> |NAL1| + |NAL2|

    const TBookDoc *doc(int id) const;
    const TBookPay *pay(int id) const;
    const std::vector<TBookLine> &payLines(int id) const;
    const std::vector<TBookLine> &docLines(int id) const;
};

// Reads the book's data; with ByDateSF a document's date is its
// tax-invoice date (the document date when it has none). DocumentsRead,
// when set, is given the data as soon as its documents are in, while the
// payments and lines are still to come.
TBookData LoadBookData(const mrl::db::Database &db, const TVatBookInputs &in, const TVatBookSettings &settings,
                       const std::function<void(const TBookData &)> &documentsRead = {});

// The countries and customs numbers of a document's lines, as the
// purchase book's column shows them.
QString LoadCustomsText(const mrl::db::Database &db, int document);

} // namespace tvrx::vatbook
