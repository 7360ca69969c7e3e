/*
 * Keeps the list of currencies and the dated rates of the current one as two linked data sets.
 * Hooks check and normalise a row before it is posted, and post strategies then hand the change to
 * the currency and rate functions instead of writing the tables directly. While one set is being
 * edited or inserted into, the other refuses to start an edit. The rates shown depend on the
 * current currency and on the date range, which the constructor sets before anything is opened.
 */
#include "tvrx_cs/catalogue/model/CurrencyBook.h"

#include "tvrx_cs/catalogue/model/CurrencyRates.h"

#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"

namespace tvrx {

using mrl::data::FieldType;

namespace {

// The pick list's text for "no related currency" is turned back into an empty code here, so that
// it is not stored as if it were a code.
TNewCurrency currencyOfUpdate(const mrl::data::RowUpdate &u)
{
    TNewCurrency c;
    c.Code = u.newValue(QStringLiteral("CODVALUT")).toString();
    c.Name = u.newValue(QStringLiteral("NAMEVALUT")).toString();
    const QString related = u.newValue(QStringLiteral("RELCOD")).toString().trimmed();
    c.Related = related.compare(NoRelatedCurrencyText, Qt::CaseInsensitive) == 0 ? QString() : related;
    return c;
}

// A date column may arrive as a date or as a date with time; reducing both to the day lets them be
// compared.
QDate rateDayOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
}

} // namespace

// The range starts as 1 January of the current year up to today. The hooks set below capture this
// object's address, so they are valid only as long as the object lives.
TdmValuta::TdmValuta(mrl::db::Database db)
    : m_db(std::move(db)),
      m_codes(std::make_unique<mrl::data::SqlDataSet>(
          m_db, QStringLiteral("SELECT CODVALUT, NAMEVALUT, RELCOD FROM VALUTCOD ORDER BY CODVALUT"))),
      m_rates(std::make_unique<mrl::data::SqlDataSet>(
          m_db, QStringLiteral("SELECT DATECOTIR, CODVALUT, VALCOTIR FROM COTIRVAL WHERE CODVALUT = :CODVALUT"
                               " AND DATECOTIR < :SDATE_AFTER AND DATECOTIR >= :SDATE_ST"
                               " ORDER BY DATECOTIR, CODVALUT"))),
      m_start(QDate(QDate::currentDate().year(), 1, 1)), m_end(QDate::currentDate())
{
    m_codes->setObjectName(QStringLiteral("CODVALUT"));
    m_codes->addField(QStringLiteral("CODVALUT"), FieldType::String, CurrencyCodeLength).setDisplayLabel(QStringLiteral("Код"));
    m_codes->addField(QStringLiteral("NAMEVALUT"), FieldType::String, CurrencyNameLength)
        .setDisplayLabel(QStringLiteral("Название"));
    m_codes->addField(QStringLiteral("RELCOD"), FieldType::String, CurrencyCodeLength)
        .setDisplayLabel(QStringLiteral("Конвертир"));
    m_codes->setKeyFields({QStringLiteral("CODVALUT")});
    m_codes->hooks.onNewRecord = [](mrl::data::DataSet &ds) { ds.fieldByName(QStringLiteral("RELCOD")).clear(); };
    // Abandons the edit unless the rates are in Browse state, so that the current currency is not
    // changed under a rate still being entered.
    m_codes->hooks.beforeEdit = [this](mrl::data::DataSet &) {
        if (m_rates->state() != mrl::data::DataSetState::Browse)
            throw mrl::Abort();
    };
    // Takes the hook as it stands now, so this line must follow the assignment of beforeEdit.
    m_codes->hooks.beforeInsert = m_codes->hooks.beforeEdit;
    // Both codes are normalised before the post, so the strategy below receives them in their
    // final form. A blank related code and the "none" text both become null.
    m_codes->hooks.beforePost = [](mrl::data::DataSet &ds) {
        mrl::data::Field &code = ds.fieldByName(QStringLiteral("CODVALUT"));
        code.setValue(NormalizeCurrencyCode(code.asString()));
        CheckCurrencyName(ds.fieldByName(QStringLiteral("NAMEVALUT")).asString());
        mrl::data::Field &related = ds.fieldByName(QStringLiteral("RELCOD"));
        const QString rel = related.asString().trimmed();
        if (rel.isEmpty() || rel.compare(NoRelatedCurrencyText, Qt::CaseInsensitive) == 0)
            related.clear();
        else
            related.setValue(NormalizeCurrencyCode(rel));
    };
    auto codesPost = std::make_shared<mrl::data::PostHooks>();
    codesPost->onInsert = [this](mrl::data::RowUpdate &u) { InsertCurrency(m_db, currencyOfUpdate(u)); };
    // The old code finds the row, since the code itself may have been edited.
    codesPost->onModify = [this](mrl::data::RowUpdate &u) {
        UpdateCurrency(m_db, u.oldValue(QStringLiteral("CODVALUT")).toString(), currencyOfUpdate(u));
    };
    codesPost->onDelete = [this](mrl::data::RowUpdate &u) {
        DeleteCurrency(m_db, u.oldValue(QStringLiteral("CODVALUT")).toString());
    };
    m_codes->setPostStrategy(codesPost);

    m_rates->setObjectName(QStringLiteral("COTIRVAL"));
    m_rates->addField(QStringLiteral("DATECOTIR"), FieldType::Date).setDisplayLabel(QStringLiteral("Дата"));
    m_rates->addField(QStringLiteral("CODVALUT"), FieldType::String, CurrencyCodeLength).setVisible(false);
    mrl::data::Field &rate = m_rates->addField(QStringLiteral("VALCOTIR"), FieldType::Float);
    rate.setDisplayLabel(QStringLiteral("Котировка"));
    rate.setDisplayFormat(QStringLiteral("#########.#######"));
    m_rates->setKeyFields({QStringLiteral("DATECOTIR"), QStringLiteral("CODVALUT")});
    m_rates->setMaster(m_codes.get(), {QStringLiteral("CODVALUT")});
    // The code column is hidden from the user, so a new rate gets its currency here, along with
    // today's date as a first value.
    m_rates->hooks.onNewRecord = [this](mrl::data::DataSet &ds) {
        ds.fieldByName(QStringLiteral("DATECOTIR")).setValue(QDate::currentDate());
        ds.fieldByName(QStringLiteral("CODVALUT")).setValue(CurrentCode());
    };
    m_rates->hooks.beforeEdit = [this](mrl::data::DataSet &) {
        if (m_codes->state() != mrl::data::DataSetState::Browse)
            throw mrl::Abort();
    };
    m_rates->hooks.beforeInsert = m_rates->hooks.beforeEdit;
    m_rates->hooks.beforePost = [](mrl::data::DataSet &ds) {
        CheckRateDate(rateDayOf(ds.fieldByName(QStringLiteral("DATECOTIR")).value()));
        CheckRateValue(ds.fieldByName(QStringLiteral("VALCOTIR")).value());
    };
    auto ratesPost = std::make_shared<mrl::data::PostHooks>();
    // The check and the store share one write transaction; when the day already has a rate, the
    // exception leaves before the commit and nothing is stored.
    ratesPost->onInsert = [this](mrl::data::RowUpdate &u) {
        const QString code = u.newValue(QStringLiteral("CODVALUT")).toString();
        const QDate day = rateDayOf(u.newValue(QStringLiteral("DATECOTIR")));
        double existing = 0;
        mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
        // A stored rate below the minimum counts as missing and is replaced.
        if (RateExistsOnDate(m_db, code, existing, day))
            throw mrl::Error(QStringLiteral("Такое значение уже введено !"));
        StoreCurrencyRate(m_db, code, day, u.newValue(QStringLiteral("VALCOTIR")).toDouble());
        tx.commit();
    };
    ratesPost->onModify = [this](mrl::data::RowUpdate &u) {
        const QString code = u.newValue(QStringLiteral("CODVALUT")).toString();
        const QDate oldDay = rateDayOf(u.oldValue(QStringLiteral("DATECOTIR")));
        const QDate day = rateDayOf(u.newValue(QStringLiteral("DATECOTIR")));
        mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
        double existing = 0;
        // An unchanged day skips the check, which would otherwise find the very row being edited.
        // Moving a rate from 5 to 7 March first makes sure the 7th is free, then deletes the 5th
        // and stores the 7th, all in the same transaction.
        if (day != oldDay) {
            if (RateExistsOnDate(m_db, code, existing, day))
                throw mrl::Error(QStringLiteral("Такое значение уже введено !"));
            DeleteCurrencyRate(m_db, u.oldValue(QStringLiteral("CODVALUT")).toString(), oldDay);
        }
        StoreCurrencyRate(m_db, code, day, u.newValue(QStringLiteral("VALCOTIR")).toDouble());
        tx.commit();
    };
    ratesPost->onDelete = [this](mrl::data::RowUpdate &u) {
        DeleteCurrencyRate(m_db, u.oldValue(QStringLiteral("CODVALUT")).toString(),
                           rateDayOf(u.oldValue(QStringLiteral("DATECOTIR"))));
    };
    m_rates->setPostStrategy(ratesPost);
    SetRange(m_start, m_end);
}

TdmValuta::~TdmValuta() = default;

// The select takes days from the start up to, but not including, the day after the end. With an
// end of 31 March the limit is 1 April, so a rate stamped 31 March 15:00 is still found. Only
// parameters are set here; rates already open are read again by ReopenRates.
void TdmValuta::SetRange(const QDate &start, const QDate &end)
{
    m_start = start;
    m_end = end;
    m_rates->setParam(QStringLiteral("SDATE_ST"), start);
    m_rates->setParam(QStringLiteral("SDATE_AFTER"), end.addDays(1));
}

// The currencies open first because the rates are selected by the current currency's code.
void TdmValuta::Open()
{
    m_codes->open();
    if (!m_rates->isActive())
        m_rates->open();
}

// The code is passed again explicitly between close and open, so the rates are read for the
// current currency and the latest range.
void TdmValuta::ReopenRates()
{
    m_rates->close();
    m_rates->setParam(QStringLiteral("CODVALUT"), CurrentCode());
    m_rates->open();
}

// Empty when the currency list is closed or has no rows, so callers need no check of their own
// before asking.
QString TdmValuta::CurrentCode() const
{
    if (!m_codes->isActive() || m_codes->isEmpty())
        return {};
    return m_codes->fieldByName(QStringLiteral("CODVALUT")).asString().trimmed();
}

// The text is normalised as stored codes are before the search, and PartialKey lets the beginning
// of a code match.
bool TdmValuta::LocateCode(const QString &code)
{
    return m_codes->locate(QStringLiteral("CODVALUT"), NormalizeCurrencyCode(code),
                           mrl::data::LocateOption::PartialKey);
}

// Walks the loaded rates and leaves the cursor on the match. Without one it ends on the last row,
// which is the latest day of the range because the select orders by date. Days outside the range
// are not found.
bool TdmValuta::LocateRate(const QDate &day)
{
    for (m_rates->first(); !m_rates->eof(); m_rates->next())
        if (rateDayOf(m_rates->fieldByName(QStringLiteral("DATECOTIR")).value()) == day)
            return true;
    m_rates->last();
    return false;
}

// Offers only currencies that have no related currency themselves, which keeps a conversion to a
// single step. If EUR relates to RUB and RUB to none, the list holds the "none" text and RUB, but
// not EUR.
QStringList TdmValuta::RelatedPickList() const
{
    QStringList list{NoRelatedCurrencyText};
    for (int row = 0; row < m_codes->recordCount(); ++row) {
        const mrl::data::RowView view = m_codes->rowView(row);
        if (view.value(QStringLiteral("RELCOD")).toString().trimmed().isEmpty())
            list << view.value(QStringLiteral("CODVALUT")).toString().trimmed();
    }
    return list;
}

} // namespace tvrx
