/*
 * Stores one imported payment as two records that share an id. platDocInsert resolves both
 * organisation codes through platDocOrg, checks the date, number and amounts, and looks for an
 * equal payment before it writes anything. Only then does it take a new id and fill SCL_PLAT and
 * after it SCL_ADDP. The duplicate query joins these two tables, so both must carry the values it
 * compares or the next import of the same row would not find the payment. Bad input leaves as
 * mrl::Error, while a duplicate is an ordinary result.
 */
#include "server/exchange/PaymentDocImport.h"

#include "server/ProcedureRegistry.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Money.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDate>

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

// What the import needs of one _PARTNER row. The code and name are trimmed, the other fields stay
// as they were read.
struct PlatDocOrg {
    QString code, name, inn, bank, town, bik, account, corrAccount;
};

PlatDocOrg platDocOrg(Database &db, const QString &code)
{
    mrl::db::Query q(db, QStringLiteral("SELECT N_USER, NAMEP_USER, NAME_USER, PST_B_USER, BANK_USER, TOWNB_USER,"
                                        " COD_B_USER, SCT_B_USER, SCT_2_USER FROM _PARTNER WHERE N_USER = :c"));
    q.bind("c", code);
    q.exec();
    if (!q.next())
        throw mrl::Error(QStringLiteral("Не найдена организация \"%1\"").arg(code));
    PlatDocOrg o;
    // The code comes from the row found and not from the argument, so later comparisons and
    // inserts use the spelling kept in the book.
    o.code = q.value(0).toString().trimmed();
    o.name = q.value(1).toString().trimmed();
    // NAMEP_USER is preferred; when it is blank after trimming, NAME_USER stands in.
    if (o.name.isEmpty())
        o.name = q.value(2).toString().trimmed();
    o.inn = q.value(3).toString();
    o.bank = q.value(4).toString();
    o.town = q.value(5).toString();
    o.bik = q.value(6).toString();
    o.account = q.value(7).toString();
    o.corrAccount = q.value(8).toString();
    return o;
}

ProcResult platDocInsert(ProcContext &c)
{
    Database &db = c.db();
    const bool bank = c.param(QStringLiteral("not_nal")).toInt() != 0;
    const bool incoming = c.param(QStringLiteral("prih")).toBool();
    // Codes are cut to five characters before the lookup, so "ABCDEFG" is searched as "ABCDE".
    // Both organisations must exist, whichever direction the payment has.
    const PlatDocOrg payer = platDocOrg(db, c.param(QStringLiteral("cod_plat")).toString().left(5));
    const PlatDocOrg receiver = platDocOrg(db, c.param(QStringLiteral("cod_poluch")).toString().left(5));
    // The counterparty: its code goes to ORG_PREDM and its name to L_NAME_POR. The receiver goes
    // to SOKR_ORG in both directions, so for an outgoing payment the two columns hold the same
    // code.
    const PlatDocOrg &org = incoming ? payer : receiver;
    const QString operation = incoming ? QStringLiteral("ПРИХОД") : QStringLiteral("РАСХОД");
    const QDate date = c.param(QStringLiteral("doc_date")).toDate();
    if (!date.isValid())
        throw mrl::Error(QStringLiteral("Не задана дата документа"));
    // Without ok, a number such as "12a" would silently become 0; here it is refused with its
    // text.
    bool ok = false;
    const int number = c.param(QStringLiteral("doc_num")).toInt(&ok);
    if (!ok)
        throw mrl::Error(QStringLiteral("Неверный номер документа \"%1\"").arg(c.param(QStringLiteral("doc_num")).toString()));
    const double sum = mrl::db::RequiredMoney(c.param(QStringLiteral("sum_doc")), mrl::db::Sign::Positive,
                                              QStringLiteral("Сумма по документу"));
    const double salesTax = mrl::db::RequiredMoney(c.param(QStringLiteral("nalog_prod")), mrl::db::Sign::NotNegative,
                                                   QStringLiteral("Сумма налога с продаж"));
    const QVariant warehouse = c.param(QStringLiteral("id_scl"));

    // The sum is a double, so equality is tested as a narrow open range: 100 matches stored sums
    // between 99.99995 and 100.00005. The date is compared for equality, which works because the
    // inserts below also write the start of the day.
    Params v{{"N", number},
             {"D", date.startOfDay()},
             {"S", sum},
             {"LOW", sum - 0.00005},
             {"HIGH", sum + 0.00005},
             {"K", bank},
             {"T", incoming},
             {"ORG", org.code.left(8)},
             {"RCV", receiver.code.left(8)}};
    ProcResult result;
    if (db.scalar(QStringLiteral("SELECT P.UNICUM_PLT FROM SCL_PLAT P JOIN SCL_ADDP A ON A.UNICUM_PLT = P.UNICUM_PLT"
                                 " WHERE P.NOT_NAL = :K AND P.TYPE_POR = :T AND P.ORG_PREDM = :ORG"
                                 " AND A.SOKR_ORG = :RCV AND P.N_PLAT_POR = :N AND P.DATE_P_POR = :D"
                                 " AND P.SUM_POR > :LOW AND P.SUM_POR < :HIGH"),
                  v)
            .isValid()) {
        // Nothing has been written yet at this point, and the result carries no UNICUM_PLT.
        result.setOutput(QStringLiteral("DUPLICATE"), true);
        return result;
    }
    if (!db.scalar(QStringLiteral("SELECT 1 FROM VID_OPER WHERE SIGNIFIC = :o"), {{"o", operation}}).isValid())
        db.exec(QStringLiteral("INSERT INTO VID_OPER (SIGNIFIC) VALUES (:o)"), {{"o", operation}});
    // Taken after the duplicate check, so a repeated row does not use up an id.
    const int unicum = TakeNewPaymentId(db);
    // The parameters of the duplicate query are extended for the insert, which keeps the stored
    // key values identical to the ones searched for.
    v.insert(QStringLiteral("U"), unicum);
    v.insert(QStringLiteral("NAME"), org.name.left(70));
    v.insert(QStringLiteral("OSN"), c.param(QStringLiteral("osnov")).toString().left(100));
    v.insert(QStringLiteral("NAZN"), c.param(QStringLiteral("nazn")).toString().left(100));
    v.insert(QStringLiteral("VID"), operation);
    // A null warehouse stays null; toInt alone would turn it into 0.
    v.insert(QStringLiteral("W"), warehouse.isNull() ? QVariant() : QVariant(warehouse.toInt()));
    // Only the presence of the tax is stored: 12.50 gives 1 and 0 gives 0.
    v.insert(QStringLiteral("NALPROD"), salesTax > 0 ? 1 : 0);
    v.insert(QStringLiteral("NO"), false);
    v.insert(QStringLiteral("YES"), true);
    // The sum fills both SUM_POR and NOTOVAROST. The current time is an SQL expression of the
    // engine in use, so it is joined into the text instead of being bound, and the last character
    // closes the VALUES list.
    db.exec(QStringLiteral("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, TYPE_POR, DATE_P_POR, SUM_POR, L_NAME_POR,"
                           " OSNOVANIE, NACLAD_POR, STND_UCHET, NOT_NAL, UCHET_MOVE, VALUTROUBL, ORG_PREDM, NOTOVAROST,"
                           " OTMETKA, VID_DOC, ID_SCLAD, IS_NALPROD, CREATEDATE) VALUES (:U, :N, :T, :D, :S, :NAME,"
                           " :OSN, 0, :YES, :K, :YES, :YES, :ORG, :S, :NO, :VID, :W, :NALPROD, ") +
                db.dialect().currentDateTime() + u')',
            v);
    // The purpose column of SCL_ADDP is narrower than the purposes other
    // programs send: it keeps what fits.
    const int purposeWidth = db.catalogue().columnMaxLength(QStringLiteral("SCL_ADDP"), QStringLiteral("NAZNPL_POR"));
    // A purposeWidth of 0 or less means no further cut, and the purpose goes in as already limited
    // to 100 characters. With a width of 80, a purpose of 95 characters loses its last 15 here but
    // not in SCL_PLAT.
    Params a{{"U", unicum},
             {"N", number},
             {"D", date.startOfDay()},
             {"S", sum},
             {"NAZN", purposeWidth > 0 ? v.value(QStringLiteral("NAZN")).toString().left(purposeWidth) : v.value(QStringLiteral("NAZN"))},
             {"PLATEL", payer.name.left(110)},
             {"LPOST", payer.inn},
             {"LBANK", payer.bank},
             {"LTOWN", payer.town},
             {"LCOD", payer.bik},
             {"LDEB", payer.account},
             {"LDEB2", payer.corrAccount},
             {"RCV", receiver.code.left(8)},
             {"POLCH", receiver.name.left(110)},
             {"CPOST", receiver.inn},
             {"CBANK", receiver.bank},
             {"CTOWN", receiver.town},
             {"CCOD", receiver.bik},
             {"CCR1", receiver.account},
             {"CCR2", receiver.corrAccount},
             {"NO", false}};
    db.exec(QStringLiteral("INSERT INTO SCL_ADDP (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, SUM_POR, PSTEL_POR, NAZNPL_POR,"
                           " PLATEL_POR, L_POST_POR, L_BANK_POR, L_TOWN_POR, L_COD_POR, L_DEB_POR, L_DEB2_POR, SOKR_ORG,"
                           " POLCH_POR, C_POST_POR, C_BANK_POR, C_TOWN_POR, C_COD_POR, C_CR1_POR, C_CR2_POR) VALUES"
                           " (:U, :N, :D, :S, :NO, :NAZN, :PLATEL, :LPOST, :LBANK, :LTOWN, :LCOD, :LDEB, :LDEB2, :RCV,"
                           " :POLCH, :CPOST, :CBANK, :CTOWN, :CCOD, :CCR1, :CCR2)"),
            a);
    result.setOutput(QStringLiteral("DUPLICATE"), false);
    result.setOutput(QStringLiteral("UNICUM_PLT"), unicum);
    return result;
}

} // namespace

void RegisterPaymentDocImport(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("MRL_PLATDOC_INSERT"), &platDocInsert);
}

} // namespace srv
