#pragma once
// The checks a header correction passes after OK, in their order, before
// anything is sent: closed period, rights of the kind and of its state,
// required fields and the operation kind's accounting prices. Under the
// special mode a change of "Через кого" alone passes the refusals that
// guard the other fields, after a question.
//
//   TCorrHeadVerdict v = CheckCorrHead(check);
//   if (v.stop != TCorrHeadStop::None) ... show v.message, end

#include "tvrx_cs/registers/model/HeaderCorrection.h"
#include "tvrx_cs/registers/model/RegisterChecks.h"

#include <QString>

#include <functional>

namespace tvrx {

struct TCorrHeadCheck {
    QString kind;         // TYPE_DOC
    bool paid = false;    // OPLATA_SCH or CHAST_OPLT
    bool accounted = false; // STND_UCHET as stored
    bool shipmentDate = false; // OTDELDATE is set
    TCorrHeadValues loaded; // as the dialog opened
    TCorrHeadValues typed;  // as it closed with OK
    bool specialMode = false; // SLCTSPRKTK
    bool restricted = false;  // only the ground may change
    // The login's closed period refuses a document of this date and state.
    bool periodClosed = false;
    std::function<bool(const QString &right)> allowed;
    // The operation kind leaves the kinds with accounting prices: true goes on.
    std::function<bool(const QString &from, const QString &to)> confirmOperKind;
};

enum class TCorrHeadStop {
    None,         // save
    PeriodClosed, // the closed period's warning
    Refused,      // Message
    Declined,     // the user said No to a question: silently
};

struct TCorrHeadVerdict {
    TCorrHeadStop stop = TCorrHeadStop::None;
    QString message;
    // Passed only as a change of "Через кого": ask "Коррекция запрещена.
    // Изменить только "Через кого"?" and save that field alone.
    bool throughWhomOnly = false;
};

TCorrHeadVerdict CheckCorrHead(const TCorrHeadCheck &c);

// What the dialog lets the login change of the document as stored.
struct TCorrHeadOffer {
    bool accountedChoice = false; // "Документ": a bill's, by the rights of each way
    bool groundEditable = true;   // "Основание"
    bool contractEditable = true; // "Контракт"
};
struct TCorrHeadStored {
    QString kind; // TYPE_DOC
    bool accounted = false;
    QString ground;      // OSNOVANIE
    QString orderNumber; // N_ZD_NAKL
};
TCorrHeadOffer CorrHeadOffer(const TCorrHeadStored &doc, bool specialMode,
                             const std::function<bool(const QString &right)> &allowed);

// Opening the register's row for correction from the load pop-up: the
// kind's right, the marked-document rights, the day right or an open day,
// the seller, department, station and stop-list checks, then the shipment
// and order rights unless the row shows those empty.
struct TLoadCorrectionVerdict {
    TRegisterRefusal refusal; // a check's own refusal, shown first
    bool refused = false;     // "Коррекция запрещена" follows
    bool allowed() const { return !refused && !refusal.refused(); }
};
TLoadCorrectionVerdict LoadCorrectionVerdict(const TRegisterCheckEnv &env, const TRegisterDocRow &row);

} // namespace tvrx
