#pragma once
// The rows of SCL_SKID and SCL_SKART as the discount window and the DBF
// exchange read and write them. Every change is one short transaction with
// bound values; the window reads its lists again after each one, so the
// database is the only copy of a row's flags.

#include "tvrx_cs/counterparties/model/Discounts.h"

#include "platform/db/Database.h"

#include <QVariant>

namespace tvrx {

// One scale row of either table. For SCL_SKART rows `pair` stays empty and
// `artic` is COD_ARTIC (empty in a lot exclusion).
struct TDiscountRow {
    TDiscountPair pair;
    QString artic;
    QString partia;
    QDateTime srok;
    QVariant idSclad; // not used, normally null
    double summa = 0;
    double skidka = 0;
    QString saler;
    bool uchGroup = false;
    bool uchPost = false;
    bool uchAll = false;
    int rubVal = 0;

    int volumeKind() const { return VolumeKindFromSrok(srok); }
};

// What the settings controls of the window act on.
enum class TDiscountTarget { Pairs, Articles, Lots };

// The settings controls, by their tags.
enum class TDiscountSetting { UchAll = 0, UchPost = 1, UchGroup = 2, ChoiceMode = 3, BuyerLevel = 4, VolumeKind = 5, AddByContract = 6 };

struct TDiscountArticle {
    QString code;
    QString name;
};

class TDiscountStore {
public:
    explicit TDiscountStore(mrl::db::Database db) : m_db(std::move(db)) {}
    mrl::db::Database db() const { return m_db; }

    // Codes of the contract systems, or of the individual ones (the general
    // system's empty code left out).
    QStringList systemCodes(TDiscountSystemKind kind) const;
    bool systemHasRows(const QString &saler) const;
    // The buyer's name and card rate; no name when the code is unknown.
    std::optional<std::pair<QString, double>> buyerInfo(const QString &code) const;

    QList<TDiscountPair> pairs(const QString &saler, bool bySupplier) const;
    bool pairExists(const QString &saler, const TDiscountPair &pair) const;
    QList<TDiscountRow> pairScale(const QString &saler, const TDiscountPair &pair) const;
    QList<TDiscountArticle> articles(const QString &saler) const;
    QList<TDiscountRow> articleScale(const QString &saler, const QString &article, const QString &lot) const;
    QStringList lots(const QString &saler) const;

    // Inserts Row, or changes the row found by Old's key (threshold, rate,
    // flags); a key that is already taken raises mrl::Error.
    void saveSkidRow(const TDiscountRow &row, const TDiscountRow *old = nullptr);
    void deleteSkidRow(const TDiscountRow &row);
    void saveSkartRow(const TDiscountRow &row, const TDiscountRow *old = nullptr);
    void deleteSkartRow(const TDiscountRow &row);

    // A settings control written to its target rows; returns the rows changed.
    int applySetting(TDiscountSetting setting, int value, TDiscountTarget target, const QString &saler,
                     const TDiscountPair &pair, const QString &articleOrLot);

    // Removes an article's scale rows of the system (all of them, together).
    int deleteArticle(const QString &saler, const QString &article);
    // A lot exclusion: threshold 0.01 above the largest of every system's.
    void addLot(const QString &saler, const QString &lot);
    int deleteLot(const QString &saler, const QString &lot);

    // Every row of a system ("" the general one), or of all systems.
    QList<TDiscountRow> skidRows(const QString *saler) const;
    QList<TDiscountRow> skartRows(const QString *saler) const;

private:
    mutable mrl::db::Database m_db; // a handle; its calls are not const
};

} // namespace tvrx
