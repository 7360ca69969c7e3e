#pragma once
// The procedures of lots (SCL_SROK) that document entry calls: picking lots
// for a line, the last customs number of an article, the properties of a
// lot and the accounting prices of a lot.
//
//   srv::TPickRequest r{sclad, "A1", 12.0, 2};
//   srv::TPickResult p = srv::PickLots(db, r);   // p.rows, p.shortage
//
// "No batch": NULL, an empty text and the character 160 (after trimming)
// are one and the same; a lot without expiry matches only IS NULL.
//
// A_POTBOR_PARTIA (@ID_SCLAD, @ARTICUL, @KOLVO, @STRATEGY, @MaloTovar in/out,
//   @DateDoc "dd.mm.yyyy", @S50p the counterparty code for -3): only reads.
//   Rows KOLVO, PARTIA, SROK, OSTATOK, N1, N2, N3, N4, N7, N8, N9, N10, S50P,
//   S75P, S100P, PPRIM; @MaloTovar is true when the rows fall short of
//   @KOLVO. No row takes more than its lot's balance. Strategies:
//     1 latest expiry first          2 earliest expiry first
//     3 largest balance first        4 smallest balance first
//     5 whole packs (EDN_V_UPAK) from the earliest expiry, the rest after
//     6 by batch number              7 as 1 without lots expired at @DateDoc
//     8 lowest currency accounting price (N4) first
//     9 one lot that covers the whole quantity (earliest expiry), else as 2
//    -1 by warehouses: N1 the warehouse, PPRIM its name, OSTATOK its fact
//       and N2 its free balance, KOLVO taken from the free balance; the
//       line's own warehouse first
//    -2 every lot with its whole balance (the caller stops at its quantity;
//       @KOLVO is the character code of the order marker): lots whose batch
//       carries "#" and that character first
//    -3 return receipt: the lots shipped to @S50p up to @DateDoc less what
//       it returned, latest first; N7/N8 the rouble and currency price of
//       the last shipment
//   Expiries come without a time; lots with no expiry sort after the others.
// I_LAST_GTD (@articul, @id_sclad, @date_doc): one row, the PPRIM (note,
//   character 160, customs number) of the lot of the article's latest
//   receipt up to the date whose note has a customs number; no row when none.
// I_SAVE_PARTY (@articul, @id_sclad, @partia, @srok, @n1, @n2, @n7 .. @n10,
//   @pprim, @s50p, @s75p, @s100p): the properties of a lot; a parameter
//   absent or NULL keeps what is stored. A new lot gets balance 0. Result 1,
//   nothing written, for a lot with neither batch nor expiry.
// I_GET_PARTY_UC (@Art, @id_Sclad, @Party, @Srok; out @Uch_Price,
//   @Uch_Valut): the lot's accounting prices N3/N4, else the goods row's.
//   @Party may be the batch, the character 160 and a date "dd.mm.yyyy": the
//   prices of the lot's last receipt up to that date then come first.
// I_SET_UCH_PRICE (@art, @id_sclad, @uch_price, @uch_valut, optional
//   @party, @srok): the accounting prices of the goods row, and with a lot
//   named also the lot's N3/N4; a NULL price keeps the stored one.
// I_SET_LOT_FIELD (@articul, @id_sclad, @partia, @srok, @column, @value;
//   out @rows): one column of the lot, of ChangeableLotColumns, set to the
//   typed text @value (a number column: a number, or empty for none), with
//   the login's right CorrTovar; @rows counts the lot rows changed.
// I_SET_LOT_NOTE (@articul, @id_sclad, @partia, @srok, @pprim; out @rows):
//   the note PPRIM of the lot (no @partia: the unnamed lot; @srok by its
//   day, none: without expiry), at most 254 characters, with the login's
//   right CORR_PRNAKL ("Коррекция запрещена" without it).
// I_REMOVE_EMPTY_LOTS (@lots, @only_unmoved; out @rows): removes each lot of
//   @lots (maps {articul, id_sclad, partia, srok}) whose stock and opening
//   stock are 0 as it stands now, with @only_unmoved only one no document
//   line names; the right DELNOMOVEPART (only unmoved) or DELMOVEPART.
//   A lot named with a date or warehouse that is none refuses the whole
//   call, nothing removed.
// A batch longer than 20 characters is refused with "Длина партии <= 20
// символов!".

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace srv {

class ProcedureRegistry;

constexpr int MaxBatchLength = 20;

// The lot columns the goods list changes in place: N1, N2, N7 .. N10,
// S50P, S75P, S100P.
const QStringList &ChangeableLotColumns();

// True for NULL, "" and the character 160 (trimmed).
bool IsNoBatch(const QString &batch);
// The batch as stored: empty for no batch.
QString NormalBatch(const QString &batch);
// NormalBatch, refused past MaxBatchLength: "Длина партии <= 20 символов!".
QString CheckedBatch(const QString &batch);
// The condition that names one lot (prefix: the table's alias with its dot).
// No column of it is ever NULL-valued, so callers may negate it.
QString LotCondition(const QString &prefix, const QString &batch, const QDate &expiry, mrl::db::Params &params);

// "batch" + character 160 + "dd.mm.yyyy" split apart; a text without the
// date keeps an invalid date.
struct TBatchAndDate {
    QString batch;
    QDate date;
};
TBatchAndDate SplitBatchDate(const QString &text);

struct TPickRequest {
    int warehouse = 0;
    QString article;
    double quantity = 0;
    int strategy = 4;
    QDate documentDate;   // strategies 7 and -3
    QString counterparty; // strategy -3
};

struct TPickedLot {
    double quantity = 0;
    QString batch; // empty: none
    QDate expiry;  // invalid: none
    double balance = 0;
    QVariant n1, n2, n3, n4, n7, n8, n9, n10;
    QString s50p, s75p, s100p, note;
};

struct TPickResult {
    QList<TPickedLot> rows;
    bool shortage = false;
};

// Raises mrl::Error for an unknown strategy.
TPickResult PickLots(mrl::db::Database db, const TPickRequest &request);

void RegisterBatchProcedures(ProcedureRegistry &registry);

} // namespace srv
