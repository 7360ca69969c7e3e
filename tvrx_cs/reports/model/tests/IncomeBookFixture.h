#pragma once
// A year of the income and expense book, small enough to work out by hand:
// ten units bought and paid to the supplier in February, four of them sold
// and paid by the buyer in April at a cost above the income, an uncounted
// receipt in May, a buyer's return in June, a rent paid in August and a
// receipt of the year before.

#include "tvrx_cs/reports/model/IncomeBook.h"

#include "tvrx_cs/reports/model/tests/ReportTestSession.h"

#include "platform/db/Db.h"

#include <QDateTime>

namespace tvrx::testing {

inline QDateTime kudirAt(int m, int d)
{
    return QDateTime(QDate(2026, m, d), QTime(11, 30));
}

inline void FillIncomeBookYear(mrl::db::Database db)
{
    const struct {
        int id, number;
        bool incoming, bank, counted;
        QDateTime date;
        double sum;
        const char *name, *basis;
    } payments[] = {{20, 7, false, true, true, kudirAt(2, 10), 1180, "Поставщик", "оплата"},
                    {21, 3, true, false, true, kudirAt(4, 15), 708, "Покупатель", "за товар"},
                    {22, 4, true, false, false, kudirAt(5, 20), 300, "Покупатель", "аванс"},
                    {23, 9, false, false, true, kudirAt(8, 5), 5000, "Арендодатель", "аренда"},
                    // Last year's: outside every book.
                    {24, 1, true, false, true, QDateTime(QDate(2025, 12, 30), QTime(9, 0)), 50, "Покупатель", "старое"}};
    for (const auto &p : payments)
        db.exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, TYPE_POR, NOT_NAL, DATE_P_POR, SUM_POR, VALUTROUBL,"
                " L_NAME_POR, ORG_PREDM, OSNOVANIE, STND_UCHET, UCHET_MOVE, OTMETKA, ID_SCLAD)"
                " VALUES (:id, :n, :in, :bank, :d, :s, :f, :name, 'ORG', :basis, :counted, :t, :f, 1)",
                {{"id", p.id}, {"n", p.number}, {"in", p.incoming}, {"bank", p.bank}, {"d", p.date}, {"s", p.sum},
                 {"f", false}, {"t", true}, {"name", QString::fromUtf8(p.name)},
                 {"basis", QString::fromUtf8(p.basis)}, {"counted", p.counted}});
    const struct {
        int id, number;
        const char *kind;
        bool returned;
        QDateTime date;
        double sum;
    } docs[] = {{10, 5, "П", false, kudirAt(2, 1), 1180}, {11, 12, "Р", false, kudirAt(4, 1), 708},
                {30, 15, "П", true, kudirAt(6, 10), 200}};
    for (const auto &d : docs)
        db.exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, DATE_P_POR, SUM_POR, ORGANIZNKL, BRIEFORG,"
                " OSNOVANIE, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA, ID_SCLAD)"
                " VALUES (:id, :n, :k, :d, :s, 'Покупатель', 'ORG', 'возврат', :t, :f, :f, :f, :f, :r, :f, 1)",
                {{"id", d.id}, {"n", d.number}, {"k", QString::fromUtf8(d.kind)}, {"d", d.date}, {"s", d.sum},
                 {"t", true}, {"f", false}, {"r", d.returned}});
    // The bought line (10 at 100, VAT 180) and the sold one (4 at a cost
    // of 200, VAT 108), each paid whole.
    const struct {
        int recno, doc;
        const char *kind;
        double quantity, cost, vat, number;
        const char *suffix;
        int payment;
        QDateTime date;
    } lines[] = {{1, 10, "П", 10, 1000, 180, 5, nullptr, 20, kudirAt(2, 1)},
                 {2, 11, "Р", 4, 800, 108, 12, "а", 21, kudirAt(4, 1)}};
    for (const auto &l : lines) {
        db.exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, PARTIA, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM,"
                " SUM_UCHET, NALOGMONEY, NUMDOCM_PR, NUMDCM_DOP, DATE_PREDM, STND_UCHET, NOT_NAL, VALUTROUBL,"
                " OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
                " VALUES (:r, :doc, 'A', 'L', 1, :k, :q, :c, :v, :n, :sfx, :d, :f, :f, :f, :f, :f, :f)",
                {{"r", l.recno}, {"doc", l.doc}, {"k", QString::fromUtf8(l.kind)}, {"q", l.quantity},
                 {"c", l.cost}, {"v", l.vat}, {"n", l.number},
                 {"sfx", l.suffix ? QVariant(QString::fromUtf8(l.suffix)) : QVariant()}, {"d", l.date},
                 {"f", false}});
        db.exec("INSERT INTO SCL_PMOV (RECNO, UNICUM_PLT, UNICUM_NUM, NAME_PREDM, PARTIA, ID_SCLAD, KOLC_PREDM,"
                " TYPDOCM_PR, DATE_PREDM, STND_UCHET) VALUES (:r, :p, :doc, 'A', 'L', 1, :q, :k, :d, :f)",
                {{"r", l.recno}, {"p", l.payment}, {"doc", l.doc}, {"q", l.quantity},
                 {"k", QString::fromUtf8(l.kind)}, {"d", l.date}, {"f", false}});
    }
}

// The book's filters over Menu and Values with every warehouse, on Db.
inline TIncomeBookInputs IncomeBookTestInputs(const mrl::db::Database &db, const IFilterMenu &menu,
                                              const TOtborValues &values)
{
    TIncomeBookInputs in;
    FillReportTestSession(in.payments, db, menu, values);
    FillReportTestSession(in.documents, db, menu, values);
    return in;
}

} // namespace tvrx::testing
