#pragma once
// What the register's header corrections send to the server and how they
// take its answers: the additional information of a saved document
// (I_CORR_DOP_FARM) and the header's texts and flags (I_CORR_HEAD) with the
// questions the server's ask leads to.
//
//   TDopFarmRow row = CorrectDopFarm(db, {id, archive, info, invoiceNo, shown, packing});
//   TCorrHeadOutcome o = SaveDocHeader(call, values, askFirst, overCreditDenied, prompts);

#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/registers/model/PendingCrmLink.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <QString>

#include <array>
#include <functional>

namespace tvrx {

// A stored date-time as the register and the dialog show it: "dd.mm.yyyy",
// with " hh:mm:ss" when the time is not midnight; empty for NULL.
QString StoredDateText(const QVariant &value);

struct TDopFarmCorrection {
    int docId = 0;
    bool archive = false;
    TDocAdditionalInfo info; // as the dialog left it
    QString invoiceNo;       // NUMSCHETPL
    // The department, return and warehouse date texts the dialog opened with.
    std::array<QString, 3> shown;
    bool packing = false; // GetFasMode above 0
};

// The register row's texts of OTDELDATE, VOZVRDATE and SCLADDATE after the
// correction: "-" for an unchanged one (the row keeps its value).
using TDopFarmRow = std::array<QString, 3>;

// A changed department, return or warehouse date in packing mode takes the
// server's time of day on its typed day. mrl::Error "Документ не найден"
// when the document is gone; the server's refusals as they come.
TDopFarmRow CorrectDopFarm(mrl::db::Database db, const TDopFarmCorrection &c);

struct TCorrHeadValues {
    int docId = 0;
    bool archive = false;
    bool bill = false;
    QString myOrg, source /* L_CP1_PLAT */, info /* L_CP2_PLAT */, throughWhom, ground, invoiceNo, account,
        contract, operation, controlDate;
    bool cash = false, roubles = true, accounted = false;
    TPendingCrmLink crmLink; // saved with the header
};

// The parameters of I_CORR_HEAD for StndUchet (0 or 1, plus 2 to ask first).
mrl::db::Params CorrHeadParams(const TCorrHeadValues &v, int stndUchet);

struct TCorrHeadPrompts {
    // "Превышение кредита на …руб. Продолжить?": true for OK, offered only
    // when Allowed (otherwise Cancel alone).
    std::function<bool(const QString &message, bool allowed)> credit;
    // "… (арт. …). Загрузить для коррекции?": true for OK.
    std::function<bool(const QString &message)> loadForCorrection;
};

enum class TCorrHeadOutcome { Saved, NotSaved, LoadForCorrection };

using TCorrHeadCall = std::function<mrl::db::ProcResult(const mrl::db::Params &)>;

// Saves the header. AskFirst (the special mode, a live bill): the server is
// asked first; a confirmed credit warning saves without asking again, so
// the flag is lowered once and the procedure runs at most twice.
// mrl::Error "Документ не найден" when the document is gone.
TCorrHeadOutcome SaveDocHeader(const TCorrHeadCall &call, const TCorrHeadValues &v, bool askFirst,
                               bool overCreditDenied, const TCorrHeadPrompts &prompts);

} // namespace tvrx
