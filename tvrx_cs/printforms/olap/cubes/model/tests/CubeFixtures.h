/*
 * Feeds the cube link tests from memory instead of a database. FixtureModules registers two
 * factories, whose modules write to the logs it holds and return rows from platRows or moveRows. A
 * test steers the next Open through a log, by an error text or a scale, and reads the counters
 * back. The modules keep references to the logs, so links and their providers must be gone before
 * the FixtureModules object is.
 */
#pragma once
// Stand-ins for the two OLAP data modules: the fields of the payments and
// the goods-document data sets with a few rows, counting their openings.

#include "tvrx_cs/printforms/olap/cubes/model/CubeLinks.h"

#include "platform/base/Errors.h"

#include <QDate>
#include <QDateTime>

namespace tvrx::cubefixtures {

struct ModuleLog {
    // Counts attempts: it goes up before the failure test, so an Open that raises is counted too.
    int opened = 0;
    // Modules built and not yet destroyed; back at 0 it shows that the provider was freed.
    int alive = 0;
    QString failWith; // non-empty: Open raises it
    double scale = 1; // multiplies the sums, to see a reload
};

inline mrl::db::ResultTable platRows(double k)
{
    mrl::db::ResultTable t;
    t.fields = {"DATE_P_POR", "TYPE_POR", "SUM_POR", "ORG_PREDM", "MY_ORG", "CONTR_POR", "VID_DOC", "STND_UCHET",
                "NOT_NAL", "COD_VALUT", "ID_SCLAD", "NOTOVAROST", "NALOG_POR", "SUMVAL_POR", "NOTOVARVAL",
                "NALOGVALUT", "TypePor", "stnduchet", "notnal", "sumBank", "sumKass", "sum_prih", "sum_rash",
                "nal_prih", "nal_rash", "nal_delta"};
    // date, income, sum, org, my org, kind, bank, tax
    struct P {
        QDate date;
        bool income;
        double sum;
        const char *org, *my, *kind;
        bool bank;
        double tax;
    };
    const P ps[] = {
        {QDate(2025, 1, 15), true, 1000, "ПОК1", "ФИРМА1", "ОПЛАТА", true, 100},
        {QDate(2025, 5, 20), false, 300, "ПОСТ1", "ФИРМА1", "ЗАКУПКА", false, 50},
        {QDate(2025, 5, 21), true, 250.5, "ПОК2", "ФИРМА2", "ОПЛАТА", false, 25},
    };
    for (const P &p : ps) {
        const double s = p.sum * k, tax = p.tax * k;
        // Values match t.fields by position, so a field added or moved there must be added or
        // moved here. With k = 1 the bank receipt of 1000 gives sumBank 1000, sumKass 0 and
        // nal_delta -100; the cash expense of 300 gives sumKass -300, sum_rash 300 and nal_delta
        // 50.
        t.rows.push_back({QDateTime(p.date, QTime(0, 0)), p.income, s, p.org, p.my, "", p.kind, true, p.bank, "",
                          1, 0.0, tax, 0.0, 0.0, 0.0, p.income ? "Приход" : "Расход", "Учит",
                          p.bank ? "По банку" : "по кассе", p.bank ? (p.income ? s : -s) : 0.0,
                          p.bank ? 0.0 : (p.income ? s : -s), p.income ? s : 0.0, p.income ? 0.0 : s,
                          p.income ? tax : 0.0, p.income ? 0.0 : tax, p.income ? -tax : tax});
    }
    return t;
}

inline mrl::db::ResultTable moveRows(double k)
{
    mrl::db::ResultTable t;
    t.fields = {"cp_2", "type_org", "ORGANIZNKL", "CONTRLDATE", "date_p_por", "sum_por", "typdocm_pr", "vozvrat_pr",
                "sum_opl", "Income", "Outcome", "Income_opl", "Outcome_opl", "Vozv_Prih", "VozvrRash", "DolgPost",
                "DolgPokup"};
    // February and August lie in different quarters, the first and the third.
    const QDateTime d1(QDate(2025, 2, 1), QTime(0, 0)), d2(QDate(2025, 8, 1), QTime(0, 0));
    // The buyer has paid 40 of 100, so DolgPokup is 60; the supplier's 70 is paid in full and both
    // debts are 0. The factor k scales the sums and leaves texts and dates alone.
    t.rows = {
        {"Покупатель", "", "ПОК1", d1, d1, 100 * k, "Р", false, 40 * k, 0.0, 100 * k, 0.0, 40 * k, 0.0, 0.0, 0.0, 60 * k},
        {"Поставщик", "", "ПОСТ1", d2, d2, 70 * k, "П", false, 70 * k, 70 * k, 0.0, 70 * k, 0.0, 0.0, 0.0, 0.0, 0.0},
    };
    return t;
}

class FixtureModule : public ICubeDataModule {
public:
    FixtureModule(ModuleLog &log, bool plat) : m_log(log), m_plat(plat) { ++m_log.alive; }
    ~FixtureModule() override { --m_log.alive; }
    mrl::db::ResultTable Open() override
    {
        ++m_log.opened;
        if (!m_log.failWith.isEmpty())
            throw mrl::Error(m_log.failWith);
        return m_plat ? platRows(m_log.scale) : moveRows(m_log.scale);
    }
    // Labels cover some of the fields; the pivot shows the others by their field names.
    QHash<QString, QString> Captions() const override
    {
        if (!m_plat)
            return {{"cp_2", "Тип контактов"}, {"type_org", "Тип организации"}, {"ORGANIZNKL", "Организация"},
                    {"date_p_por", "Дата документа"}};
        return {{"DATE_P_POR", "Дата"}, {"ORG_PREDM", "Внешн. орг"}, {"MY_ORG", "Моя организация"},
                {"VID_DOC", "Тип операции"}, {"TypePor", "Тип документа"}, {"notnal", "Нал/бнал"}};
    }

private:
    ModuleLog &m_log;
    bool m_plat;
};

// Registers both stand-ins for the life of the object.
struct FixtureModules {
    ModuleLog plat, move;
    FixtureModules()
    {
        // The factories capture this, so the object must stay where it was built. A copy would not
        // get the counts, and its destructor would unregister the modules of the first.
        RegisterCubeDataModule("TdmCubePlat1", [this] { return std::make_unique<FixtureModule>(plat, true); });
        RegisterCubeDataModule("TdmMoveRpt", [this] { return std::make_unique<FixtureModule>(move, false); });
    }
    ~FixtureModules()
    {
        UnregisterCubeDataModule("TdmCubePlat1");
        UnregisterCubeDataModule("TdmMoveRpt");
    }
};

} // namespace tvrx::cubefixtures
