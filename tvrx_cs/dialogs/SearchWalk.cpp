/*
 * Finds a record by stepping through a live data set and comparing one or two fields with a
 * remembered value. ReadSearchValue turns typed text into TSearchMemory, SearchFields picks the
 * fields for a target and kind, and SearchValueMatches judges each value while WalkSearch moves
 * the cursor. Memory, target and kind are statics shared by the whole program, so they outlive a
 * single dialog. Windows publish their data sets in a registry keyed by target, which
 * SearchSourceOf reads on request.
 */
#include "tvrx_cs/dialogs/SearchWalk.h"

#include "tvrx_cs/core/DateEntry.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/WaitCursor.h"

#include <QHash>

namespace tvrx {

namespace {

// A static inside the function is created on first use, so a registration works however early it
// comes.
QHash<int, TSearchSourceGetter> &searchSources()
{
    static QHash<int, TSearchSourceGetter> sources;
    return sources;
}

// Depends on the enum order: the text kinds are the unbroken run from skArticle to skPhone.
bool isSearchTextKind(int kind) { return kind >= skArticle && kind <= skPhone; }

// A template so that one switch serves both a const memory (reading) and a mutable one (storing);
// the pointer returned is const or not to match. Name and short name share one slot, so text typed
// for one is offered for the other. Date and number have no slot and give nullptr.
template <class Memory>
auto searchTextSlot(int kind, Memory &m) -> decltype(&m.article)
{
    switch (kind) {
    case skArticle: return &m.article;
    case skName:
    case skShortName: return &m.name;
    case skAddress: return &m.address;
    case skInn: return &m.inn;
    case skAccount: return &m.account;
    case skPhone: return &m.phone;
    default: return nullptr;
    }
}

QDate searchDateOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
        return value.toDate();
    // Other types are read as ISO text, using only the date part: "2024-03-05 10:30:00" is cut to
    // "2024-03-05". Anything else yields an invalid date, which the match then rejects.
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// Keeps the controls off and the costly work stopped for the walk, and puts
// them back however the walk ends.
class SearchWalkGuard {
public:
    explicit SearchWalkGuard(const TSearchSource &source) : m_source(source)
    {
        m_source.data->disableControls();
        if (m_source.costly)
            m_source.costly(false);
    }
    ~SearchWalkGuard()
    {
        m_source.data->enableControls();
        if (m_source.costly)
            m_source.costly(true);
    }
    // A copy would switch the controls and the costly work back on a second time.
    SearchWalkGuard(const SearchWalkGuard &) = delete;
    SearchWalkGuard &operator=(const SearchWalkGuard &) = delete;

private:
    // Held by reference, so the source must outlive the guard.
    const TSearchSource &m_source;
};

} // namespace

TSearchMemory &SearchMemory()
{
    // The remembered date starts as the current day at the first call and then stays as last
    // typed.
    static TSearchMemory memory;
    return memory;
}

int &SearchTarget()
{
    static int target = 0;
    return target;
}

int &SearchKind()
{
    static int kind = 0;
    return kind;
}

TSearchKindLook SearchKindLook(int kind, int target, const TSearchMemory &m)
{
    // Both arrays are indexed by the kind code and must keep the order of TSearchKindCode.
    static const char *const captions[] = {"Поиск по дате", "Поиск по номеру документа", "Поиск по артикулу товара",
                                           "Поиск по организации", "Поиск по сокращению", "Поиск по адресу",
                                           "Поиск по ИНН", "Поиск по расчетному счету", "Поиск по номеру телефона"};
    static const char *const prompts[] = {"Введите дату", "Введите номер", "Введите артикул",
                                          "Введите имя", "Введите имя", "Введите адрес",
                                          "Введите ИНН", "Введите расчетный счет", "Введите номер телефона"};
    TSearchKindLook look;
    // An unknown kind is shown as a number search, which also keeps the array index within range.
    const int k = (kind >= skDate && kind <= skPhone) ? kind : skNumber;
    look.caption = QString::fromUtf8(captions[k]);
    look.prompt = QString::fromUtf8(prompts[k]);
    if (k == skNumber && target == stOrgRegister)
        look.caption = QStringLiteral("Поиск по регистрационному номеру");
    if (k == skDate) {
        // The character after the semicolon is the mask's blank, here a space, shown where nothing
        // is typed yet.
        look.mask = QStringLiteral("99.99.0000; ");
        look.text = m.date.toString(QStringLiteral("dd.MM.yyyy"));
        look.editWidth = 73;
        look.showHow = false;
    } else if (k == skNumber) {
        look.mask = QStringLiteral("999999999999; ");
        look.text = FormatSum(0, 0, m.number);
        look.editWidth = 73;
        look.showHow = false;
    } else {
        look.text = SearchText(k, m);
    }
    return look;
}

// Also decides which searches exist: an empty list makes WalkSearch give up before it moves the
// cursor. The two document registers share their date and number fields and differ only in the
// name field. A phone is looked for in two fields, and a match in either is enough.
QStringList SearchFields(int target, int kind)
{
    switch (target) {
    case stJournal:
        switch (kind) {
        case skDate: return {QStringLiteral("DATE_PREDM")};
        case skNumber: return {QStringLiteral("NUMDOCM_PR")};
        case skArticle: return {QStringLiteral("NAME_PREDM")};
        case skName: return {QStringLiteral("ORG_PREDM")};
        default: return {};
        }
    case stDocRegister:
    case stPayRegister:
        switch (kind) {
        case skDate: return {QStringLiteral("DATE_P_POR")};
        case skNumber: return {QStringLiteral("N_PLAT_POR")};
        case skName: return {target == stDocRegister ? QStringLiteral("ORGANIZNKL") : QStringLiteral("L_NAME_POR")};
        default: return {};
        }
    case stOrgRegister:
        switch (kind) {
        case skNumber: return {QStringLiteral("REGIS_USER")};
        case skName: return {QStringLiteral("NAME_USER")};
        case skShortName: return {QStringLiteral("N_USER")};
        case skAddress: return {QStringLiteral("ADRES_USER")};
        case skInn: return {QStringLiteral("PST_B_USER")};
        case skAccount: return {QStringLiteral("SCT_B_USER")};
        case skPhone: return {QStringLiteral("TEL1_USER"), QStringLiteral("TEL2_USER")};
        default: return {};
        }
    // The report has one searchable field, whatever the kind.
    case stMoveReport: return {QStringLiteral("Cod_Artic")};
    default: return {};
    }
}

bool ReadSearchValue(int kind, const QString &text, TSearchMemory &memory)
{
    if (kind == skDate) {
        try {
            // A throw from the conversion happens before the assignment, so the earlier date
            // survives.
            memory.date = StrToDateChecked(text.trimmed());
        } catch (const std::exception &) {
            return false;
        }
        return memory.date.isValid();
    }
    if (kind == skNumber) {
        // Spaces go and a comma becomes a point before conversion: "1 234,5" is stored as 1234.5.
        // An empty field means 0.
        QString digits = text;
        digits.remove(QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char('.'));
        memory.number = digits.isEmpty() ? 0 : digits.toDouble();
        return true;
    }
    // The text is trimmed before it is cut, so leading spaces do not use up the allowed length. A
    // kind without a slot stores nothing and still returns true.
    if (QString *slot = searchTextSlot(kind, memory))
        *slot = text.trimmed().toUpper().left(kind == skAccount ? 60 : 20);
    return true;
}

QString SearchText(int kind, const TSearchMemory &memory)
{
    const QString *slot = searchTextSlot(kind, memory);
    return slot ? *slot : QString();
}

// A null value never matches. For dates the first one on or after the wanted day is enough:
// looking for 05.03 stops at 07.03 if that comes first in the walk.
bool SearchValueMatches(int kind, bool byInclusion, const TSearchMemory &memory, const QVariant &value)
{
    if (value.isNull())
        return false;
    if (kind == skDate) {
        const QDate d = searchDateOf(value);
        return d.isValid() && d >= memory.date;
    }
    if (kind == skNumber) {
        // Equality is exact after both sides become doubles, so a field text "12,0" matches 12,
        // while text that is no number does not match.
        bool ok = false;
        const double v = value.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok && v == memory.number;
    }
    if (!isSearchTextKind(kind))
        return false;
    // With "ИВАН" remembered, "Иванов" passes either way but "ООО Иванов" only by inclusion. An
    // empty remembered text passes for any non-null value.
    const QString wanted = SearchText(kind, memory);
    const QString field = value.toString().toUpper();
    return byInclusion ? field.contains(wanted) : field.startsWith(wanted);
}

TSearchOutcome WalkSearch(const TSearchSource &source, int target, int kind, TSearchStart start, bool byInclusion,
                          const TSearchMemory &memory)
{
    TSearchOutcome outcome;
    mrl::data::DataSet *ds = source.data;
    if (!ds || !ds->isActive())
        return outcome;
    if (target == stMoveReport)
        kind = skArticle;
    QList<mrl::data::Field *> fields;
    // Fields the data set lacks are skipped, so a search can run on the ones that remain; with
    // none left, nothing is moved.
    for (const QString &name : SearchFields(target, kind))
        if (mrl::data::Field *f = ds->findField(name))
            fields << f;
    if (fields.isEmpty())
        return outcome;

    mrl::ui::WaitCursor busy;
    // Taken before the first move, since the walk itself loses the starting record.
    const mrl::data::Bookmark mark = ds->bookmark();
    {
        // The inner block limits the guard: the return to the bookmark still happens with the
        // controls off, while the found value is read and onFound runs after they are on again.
        SearchWalkGuard guard(source);
        const bool forward = start == TSearchStart::First || start == TSearchStart::Next;
        switch (start) {
        case TSearchStart::First: ds->first(); break;
        // Next and Prior step off the current record first, otherwise a repeated search would find
        // the same one again. From the last record, Next reaches the end at once and the walk
        // reports no match.
        case TSearchStart::Next: ds->next(); break;
        case TSearchStart::Last: ds->last(); break;
        case TSearchStart::Prior: ds->prior(); break;
        }
        while (!(forward ? ds->eof() : ds->bof())) {
            for (mrl::data::Field *f : fields)
                if (SearchValueMatches(kind, byInclusion, memory, f->value())) {
                    outcome.found = true;
                    break;
                }
            if (outcome.found)
                break;
            forward ? ds->next() : ds->prior();
        }
        if (!outcome.found && !mark.isNull())
            ds->gotoBookmark(mark);
    }
    if (!outcome.found)
        return outcome;
    if (kind == skDate)
        outcome.shown = searchDateOf(fields.first()->value()).toString(QStringLiteral("dd.MM.yyyy"));
    else if (kind == skNumber)
        outcome.shown = FormatSum(0, 0, fields.first()->asFloat());
    else if (kind == skPhone && fields.size() > 1)
        outcome.shown = fields[0]->asString() + QLatin1Char(' ') + fields[1]->asString();
    else
        outcome.shown = fields.first()->asString();
    if (source.onFound)
        source.onFound();
    return outcome;
}

// One getter per target: a new one replaces the old, and an empty one withdraws the target.
void SetSearchSource(int target, TSearchSourceGetter getter)
{
    if (getter)
        searchSources().insert(target, std::move(getter));
    else
        searchSources().remove(target);
}

TSearchSource SearchSourceOf(int target)
{
    const auto it = searchSources().constFind(target);
    // The getter runs on each request, so the source reflects the window's state at that moment.
    return it == searchSources().constEnd() ? TSearchSource{} : (*it)();
}

} // namespace tvrx
