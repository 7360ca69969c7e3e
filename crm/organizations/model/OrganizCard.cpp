/*
 * Carries an organisation's card between the edit controls, the table _PARTNER and the server's
 * save procedure. One static field table drives the query that reads the card and the captions
 * used in error messages. Values are read into a map keyed by column name, turned into text for
 * editing and back into typed values, and the map is then handed to the save, which returns the
 * stored code. Separate functions build the list of organisation types a login may use and keep
 * the links between organisations and machinery.
 */
#include "crm/organizations/model/OrganizCard.h"
#include "crm/organizations/model/OrganizPageStorage.h"
#include "crm/organizations/model/OrganizPages.h"

#include "server/crm/CrmSecurity.h"
#include "server/partners/PartnerProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Money.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QDateTime>
#include <QRegularExpression>

namespace crm {

// ReadOrganizCard puts each field name into its SELECT, so every entry has to be a column of
// _PARTNER. The optional values after the caption are, in order: control, mini, payment, list
// table and list column.
const QList<TOrganizCardField> &OrganizCardFields()
{
    using C = TCardControl;
    static const QList<TOrganizCardField> fields = {
        {"NAME_USER", "Полное имя"},
        {"N_USER", "Краткое имя"},
        {"ADRES_USER", "Инд., Адрес"},
        {"INDEX_USER", "Доп. индекс"},
        {"TEL1_USER", "Телефоны"},
        {"TEL2_USER", ""},
        {"EMAIL_USER", "Эл.почта"},
        {"FAX_USER", "Факс"},
        {"REGIS_USER", "Рег.номер", C::Edit, false},
        {"DOPRG_USER", "Доп. рег. номер", C::Combo, false, false, "_PARTNER", "DOPRG_USER"},
        {"CP_2", "Тип контактов", C::Combo, true, false, "TIP_ORG", "SIGNIFIC"},
        {"CP_1", "Вид деятельности", C::Combo, true, false, "VID_DEAT", "SIGNIFIC"},
        {"KNTRS_USER", "Контр. срок", C::Edit, false},
        {"DOLG", "Долг на начало, руб.", C::Edit, false},
        {"SKIDKAPRCNT", "Скидка, %", C::Edit, false},
        {"DOLGVALUT", "Долг на начало, валюта ", C::Edit, false},
        {"VALUTA", "Валюта долга", C::Edit, false},
        {"KREDIT", "Кредит,руб", C::Edit, false},
        {"PRIMECH", "Примечание"},
        {"DOST_ADRESS", "Адрес дост."},
        {"NAMEP_USER", "Имя для плат.документов", C::Edit, true, true},
        {"BANK_USER", "Банк", C::Edit, true, true},
        {"SCT_B_USER", "Расч.счет", C::Edit, true, true},
        {"SCT_2_USER", "Кор.счет", C::Edit, true, true},
        {"COD_B_USER", "БИК", C::Edit, true, true},
        {"PST_B_USER", "ИНН", C::Edit, true, true},
        {"OKONH_USER", "Код по ОКВЭД", C::Edit, true, true},
        {"OKPO_USER", "Код по ОКПО", C::Edit, true, true},
        {"TOWNB_USER", "Город банка", C::Combo, true, true, "GOROD", "SIGNIFIC"},
        {"KPP", "КПП", C::Edit, true, true},
        {"INFORM_PAR", "Дополнительная информация", C::Memo},
    };
    return fields;
}

QList<TOrganizTab> OrganizCardTypes(const tvrx::TSecurityRights &rights, const TOrganizPageStorage &pages, bool mini)
{
    // The position in this list is also the number given to GetStandardLabel below, so reordering
    // the types would give them each other's captions. The blank type's code is a space, which the
    // rights filter trims to recognise it.
    QList<TOrganizTab> types = {{QStringLiteral("Отсутствует"), QStringLiteral(" ")},
                                {QStringLiteral("Партнер"), QStringLiteral("П")},
                                {QStringLiteral("Дилер"), QStringLiteral("Д")},
                                {QStringLiteral("Поставщик"), QStringLiteral("Т")},
                                {QStringLiteral("Покупатель"), QStringLiteral("К")},
                                {QStringLiteral("Моя орган-я"), QStringLiteral("Я")}};
    const QList<TOrgTab> own = pages.Tabs();
    // "Отсутствует" keeps its caption: the storage's label 0 is the tab "Все".
    if (mini || !own.isEmpty())
        for (qsizetype i = 1; i < types.size(); ++i)
            types[i].caption = pages.GetStandardLabel(int(i), types[i].caption);
    for (const TOrgTab &t : own)
        types.append({t.caption, QString(t.letter)});
    // Filtering comes last so that the user's own pages are subject to the right as well.
    return AllowedOrganizTabs(types, rights);
}

QList<TOrganizTab> AllowedOrganizTabs(QList<TOrganizTab> tabs, const tvrx::TSecurityRights &rights)
{
    QVariant kinds;
    // With the text "ПД" the codes "П" and "Д" stay, "Т" goes, and a code that is blank after
    // trimming stays. The comparison is case-sensitive. A missing, null or empty parameter removes
    // nothing.
    if (rights.GetRightParam(srv::crmitem::TabAccess, kinds) && !kinds.isNull() && !kinds.toString().isEmpty())
        tabs.removeIf([&](const TOrganizTab &t) { return !t.code.trimmed().isEmpty() && !kinds.toString().contains(t.code); });
    return tabs;
}

QStringList DistinctValues(mrl::db::Database db, const QString &table, const QString &column)
{
    // Table and column names cannot be bound as parameters, so they become part of the SQL text;
    // the field table holds such pairs, for example GOROD and SIGNIFIC.
    mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL ORDER BY %1").arg(column, table));
    q.exec();
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    // Ascending order puts an empty string first, so looking at the first value is enough to avoid
    // a second empty line. A query without rows still gives one empty line.
    if (values.isEmpty() || !values.first().isEmpty())
        values.prepend(QString());
    return values;
}

namespace {

// Decides both directions of the conversion: OrganizCardValue parses these fields as money and
// OrganizCardText prints them as numbers. A field missing here and from isDateField passes through
// as plain text, apart from PI_LEVEL.
bool isNumberField(const QString &field)
{
    static const QStringList numbers = {"DOLG", "SKIDKAPRCNT", "DOLGVALUT", "KREDIT", "REGIS_USER", "REG_NUM"};
    return numbers.contains(field);
}

bool isDateField(const QString &field)
{
    return field == QLatin1String("KNTRS_USER") || field == QLatin1String("PI_REG_DATE");
}

const QString kDateForm = QStringLiteral("dd.MM.yyyy");

// Looks in the card's fields first, then in the partner information fields, and falls back to the
// column name so that an unknown field can still be named in a message.
QString captionOf(const QString &field)
{
    for (const TOrganizCardField &f : OrganizCardFields())
        if (field == QLatin1String(f.field))
            return QString::fromUtf8(f.caption).trimmed();
    for (const TInfoField &f : PartnerInfoFields())
        if (field == QLatin1String(f.column))
            return QString::fromUtf8(f.label);
    return field;
}

} // namespace

// Emptiness and parsing are judged on the trimmed text, but a plain text field gets its text back
// with its spaces. An empty integer, date or number becomes a null that still carries its type,
// not an empty string or a zero.
QVariant OrganizCardValue(const QString &field, const QString &text)
{
    const QString t = text.trimmed();
    if (field == QLatin1String("PI_LEVEL")) {
        if (t.isEmpty())
            return QVariant(QMetaType(QMetaType::Int));
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("«%1» не целое число в поле «%2»").arg(t, captionOf(field)));
        return n;
    }
    if (isDateField(field)) {
        if (t.isEmpty())
            return QVariant(QMetaType(QMetaType::QDateTime));
        // The whole text has to fit the form and be a real calendar day: "31.02.2024" is refused.
        const QDate d = QDate::fromString(t, kDateForm);
        if (!d.isValid())
            throw mrl::Error(QStringLiteral("«%1» не дата (дд.мм.гггг) в поле «%2»").arg(t, captionOf(field)));
        return QDateTime(d, QTime(0, 0));
    }
    if (!isNumberField(field))
        return text;
    if (t.isEmpty())
        return QVariant(QMetaType(QMetaType::Double));
    // "12,5" reaches the check as "12.5"; the caption goes along to name the field.
    return mrl::db::CheckedMoney(QString(t).replace(u',', u'.'), captionOf(field));
}

QString OrganizCardText(const QString &field, const QVariant &value)
{
    if (value.isNull())
        return {};
    // The time of day is dropped, so a date edited through this text comes back from
    // OrganizCardValue at midnight.
    if (isDateField(field))
        return value.toDateTime().date().toString(kDateForm);
    // Two fixed decimals come first, then trailing zeros go, together with a point left bare: 12.5
    // becomes "12.50" and then "12.5", 100 becomes "100.00" and then "100". Without the fixed
    // decimals the same pattern would cut 100 down to "1".
    if (isNumberField(field))
        return QString::number(value.toDouble(), 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    return value.toString();
}

QVariantMap ReadOrganizCard(mrl::db::Database db, const QString &code)
{
    QStringList columns{QStringLiteral("MY_ORGANIZ")};
    for (const TOrganizCardField &f : OrganizCardFields())
        columns << QLatin1String(f.field);
    mrl::db::Query q(db, QStringLiteral("SELECT %1 FROM _PARTNER WHERE N_USER = :c").arg(columns.join(u',')));
    q.bind(QStringLiteral("c"), code);
    q.exec();
    QVariantMap values;
    if (!q.next())
        return values;
    // Values are matched to names by position, so the SELECT must keep the order of the column
    // list. A NULL column still gets its key, which sets it apart from a column that was not read.
    for (int i = 0; i < columns.size(); ++i)
        values.insert(columns.at(i), q.value(i));
    return values;
}

QString OrganizCardName(const QString &name, const QString &inform)
{
    // A name with visible characters is returned untrimmed. If both texts are empty, so is the
    // result.
    return name.trimmed().isEmpty() ? inform.left(50) : name;
}

QString OrganizCodeTakenMessage(const QString &code)
{
    return QStringLiteral("Уже существует организация c таким именем <") + code + QStringLiteral(">, измените его!");
}

// Takes the map by value, so the name filled in here does not reach the caller's copy. The
// returned code comes from the procedure and may differ from the one typed, so later calls for
// this organisation need the returned one.
QString SaveOrganizCard(mrl::db::Database db, QVariantMap values, const TOrganizCardSave &how)
{
    // NAME_USER is put in even when the map lacks it, then made from INFORM_PAR or left empty. A
    // correction should therefore start from the full map of ReadOrganizCard.
    values.insert(QStringLiteral("NAME_USER"), OrganizCardName(values.value(QStringLiteral("NAME_USER")).toString(),
                                                               values.value(QStringLiteral("INFORM_PAR")).toString()));
    mrl::db::Params params;
    // Only columns on the server's list are passed on, and a key absent from the map sends no
    // parameter at all, which is not the same as sending a null.
    for (const QString &column : srv::PartnerSavedColumns())
        if (values.contains(column))
            params.insert(QLatin1Char('@') + column, values.value(column));
    if (values.contains(QStringLiteral("INFORM_PAR")))
        params.insert(QStringLiteral("@INFORM_PAR"), values.value(QStringLiteral("INFORM_PAR")));
    params.insert(QStringLiteral("@OLD_N_USER"), how.oldCode);
    params.insert(QStringLiteral("@NUMERIC_CODE"), how.numericCode);
    params.insert(QStringLiteral("@CODE_FROM_NAME"), how.codeFromName);
    params.insert(QStringLiteral("@INN_UNIQUE"), how.innUnique);
    params.insert(QStringLiteral("@CRM_GROUP"), how.targetGroup);
    params.insert(QStringLiteral("@CRM_CURATOR"), how.addCurator);
    params.insert(QStringLiteral("@CRM_AUDIT"), true);
    const QString typed = srv::NormalizePartnerCode(values.value(QStringLiteral("N_USER")).toString());
    try {
        const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("MRL_PARTNER_SAVE"), params);
        return r.output(QStringLiteral("N_USER")).toString();
    } catch (const mrl::db::SqlError &e) {
        // Only a unique key conflict on _PARTNER means that the code is taken. Any other SQL error
        // is rethrown unchanged, keeping its type for the caller.
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey && e.table().compare(QLatin1String("_PARTNER"), Qt::CaseInsensitive) == 0)
            throw mrl::Error(OrganizCodeTakenMessage(typed));
        throw;
    }
}

// The caller binds :Partner to the organisation's code. The link table's ID_TEH holds a VIN, which
// is why it is compared with VIN and not with the ID_TEH column of VID_TOVR_PROP, by which the
// rows are sorted.
QString OrganizMachinerySql()
{
    return QStringLiteral("SELECT VIN, ID_TEH, DATE_0, N_CHAS, N_ENG, TECH_PAS, GUAR_BEG, GUAR_END, LL, COD_ARTIC, T_NAME,"
                          " BRAND, PTS, PTS_DATE, N_H, COMM FROM VID_TOVR_PROP"
                          " WHERE VIN IN (SELECT ID_TEH FROM TOVR_PROP_LINK WHERE ID_V = :Partner AND TableLink = '_Partner')"
                          " ORDER BY ID_TEH");
}

void AttachOrganizMachinery(mrl::db::Database db, const QString &code, const QString &vin)
{
    const mrl::db::Params p{{"code", code}, {"vin", vin}};
    // The check and the insert share one write transaction, so they take effect as one step. When
    // the link already exists, nothing is inserted and the commit ends an unchanged transaction.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    if (!db.scalar(QStringLiteral("SELECT 1 FROM TOVR_PROP_LINK WHERE TableLink = '_Partner' AND ID_V = :code AND ID_TEH = :vin"), p)
             .isValid())
        db.exec(QStringLiteral("INSERT INTO TOVR_PROP_LINK (ID_V, ID_TEH, TableLink) VALUES (:code, :vin, '_Partner')"), p);
    tx.commit();
}

void DetachOrganizMachinery(mrl::db::Database db, const QString &code, const QString &vin)
{
    // Removes just the link; the machinery's own row in VID_TOVR_PROP stays. If there is no such
    // link, the statement deletes nothing.
    db.exec(QStringLiteral("DELETE FROM TOVR_PROP_LINK WHERE TableLink = '_Partner' AND ID_V = :code AND ID_TEH = :vin"),
            {{"code", code}, {"vin", vin}});
}

} // namespace crm
