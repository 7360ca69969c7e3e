#pragma once
// The table discounts of an invoice or bill, walked line by line over the
// discount scales (SCL_SKID by supplier and group path, SCL_SKART by
// article). One walk for the server procedure I_CALC_SKID and for the entry
// window's calculation in the window, so both give the same mark-ups:
//
//   srv::TDbDiscountScales scales(db);
//   srv::DiscountWalk(lines, scales, {orgCode, -skidkaPrcnt, contract});
//   lines[i].nacenka, lines[i].text, srv::DiscountCode(lines[i])
//
// Passes: with scales of the buyer's own (SALER = the buyer) an individual
// pass into the working values, followed (RUB_VAL bit 8 of the buyer's rows)
// by a general pass over the contract's scales (SALER = the contract and the
// character 160) or the common ones; the larger discount wins, or with bit
// 16 the larger mark-up. A line whose scales give nothing gets 0.

#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace srv {

// PRIZN_SK bits.
enum DiscountMark : int {
    MarkGeneral = 0x1,
    MarkSupplier = 0x2,
    MarkGroup = 0x4,
    MarkSupplierGroup = 0x8,
    MarkArticle = 0x10,
    MarkNoDiscount = 0x20,
    MarkFallBackStep = 0x40,
    MarkFellBack = 0x80,
    MarkMinimumRule = 0x100,
    MarkMaximumRule = 0x200,
};

// Where a line's mark-up came from; its code digit for I_CALC_SKID.
enum class DiscountSource : char {
    None = ' ',
    General = '0',
    Supplier = '1',
    Group = '2',
    SupplierGroup = '3',
    Article = '4',
    BatchBan = '5',
    SupplierLimit = '9',
};

struct TScaleStep {
    double summa = 0;
    double skidka = 0;
    bool uchAll = false;
    bool uchPost = false;
    bool uchGroup = false;
    int rubVal = 0;
    int volumeKind = 0; // 0 retail sum, 1 quantity, 2 weight, 3 packs, 4 paid turnover (a sum here)
};
using TScale = QList<TScaleStep>; // ascending SUMMA

// The volume kind kept in SROK as 1 January 1900 plus the kind in days.
int VolumeKindOfSrok(const QVariant &srok);

struct TDiscountLine {
    QString article;
    QString supplier;
    QString group;
    std::array<QString, 5> subgroups; // NGROUP_TV2 .. NGROUP_TV6 of the goods row
    double quantity = 0;
    double unitWeight = 0;
    double retailSum = 0;
    double packFactor = 1; // FASOVKA as a factor (> 0)

    double nacenka = 0; // in: the line's mark-up; out: the result
    QString text;       // SKID_TXT
    int mark = 0;       // PRIZN_SK
    DiscountSource source = DiscountSource::None;
    bool byContract = false;  // the winning value came from the contract's scales
    bool individual = false;  // the buyer's own scales won

    // Working state of a calculation.
    double working = 0;
    DiscountSource workingSource = DiscountSource::None;
};

// The scales a walk reads; the database one reads each scale once. A scale
// answered stays where it is as long as the object: the walk knows the
// scale of a look-up by its steps' address.
class IDiscountScales {
public:
    virtual ~IDiscountScales() = default;
    virtual const TScale &groupScale(const QString &saler, const QString &supplier, const QString &group,
                                     const std::array<QString, 5> &subgroups) = 0;
    virtual const TScale &articleScale(const QString &article, const QString &saler) = 0;
    // The largest RUB_VAL of the rows with this SALER; nullopt when none.
    virtual std::optional<int> salerFlags(const QString &saler) = 0;
    // SKIDKA of the supplier's limit row (empty SALER and groups, RUB_VAL bit 1).
    virtual std::optional<double> supplierLimit(const QString &supplier) = 0;
    // The sellers a walk is about to ask for: read together where that is cheaper.
    virtual void expect(const QStringList &salers) { Q_UNUSED(salers); }
};

// Reads all rows of the sellers a walk expects (or of one SALER at its
// first use) in one query of each scale table, and answers every scale of
// them from those rows.
class TDbDiscountScales final : public IDiscountScales {
public:
    explicit TDbDiscountScales(mrl::db::Database db);
    ~TDbDiscountScales() override;
    TDbDiscountScales(const TDbDiscountScales &) = delete;
    TDbDiscountScales &operator=(const TDbDiscountScales &) = delete;
    const TScale &groupScale(const QString &saler, const QString &supplier, const QString &group,
                             const std::array<QString, 5> &subgroups) override;
    const TScale &articleScale(const QString &article, const QString &saler) override;
    std::optional<int> salerFlags(const QString &saler) override;
    std::optional<double> supplierLimit(const QString &supplier) override;
    void expect(const QStringList &salers) override;

    struct Saler;

private:
    // The walk asks with one text over and over: the same characters at
    // the same place are the seller asked for last, told here in line.
    const Saler &saler(const QString &key)
    {
        return m_last && m_lastKey->constData() == key.constData() && m_lastKey->size() == key.size() ? *m_last
                                                                                                     : findSaler(key);
    }
    const Saler &findSaler(const QString &key);
    void load(const QStringList &keys);

    mrl::db::Database m_db;
    std::unordered_map<QString, std::unique_ptr<Saler>> m_salers;
    // A walk asks for one seller's scales line after line.
    const QString *m_lastKey = nullptr;
    const Saler *m_last = nullptr;
};

struct TDiscountContext {
    QString org;         // the buyer's code
    double orgPercent = 0; // minus SKIDKAPRCNT: the start of the buyer's general scale
    QString contract;
};

// The contract's scale key: the contract text and the character 160.
QString ContractScaleKey(const QString &contract);

void DiscountWalk(QList<TDiscountLine> &lines, IDiscountScales &scales, const TDiscountContext &context);

// The supplier, groups, unit weight and pack of each line from the goods row
// of its article in Warehouses[i] (SCL_ARTC, trimmed as I_CALC_SKID reads
// them), 64 goods a statement; a line without its row keeps its values.
void ReadDiscountGoods(mrl::db::Database db, QList<TDiscountLine> &lines, const QList<int> &warehouses);

// A name of goods, a group or a batch as read from its table, trimmed: most
// have no blank at either end and are handed on as they are.
inline QString TrimmedName(QString name)
{
    if (!name.isEmpty() && (name.front().isSpace() || name.back().isSpace()))
        return std::move(name).trimmed();
    return name;
}

// The I_CALC_SKID code of a walked line: the source digit, then "1" for a
// contract's scale, "2" for the buyer's own, else "0"; empty when nothing applied.
QString DiscountCode(const TDiscountLine &line);
// The name of a code as the entry window shows it (without the user's
// word for the supplier).
QString DiscountCodeName(const QString &code);

// Discount conditions of the buyer: 0 allowed, 1 the contract is not in
// Contracts (a comma list, empty: any), 2 the last payment (OPLTDATE of its
// documents of kinds after "П") lies more than PeriodDays before the
// document date, or the buyer never paid. PeriodDays < 0: no limit.
int DiscountConditionsVerdict(mrl::db::Database db, const QString &org, const QString &contract, const QDate &date,
                              const QString &contracts, int periodDays);

} // namespace srv
