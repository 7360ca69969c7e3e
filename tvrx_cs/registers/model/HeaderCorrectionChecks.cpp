/*
 * Decides from rights, document state and typed values whether a header correction may go on,
 * which header choices to offer and whether a register row may be loaded for correction.
 * CheckCorrHead and LoadCorrectionVerdict run their checks in order and answer with the first that
 * stops, so the order decides which message the user sees. Rights come through a callback, and
 * without one nothing is denied. Nothing is written here; the results are plain values for the
 * caller to act on.
 */
#include "tvrx_cs/registers/model/HeaderCorrectionChecks.h"

#include "server/documents/HeaderProcedures.h"

#include <utility>

namespace tvrx {

namespace {

// "Б" and any unknown kind fall through to the last right, so a new kind is governed by
// CORR_SBORKA until it gets a line here.
const char *corrHeadKindRight(const QString &kind)
{
    if (kind == QStringLiteral("П"))
        return "CORR_PRNAKL";
    if (kind == QStringLiteral("Р"))
        return "CORR_RHNAKL";
    if (kind == QStringLiteral("С"))
        return "CORR_SCHET";
    return "CORR_SBORKA";
}

TCorrHeadVerdict corrHeadStop(TCorrHeadStop stop, const char *message = "")
{
    return {stop, QString::fromUtf8(message), false};
}

} // namespace

// Runs from the closed period through the rights to the required fields and the confirmation of a
// new operation kind. Several early stops are waived when throughWhomOnly holds, and the final
// verdict tells whether such a waiver was needed.
TCorrHeadVerdict CheckCorrHead(const TCorrHeadCheck &c)
{
    const auto denied = [&](const char *right) { return c.allowed && !c.allowed(QLatin1String(right)); };
    const TCorrHeadValues &v = c.typed;
    const bool bill = c.kind == QStringLiteral("С");
    const QString info = v.info.trimmed();
    // Under the special mode a new or emptied "Через кого" counts as a change of it alone.
    const bool throughWhomOnly =
        c.specialMode && (v.throughWhom != c.loaded.throughWhom || v.throughWhom.isEmpty());
    const bool accountedBillInfo = bill && c.accounted && !info.isEmpty() && denied("CorrSchInf");
    const bool unaccountedBillInfo = srv::MarkedUnaccountedBillRefused(c.specialMode, bill, c.accounted, info, false);
    // A restricted correction does not need the general header right; it also passes the closed
    // period and the CorrUchDoc check below.
    const bool headerDenied = !c.restricted && denied("CorrHeadNkl");
    const char *const refused = "Коррекция запрещена";

    // The ground alone may change in the closed period too.
    if (c.periodClosed && !throughWhomOnly && !c.restricted)
        return corrHeadStop(TCorrHeadStop::PeriodClosed);
    // The right for the document's kind and the one for paid documents hold even for a change of
    // "Через кого" alone; only the last of the three conditions is waived for it.
    if (denied(corrHeadKindRight(c.kind)) || (c.paid && denied("CorrOplDoc")) || (accountedBillInfo && !throughWhomOnly))
        return corrHeadStop(TCorrHeadStop::Refused, refused);
    if (unaccountedBillInfo && !throughWhomOnly)
        return corrHeadStop(TCorrHeadStop::Refused, refused);
    if (headerDenied && !throughWhomOnly)
        return corrHeadStop(TCorrHeadStop::Refused, refused);
    if (c.accounted && !c.restricted && denied("CorrUchDoc"))
        return corrHeadStop(TCorrHeadStop::Refused, "Документ учитываемый. Операция запрещена");

    // The IdNo rights work in reverse: holding one allows the field to stay empty, lacking it
    // makes the field required. The special mode requires the operation kind whatever the right
    // says. The first failing row gives the message.
    const struct {
        bool refused;
        const char *text;
    } required[] = {
        {denied("IdNoDateOtd") && bill && v.accounted && !c.shipmentDate, "Не указана контрольная дата отгрузки"},
        {v.contract.trimmed().isEmpty() && denied("IdNoContr"), "Не указан контракт"},
        {v.operation.trimmed().isEmpty() && (c.specialMode || denied("IdNoVidOp")), "Не указан тип операции"},
    };
    for (const auto &r : required)
        if (r.refused)
            return corrHeadStop(TCorrHeadStop::Refused, r.text);
    // Asked after the checks above, so the user does not confirm a change they already refuse.
    // Without a callback a changed kind passes unasked.
    if (v.operation != c.loaded.operation && c.confirmOperKind && !c.confirmOperKind(c.loaded.operation, v.operation))
        return corrHeadStop(TCorrHeadStop::Declined);
    // Without IdNoInfo the text is required for every kind. With it, "П" and "Б" may leave it
    // empty, while the others need IdNoInfoRS as well.
    const bool infoOptional =
        !denied("IdNoInfo") && (c.kind == QStringLiteral("П") || c.kind == QStringLiteral("Б") || !denied("IdNoInfoRS"));
    if (info.isEmpty() && !infoOptional)
        return corrHeadStop(TCorrHeadStop::Refused, "Не указана доп.информация");
    if (c.kind == QStringLiteral("П") && v.account.trimmed().isEmpty() && denied("IdNoBuhSch"))
        return corrHeadStop(TCorrHeadStop::Refused, "Не указан Бух.счет");

    TCorrHeadVerdict ok;
    // Set only when one of these four obstacles was actually passed over. With an open period and
    // full rights a changed "Через кого" leaves it false.
    ok.throughWhomOnly =
        throughWhomOnly && (c.periodClosed || accountedBillInfo || unaccountedBillInfo || headerDenied);
    return ok;
}

TCorrHeadOffer CorrHeadOffer(const TCorrHeadStored &doc, bool specialMode,
                             const std::function<bool(const QString &right)> &allowed)
{
    const auto may = [&](const char *right) { return !allowed || allowed(QLatin1String(right)); };
    const bool bill = doc.kind == QStringLiteral("С");
    TCorrHeadOffer o;
    // A bill taken out of the accounted ones changes the prices it holds its goods at.
    const bool unaccountedPrices = may("CorrPriceOnlyNUSch") || !may("CorrPriceNkl");
    o.accountedChoice = bill && may("CreNUSch") && (doc.accounted ? may("ChngNoUch") : may("ChngUchNo"))
                        && (doc.accounted || unaccountedPrices);
    // A ground that is still empty can be filled in on any document; replacing an existing one
    // needs Sch2NaklOsn unless the document is a bill.
    o.groundEditable = bill || doc.ground.trimmed().isEmpty() || may("Sch2NaklOsn");
    // Under the special mode an ordered bill keeps its contract.
    o.contractEditable = !(specialMode && bill && !doc.orderNumber.trimmed().isEmpty());
    return o;
}

TLoadCorrectionVerdict LoadCorrectionVerdict(const TRegisterCheckEnv &env, const TRegisterDocRow &row)
{
    const auto may = [&env](const char *right) { return !env.allowed || env.allowed(QLatin1String(right)); };
    TLoadCorrectionVerdict v;
    v.refused = !may(corrHeadKindRight(row.kind)) || MarkedDocEditable(env, row).refused() ||
                DeniedNotLastDay(env, row).refused();
    if (v.refused)
        return v;
    // The first check to refuse supplies the refusal, and the later ones are not run.
    for (auto check : {DeniedOtherSellerBill, DeniedBillSentToDept, DeniedWithStation, DeniedStopListOrg})
        if (const TRegisterRefusal r = check(env, row); r.refused()) {
            v.refusal = r;
            v.refused = true;
            return v;
        }
    // Only what the row shows empty needs no right.
    const auto shownEmpty = [&row](const char *column) {
        // A column missing from the shown values does not count as empty, so its right is still
        // asked for; a null or a text of blanks does count.
        const QString name = QLatin1String(column);
        return row.shown.contains(name) &&
               (row.shown.value(name).isNull() || row.shown.value(name).toString().trimmed().isEmpty());
    };
    for (const auto &[column, right] : {std::pair{"OTGRDATE", "CORR_OTGR"}, std::pair{"N_ZD_NAKL", "CORR_with_NZDNAKL"}})
        if (!shownEmpty(column) && !may(right)) {
            v.refusal = TRegisterRefusal::ofFunction(QLatin1String(right));
            return v;
        }
    return v;
}

} // namespace tvrx
