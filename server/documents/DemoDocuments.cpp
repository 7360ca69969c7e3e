/*
 * Generates 36 documents whose kind, date, partner, lines and flags follow from the counter n, so
 * the same goods, partners and day give the same set. For each document the lines are computed
 * first, then the header is inserted with their totals, then the lines, the requisites and, for
 * two documents, the archive copies. Everything goes in by direct INSERT. Documents are written as
 * unpaid, and the payments they should receive are collected on the way and returned to the
 * caller.
 */
#include "server/documents/DemoDocuments.h"

#include "server/DemoRequisites.h"
#include "server/DemoRows.h"

#include "platform/db/Db.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace srv {

// After the numbers of the demo invoices the print forms are shown on.
constexpr int kFirstDemoDocumentId = 100;

namespace {

// An article as the lines need it: price is the selling price, cost the accounting price used for
// incoming documents, and vatRate a percentage contained in the price.
struct DemoArticle {
    QString code;
    int warehouse;
    double price;
    double cost;
    double vatRate;
};

// Rounds to kopecks. Sums are rounded as they are stored, so totals built from them match the
// lines.
double money(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Indexed by n % 8, so the first entry serves n = 8, 16, 24 and 32. The 36 documents come out as 8
// "П", 15 "Р", 9 "С" and 4 "Б". The special cases below are tied to fixed values of n, so
// reordering this list changes the kind of document they fall on.
const char *const Kinds[] = {"П", "Р", "Р", "С", "Р", "П", "С", "Б"};

} // namespace

// Returns an empty list and writes nothing when there are no warehouses, no goods in the first
// one, or no partners. The modulo operations below rely on those checks, since they divide by the
// list sizes.
QList<DemoDocumentPayment> FillDemoDocuments(mrl::db::Database &db, const QList<int> &warehouses, const QDate &today)
{
    QList<DemoDocumentPayment> payments;
    if (warehouses.isEmpty())
        return payments;
    QList<DemoArticle> goods;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT COD_ARTIC, ID_SCLAD, CENA_ARTIC, UCHET_CENA, NDS_ARTIC FROM SCL_ARTC"
                                            " WHERE ID_SCLAD = :w ORDER BY COD_ARTIC"));
        // The first warehouse supplies the goods of all the documents; the others in the list are
        // not used here.
        q.bind(QStringLiteral("w"), warehouses.first());
        q.exec();
        while (q.next() && goods.size() < 12)
            goods << DemoArticle{q.value(0).toString(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toDouble(),
                                 q.value(4).toDouble()};
    }
    QStringList partners;
    QStringList partnerNames;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT N_USER, NAME_USER FROM _PARTNER ORDER BY N_USER"));
        q.exec();
        // With the full eight partners, both the partner and the kind follow n % 8, so a given
        // partner gets documents of one kind. Changing the limit mixes them.
        while (q.next() && partners.size() < 8) {
            partners << q.value(0).toString();
            partnerNames << q.value(1).toString();
        }
    }
    if (goods.isEmpty() || partners.isEmpty())
        return payments;
    const QString own = DemoOwnFirm();
    const QString ownName = DemoPartnerName(db, own);

    // Ids run from 101 to 136 and the document numbers are the same values, so this range has to
    // be free in the tables.
    const int count = 36;
    for (int n = 1; n <= count; ++n) {
        const QString kind = QString::fromUtf8(Kinds[n % 8]);
        // Spreads the documents over 90 days in integer arithmetic, the last one falling on today.
        // For n = 1 it is -35 * 90 / 36 = -87 days. Multiplying before dividing matters: 90 / 36
        // taken first would be 2 and shorten the span.
        const QDate date = today.addDays(-(count - n) * 90 / count);
        const int partner = n % int(partners.size());
        // Paid whole or half by a payment saved later; an assembly is not paid.
        const bool assembly = kind == QStringLiteral("Б");
        const bool paid = !assembly && n % 3 == 0;
        // Whole payment wins where both divisors fit: n = 30 is paid in full, while 5, 10, 20, 25
        // and 35 are paid by half.
        const bool partly = !assembly && !paid && n % 5 == 0;
        // The share is handed to the caller, while the paid and partly flags of the header stay
        // false until a payment is really saved.
        if (paid || partly)
            payments << DemoDocumentPayment{kFirstDemoDocumentId + n, paid ? 1.0 : 0.5};
        // Document 11 has an empty warehouse in its header, though its lines still name theirs.
        const bool noHeaderWarehouse = n == 11;
        const bool highlighted = kind == QStringLiteral("С") && n == 7;
        // Document 10 is an outgoing invoice whose control date is set to five days ago; the
        // others get their own date plus 14 days.
        const bool overdue = kind == QStringLiteral("Р") && n == 10;
        // The keys are the placeholder names of the header INSERT. The totals are added after the
        // lines have been computed.
        QVariantMap head{{"id", kFirstDemoDocumentId + n},
                         {"num", 100 + n},
                         {"date", QDateTime(date, QTime(9 + n % 8, 15))},
                         {"kind", kind},
                         {"org", partners.at(partner)},
                         {"orgname", partnerNames.at(partner)},
                         {"ownname", ownName},
                         {"sclad", noHeaderWarehouse ? QVariant() : QVariant(warehouses.first())},
                         {"paid", false},
                         {"partly", false},
                         {"returned", n == 13},
                         {"marked", n % 7 == 0},
                         {"accounted", n != 17},
                         {"cash", n % 4 == 0},
                         {"info", highlighted ? QVariant(QStringLiteral("6 срочно")) : QVariant()},
                         {"control", overdue ? QVariant(QDateTime(today.addDays(-5), QTime(0, 0)))
                                             : QVariant(QDateTime(date.addDays(14), QTime(0, 0)))},
                         {"family", QStringLiteral("Менеджер %1").arg(1 + n % 3)},
                         {"created", QDateTime(date, QTime(8, 0))},
                         // Invoices and receipts carry their tax invoices' day, as the save gives them.
                         {"schdate", kind == QStringLiteral("Р") || kind == QStringLiteral("П")
                                         ? QVariant(QDateTime(date, QTime(0, 0)))
                                         : QVariant()}};
        double total = 0, retail = 0;
        // The rows wait here because the header, which needs their totals, is inserted before
        // them.
        QList<QVariantMap> lineRows;
        // One to four lines. An assembly has n % 8 = 7, hence n % 4 = 3, so it always gets four:
        // the kit and three parts.
        const int lines = 1 + n % 4;
        for (int i = 0; i < lines; ++i) {
            // Steps of 5 through twelve goods give up to four different articles: for n = 1 the
            // indexes are 1, 6, 11 and 4. A list of five goods would repeat the same article on
            // every line.
            const DemoArticle &a = goods.at((n + i * 5) % goods.size());
            // A whole quantity from 1 to 12; for n = 1 and the first line it is 1 + 7 % 12 = 8.
            const double qty = 1 + (n * 7 + i * 3) % 12;
            // An assembly takes its parts out and brings the kit in.
            const QString lineKind = assembly ? (i == 0 ? QStringLiteral("П") : QStringLiteral("Р")) : kind;
            // The document's kind decides, not the line's, so the kit that an assembly brings in
            // is valued at the selling price like its parts.
            const double price = kind == QStringLiteral("П") ? a.cost : a.price;
            const double sum = money(qty * price);
            total += sum;
            retail += money(sum * 1.1);
            // A cost of 80 and a price of 100 give a markup of 25 percent; a zero cost gives 0 and
            // avoids the division. A sum of 120 at 20 percent holds a tax of 20.
            lineRows << QVariantMap{{"id", kFirstDemoDocumentId + n},
                     {"no", i + 1},
                     {"art", a.code},
                     {"sclad", a.warehouse},
                     {"kind", lineKind},
                     {"date", head.value("date")},
                     {"org", partners.at(partner)},
                     {"num", 100 + n},
                     {"qty", qty},
                     {"price", price},
                     {"sum", sum},
                     {"acc", n != 17},
                     {"markup", a.cost > 0 ? money((a.price / a.cost - 1) * 100) : 0.0},
                     {"vat", money(sum * a.vatRate / (100 + a.vatRate))}, // the sum holds the tax
                     {"cost", money(qty * a.cost)},
                     {"retail", money(sum * 1.1)},
                     {"cash", n % 4 == 0},
                     {"f", false},
                     {"rub", true}}; // sums in roubles
        }
        head.insert(QStringLiteral("sum"), money(total));
        head.insert(QStringLiteral("retail"), money(retail));
        head.insert(QStringLiteral("f"), false);
        head.insert(QStringLiteral("rub"), true);
        // The list is shared by the header INSERT and the archive copy below, so a column added
        // here must exist in both SCL_NAKL and SCL_ARCN.
        const QString columns = QStringLiteral(
            "UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, BRIEFORG, ORGANIZNKL, MY_ORGANIZ, ID_SCLAD, SUM_POR, SUM_ROZN,"
            " STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA, L_CP2_PLAT, CONTRLDATE,"
            " FAMILY, CREATEDATE, SCH_DATE");
        // Placeholders stand in the same order as the columns above; the two lists have to be
        // changed together.
        const QString values = QStringLiteral(
            ":id, :num, :date, :kind, :org, :orgname, :ownname, :sclad, :sum, :retail, :accounted, :cash, :rub, :paid,"
            " :partly, :returned, :marked, :info, :control, :family, :created, :schdate");
        db.exec(QStringLiteral("INSERT INTO SCL_NAKL (%1) VALUES (%2)").arg(columns, values), head);
        for (const QVariantMap &line : lineRows)
            db.exec(QStringLiteral(
                        "INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                        " ORG_PREDM, NUMDOCM_PR, KOLC_PREDM, CENA_PREDM, SUM_PREDM, STND_UCHET, NACENKA, NALOGMONEY,"
                        " SUM_UCHET, SUM_ROZN, KOLC_OPL, SUM_OPL, NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
                        " VALUES (:id, :no, :art, :sclad, :kind, :date, :org, :num, :qty, :price, :sum, :acc, :markup,"
                        " :vat, :cost, :retail, 0, 0, :cash, :rub, :f, :f, :f)"),
                    line);
        // An assembly stays in the house; the other documents go from the
        // supplier to the own firm or from the own firm to the customer.
        if (!assembly) {
            const bool incoming = kind == QStringLiteral("П");
            // The warehouse is taken from the header, so document 11 has none here either.
            DemoRow addn{{QStringLiteral("UNICUM_NUM"), kFirstDemoDocumentId + n}, {QStringLiteral("ID_SCLAD"), head.value("sclad")}};
            // The receiving side goes first and the sending side second, so the own firm leads for
            // an incoming document and the partner for the rest.
            addn << DemoDocumentRequisites(db, incoming ? own : partners.at(partner), incoming ? partners.at(partner) : own);
            InsertDemoRow(db, QStringLiteral("SCL_ADDN"), addn);
        }
        // Two documents were corrected, leaving their old copies in the
        // archive; the second old copy was deleted there.
        if (n == 5 || n == 9) {
            // Copies the stored header, so it must run after the INSERT above. WHO_OTMET is filled
            // for document 9, the copy deleted in the archive, and stays NULL for document 5.
            db.exec(QStringLiteral("INSERT INTO SCL_ARCN (%1, WHO_OTMET) SELECT %1, :who FROM SCL_NAKL WHERE UNICUM_NUM = :id")
                        .arg(columns),
                    {{"id", kFirstDemoDocumentId + n}, {"who", n == 9 ? QVariant(QStringLiteral("Менеджер 1")) : QVariant()}});
            // The lines are copied from SCL_MOVE together with their RECNO, which this code did
            // not set itself and can only read back after the insert.
            db.exec(QStringLiteral("INSERT INTO SCL_ARCM (RECNO, UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR,"
                                   " KOLC_PREDM, CENA_PREDM, SUM_PREDM, STND_UCHET, NALOGMONEY, SUM_UCHET, NOT_NAL,"
                                   " VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
                                   " SELECT RECNO, UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM,"
                                   " CENA_PREDM, SUM_PREDM, STND_UCHET, NALOGMONEY, SUM_UCHET, NOT_NAL, VALUTROUBL,"
                                   " OPLATA_SCH, VOZVRAT_PR, OTMETKA FROM SCL_MOVE WHERE UNICUM_NUM = :id"),
                    {{"id", kFirstDemoDocumentId + n}});
        }
    }
    return payments;
}

} // namespace srv
