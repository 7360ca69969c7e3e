/*
 * Keeps the filter editor's values between the shared filter variables and the window that edits
 * them. OtborGroups drives it: row i describes the variable edited in m_values[i], and the row's
 * kind picks the class that variable is cast to. Load copies variables into values, Edited sets a
 * row's active flag from its text, and Store writes the values back. A change handler calls Load
 * again, which replaces edits not yet stored. The free functions switch filters off, caption
 * groups, pack the machinery list into a string and filter by days since the last contact.
 */
#include "crm/records/model/FilterEditor.h"

#include "platform/base/Errors.h"

#include <optional>

namespace crm {
namespace {

using K = TOtborKind;

constexpr const char *kTabOrg = "Организации / Основные поля";
constexpr const char *kTabInfo = "Организации / Общие сведения";
constexpr const char *kTabContacts = "Планируемые контакты(История)";
constexpr const char *kTabContracts = "Договора";

} // namespace

// Built once, at the first call. A row's position is its index in m_values and the number Edited
// takes, so inserting a row shifts those after it. The kind must match the variable's real class,
// because Load and Store use static_cast on it without a check: a K::Number row such as OrgPLEV
// has to be a TVarInt. The flag after the kind says whether a change of the variable made
// elsewhere reloads the editor.
const QList<TOtborGroup> &OtborGroups()
{
    static const QList<TOtborGroup> groups{
        {kTabOrg, "Имя организации", "OrgNU", K::String, true},
        {kTabOrg, "Адрес", "OrgAU", K::String, true},
        {kTabOrg, "Доп. индекс", "OrgIU", K::String, true},
        {kTabOrg, "Доп. рег. номер", "OrgDRNU", K::String, true},
        {kTabOrg, "Валюта долга", "OrgV", K::String, true},
        {kTabOrg, "ИНН", "OrgPSTB", K::String, true},
        {kTabOrg, "Город банка", "OrgTB", K::String, true, TCrmPick::City},
        {kTabOrg, "Тип контактов", "OrgCP2", K::String, true, TCrmPick::OrgContactType},
        {kTabOrg, "Вид деятельности", "OrgCP1", K::String, true, TCrmPick::ActivityKind},
        {kTabOrg, "Контрольный срок", "OrgKS", K::Date, true},
        {kTabInfo, "Источник группа", "OrgSR", K::String, true, TCrmPick::InfoSourceGroup},
        {kTabInfo, "Источник подгруппа", "OrgSR2", K::String, true, TCrmPick::InfoSourceSubgroup},
        {kTabInfo, "Отрасль группа", "OrgSP", K::String, true, TCrmPick::SphereGroup},
        {kTabInfo, "Отрасль подгруппа", "OrgSP2", K::String, true, TCrmPick::SphereSubgroup},
        {kTabInfo, "Перспектива", "OrgP", K::String, true, TCrmPick::Perspective},
        {kTabInfo, "Дата регистрации", "OrgRD", K::Date, true},
        {kTabInfo, "Тип фирмы", "OrgPT", K::String, true, TCrmPick::PartnerType},
        {kTabInfo, "Важность", "OrgPLEV", K::Number, true},
        {kTabInfo, "Инициатор", "OrgPINIT", K::User, true, TCrmPick::OrgInitiator},
        {kTabInfo, "Регион", "OrgREGION", K::String, true, TCrmPick::Region},
        {kTabInfo, "Город", "OrgTOWN", K::String, true, TCrmPick::City},
        {kTabInfo, "Доп. информация", "OrgInform", K::Partial, true},
        {kTabContacts, "Описание", "CntD", K::String, true},
        {kTabContacts, "Примечание", "CntN", K::String, true},
        {kTabContacts, "Цель", "CntP", K::String, true, TCrmPick::ContactPurpose},
        {kTabContacts, "Особые отметки", "CntSM", K::String, true},
        {kTabContacts, "Инициатор контакта", "CntIN", K::String, true, TCrmPick::Initiator},
        {kTabContacts, "Вид", "CntCV", K::String, true, TCrmPick::ContactKind},
        {kTabContacts, "Приоритет", "CntPR", K::String, true, TCrmPick::Priority},
        {kTabContacts, "Дата", "CntDT", K::Date, true},
        {kTabContacts, "Кто создал", "CntUCR", K::User, false},
        {kTabContacts, "Кто корректировал", "CntUCOR", K::User, false},
        {kTabContacts, "Результат", "CntRes", K::String, true},
        {kTabContacts, "Номер договора", "DogNumCont", K::Number, true},
        {kTabContacts, "Номер этапа договора", "StNumCont", K::Number, true},
        {kTabContacts, "Цели", "CntPs", K::Partial, true, TCrmPick::ContactPurpose},
        {kTabContracts, "Описание", "DogD", K::String, true},
        {kTabContracts, "Примечание", "DogN", K::String, true},
        {kTabContracts, "Тип", "DogTD", K::String, true, TCrmPick::ContractType},
        {kTabContracts, "Статус", "DogSD", K::String, true, TCrmPick::ContractStatus},
        {kTabContracts, "Особые отметки", "DogSM", K::String, true},
        {kTabContracts, "Код контракта", "DogCK", K::String, true, TCrmPick::ContractCode},
        {kTabContracts, "Дата договора", "DogDT", K::Date, true},
        {kTabContracts, "Дата окончания", "DogDTE", K::Date, true},
        {kTabContracts, "Кто создал", "DogUCR", K::User, false},
        {"Техника", "Техника", "Tech", K::Machinery, false},
        {kTabContracts, "Кто корректировал", "DogUCOR", K::User, false},
        {kTabContracts, "Номер договора", "DogNum", K::Number, false},
        {kTabContracts, "Доп. номер договора", "DogDopNum", K::String, false},
        {kTabContracts, "Моя орг-я в договоре(краткое имя)", "DogMYOrg", K::String, true},
        {"Организации / Менеджер", "Менеджер", "ManUS", K::User, false},
        {"Этапы", "Дата начала", "StDB", K::Date, false},
        {"Этапы", "Дата окончания", "StDE", K::Date, false},
        {"Этапы", "Статус", "StSD", K::String, false, TCrmPick::ContractStatus},
        {"Этапы", "Код", "StCD", K::String, false},
        {"Этапы", "Описание", "StDS", K::String, false},
        {"Этапы", "Условие", "StCN", K::String, false},
        {"Этапы", "Кто создал", "StUCR", K::User, false},
        {"Этапы", "Кто корректировал", "StUCOR", K::User, false},
        {"Задачи", "Дата начала", "TskDB", K::Date, false},
        {"Задачи", "Дата окончания", "TskDE", K::Date, false},
        {"Задачи", "Тип задачи", "TskTT", K::String, false, TCrmPick::TaskType},
        {"Задачи", "Приоритет задачи", "TskPR", K::String, false, TCrmPick::Priority},
        {"Задачи", "Кто создал", "TskUCR", K::User, false},
        {"Задачи", "Для кого задача", "TskUFor", K::User, false},
        {"Задачи", "Выполненность", "TskHist", K::Boolean, false},
    };
    return groups;
}

// The set is held by reference and must outlive the editor.
TOtborEditor::TOtborEditor(TCrmOtbors &set) : m_set(set), m_own(std::make_unique<tvrx::TVarList>())
{
    m_values.resize(OtborGroups().size());
    // Only rows marked for reload are watched. A change made elsewhere to another row, such as
    // DogNum, shows up when something else causes a Load.
    for (const TOtborGroup &g : OtborGroups())
        if (g.reload)
            m_own->Add(set.Shared(g.var));
    // These two have no row in the table and no value in the editor, but a change of either
    // reloads it as well.
    for (const char *name : {"SecUser", "SecMyOrg"})
        if (auto v = set.Shared(name))
            m_own->Add(v);
    // The handler captures this, so it may not outlive the editor. OnReloaded runs after Load,
    // when the new values can already be read.
    m_handler = m_own->AddChangeHandler([this](int stage, tvrx::TVarList &) {
        if (stage != 1)
            return;
        Load();
        if (OnReloaded)
            OnReloaded();
    });
    // The first fill calls Load directly, so OnReloaded does not run for it.
    Load();
}

// Taken off while m_own still exists, so no later change can call into a destroyed editor.
TOtborEditor::~TOtborEditor()
{
    m_own->RemoveChangeHandler(m_handler);
}

// Reads the whole table, not just the variable that changed. The variable of each row is used
// without a null check, so the set must know every name in OtborGroups.
void TOtborEditor::Load()
{
    // While this is set Edited returns at once and cannot replace an active flag just read from a
    // variable.
    m_loading = true;
    for (qsizetype i = 0; i < OtborGroups().size(); ++i) {
        const TOtborGroup &g = OtborGroups()[i];
        TOtborValues &v = m_values[i];
        tvrx::TVar *var = m_set.Var(g.var);
        v.active = var->Active();
        switch (g.kind) {
        case K::String:
        case K::Partial: {
            const auto *s = static_cast<TVarStringCompare *>(var);
            v.text = s->Value();
            // A partial match has the fixed compare kind 1 here and in Store, whatever the
            // variable holds.
            v.compareKind = g.kind == K::Partial ? 1 : s->CompareKind();
            break;
        }
        case K::Date: {
            const auto *d = static_cast<TVarDate *>(var);
            // Each end that is not set is shown as today on its own: with only a start of 1 March
            // stored, the editor shows 1 March to today. A later Store writes that date into the
            // variable.
            v.from = d->DateFrom().isValid() ? d->DateFrom().date() : QDate::currentDate();
            v.to = d->DateTo().isValid() ? d->DateTo().date() : QDate::currentDate();
            break;
        }
        // Kept as text so that the field can hold unfinished input; Store turns it back into a
        // number.
        case K::Number: v.text = QString::number(static_cast<TVarInt *>(var)->Value()); break;
        // Both the id and its text are read, but Store writes back only the id.
        case K::User: {
            const auto *u = static_cast<TVarUser *>(var);
            v.user = u->Value();
            v.text = u->Text();
            break;
        }
        case K::Boolean: v.flag = static_cast<TVarBoolean *>(var)->Value(); break;
        case K::Machinery: {
            // An inactive or empty variable leaves the list as it is.
            const QString text = static_cast<TVarStringCompare *>(var)->Value();
            // Text that DecodeMachinery cannot read gives an empty list, and Store then switches
            // the filter off.
            if (v.active && !text.isEmpty())
                v.machines = DecodeMachinery(text);
            break;
        }
        }
    }
    m_loading = false;
}

// Looks only at the text, so it fits rows that keep their value there. Load never fills the text
// of date, yes/no and machinery rows, and a call for one of them would switch it off.
void TOtborEditor::Edited(int group)
{
    if (m_loading)
        return;
    TOtborValues &v = m_values[group];
    v.active = !v.text.isEmpty();
}

// A number that cannot be read throws before the first variable is touched, so the set keeps its
// old filters and the editor its input.
void TOtborEditor::Store()
{
    // Every number read before anything is written.
    QList<int> numbers(OtborGroups().size(), 0);
    // Number rows are checked whether active or not. Surrounding spaces are dropped, so " 15 "
    // gives 15, while "15a" or a value too big for int throws with the group's caption. The result
    // sits at the row's own index; other rows keep an unused 0.
    for (qsizetype i = 0; i < OtborGroups().size(); ++i) {
        const TOtborGroup &g = OtborGroups()[i];
        if (g.kind != K::Number)
            continue;
        bool ok = false;
        numbers[i] = m_values[i].text.trimmed().toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("%1: «%2» — не целое число.").arg(QString::fromUtf8(g.caption), m_values[i].text));
    }
    m_set.BeginUpdate();
    try {
        for (qsizetype i = 0; i < OtborGroups().size(); ++i) {
            const TOtborGroup &g = OtborGroups()[i];
            const TOtborValues &v = m_values[i];
            tvrx::TVar *var = m_set.Var(g.var);
            // The technique filter is off while its list is empty.
            var->SetActive(v.active && (g.kind != K::Machinery || !v.machines.isEmpty()));
            switch (g.kind) {
            case K::String:
            case K::Partial: {
                auto *s = static_cast<TVarStringCompare *>(var);
                s->SetValue(v.text);
                s->SetCompareKind(g.kind == K::Partial ? 1 : v.compareKind);
                break;
            }
            case K::Date: {
                auto *d = static_cast<TVarDate *>(var);
                // Both ends are written as midnight of their day, so a time of day the variable
                // held before is not kept.
                d->SetDateFrom(QDateTime(v.from, QTime(0, 0)));
                d->SetDateTo(QDateTime(v.to, QTime(0, 0)));
                d->SetIntervalKind(0);
                break;
            }
            case K::Number: static_cast<TVarInt *>(var)->SetValue(numbers[i]); break;
            case K::User: static_cast<TVarUser *>(var)->SetValue(v.user); break;
            case K::Boolean: static_cast<TVarBoolean *>(var)->SetValue(v.flag); break;
            case K::Machinery: static_cast<TVarStringCompare *>(var)->SetValue(EncodeMachinery(v.machines)); break;
            }
        }
    } catch (...) {
        // Keeps BeginUpdate paired when a write throws. Variables written before the failure keep
        // their new values.
        m_set.EndUpdate();
        throw;
    }
    m_set.EndUpdate();
}

// Only the active flags are cleared; texts, dates and lists stay in the variables and come back
// when a filter is switched on again.
void ResetOtbors(TCrmOtbors &set)
{
    set.BeginUpdate();
    for (const TOtborGroup &g : OtborGroups())
        set.Var(g.var)->SetActive(false);
    // Has no row in OtborGroups, so the loop does not reach it. SecUser has none either and is
    // left as it is.
    set.Var("SecMyOrg")->SetActive(false);
    set.EndUpdate();
}

// Turns a layout of field name to caption into one of variable name to caption: CP_1 with "Вид"
// gives OrgCP1 with "Вид". Groups outside the list below get no entry.
QHash<QString, QString> OtborGroupCaptions(const QHash<QString, QString> &layout)
{
    // The register's own source and sphere fields name those four groups.
    static const struct {
        const char *var, *field;
    } fields[] = {
        {"OrgNU", "NAME_USER"},       {"OrgIU", "INDEX_USER"},         {"OrgV", "VALUTA"},
        {"OrgTB", "TOWNB_USER"},      {"OrgCP2", "CP_2"},              {"OrgAU", "ADRES_USER"},
        {"OrgDRNU", "DOPRG_USER"},    {"OrgPSTB", "PST_B_USER"},       {"OrgKS", "KNTRS_USER"},
        {"OrgCP1", "CP_1"},           {"OrgSR", "PI_SOURCE_INFO"},     {"OrgSR2", "PI_SOURCE_INFO2"},
        {"OrgP", "PI_PERSPECTIVE"},   {"OrgPT", "PI_PT_VALUE"},        {"OrgPINIT", "PI_INITIATOR"},
        {"OrgSP", "PI_SPHERE"},       {"OrgSP2", "PI_SPHERE2"},        {"OrgRD", "PI_REG_DATE"},
        {"OrgPLEV", "PI_LEVEL"},      {"OrgREGION", "PI_REGION"},      {"OrgTOWN", "PI_TOWN"},
    };
    QHash<QString, QString> captions;
    for (const auto &f : fields) {
        const auto it = layout.constFind(QLatin1String(f.field));
        // A field missing from the layout is left out of the result, while one present with an
        // empty caption gets the error text. The lookup is case-sensitive.
        if (it != layout.cend())
            captions.insert(QLatin1String(f.var), it->isEmpty() ? QStringLiteral("ошибка загрузки из файла") : *it);
    }
    return captions;
}

QString EncodeMachinery(const QList<TOtborMachine> &machines)
{
    QString kinds, ids;
    for (const TOtborMachine &m : machines) {
        kinds += m.kind + QStringLiteral(",,");
        ids += m.id + QStringLiteral(",,");
    }
    return kinds + QStringLiteral("-?-") + ids + QStringLiteral("-?" "?-") + QString::number(machines.size());
}

// Reads what EncodeMachinery writes, but in reverse order: K1, K2 comes back as K2, K1. Text
// without both marks or with a bad count gives an empty list.
QList<TOtborMachine> DecodeMachinery(const QString &text)
{
    const qsizetype mark = text.indexOf(QStringLiteral("-?-"));
    // Searched from behind the first mark, so the ids are what lies between the two.
    const qsizetype end = text.indexOf(QStringLiteral("-?" "?-"), mark < 0 ? 0 : mark + 3);
    if (mark < 0 || end < 0)
        return {};
    bool ok = false;
    const int count = text.mid(end + 4).toInt(&ok);
    QStringList kinds = text.left(mark).split(QStringLiteral(",,"));
    QStringList ids = text.mid(mark + 3, end - mark - 3).split(QStringLiteral(",,"));
    // Each item ends in ",,", so a proper list splits into one piece more than its count:
    // "K1,,K2,," gives K1, K2 and an empty piece. Sizes of at least count + 1 also keep the
    // indexes below in range.
    if (!ok || count < 0 || kinds.size() <= count || ids.size() <= count)
        return {};
    QList<TOtborMachine> out;
    for (int i = 0; i < count; ++i)
        out.prepend({kinds[i], ids[i]});
    return out;
}

// Both bounds are exclusive: "10" and "30" select 11 to 29 days. With no bound it selects the rows
// that have no day count at all. DaysSinceContactPredicate applies the same rule to rows, so the
// two have to change together.
QString DaysSinceContactFilter(const QString &lower, const QString &upper)
{
    if (lower.isEmpty() && upper.isEmpty())
        return QStringLiteral("days = null");
    QString text = QStringLiteral("days <> null ");
    if (!lower.isEmpty())
        text += QStringLiteral(" and days >") + lower;
    if (!upper.isEmpty())
        text += QStringLiteral(" and days <") + upper;
    return text;
}

mrl::data::DataSet::Filter DaysSinceContactPredicate(const QString &lower, const QString &upper)
{
    const bool anyBound = !lower.isEmpty() || !upper.isEmpty();
    // Bounds are parsed once and captured by value, so the filter can outlive the strings passed
    // in. Text that is not a whole number becomes the bound 0.
    const std::optional<int> from = lower.isEmpty() ? std::nullopt : std::optional<int>(lower.toInt());
    const std::optional<int> to = upper.isEmpty() ? std::nullopt : std::optional<int>(upper.toInt());
    return [anyBound, from, to](const mrl::data::RowView &row) {
        const QVariant days = row.value(QStringLiteral("days"));
        if (!anyBound)
            return days.isNull();
        // Without this a null would be read as 0 days and pass a filter with only an upper bound.
        if (days.isNull())
            return false;
        const int d = days.toInt();
        return (!from || d > *from) && (!to || d < *to);
    };
}

// A bare "Организации " gets a second space before the mark; a caption that already lists filters
// gets a comma.
QString MarkDaysSinceContact(const QString &caption, const QString &lower, const QString &upper)
{
    QString text = caption;
    if (text == QStringLiteral("Организации ")) {
        text += u' ';
    } else {
        // An earlier mark is replaced, not repeated. In "X,Дней с посл. конт.[5,9]" it is found at
        // 2, and cutting to length 1 removes the comma too, leaving "X" for the new mark. Whatever
        // follows the old mark is cut as well, so it has to be the last part of the caption.
        const qsizetype at = text.indexOf(QStringLiteral("Дней с посл. конт."));
        if (at > 0)
            text.truncate(at - 1);
        text += u',';
    }
    return text + QStringLiteral("Дней с посл. конт.[") + lower + u',' + upper + u']';
}

} // namespace crm
