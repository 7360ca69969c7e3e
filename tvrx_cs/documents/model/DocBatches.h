#pragma once
// Batches of document lines without windows: what "no batch" is, the
// strategy the lot pick asks for, the successor of a batch number, the
// length rule of a typed batch, the repeated-batch test, the balance of a
// line's lot, the batch with prices of VA_GenPart, and batch data from the
// optional procedure GenParty.
//
// A line has no batch when its PARTIA is NULL, empty or the character 160
// (trimmed); such lines match movements and lots stored either way, and a
// line without expiry matches only those without one.

#include "platform/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

inline constexpr int kMaxBatchLength = 20;
inline constexpr QChar kNoBatchMark = QChar(0xA0);

bool LineHasNoBatch(const QVariant &batch);

// @STRATEGY of A_POTBOR_PARTIA for the batch method (MethodParty); an
// operation kind listed in Podbor8 (kept wrapped in commas) asks 8 whatever
// the method.
int PickStrategy(int methodParty, const QString &podbor8, const QString &operationKind);

// The parameters of the pick for one line (PickLots); @DateDoc only for
// strategy 7.
struct TLotPickParams {
    int idSclad = 0;
    QString article;
    double quantity = 0;
    int strategy = 4;
    bool maloTovar = false;
    QString dateDoc;
};
TLotPickParams PickLotsParams(int idSclad, const QString &article, double quantity, int methodParty,
                              const QString &podbor8, const QString &operationKind, const QString &docDate);

// Asks the user for a batch number, offering Current; nullopt when cancelled.
using TBatchNumberAsk = std::function<std::optional<QString>(const QString &current)>;

// True for a batch of at most 20 characters; otherwise "Длина партии <= 20
// символов!" has been shown.
bool CheckBatchLength(const QString &batch);
// The next batch number: A17 -> A18, A99 -> A100, ABC -> ABC1, "" -> 1. A
// number that would grow past 20 characters is asked from the user
// ("Следующий номер"), again while the answer is too long; cancelling
// keeps the number computed so far.
QString NextPartyNumber(const QString &batch, const TBatchNumberAsk &ask = {});

// "Такая партия уже была!": a movement of the goods with the same batch and
// expiry. Nothing is asked for a line without batch and expiry.
bool BatchAlreadyMoved(mrl::db::Database db, const QString &article, const QVariant &batch, const QDate &expiry);

// The free quantity of a line's lot: with RzvParty the fact balance less
// what accounted bills hold of the same lot, else the free balance.
struct TLotLine {
    QString article;
    int idSclad = 0;
    QVariant batch;
    QDate expiry;
    double factBalance = 0, freeBalance = 0;
};
double QueryLotBalance(mrl::db::Database db, const TLotLine &line, bool rzvParty);
// The retail price (N10) of another lot of the article still on hand whose
// retail price is not Price; nullopt when there is none.
std::optional<double> OtherLotRetailPrice(mrl::db::Database db, const QString &article, double price);

// The batch of VA_GenPart: the part of T before "#", then "#" and the
// prices "CENA_NACEN!CENA_ROZN" cut to fit 20 characters. While Taken says
// a lot of the goods with that batch has other prices, the last character
// goes one code up in Windows-1251; nullopt, after a message, when it runs
// out of codes.
std::optional<QString> BatchWithPrices(const QString &batch, double priceWithMarkup, double retailPrice,
                                       const std::function<bool(const QString &candidate)> &taken);
// Taken of BatchWithPrices against the lots of the goods.
bool BatchTakenWithOtherPrices(mrl::db::Database db, const QString &article, const QDate &expiry,
                               const QString &candidate, double priceWithMarkup, double retailPrice);

// Batches and expiries typed into the line grid (PARTIA, SROK_GODN of the
// issue, receipt and assembly pages).
struct TBatchTyping {
    int page = 0;
    bool enableNeg = false;      // EnableNegParty: the issue page takes typed lots
    bool chngPartDenied = false; // a typed expiry needs ChngPart
    int checkPartUniq = 0;       // 1 warns of a repeated lot, 2 and more also clears it
    mrl::db::Database db;
};
// The typed text stored into the current line's field, then the repeated-
// batch test. False when the line was left as it was: the text ignored on
// the page, a batch over 20 characters or an expiry that is no date (both
// said).
bool TypeBatchText(mrl::data::DataSet &lines, const QString &field, const QString &text, const TBatchTyping &typing);
// "Заполнить все партии текущим значением": the current line's batch and
// expiry (or none) into every other line not already holding both; a line
// with a batch or expiry of its own only after "Заменять уже заполненные
// партии?" (asked once). True when a line changed.
bool FillAllBatches(mrl::data::DataSet &lines);
// "Добавить строку ко всем партиям": Text added to every line's batch; by
// order (PodbSchOrg) "#" + Text replaces a batch from its first "#" on and
// every line takes the current line's expiry. A batch that would pass
// twenty characters is said and no line changes.
bool AppendToAllBatches(mrl::data::DataSet &lines, const QString &text, bool byOrder);

// "Такая партия уже была!" for the current line (receipt page, or an
// assembly line of a quantity of 0 or more).
void CheckBatchRepeated(mrl::data::DataSet &lines, const TBatchTyping &typing);

// What GenParty gave for a line.
struct TGeneratedBatch {
    QString batch;  // empty: none
    QDate expiry;   // invalid: none
    QString s50p, s100p;
    bool any() const { return !batch.isEmpty() || expiry.isValid(); }
};
// GenParty runs only when the program has it registered; nullopt otherwise.
std::optional<TGeneratedBatch> GenPartyByProc(mrl::db::Database db, const QString &article, int idSclad,
                                              const QString &docDate);

// Generating the batch of the current line ("&Генерировать партию товара").
struct TBatchGeneration {
    int page = 0;
    bool serialMode = false; // PScan: only goods "БЕЗ ПАРТИЙ" get one
    int markdownSourceId = 0;
    bool genMps = false;     // GenMPS: batch + "=" + railway bill + "+" + quantity
    bool vaGenPart = false;  // VA_GenPart: batch + "#" + the prices
    int genPartSrv = 0;      // the server numbers receipts (1) or every page (2)
    QStringList cutupTypes;  // goods types cut into pieces: the length is the batch
    QDate docDate;
    QString railwayBill, number1, number2, orgCode, advertising, userName;
    QDateTime now;           // the time stamp of a generated batch
    QChar *separator = nullptr; // the window's suffix separator ("/", or "\\" for new goods)
    // Whether a lot of the goods with that batch has other prices.
    std::function<bool(const QString &article, const QDate &expiry, const QString &candidate, double n3, double n10)>
        takenWithOtherPrices;
    // Batch data from GenParty (GenPartyByProc).
    std::function<std::optional<TGeneratedBatch>(const QString &article, int idSclad)> genParty;
};
// False when the line was left as it was.
bool GenerateLineBatch(mrl::data::DataSet &lines, const TBatchGeneration &g);

} // namespace tvrx
