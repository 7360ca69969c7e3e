/*
 * Supports lookup lists: it collects typed keys, finds the matching row, keeps a contract list
 * with the stages of the current contract, and formats amounts. TDogovorLists opens the contracts
 * of a partner and, through a master link, the stages; KeyValue turns the two current rows into a
 * "contract;stage" key and LocateKey goes back from such a key to the rows. The row searches
 * return a row number and leave the current record alone, and the amount functions change the
 * shown text, not the value.
 */
#include "orders/frame/model/LookupLists.h"

#include "orders/frame/model/GrayGridSearch.h"

#include "platform/base/Errors.h"
#include "platform/base/Fixed4.h"
#include "platform/data/Field.h"

namespace orders {

const QString &TLookupTyping::Type(QChar key, qint64 msec)
{
    // A pause longer than PauseMsec starts a new search text. The time is noted even for a key
    // dropped at MaxLength, so steady typing keeps the old text alive.
    if (msec - m_last > PauseMsec)
        m_text.clear();
    m_last = msec;
    if (m_text.size() < MaxLength)
        m_text += key;
    return m_text;
}

int FindLookupRow(const mrl::data::DataSet &list, const mrl::data::Field &field, const QString &text)
{
    if (text.isEmpty() || !list.isActive())
        return -1;
    // Compares the text the field shows, not the stored value, and gives the first row in list
    // order.
    for (int row = 0; row < list.rowCount(); ++row)
        if (field.formatValue(list.rowValue(row, field.slot())).startsWith(text, Qt::CaseInsensitive))
            return row;
    return -1;
}

int FindRowContaining(const mrl::data::DataSet &list, const mrl::data::Field &field, const QString &text, int from)
{
    if (text.isEmpty() || !list.isActive())
        return -1;
    const auto match = TGraySearchMatch::Make(TGraySearchKind::Text, text, gsContains);
    return match ? FindGrayRecord(list, field, *match, from) : -1;
}

QString DogovorKey(qint64 dgId, qint64 stId)
{
    return QStringLiteral("%1;%2").arg(dgId).arg(stId);
}

std::optional<std::pair<qint64, qint64>> ParseDogovorKey(const QString &key)
{
    const QStringList parts = key.split(u';');
    // "17; 3" gives 17 and 3, while "17", "17;" and "1;2;3" give none.
    if (parts.size() != 2)
        return std::nullopt;
    bool a = false, b = false;
    const qint64 dg = parts[0].trimmed().toLongLong(&a);
    const qint64 st = parts[1].trimmed().toLongLong(&b);
    if (!a || !b)
        return std::nullopt;
    return std::pair{dg, st};
}

namespace {

void label(mrl::data::DataSet &d, const QList<std::pair<const char *, const char *>> &captions)
{
    // All fields are hidden first, so a column not named in Captions stays out of the list. A name
    // the data set lacks is skipped and takes no index, which leaves the order without a gap.
    for (mrl::data::Field *f : d.fields())
        f->setVisible(false);
    int index = 0;
    for (const auto &[name, caption] : captions)
        if (mrl::data::Field *f = d.findField(QString::fromLatin1(name))) {
            f->setDisplayLabel(QString::fromUtf8(caption));
            f->setVisible(true);
            f->setIndex(index++);
        }
}

} // namespace

TDogovorLists::TDogovorLists(mrl::db::Database db)
    : m_contracts(db, QStringLiteral("select d.* from crm_dogovors d"
                                     " join CRM_DOGOVOR_LINKS l on l.DL_DG_ID = d.DG_ID"
                                     " join scm_partner p on p.par_nuser = l.DL_PL_N_USER"
                                     " where p.par_id = :par_id order by d.DG_NUMBER, d.DG_DOPNUMBER")),
      m_stages(db, QStringLiteral("select * from crm_stage where st_dg_id=:dg_id order by ST_NUMBER"))
{
    m_contracts.setReadOnly(true);
    m_stages.setReadOnly(true);
    m_contracts.hooks.afterOpen = [](mrl::data::DataSet &d) {
        label(d, {{"DG_NUMBER", "Номер"},
                  {"DG_DOPNUMBER", "Доп номер"},
                  {"DG_CODVALUT", "Код.вал"},
                  {"DG_SD_VALUE", "Статус"},
                  {"DG_TD_VALUE", "Тип"},
                  {"DG_CODE_KONTRACT", "Контракт"},
                  {"DG_DATE", "Дата"},
                  {"DG_DESCR", "Описание"},
                  {"DG_NOTE", "Примечание"},
                  {"DG_SPECIAL_MARKS", "Отметки"},
                  {"DG_SUM_RUB", "Сумма руб."},
                  {"DG_SUM_VALUT", "Сумма вал."}});
    };
    m_stages.hooks.afterOpen = [](mrl::data::DataSet &d) {
        label(d, {{"ST_NUMBER", "Номер"},
                  {"st_descr", "Описание"},
                  {"ST_SUM_RUB", "Сумма руб."},
                  {"ST_SUM_VALUT", "Сумма вал."},
                  {"ST_CODE", "Код"},
                  {"ST_NOTE", "Примечание"},
                  {"ST_COND", "Условие"},
                  {"ST_SD_VALUE", "Статус"}});
    };
    m_stages.setMaster(&m_contracts, {QStringLiteral("DG_ID")}, {QStringLiteral("dg_id")});
}

void TDogovorLists::Open(const QVariant &parId)
{
    // Closed first so that the new partner goes into a fresh query; the contracts open before the
    // stages, which take their dg_id from the current contract.
    Close();
    m_contracts.setParam(QStringLiteral("par_id"), parId);
    m_contracts.open();
    m_stages.open();
}

void TDogovorLists::Close()
{
    m_stages.close();
    m_contracts.close();
}

QString TDogovorLists::KeyValue() const
{
    if (!m_contracts.isActive() || m_contracts.isEmpty())
        return {};
    // A contract without stages gives stage 0, as in "17;0", which LocateKey takes as no stage to
    // look for.
    const qint64 st = m_stages.isActive() && !m_stages.isEmpty() ? m_stages.fieldByName(QStringLiteral("ST_ID")).asInt64() : 0;
    return DogovorKey(m_contracts.fieldByName(QStringLiteral("DG_ID")).asInt64(), st);
}

bool TDogovorLists::LocateKey(const QString &key)
{
    const auto ids = ParseDogovorKey(key);
    if (!ids || !m_contracts.isActive() || !m_contracts.locate(QStringLiteral("DG_ID"), ids->first))
        return false;
    // The contract is located first because the stages depend on it. A stage that is not found
    // does not change the result, which speaks for the contract alone.
    if (ids->second != 0 && m_stages.isActive())
        m_stages.locate(QStringLiteral("ST_ID"), ids->second);
    return true;
}

QString TDogovorLists::Description() const
{
    if (!m_contracts.isActive() || m_contracts.isEmpty())
        return {};
    // Both texts go into one arg call, so a "%2" inside a contract number is not replaced.
    return QStringLiteral("%1/%2").arg(m_contracts.fieldByName(QStringLiteral("DG_NUMBER")).asString(),
                                       m_contracts.fieldByName(QStringLiteral("DG_DOPNUMBER")).asString());
}

QString AmountText(const QVariant &value, int decimals)
{
    if (value.isNull())
        return {};
    std::optional<mrl::Fixed4> f;
    bool integral = false;
    const qlonglong units = value.toLongLong(&integral);
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: f = mrl::Fixed4::fromDouble(value.toDouble()); break;
    case QMetaType::QString: f = mrl::Fixed4::parse(value.toString()); break;
    // An integer counts as whole amounts. A value that gives no amount, such as a text that does
    // not parse, leaves f empty and ends in the message below.
    default:
        if (integral)
            f = mrl::Fixed4::fromInteger(units);
    }
    return f ? f->toString(std::clamp(decimals, 0, 4)) : QStringLiteral("Переполнение числа");
}

void UseAmountField(mrl::data::Field &field, int decimals)
{
    const bool fixed = field.type() == mrl::data::FieldType::Fixed4;
    field.setOnGetText([decimals, fixed](const mrl::data::Field &f, const QVariant &v, bool display) {
        if (!display)
            return f.formatPlain(v);
        // The integer behind a Fixed4 field already counts its units; AmountText would take it for
        // whole amounts.
        if (fixed && !v.isNull())
            return mrl::Fixed4::fromUnits(v.toLongLong()).toString(std::clamp(decimals, 0, 4));
        return AmountText(v, decimals);
    });
}

} // namespace orders
