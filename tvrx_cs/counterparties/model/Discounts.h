#pragma once
// Discount systems: the codes, value encodings and flags of SCL_SKID and
// SCL_SKART, the database-wide conditions, the configurable supplier word,
// and what the stored scales mean when a document line is priced.
//
// System codes: "" the general system, a counterparty code an individual
// system, a contract code followed by U+00A0 the contract's system.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <climits>
#include <optional>

namespace mrl::db {
class Database;
}

namespace tvrx {

// --- system codes ------------------------------------------------------------
enum class TDiscountSystemKind { General = 0, Contract = 1, Individual = 2 };

inline constexpr QChar kContractMark = QChar(0x00A0);
TDiscountSystemKind DiscountSystemKindOf(const QString &saler);
QString ContractSystemCode(const QString &contract);
// The code the user reads: a contract system without its trailing mark.
QString DiscountSystemDisplayCode(const QString &saler);

// --- value encodings -----------------------------------------------------------
// Volume kinds stored in SROK as 1 January 1900 plus k days.
enum TVolumeKind : int { VolumeSum = 0, VolumeQuantity = 1, VolumeWeight = 2, VolumePackages = 3, VolumePaidTurnover = 4 };
inline constexpr int kVolumeKindCount = 5;
QString VolumeKindText(int kind);
QDateTime VolumeKindToSrok(int kind);
int VolumeKindFromSrok(const QDateTime &srok); // a null SROK reads as the rouble sum
// The kind stored for a choice: the paid turnover is meant for the pair with
// neither supplier nor group; elsewhere the rouble sum is stored.
int StoredVolumeKind(int chosen, bool generalPair);

// A rate as typed: without a leading sign it is a discount ("5" stores -5),
// "+5" a markup. Text that is not a number raises mrl::Error.
double RateFromTypedText(const QString &text);

// What a threshold (SUMMA) or a rate (SKIDKA) may be: a finite number that
// the fields of the exchange file hold (N 18,4 and N 12,4), so that every
// stored row can be exported again. The message for a value beyond them,
// empty for one that fits; the window and the import refuse alike.
QString DiscountSummaProblem(double summa);
QString DiscountRateProblem(double skidka);

// RUB_VAL bits.
inline constexpr int kSupplierLimitBit = 1;
inline constexpr int kChoiceModeMask = 2 | 4;   // 0 decides, 2 largest discount, 4 smallest
inline constexpr int kBuyerLevelMask = 8 | 16;  // 0 individual first, 8 largest with general, 16 smallest
inline constexpr int kAddContractBit = 32;
// RubVal (null = 0) with the bits of Mask replaced by Value.
int WithRubValBits(int rubVal, int mask, int value);
// The radio index (0..2) the choice bits stand for, and back.
int ChoiceModeIndex(int rubVal);
int BuyerLevelIndex(int rubVal);
int BuyerLevelBits(int index);

// A pair's supplier and group path as the window and the tables hold them.
struct TDiscountPair {
    QString postav;
    std::array<QString, 6> groups;
    bool hasSupplier() const { return !postav.isEmpty(); }
    bool hasGroup() const { return !groups[0].isEmpty(); }
    bool isGeneral() const { return !hasSupplier() && !hasGroup(); }
    bool operator==(const TDiscountPair &) const = default;
};

// --- conditions -------------------------------------------------------------------
inline constexpr int kNoDayLimit = INT_MIN;
// The day limit of a conditions text (kNoDayLimit when not set) and its
// contract list, upper-cased.
int ParseDiscountConditions(const QString &text, QString &contracts);
// SCL_CONFIG "SkidkiUsl"; no row means no conditions.
int ReadDiscountConditions(mrl::db::Database db, QString &contracts);
// The text the conditions box stands for; empty when nothing is set.
QString DiscountConditionsText(const QString &contracts, bool daysChecked, const QString &days);
// Writes the row the whole database shares (update or insert), or deletes
// it when Text is empty; one transaction.
void SaveDiscountConditions(mrl::db::Database db, const QString &text);

// --- supplier word -----------------------------------------------------------------
// The "SkidZam" row: twelve columns of 20 characters, per case (nominative,
// genitive, dative, accusative, instrumental, prepositional) the singular
// and then the plural form of the word that stands for "поставщик".
QString ApplySkidZamWith(const QString &zamRow, const QString &text, int grammaticalCase, bool plural);
QString ReplaceSupplierWordWith(const QString &zamRow, const QString &text);
// The same with the row read once per run from the database.
QString ApplySkidZam(mrl::db::Database db, const QString &text, int grammaticalCase, bool plural);
QString ReplaceSupplierWord(mrl::db::Database db, const QString &text);
void ForgetSkidZam(); // the next call reads the row again (tests, a new login)

// --- meaning for line pricing -----------------------------------------------------------
// Whole-code test of a contract against a conditions list.
bool ContractAllowedByConditions(const QString &contract, const QString &contracts);
// Whether the document may get discounts at all: the contract list and the
// days since the buyer's latest payment (none: passes).
bool DiscountConditionsPass(int dayLimit, const QString &contracts, const QString &contract, QDate documentDate,
                            QDate lastPayment);
// The system used for a document: the individual one when it has rows, else
// the contract's when it has rows, else the general system.
QString ChooseDiscountSystem(const QString &buyer, bool buyerHasRows, const QString &contract,
                             bool contractHasRows);

struct TScaleRow {
    double summa = 0;
    double skidka = 0;
};
// The rate of a scale for a volume: the rate of the last row (ascending
// thresholds) not above the volume, 0 when none. nullopt when the scale does
// not take part: its lowest row is the threshold -1 with rate 0 and the
// volume is below the next threshold.
std::optional<double> ScaleRate(QList<TScaleRow> rows, double volume);

// The pair keys searched for a line, in order: supplier and group from the
// deepest level up, then the groups alone the same way, then the supplier
// alone, then the general row. Levels a line lacks are left out.
QList<TDiscountPair> DiscountSearchOrder(const QString &supplier, const std::array<QString, 6> &groups);

struct TScaleCandidate {
    QList<TScaleRow> rows;
    double volume = 0;
    int choiceMode = 0;     // RUB_VAL & kChoiceModeMask
    bool canStop = false;   // a supplier or group scale: a lowest row 0/0 gives no discount
};
// The line's rate from the scales found, in search order (the article scale
// first): a scale with mode 0 decides; with mode 2 or 4 the search goes on and
// keeps the largest (2) or smallest (4) discount. A supplier limit caps the
// discount (both negative percentages).
double LineDiscountRate(const QList<TScaleCandidate> &found, std::optional<double> supplierLimit = std::nullopt);

} // namespace tvrx
