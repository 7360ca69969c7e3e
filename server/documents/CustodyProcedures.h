#pragma once
// The custodial warehouse's documents: acceptances ("П"), returns ("Р"),
// warehouse works ("Б") and service acts ("С"), saved and deleted whole.
//
//   MRL_CUSTODY_SAVE: INSERT_NAKL2's parameters (@unicum_tmp the staged
//     lines, @corr_unicum and @corr_version of a loaded document) and
//       @primech_po  the whole note;
//       @lines       the page's lines for what follows the save, a list of
//                    maps: group ("goods", "service", "storage"), article,
//                    partia and srok ("dd.mm.yyyy" or empty: the line's lot
//                    as loaded, the old lot of a re-saved acceptance),
//                    os_otm, balls1..balls4, pprim, s50p, s75p, s100p.
//     Meant to run in the batch of its staging calls (StagingCalls and
//     callProcedures), stopping it unless it answers 0, so the staged lines,
//     the document and everything after it are one transaction. It refuses,
//     with a message naming the line, a return or works line of tested goods
//     above what its lot row of SCL_SROK holds (the goods row locked first),
//     a line dated before its lot's acceptance, an act not after the
//     depositor's latest act (his _PARTNER row locked): such a refusal
//     raises mrl::Error and leaves nothing. A refusal of INSERT_NAKL2 is its
//     answer, returned as it is (code and outputs; the workstation words it
//     with SaveResultText), and the batch keeps nothing. Then the day and night
//     service lots ("ДНЕВНОЙ", "НОЧНОЙ") become D#N/ДK and D#N/НK, an
//     acceptance's goods lot ("###temp###") D#N taking over the rest of the
//     lot it replaces (other documents' lines moved to it), the note, the
//     coefficients and the lot properties (I_SAVE_PARTY) are stored.
//     Outputs: n_plat_por, unicum_num.
//     Goods of kind "ТОВАР" are stock-tested, the storage unit and the
//     warehouse services (kinds "ХРАНЕНИЕ", "УСЛУГА") are not: the save adds
//     those three kinds to TIP_TOVR when missing, with that CHECK_SAVE, and
//     INSERT_NAKL2 tests by the kinds (GoodsStockTested).
//   MRL_CUSTODY_DELETE (@unicum_num): refused while later documents rest on
//     it (an acceptance's lot used elsewhere, a return's or works' lot
//     billed by an act, a later act of the depositor); else I_DELETE_NAKL
//     (archived), an acceptance's lot rows go, a deleted act's archived
//     rows lose STND_UCHET; one transaction.

#include "server/documents/SaveProcedures.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace srv {

class ProcedureRegistry;

// One line of a custodial page: what is staged, and what its follow-ups take.
struct TCustodyLine {
    QString group; // "goods", "service", "storage"
    QString article;
    QString movement; // the staged line's kind letter
    double quantity = 0;
    QString lot;      // as staged ("###temp###", "ДНЕВНОЙ" ...)
    QString lotDate;  // "dd.mm.yyyy" or empty
    QVariantMap page; // partia, srok, os_otm, balls1..balls4, pprim, s50p, s75p, s100p
    double price = 0;
    // The amount when it is not price × quantity (an act's day with its
    // coefficient, rounded to kopecks).
    std::optional<double> sum;
};
struct TCustodySave {
    QList<TStagingLine> staged;
    // sclad, sum_por, sum_rozn and lines of MRL_CUSTODY_SAVE; the caller adds
    // the header and unicum_tmp.
    mrl::db::Params params;
};
TCustodySave CustodySaveOf(const QList<TCustodyLine> &lines, int warehouse);

// Lot codes of a saved document: Depositor + "#" + Number, and for the
// day and night services that + "/Д" or "/Н" + the document's kind letter.
QString CustodyLotCode(const QString &depositor, int number);
QString CustodyServiceLot(const QString &depositor, int number, bool day, const QString &kind);

// A best-before text as a depositor writes it ("05.24", "05.2024",
// "10,12,2025") as "dd.mm.yyyy"; empty when it is no date.
QString NormalisedBestBefore(const QString &text);

void RegisterCustodyProcedures(ProcedureRegistry &registry);

} // namespace srv
