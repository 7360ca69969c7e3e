/*
 * Implements the filter variables' setters, the table that defines the variables, and the set that
 * creates, loads and saves them. A setter returns early when its argument equals the stored value,
 * and otherwise stores it and calls Changed(). TCrmOtbors makes one variable per row of
 * CrmVarTable, with its id from CrmVarId, and loading and saving walk the same table. The row's
 * class therefore settles both the object made and the keys used for it, and the two walks must
 * agree on those keys.
 */
#include "crm/shell/model/CrmFilterVars.h"

namespace crm {

// DescribeActiveOtbors shows kind 0 as plain equality and any other kind as "=%text%".
void TVarStringCompare::SetCompareKind(int kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    Changed();
}

void TVarStringCompare::SetValue(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Changed();
}

void TVarInt::SetValue(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    Changed();
}

void TVarBoolean::SetValue(bool value)
{
    if (value == m_value)
        return;
    m_value = value;
    Changed();
}

// The text is fetched anew when the number changes. The same number again returns before the
// lookup, so a text that has gone stale needs RefreshText() called directly.
void TVarUser::SetValue(int value)
{
    if (value == Value())
        return;
    TVarInt::SetValue(value);
    RefreshText();
}

// Without a lookup function the text becomes empty. The mode goes to the lookup with the number,
// so one function can serve variables of both modes.
void TVarUser::RefreshText()
{
    m_text = m_lookup ? m_lookup(m_userMode, Value()) : QString();
}

// The time given is dropped: 5 March 14:30 is stored as 5 March 00:00, so the first day counts
// from its start.
void TVarDate::SetDateFrom(const QDateTime &d)
{
    if (d == m_from)
        return;
    m_from = QDateTime(d.date(), QTime(0, 0));
    Changed();
}

// The end is moved to the last second of its day, so a period from 5 to 5 March runs from 00:00:00
// to 23:59:59 and takes in the whole day.
void TVarDate::SetDateTo(const QDateTime &d)
{
    if (d == m_to)
        return;
    m_to = QDateTime(d.date(), QTime(23, 59, 59));
    Changed();
}

// Reading clears the mark: the first call returns the kind, and later ones return 0 until it is
// set again. Changed() is not called, so taking it does not count as a change of the filter.
int TVarDate::TakeIntervalKind()
{
    const int kind = m_kind;
    m_kind = 0;
    return kind;
}

// Each row holds the name, the class, the caption and whether the variable is saved. The name is
// also the source of the id and the prefix of the stored keys, so renaming a row changes its
// identity and leaves its saved settings unread. SecUser, SecMyOrg and Tech are marked false and
// so are neither loaded nor saved. The list is static, so pointers to its rows stay valid.
const QList<TCrmVarInfo> &CrmVarTable()
{
    using C = TVarClass;
    static const QList<TCrmVarInfo> table{
        {"SecUser", C::Int, nullptr, false},
        {"SecMyOrg", C::StringCompare, nullptr, false},
        {"OrgNU", C::StringCompare, "Имя партнёра", true},
        {"OrgAU", C::StringCompare, "Адрес партнёра", true},
        {"OrgIU", C::StringCompare, "Индекс партнёра", true},
        {"OrgDRNU", C::StringCompare, "Доп.рег.ном.партнёра", true},
        {"OrgV", C::StringCompare, "Валюта партнёра", true},
        {"OrgPSTB", C::StringCompare, "ИНН партнёра", true},
        {"OrgTB", C::StringCompare, "Город банка партнёра", true},
        {"OrgCP2", C::StringCompare, "Тип партнёра", true},
        {"OrgCP1", C::StringCompare, "Вид партнёра", true},
        {"OrgKS", C::Date, "Контр.срок партнёра", true},
        {"OrgMORG", C::StringCompare, "Закладка", true},
        {"OrgSR", C::StringCompare, "Источник группа", true},
        {"OrgSR2", C::StringCompare, "Источник подгруппа", true},
        {"OrgSP", C::StringCompare, "Отрасль группа", true},
        {"OrgSP2", C::StringCompare, "Отрасль подгруппа", true},
        {"OrgP", C::StringCompare, "Перспектива", true},
        {"OrgRD", C::Date, "Дата регистрации", true},
        {"OrgPT", C::StringCompare, "Тип фирмы", true},
        {"OrgPLEV", C::Int, "Важность фирмы", true},
        {"OrgPINIT", C::User, "Инициатор(общ.сведения)", true},
        {"OrgREGION", C::StringCompare, "Регион", true},
        {"OrgTOWN", C::StringCompare, "Город", true},
        {"OrgInform", C::StringCompare, "Доп. инф.", true},
        {"CntD", C::StringCompare, "Описание контакта", true},
        {"CntN", C::StringCompare, "Примечание контакта", true},
        {"CntP", C::StringCompare, "Цель контакта", true},
        {"CntSM", C::StringCompare, "Ос.отметки контакта", true},
        {"CntIN", C::StringCompare, "Инициатор контакта", true},
        {"CntCV", C::StringCompare, "Вид контакта", true},
        {"CntPR", C::StringCompare, "Приоритет контакта", true},
        {"CntDT", C::Date, "Дата контакта", true},
        {"CntUCR", C::User, "Кто создал контакт", true},
        {"CntUCOR", C::User, "Кто корр. контакт", true},
        {"CntRes", C::StringCompare, "Результат", true},
        {"DogNumCont", C::Int, "Номер договора", true},
        {"StNumCont", C::Int, "Номер этапа договора", true},
        {"CntPs", C::StringCompare, "Цели контакта", true},
        {"DogD", C::StringCompare, "Описание договора", true},
        {"DogN", C::StringCompare, "Примечание договора", true},
        {"DogTD", C::StringCompare, "Тип договора", true},
        {"DogSD", C::StringCompare, "Статус договора", true},
        {"DogSM", C::StringCompare, "Ос. отметки договора", true},
        {"DogCK", C::StringCompare, "Контракт договора", true},
        {"DogDT", C::Date, "Дата договора", true},
        {"DogDTE", C::Date, "Дата окончания договора", true},
        {"DogUCR", C::User, "Кто создал договор", true},
        {"DogUCOR", C::User, "Кто корр. договор", true},
        {"DogNum", C::Int, "Номер договора", true},
        {"DogDopNum", C::StringCompare, "Доп. номер договора", true},
        {"DogMYOrg", C::StringCompare, "Моя орг-я договора", true},
        {"Tech", C::StringCompare, "Техника", false},
        {"ManUS", C::User, "Менеджер ", true},
        {"StDB", C::Date, "Дата начала этапа", true},
        {"StDE", C::Date, "Дата окончания этапа", true},
        {"StSD", C::StringCompare, "Статус этапа", true},
        {"StCD", C::StringCompare, "Код этапа", true},
        {"StDS", C::StringCompare, "Описание этапа", true},
        {"StCN", C::StringCompare, "Условие этапа", true},
        {"StUCR", C::User, "Кто создал этап", true},
        {"StUCOR", C::User, "Кто корр. этап", true},
        {"TskDB", C::Date, "Дата начала задачи", true},
        {"TskDE", C::Date, "Дата окончания задачи", true},
        {"TskPR", C::StringCompare, "Приоритет задачи", true},
        {"TskTT", C::StringCompare, "Тип задачи", true},
        {"TskUCR", C::User, "Кто создал задачу", true},
        {"TskUFor", C::User, "Для кого задача", true},
        {"TskHist", C::Boolean, "Выполнена", true},
    };
    return table;
}

// Names are compared with case, so a differently cased "SecUser" would get a derived id and not
// the fixed one.
QUuid CrmVarId(const char *name)
{
    // The two the rights set keep their historic identities; the others are
    // derived from their names, so they are fixed and distinct.
    if (qstrcmp(name, "SecUser") == 0)
        return QUuid(QStringLiteral("{0807EDF1-C586-11D6-88A8-00002102A44D}"));
    if (qstrcmp(name, "SecMyOrg") == 0)
        return QUuid(QStringLiteral("{63C3AB61-DF4B-11D6-88C3-00002102A44D}"));
    // A version 5 UUID is a hash of this namespace and the name, so a name gives the same id in
    // every run. Changing the namespace would change every id except the two fixed above.
    static const QUuid space(QStringLiteral("{5a0c3e52-7d1b-4f4e-9a57-2b6f0e1c8d31}"));
    return QUuid::createUuidV5(space, QByteArray(name));
}

namespace {

// One update of the set for a whole load or save, ended also on failure.
struct Update {
    explicit Update(TVarList &list) : list(list) { list.BeginUpdate(); }
    ~Update() { list.EndUpdate(); }
    TVarList &list;
};

} // namespace

// Every user variable gets its own copy of the lookup, which is called later, when a value
// changes, so whatever the function refers to must live as long as the set. The switch has no
// default: a new class without a case here would add no variable for its rows.
TCrmOtbors::TCrmOtbors(TVarUser::Lookup userText)
{
    for (const TCrmVarInfo &v : CrmVarTable()) {
        const QUuid id = CrmVarId(v.name);
        switch (v.cls) {
        case TVarClass::StringCompare: Add(std::make_shared<TVarStringCompare>(id)); break;
        case TVarClass::Int: Add(std::make_shared<TVarInt>(id)); break;
        case TVarClass::Boolean: Add(std::make_shared<TVarBoolean>(id)); break;
        case TVarClass::User: Add(std::make_shared<TVarUser>(id, userText)); break;
        case TVarClass::Date: Add(std::make_shared<TVarDate>(id)); break;
        }
    }
    // This has to follow the loop, which creates the variable being fetched, and it relies on
    // OrgPINIT keeping the class User in the table.
    As<TVarUser>("OrgPINIT")->SetLookupMode(false);
}

// Keys are the name plus a suffix: CntDT uses "CntDTA" for the active flag and "CntDTD1" and
// "CntDTD2" for its dates. Where a key is absent, the flag, numbers and booleans fall back to
// their present values, while strings become empty, the compare kind 0 and dates unset. Loading
// over a set already in use is thus not a full reset.
void TCrmOtbors::LoadOtbors(tvrx::TValueStore &store)
{
    tvrx::TIniStorage ini(store, QStringLiteral("Otbors"));
    const Update update(*this);
    for (const TCrmVarInfo &info : CrmVarTable()) {
        if (!info.saved)
            continue;
        const QString n = QString::fromLatin1(info.name);
        tvrx::TVar *v = Var(info.name);
        v->SetActive(ini.ReadBool(n + u'A', v->Active()));
        if (auto *s = dynamic_cast<TVarStringCompare *>(v)) {
            s->SetValue(ini.ReadString(n + u'S', QString()));
            s->SetCompareKind(ini.ReadInteger(n + u'T', 0));
        } else if (auto *i = dynamic_cast<TVarInt *>(v)) {
            // User variables come here too, since TVarUser derives from TVarInt; their key is
            // likewise the name plus "I".
            i->SetValue(ini.ReadInteger(n + u'I', i->Value()));
        } else if (auto *b = dynamic_cast<TVarBoolean *>(v)) {
            b->SetValue(ini.ReadBool(n + u'B', b->Value()));
        } else if (auto *d = dynamic_cast<TVarDate *>(v)) {
            const QDate from = ini.ReadDate(n + QStringLiteral("D1"), QDate());
            const QDate to = ini.ReadDate(n + QStringLiteral("D2"), QDate());
            d->SetDateFrom(from.isValid() ? QDateTime(from, QTime(0, 0)) : QDateTime());
            // The midnight given here is only a carrier for the date, as SetDateTo replaces it
            // with 23:59:59.
            d->SetDateTo(to.isValid() ? QDateTime(to, QTime(0, 0)) : QDateTime());
        }
    }
}

// Suffixes and types must stay in step with LoadOtbors. Values are written for inactive variables
// as well, so a filter that is switched off keeps its value for the next load.
void TCrmOtbors::SaveOtbors(tvrx::TValueStore &store)
{
    tvrx::TIniStorage ini(store, QStringLiteral("Otbors"));
    const Update update(*this);
    for (const TCrmVarInfo &info : CrmVarTable()) {
        if (!info.saved)
            continue;
        const QString n = QString::fromLatin1(info.name);
        const tvrx::TVar *v = Var(info.name);
        ini.WriteBool(n + u'A', v->Active());
        if (const auto *s = dynamic_cast<const TVarStringCompare *>(v)) {
            ini.WriteString(n + u'S', s->Value());
            ini.WriteInteger(n + u'T', s->CompareKind());
        } else if (const auto *i = dynamic_cast<const TVarInt *>(v)) {
            // For a user variable only the number is stored, not its text.
            ini.WriteInteger(n + u'I', i->Value());
        } else if (const auto *b = dynamic_cast<const TVarBoolean *>(v)) {
            ini.WriteBool(n + u'B', b->Value());
        } else if (const auto *d = dynamic_cast<const TVarDate *>(v)) {
            // Only the days are stored, as the setters restore the times on loading: an end of 5
            // March 23:59:59 is written as 5 March and comes back the same. The interval kind is
            // not saved.
            ini.WriteDate(n + QStringLiteral("D1"), d->DateFrom().date());
            ini.WriteDate(n + QStringLiteral("D2"), d->DateTo().date());
        }
    }
}

} // namespace crm
