#include "server/documents/DemoSavedDocuments.h"

#include "server/DemoRequisites.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QStringList>

#include <cmath>

namespace srv {

namespace {

struct DemoGoods {
    QString article;
    double price = 0;
    double cost = 0;
    double vatRate = 0;
};

struct DemoSaver {
    mrl::db::Database &db;
    int count = 0;
    QString own = DemoOwnFirm();
    QString ownName = DemoPartnerName(db, own);

    int save(const QString &kind, const QDate &date, const QString &org, const QList<TStagingLine> &lines,
             const mrl::db::Params &extra = {})
    {
        int staging = 0;
        for (const QStringList &texts : PackStagingCalls(lines)) {
            const mrl::db::ProcResult r = mrl::db::callProcedure(
                db, QStringLiteral("INS_TMP_MOV3"),
                {{"unicum_num", staging}, {"p1", texts[0]}, {"p2", texts[1]}, {"p3", texts[2]}, {"p4", texts[3]}});
            staging = r.output(QStringLiteral("unicum_num")).toInt();
        }
        double sum = 0;
        for (const TStagingLine &l : lines)
            sum += l.sum;
        mrl::db::Params p{{"unicum_tmp", staging}, {"type_doc", kind},      {"date_p_por", date},
                          {"brieforg", org},        {"stnd_uchet", true},   {"not_nal", false},
                          {"valutroubl", true},     {"sum_por", sum},       {"family", QStringLiteral("Демо")},
                          {"nalog_por", QStringLiteral("НДС")}, {"prcnt_por", 20.0},
                          {"sclad", lines.isEmpty() ? 0 : lines.first().warehouse},
                          {"organiznkl", DemoPartnerName(db, org)}, {"my_organiz", ownName}};
        // The goods go from the supplier to the own firm, or from it to the
        // customer; an assembly stays in the house.
        if (kind != KindAssembly)
            for (const auto &[name, value] : kind == KindIncoming ? DemoDocumentRequisites(db, own, org)
                                                                   : DemoDocumentRequisites(db, org, own))
                p.insert(name, value);
        // Invoices and receipts carry their tax invoices' day.
        if (kind == KindIncoming || kind == KindOutgoing)
            p.insert(QStringLiteral("sch_date"), date);
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            p.insert(it.key(), it.value());
        const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("INSERT_NAKL2"), p);
        if (r.returnValue != 0)
            throw mrl::InternalError(QStringLiteral("Демонстрационный документ не сохранен: код %1").arg(r.returnValue));
        ++count;
        return r.output(QStringLiteral("unicum_num")).toInt();
    }
};

TStagingLine demoLine(int number, const DemoGoods &g, double quantity, const QString &kind, int warehouse, bool atCost)
{
    TStagingLine l;
    l.number = number;
    l.article = g.article;
    l.kind = kind;
    l.quantity = quantity;
    l.requested = std::abs(quantity);
    l.price = atCost ? g.cost : g.price;
    l.sum = l.price * quantity;
    l.currency = QStringLiteral("RUB");
    l.tax = l.sum * g.vatRate / (100 + g.vatRate); // the goods' VAT, inside the sum
    l.warehouse = warehouse;
    l.testFact = l.testFree = kind != KindIncoming;
    return l;
}

} // namespace

int SaveDemoDocument(mrl::db::Database &db, const QString &kind, const QDate &date, const QString &org,
                     const QList<TStagingLine> &lines, const QVariantMap &extra)
{
    DemoSaver s{db};
    return s.save(kind, date, org, lines, extra);
}

int FillDemoSavedDocuments(mrl::db::Database &db, int main, int second, const QDate &today)
{
    installProcedures();
    QList<DemoGoods> goods;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT A.COD_ARTIC, A.CENA_ARTIC, A.UCHET_CENA, A.NDS_ARTIC FROM SCL_ARTC A"
                                            " WHERE A.ID_SCLAD = :s AND A.NACH_KOLCH > 0 AND EXISTS (SELECT 1 FROM"
                                            " SCL_ARTC B WHERE B.COD_ARTIC = A.COD_ARTIC AND B.ID_SCLAD = :t)"
                                            " ORDER BY A.COD_ARTIC"));
        q.bind("s", main);
        q.bind("t", second);
        q.exec();
        while (q.next() && goods.size() < 12)
            goods << DemoGoods{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()};
    }
    QStringList buyers;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT N_USER FROM _PARTNER ORDER BY N_USER"));
        q.exec();
        while (q.next() && buyers.size() < 6)
            buyers << q.value(0).toString();
    }
    if (goods.size() < 4 || buyers.size() < 2)
        throw mrl::InternalError(QStringLiteral("Нет товаров или организаций для демонстрационных документов"));

    DemoSaver s{db};
    const QDate start = today.addDays(-90);
    // Receipts first: every goods comes in from the first supplier.
    for (int i = 0; i < goods.size(); i += 4) {
        QList<TStagingLine> lines;
        for (int j = i; j < std::min(i + 4, int(goods.size())); ++j)
            lines << demoLine(int(lines.size()) + 1, goods[j], 40, KindIncoming, main, true);
        s.save(KindIncoming, start.addDays(i / 4), buyers[0], lines);
    }
    // Then a sale or a bill every few days over the three months.
    int invoice = 0;
    for (int day = 5, n = 0; day < 88; day += 3, ++n) {
        const DemoGoods &a = goods[n % goods.size()];
        const DemoGoods &b = goods[(n + 5) % goods.size()];
        const QString org = buyers[1 + n % (buyers.size() - 1)];
        const QString kind = n % 4 == 3 ? KindBill : KindOutgoing;
        const int id = s.save(kind, start.addDays(day), org,
                              {demoLine(1, a, 1 + n % 3, kind, main, false), demoLine(2, b, 1, kind, main, false)});
        if (kind == KindOutgoing && invoice == 0)
            invoice = id;
    }
    // A transfer of two goods to the second warehouse; its receipt there,
    // made by the save below the transfer's id, gets the transfer's requisites.
    const int transfer =
        s.save(KindOutgoing, start.addDays(30), buyers[0],
               {demoLine(1, goods[0], 3, KindOutgoing, main, true), demoLine(2, goods[1], 2, KindOutgoing, main, true)},
               {{"id_perem", second}});
    const QVariant receiptId = db.scalar(QStringLiteral("SELECT MAX(UNICUM_NUM) FROM SCL_NAKL WHERE UNICUM_NUM < :t"
                                                        " AND ID_SCLAD = :s AND TYPE_DOC = :k"),
                                         {{"t", transfer}, {"s", second}, {"k", KindIncoming}});
    DemoRow receipt{{QStringLiteral("UNICUM_NUM"), receiptId}, {QStringLiteral("ID_SCLAD"), second}};
    receipt << DemoDocumentRequisites(db, buyers[0], s.own);
    InsertDemoRow(db, QStringLiteral("SCL_ADDN"), receipt);
    // An assembly: two components issued, one product received.
    s.save(KindAssembly, start.addDays(45), buyers[0],
           {demoLine(1, goods[2], -2, KindOutgoing, main, true), demoLine(2, goods[3], -1, KindOutgoing, main, true),
            demoLine(3, goods[1], 1, KindIncoming, main, true)});
    // The first sale corrected (one more of its first goods), its old version kept in the archive.
    const QVariant number =
        db.scalar(QStringLiteral("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", invoice}});
    s.save(KindOutgoing, start.addDays(5), buyers[1],
           {demoLine(1, goods[0], 2, KindOutgoing, main, false), demoLine(2, goods[5], 1, KindOutgoing, main, false)},
           {{"corr_unicum", invoice}, {"need_arc", 1}, {"n_plat_por", number}});
    // A buyer returns one goods.
    s.save(KindIncoming, start.addDays(60), buyers[2], {demoLine(1, goods[4], 1, KindIncoming, main, false)},
           {{"vozvrat_pr", true}});
    // One goods received in three lots, each with its expiry, customs number
    // and series prices, for picking lots in the entry window.
    {
        const DemoGoods &g = goods[7 % goods.size()];
        const struct {
            const char *lot;
            int months;
            double quantity, markup;
        } lots[] = {{"Л-1", 4, 10, 1.05}, {"Л-2", 8, 15, 1.10}, {"Л-3", 14, 20, 1.15}};
        QList<TStagingLine> lines;
        for (const auto &l : lots) {
            TStagingLine line = demoLine(int(lines.size()) + 1, g, l.quantity, KindIncoming, main, true);
            line.lot = QString::fromUtf8(l.lot);
            line.expiry = today.addMonths(l.months).toString(QStringLiteral("dd.MM.yyyy"));
            lines << line;
        }
        s.save(KindIncoming, start.addDays(20), buyers[0], lines);
        int n = 0;
        for (const auto &l : lots) {
            const double retail = std::round(g.price * l.markup * 100) / 100;
            mrl::db::callProcedure(db, QStringLiteral("I_SAVE_PARTY"),
                                   {{"articul", g.article},
                                    {"id_sclad", main},
                                    {"partia", QString::fromUtf8(l.lot)},
                                    {"srok", today.addMonths(l.months)},
                                    {"n7", std::round(g.price * 0.9 * 100) / 100},
                                    {"n8", std::round(g.price * 0.95 * 100) / 100},
                                    {"n9", g.price},
                                    {"n10", retail},
                                    {"pprim", QStringLiteral("Китай") + QChar(0xA0) +
                                                  QStringLiteral("10130010/%1/000%2")
                                                      .arg(start.toString(QStringLiteral("ddMMyy")))
                                                      .arg(++n)}});
        }
    }
    // The debtor: one invoice still unpaid a month after its control date. The
    // debt limit of the hold is 0, so any overdue debt holds his new invoices
    // for a user refused "OutCntrlSrok".
    s.save(KindOutgoing, today.addDays(-45), QStringLiteral("ДОЛЖНИК"),
           {demoLine(1, goods[6 % goods.size()], 2, KindOutgoing, main, false)},
           {{"contrldate", today.addDays(-30)}});
    // The credit buyer: an old invoice still unpaid, not yet due, leaves him
    // a little of his limit ("гк-7": seven days of credit depth).
    const QString creditBuyer = QStringLiteral("ЛИМИТ");
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :o"), {{"o", creditBuyer}}).toInt() > 0) {
        const int old = s.save(KindOutgoing, today.addDays(-40), creditBuyer,
                               {demoLine(1, goods[7 % goods.size()], 20, KindOutgoing, main, false),
                                demoLine(2, goods[8 % goods.size()], 15, KindOutgoing, main, false)},
                               {{"contrldate", today.addDays(20)}});
        const double owed = db.scalar(QStringLiteral("SELECT SUM_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", old}}).toDouble();
        db.exec(QStringLiteral("UPDATE _PARTNER SET KREDIT = :k, PRIMECH = :p WHERE N_USER = :o"),
                {{"k", std::ceil((owed + 3000) / 1000) * 1000}, {"p", QStringLiteral("гк-7")}, {"o", creditBuyer}});
    }
    // Common settings rows: the owing limit of the debt hold, accounted bills
    // counted against the credit, discounts for buyers who paid within the
    // last 90 days.
    const std::pair<const char *, const char *> common[] = {
        {"OwingLimit", "0"}, {"Credit", "CredInSch=1\r\n"}, {"SkidkiUsl", "SkidPeriod=90\r\n"}};
    for (const auto &[name, text] : common)
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_CONFIG WHERE CF_TYPE = 1 AND CF_DESCR = :d"),
                      {{"d", QLatin1String(name)}}).toInt() == 0)
            db.exec(QStringLiteral("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, :d, :t, NULL)"),
                    {{"d", QLatin1String(name)}, {"t", QString::fromLatin1(text)}});
    return s.count;
}

} // namespace srv
