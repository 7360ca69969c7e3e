/*
 * Holds the current line of an invoice or bill against its price floors and asks or warns when one
 * is broken. CheckLinePriceFloors chains three checks and stops at the first that ends the save,
 * so one line does not collect several refusals. An answer of "All" outlives the line in two
 * different places: the cost floor keeps it in the TPriceFloorState the caller passes in, the
 * minimum selling price in the window setting CheckMinOtP. The caller therefore has to hand the
 * same state to every line of one save and a new one to the next.
 */
#include "tvrx_cs/documents/model/SaveLineFloors.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/MarkupWalk.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "platform/data/DataSet.h"
#include "platform/db/Db.h"

namespace tvrx {

using mrl::data::DataSet;

namespace {

// The percent is read for the counterparty of the page on the first call and then served from the
// state, so a state carried over to another document would answer with the wrong organisation's
// figure.
double ownOrganisationCost(TDocEntryModel &entry, int page, mrl::db::Database db, TPriceFloorState &state)
{
    // An empty optional means "not read yet", which keeps a stored percent of 0 from being queried
    // again on each line.
    if (!state.ownCost)
        state.ownCost = db.scalar(QStringLiteral("SELECT O.SKIDKAPRCNT FROM _PARTNER O JOIN _PARTNER P"
                                                 " ON O.N_USER = P.MY_ORGANIZ WHERE P.N_USER = :code"),
                                  {{"code", entry.doc.values(page).OrgCode}})
                              .toDouble();
    return *state.ownCost;
}

// The number is the SebestField setting: 0 compares with cost, 1 and 2 with the profitable price,
// 3 and above with the least markup.
QString roubleBreachText(int field)
{
    if (field == 0)
        return QStringLiteral("Цена ниже себестоимости");
    return field < 3 ? QStringLiteral("Цена ниже рентабельной") : QStringLiteral("Надбавка ниже допустимой");
}

// Takes SebestVField, whose numbering differs from the rouble one: here 2 is already a markup.
QString currencyBreachText(int field)
{
    switch (field) {
    case 0:
        return QStringLiteral("Валютная цена ниже себестоимости");
    case 1:
        return QStringLiteral("Валютная цена ниже рентабельной");
    case 2:
        return QStringLiteral("Наценка ниже допустимой");
    default:
        return QStringLiteral("Валютная надбавка ниже допустимой");
    }
}

} // namespace

bool CheckCostFloor(TDocEntryModel &entry, int page, const DataSet &lines, mrl::db::Database db,
                    TPriceFloorState &state, const TPriceFloorContext &context)
{
    const TInpDocSettings &set = entry.settings;
    const int check = set.windowInt(QStringLiteral("CheckSebest"));
    const int rubField = set.windowInt(QStringLiteral("SebestField"));
    const int valField = set.windowInt(QStringLiteral("SebestVField"));
    if (state.costFloorOff || check < 1 || (page != PageOutgoing && page != PageBill))
        return true;
    // This skips the rouble side as well, so the branch for field 2 further down is reached by
    // bills alone.
    if (page == PageOutgoing && valField == 2)
        return true;
    // Without one of these settings the floor is not checked at all: a bill with SebestField 0 and
    // SebestVField 0 passes here whatever its price.
    const bool source = (page == PageOutgoing && set.windowBool(QStringLiteral("UCParty"))) || rubField == 1 ||
                        rubField == 4 || valField == 1 || valField == 2;
    if (!source)
        return true;
    // The threshold decides the case of equality. With SUM_PREDM 100, NAL_PR_RUB 0, quantity 10
    // and cost 10 the remainder is 0: CheckSebest 1 lets it through, CheckSebest 2 treats it as a
    // breach.
    const double t = check == 2 ? 1e-11 : 0;
    // 0 follows the currency of the document, 1 checks roubles only, 2 currency only, and other
    // values check both sides.
    const int sides = set.windowInt(QStringLiteral("SebestOnlyRubVal"));
    const bool inRoubles = entry.header(page).inRoubles;
    const bool roubles = sides == 1 || (sides == 0 && inRoubles) || sides > 2 || sides < 0;
    const bool currency = sides == 2 || (sides == 0 && !inRoubles) || sides > 2 || sides < 0;
    const bool zeroToo = set.windowBool(QStringLiteral("CheckSebest0"));
    const double qty = LineFieldNumber(lines, "KOLC_PREDM");

    QString breach;
    if (roubles && (zeroToo || LineFieldNumber(lines, "SUM_PREDM") != 0)) {
        // For fields 3 and 4 this number is a markup percent, for the others a price per unit; the
        // comparison below depends on that.
        const double cost = rubField == 1 || rubField == 3 ? LineFieldNumber(lines, "VYSOTA_ART")
                            : rubField == 4                ? ownOrganisationCost(entry, page, db, state)
                                                           : LineFieldNumber(lines, "UCH_CENA");
        // Base of the markup percent: UCH_CENA 100 and CENA_NACEN 115 give about 15, so a floor of
        // 20 is broken and one of 10 is kept. A zero base would mean dividing by zero, and such a
        // line passes.
        const double uch = LineFieldNumber(lines, "UCH_CENA");
        if (rubField < 3) {
            // Rounded to the rouble digits before the comparison, so a tiny negative remainder
            // left by floating-point arithmetic is not reported as a loss.
            const double rest = LineFieldNumber(lines, "SUM_PREDM") - LineFieldNumber(lines, "NAL_PR_RUB") - qty * cost;
            if (RoundDecimals(entry.RubDigits(), rest) < t)
                breach = roubleBreachText(rubField);
        } else if (uch != 0 && cost > (LineFieldNumber(lines, "CENA_NACEN") / uch - 1) * 100) {
            breach = roubleBreachText(rubField);
        }
    }
    // Looked at only when the rouble side found nothing, so a line raises at most one question.
    if (breach.isEmpty() && currency && (zeroToo || LineFieldNumber(lines, "SUMvalTOVAR") != 0)) {
        const double cost = valField >= 1 && valField <= 3 ? LineFieldNumber(lines, "BALL4")
                            : valField == 4                ? ownOrganisationCost(entry, page, db, state)
                                                           : LineFieldNumber(lines, "UCH_VALT");
        const double uch = LineFieldNumber(lines, "UCH_VALT");
        if (valField < 2) {
            const double rest = LineFieldNumber(lines, "SUMvalTOVAR") - LineFieldNumber(lines, "NAL_PR_VAL") - qty * cost;
            if (RoundDecimals(entry.ValDigits(), rest) < t)
                breach = currencyBreachText(valField);
        } else if (valField == 2) {
            // Nacenka is compared as it stands, without rounding; an equal value breaks the floor
            // only under CheckSebest 2.
            if (LineFieldNumber(lines, "Nacenka") - cost < t)
                breach = currencyBreachText(valField);
        } else if (uch != 0 && cost > (LineFieldNumber(lines, "CENA_NACEN_VALT") / uch - 1) * 100) {
            breach = currencyBreachText(valField);
        }
    }
    if (breach.isEmpty())
        return true;
    // A login denied LowPrice, or LowPriceUch on an accounted document, gets "No" as its only
    // button and cannot continue past the breach.
    const bool onlyNo = context.denied(QStringLiteral("LowPrice")) ||
                        (context.denied(QStringLiteral("LowPriceUch")) && context.accounted);
    const QList<int> buttons = onlyNo ? QList<int>{AnswerNo} : QList<int>{AnswerOk, AnswerNo, AnswerAll};
    const int answer = AskEntry({breach + QStringLiteral("! Продолжать сохранение документа?"), TPromptKind::Warning,
                                 buttons});
    if (answer == AnswerAll)
        state.costFloorOff = true;
    // Whatever is neither "OK" nor "All" stops the save.
    return answer == AnswerOk || answer == AnswerAll;
}

// The result is the reverse of CheckCostFloor: true stops the save, false means there is no
// objection or nothing to compare with.
bool CheckMinSellingPrice(TDocEntryModel &entry, int page, const DataSet &lines, mrl::db::Database db)
{
    const int check = entry.settings.windowInt(QStringLiteral("CheckMinOtP"));
    if (check <= 0 || (page != PageOutgoing && page != PageBill))
        return false;
    const QString article = LineFieldText(lines, "NAME_PREDM");
    // The price name is the fixed text joined with the number of the own organisation, so for
    // MY_ORGANIZ 3 the row sought is "Мин.отп.цена3" in the warehouse of the line.
    mrl::db::Query q(db, QStringLiteral("SELECT C.RUB_PRICE, C.VALT_PRICE FROM SCL_PRIC C, _PARTNER P"
                                        " WHERE C.COD_ARTIC = :article AND C.ID_SCLAD = :sclad AND P.N_USER = :code"
                                        " AND C.NAME_PRICE = ") +
                             db.dialect().concat({QStringLiteral(":name"), QStringLiteral("P.MY_ORGANIZ")}));
    q.bind(QStringLiteral("article"), article);
    q.bind(QStringLiteral("sclad"), int(LineFieldNumber(lines, "ID_SCLAD")));
    q.bind(QStringLiteral("code"), entry.doc.values(page).OrgCode);
    q.bind(QStringLiteral("name"), QStringLiteral("Мин.отп.цена"));
    q.exec();
    if (!q.next())
        return false;
    const QVariant rub = q.value(QStringLiteral("RUB_PRICE")), val = q.value(QStringLiteral("VALT_PRICE"));
    if (rub.isNull() && val.isNull())
        return false;
    // Only the rouble price is compared: with a minimum of 50, a price of 49.99 is stopped and 50
    // passes. A null RUB_PRICE beside a filled VALT_PRICE reads as 0.
    if (!(LineFieldNumber(lines, "CENA_NACEN") < rub.toDouble()))
        return false;
    const QString text = QStringLiteral("Арт.%1: цена ниже минимальной отпускной (%2)!")
                             .arg(article, QString::number(rub.toDouble(), 'f', 2));
    const QList<int> buttons = check == 2 ? QList<int>{AnswerOk, AnswerAll} : QList<int>{AnswerOk};
    // The value -2 makes later calls leave at the check at the top; the line at hand is still
    // refused.
    if (AskEntry({text, TPromptKind::Warning, buttons}) == AnswerAll)
        entry.settings.setWindowValue(QStringLiteral("CheckMinOtP"), -2);
    return true;
}

bool CheckLinePriceFloors(TDocEntryModel &entry, int page, const DataSet &lines, mrl::db::Database db,
                          TPriceFloorState &state, const TPriceFloorContext &context)
{
    // Mind the opposite senses: this check returns true to go on, the two after it return true to
    // stop.
    if (!CheckCostFloor(entry, page, lines, db, state, context))
        return false;
    if (CheckPriceBelowCost(entry, page, lines, context.denied(QStringLiteral("CenaGrUch")), context.correcting))
        return false;
    return !CheckMinSellingPrice(entry, page, lines, db);
}

} // namespace tvrx
