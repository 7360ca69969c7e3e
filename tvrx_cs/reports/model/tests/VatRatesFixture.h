#pragma once
// Documents on either side of 1 January 2004 for the report by VAT rate:
// lines at every bucket edge (0.59 above 19 %, 12.49999999, 12.5, a rate
// between the two), a prepayment before the shipment, a bill's payment
// after it, a buyer's return, a payment with an undistributed rest, a
// document after the period (December 2003 to January 2004).

#include "tvrx_cs/reports/model/VatRates.h"

#include "tvrx_cs/reports/model/tests/ReportTestSession.h"

#include "platform/db/Db.h"

#include <QDateTime>

namespace tvrx::testing {

inline QDateTime ndsAt(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(12, 0));
}

inline void InsertVatRateDocument(mrl::db::Database db, int id, int number, const char *kind, bool returned,
                                  const QDateTime &date, double sum)
{
    db.exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, DATE_P_POR, SUM_POR, ORGANIZNKL, BRIEFORG,"
            " MY_ORGANIZ, NUMSCHETPL, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR,"
            " OTMETKA, ID_SCLAD) VALUES (:id, :n, :k, :d, :s, 'Покупатель', 'ORG', 'Я', '  7', :f, :f, :f, :f,"
            " :f, :r, :f, 1)",
            {{"id", id}, {"n", number}, {"k", QString::fromUtf8(kind)}, {"d", date}, {"s", sum}, {"f", false},
             {"r", returned}});
}

// A line of Doc with its VAT stored negative, as the documents keep it.
inline void InsertVatRateLine(mrl::db::Database db, int recno, int doc, const char *article, int warehouse, double sum,
                              double vat)
{
    db.exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, ID_SCLAD, SUM_PREDM, NALOGMONEY, NAL_PR_RUB,"
            " STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
            " VALUES (:r, :doc, :a, :w, :s, :v, 0, :f, :f, :f, :f, :f, :f)",
            {{"r", recno}, {"doc", doc}, {"a", QString::fromUtf8(article)}, {"w", warehouse}, {"s", sum}, {"v", -vat},
             {"f", false}});
}

// A payment, with its one paid line when it names a document.
struct TVatRatePayment {
    int id;
    bool received, bank;
    QDateTime date;
    double sum, tax, rest;
    int doc;
    const char *article, *paidKind;
    double paid, paidVat;
    QDateTime paidDate;
};

inline void InsertVatRatePayment(mrl::db::Database db, const TVatRatePayment &p)
{
    db.exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, TYPE_POR, NOT_NAL, DATE_P_POR, SUM_POR, NALOG_POR,"
            " NOTOVAROST, VALUTROUBL, L_NAME_POR, ORG_PREDM, MY_ORG, N_SF_POR, STND_UCHET, UCHET_MOVE, OTMETKA,"
            " ID_SCLAD) VALUES (:id, :id, :in, :bank, :d, :s, :t, :rest, :f, 'Плательщик', 'ORG', 'Я', ' 5',"
            " :f, :f, :f, 1)",
            {{"id", p.id}, {"in", p.received}, {"bank", p.bank}, {"d", p.date}, {"s", p.sum}, {"t", p.tax},
             {"rest", p.rest}, {"f", false}});
    if (p.doc)
        db.exec("INSERT INTO SCL_PMOV (RECNO, UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, SUM_PREDM, NALOGMONEY,"
                " NAL_PR_RUB, TYPDOCM_PR, DATE_PREDM, STND_UCHET) VALUES (:id, :id, :doc, :a, 1, :s, :v, 0, :k,"
                " :d, :f)",
                {{"id", p.id}, {"doc", p.doc}, {"a", QString::fromUtf8(p.article)}, {"s", p.paid},
                 {"v", p.paidVat}, {"k", QString::fromUtf8(p.paidKind)}, {"d", p.paidDate}, {"f", false}});
}

inline void FillVatRateDocuments(mrl::db::Database db)
{
    const struct {
        int id, number;
        const char *kind;
        bool returned;
        QDateTime date;
        double sum;
    } docs[] = {{1, 11, "Р", false, ndsAt(2003, 12, 31), 120}, {2, 12, "Р", false, ndsAt(2004, 1, 1), 700},
                {3, 13, "П", true, ndsAt(2004, 1, 15), 59},    {4, 14, "П", false, ndsAt(2004, 1, 5), 100},
                // After the period.
                {5, 15, "Р", false, ndsAt(2004, 2, 10), 118}};
    for (const auto &d : docs)
        InsertVatRateDocument(db, d.id, d.number, d.kind, d.returned, d.date, d.sum);
    const struct {
        int doc;
        const char *article;
        double sum, vat;
    } lines[] = {{1, "A", 120, 20},
                 {2, "A", 118, 18},
                 {2, "B", 110, 10},
                 {2, "C", 50, 0},
                 {2, "D", 0.59, 0.2}, // above 19 % at exactly 0.59: no rate
                 {2, "E", 112.49999999, 12.49999999},
                 {2, "F", 0.5, 0.3}, // above 19 % below 0.59: 18 %
                 {2, "G", 112.5, 12.5},
                 {2, "H", 112.499999995, 12.499999995}, // between 12.49999999 and 12.5: no rate
                 {3, "A", 59, 9},
                 {4, "A", 100, 0},
                 {5, "A", 118, 18}};
    int recno = 0;
    for (const auto &l : lines)
        InsertVatRateLine(db, ++recno, l.doc, l.article, 1, l.sum, l.vat);
    const TVatRatePayment payments[] = {
        // Before doc 1's shipment: a prepayment of 2003.
        {21, true, true, ndsAt(2003, 12, 20), 120, 20, 0, 1, "A", "Р", 120, 20, ndsAt(2003, 12, 31)},
        // After doc 2's shipment.
        {22, true, false, ndsAt(2004, 1, 10), 118, 18, 0, 2, "A", "Р", 118, 18, ndsAt(2004, 1, 1)},
        // A bill's payment, after the date: still a prepayment; 45 not spread.
        {23, true, false, ndsAt(2004, 1, 20), 100, 5, 45, 2, "B", "С", 55, 5, ndsAt(2004, 1, 1)},
        // Paid out ahead with nothing spread.
        {24, false, false, ndsAt(2004, 1, 25), 236, -36, 236, 0, nullptr, nullptr, 0, 0, {}},
    };
    for (const auto &p : payments)
        InsertVatRatePayment(db, p);
}

// The report's filters over Menu and Values with every warehouse, on Db.
inline TVatRateInputs VatRateTestInputs(const mrl::db::Database &db, const IFilterMenu &menu, const TOtborValues &values)
{
    TVatRateInputs in;
    FillReportTestSession(in.documents, db, menu, values);
    FillReportTestSession(in.payments, db, menu, values);
    return in;
}

} // namespace tvrx::testing
