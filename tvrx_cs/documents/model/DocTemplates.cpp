/*
 * Links document templates to documents in both directions: a template supplies values for a new
 * document's controls, and its presets serve as a filter or are matched against a stored document.
 * The two tables below drive this, one mapping template columns to document columns, the other to
 * window controls, both depending on the base kind 0..3. The current and pending template, the
 * decimal digits and the filter live in one state object of the client session.
 * SelectDocTemplateForDoc sets the current template and ReadDocTemplateApplication sets its
 * digits; the decimal getters need both. Menu tags carry a template as tm_id + 4, leaving 0..3 for
 * the plain base kinds.
 */
#include "tvrx_cs/documents/model/DocTemplates.h"

#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"

#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QRegularExpression>
#include <QSet>

namespace tvrx {

namespace {

const QString kTemplates = QStringLiteral("Inn_Templ");

// Where a template column is kept in SCL_NAKL; kinds 0 and 1 use the outgoing column, 2 and 3 the
// incoming one.
struct DocColumn {
    const char *templateColumn;
    const char *outgoing; // Р, С
    const char *incoming; // П, Б
};
// Only tm_komy and tm_OtKogo differ by direction: they swap ORGANIZNKL and MY_ORGANIZ. Every
// column of TemplateMatchColumns needs an entry here, since the conditions append the result
// without testing for an empty name.
const DocColumn kDocColumns[] = {
    {"tm_komy", "ORGANIZNKL", "MY_ORGANIZ"},   {"tm_OtKogo", "MY_ORGANIZ", "ORGANIZNKL"},
    {"tm_Num2", "DOPN_SCHET", "DOPN_SCHET"},   {"tm_Inf", "L_CP2_PLAT", "L_CP2_PLAT"},
    {"tm_Osnov", "OSNOVANIE", "OSNOVANIE"},    {"tm_BuhSch", "BUHSCHETPL", "BUHSCHETPL"},
    {"tm_Recl", "L_CP1_PLAT", "L_CP1_PLAT"},   {"tm_Kontr", "CONTR_POR", "CONTR_POR"},
    {"tm_Oplat", "NOT_NAL", "NOT_NAL"},        {"tm_Uch", "STND_UCHET", "STND_UCHET"},
    {"tm_Rub", "VALUTROUBL", "VALUTROUBL"},    {"tm_VidOper", "VID_DOC", "VID_DOC"},
    {"tm_CherezKogo", "CHERZ_KOGO", "CHERZ_KOGO"},
};

// The switches keep the radio group's item index; the document keeps the flag the other way round.
bool isSwitch(const QString &column)
{
    for (const char *s : {"tm_Oplat", "tm_Uch", "tm_Rub"})
        if (column.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The control that shows a template column in each of the four kinds, and the enabled flag handed
// on with its value. An empty control name means that kind has none, as for tm_lblOsnov in kind 1.
struct ControlRow {
    const char *templateColumn;
    const char *controls[4]; // Р, С, П, Б
    bool enabled;
};
// clang-format off
const ControlRow kControls[] = {
    {"tm_BuhSch", {"MaskEditRshBuhSch", "EditSchBuhSch", "MaskEditPrhBuhSch", "MaskEditSbrBuhSch"}, false},
    {"tm_CherezKogo", {"EditRshCherezKogo", "EditSchCherezKogo", "EditPrhCherezKogo", "EditSbrCherezKogo"}, false},
    {"tm_Inf", {"EditRshInf", "EditSchInf", "EditPrhInf", "EditSbrInf"}, false},
    {"tm_komy", {"EditRshkomy", "EditSchkomy", "EditPrhkomy", "EditSbrkomy"}, false},
    {"tm_Kontr", {"DBLookupComboRshKontr", "DBLookupComboSchKontr", "DBLookupComboPrhKontr", "DBLookupComboSbrKontr"}, false},
    {"tm_Num2", {"EditRshNum2", "EditSchNum2", "EditPrhNum2", "EditSbrNum2"}, false},
    {"tm_Oplat", {"RadioGroupRshOplat", "RadioGroupSchOplat", "RadioGroupPrhOplat", "RadioGroupSbrOplat"}, false},
    {"tm_Osnov", {"EditRshOsnov", "EditSchOsnov", "EditPrhOsnov", "EditSbrOsnov"}, false},
    {"tm_OtKogo", {"EditRshOtKogo", "EditSchOtKogo", "EditPrhOtKogo", "EditSbrOtKogo"}, false},
    {"tm_Recl", {"DBLookupComboRshRecl", "DBLookupComboSchRecl", "DBLookupComboPrhRecl", "DBLookupComboSbrRecl"}, false},
    {"tm_Rub", {"RadioGroupRshRub", "RadioGroupSchRub", "RadioGroupPrhRub", "RadioGroupSbrRub"}, false},
    {"tm_Uch", {"RadioGroupRshUch", "RadioGroupSchUch", "RadioGroupPrhUch", "RadioGroupSbrUch"}, false},
    {"tm_VidOper", {"DBLookupComboRshVidOper", "DBLookupComboSchVidOper", "DBLookupComboPrhVidOper", "DBLookupComboSbrVidOper"}, false},
    {"tm_LblCherezKogo", {"LabelRshCherezkogo", "LabelSchCherezkogo", "Label13", "LabelSbrCherezkogo"}, true},
    {"tm_Lblkomy", {"LabelRshKomy", "Label18", "Label10", "Label40"}, true},
    {"tm_LblInf", {"LabelRshInf", "Label23", "Label3", "Label31"}, true},
    {"tm_LblOtKogo", {"LabelRshOtKogo", "Label19", "Label11", "Label41"}, true},
    {"tm_LblKontr", {"Label45", "Label46", "Label47", "Label48"}, true},
    {"tm_LblRecl", {"LabelRshRecl", "Label25", "Label5", "Label33"}, true},
    {"tm_lblOsnov", {"LabelRshOsnov", "", "Label12", "Label42"}, true},
    {"tm_Num", {"LabelRshNum", "Label15", "Label7", "Label37"}, true},
};
// clang-format on

bool blank(const QVariant &v)
{
    // A number is never blank, not even 0, so a switch stored as 0 still counts as a preset. Text
    // of spaces only is blank.
    return v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

QVariantMap rowOf(mrl::db::Query &q)
{
    QVariantMap row;
    // The query must stand on a row. The map sorts by name, so callers that need table order take
    // it from the query's fields.
    for (int i = 0; i < q.fieldCount(); ++i)
        row.insert(q.fields().at(i).name, q.value(i));
    return row;
}

// The value of Column in Row, the name compared without case.
QVariant valueOf(const QVariantMap &row, const QString &column)
{
    // A plain map lookup would be case-sensitive, while the spelling of column names may differ
    // between the database and this code.
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

bool hasColumn(const QVariantMap &row, const QString &column)
{
    // Tells a missing column from one that holds NULL; valueOf alone gives a null value for both.
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The template's columns in table order (a map keeps them by name).
QStringList columnsOf(const mrl::db::Database &db)
{
    QStringList out;
    for (const mrl::db::ColumnInfo &c : db.catalogue().columns(kTemplates))
        out << c.name;
    return out;
}

QString selectMatchColumns(const mrl::db::Database &db)
{
    QStringList present;
    const QStringList columns = columnsOf(db);
    // Keeps the order of TemplateMatchColumns but the database's own spelling, and leaves out
    // columns the table lacks so that a SELECT can name the result as it is.
    for (const QString &c : TemplateMatchColumns())
        for (const QString &have : columns)
            if (have.compare(c, Qt::CaseInsensitive) == 0)
                present << have;
    return present.join(QStringLiteral(", "));
}

} // namespace

int DocKindFromLetter(const QString &typeDoc)
{
    // Only the first letter counts, in either case. A negative page becomes 0, so the result can
    // be used as a kind.
    return std::max(PageOfLetter(typeDoc.left(1).toUpper()), 0);
}

const QStringList &TemplateMatchColumns()
{
    static const QStringList columns{"tm_Num2", "tm_komy", "tm_OtKogo", "tm_CherezKogo", "tm_Inf",
                                     "tm_Osnov", "tm_BuhSch", "tm_Recl", "tm_Kontr", "tm_Oplat",
                                     "tm_Uch",  "tm_Rub",  "tm_VidOper"};
    return columns;
}

QString TemplateDocColumn(const QString &templateColumn, int kind)
{
    for (const DocColumn &c : kDocColumns)
        if (templateColumn.compare(QLatin1String(c.templateColumn), Qt::CaseInsensitive) == 0)
            return QLatin1String(kind >= 2 ? c.incoming : c.outgoing);
    return {};
}

TTemplateControl FindContlDoc(const QString &templateColumn, int kind)
{
    // Guards the index into controls; a bad kind gives the same empty result as an unknown column.
    if (kind < 0 || kind > 3)
        return {};
    for (const ControlRow &r : kControls)
        if (templateColumn.compare(QLatin1String(r.templateColumn), Qt::CaseInsensitive) == 0)
            return {QLatin1String(r.controls[kind]), r.enabled};
    return {};
}

TDocTemplateState &DocTemplateState()
{
    // Returned by reference: the setters and readers here all work on this one object of the
    // current session.
    return TClientSession::Current().Part<TDocTemplateState>();
}

bool TemplateTablesExist(const mrl::db::Database &db)
{
    return db.catalogue().tableExists(kTemplates);
}

namespace {

struct TemplateHead {
    int kind = 0;
    bool allowed = false;
};

// The template's base kind and whether the login's warehouses may use it.
std::optional<TemplateHead> readTemplateHead(const mrl::db::Database &db, int tmId)
{
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT tm_BazeType, tm_AllSclads, tm_ListSclad FROM Inn_Templ WHERE tm_id = :id"),
           {{QStringLiteral("id"), tmId}});
    if (!q.next())
        return std::nullopt;
    TemplateHead head;
    head.kind = q.value(0).toInt();
    const QStringList chosen = Config().warehouseIds;
    // With the all-warehouses flag set, or no warehouses configured for the login, the kept list
    // does not matter.
    if (q.value(1).toBool() || chosen.isEmpty()) {
        head.allowed = true;
        return head;
    }
    // Blanks and commas both separate the ids (" , " is how the window joins them).
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    const QStringList listed = q.value(2).toString().split(separators, Qt::SkipEmptyParts);
    // Comparing whole ids in a set keeps warehouse 1 from matching 12.
    const QSet<QString> ids(listed.cbegin(), listed.cend());
    // Every configured warehouse must be listed, not just one. With 3 and 5 configured, "3 , 5 ,
    // 7" allows the template and "3 , 7" does not; an empty list allows none.
    head.allowed = std::all_of(chosen.cbegin(), chosen.cend(),
                               [&](const QString &id) { return ids.contains(id.trimmed()); });
    return head;
}

} // namespace

bool TemplateAllowedForWarehouses(const mrl::db::Database &db, int tmId)
{
    if (!TemplateTablesExist(db))
        return false;
    if (const auto head = readTemplateHead(db, tmId))
        return head->allowed;
    // A template that no longer exists is refused only when the login is tied to warehouses.
    return Config().warehouseIds.isEmpty();
}

void SelectDocTemplateForDoc(const mrl::db::Database &db, int &code)
{
    TDocTemplateState &state = DocTemplateState();
    // Cleared before the checks, so a plain base kind (code 0..3) leaves no earlier template in
    // force.
    state.current = -1;
    if (code <= 3 || !TemplateTablesExist(db))
        return;
    state.current = 0; // an id that names no template: applying it changes nothing
    const auto head = readTemplateHead(db, code - 4);
    if (!head) {
        InformEntry(QStringLiteral("Документ не найден"));
        code = 0;
        return;
    }
    // An allowed template turns the code into its base kind: code 16 with a template of kind 2
    // gives current 12 and code 2. A refused one leaves code as it came and current at 0.
    if (head->allowed) {
        state.current = code - 4;
        code = head->kind;
    }
}

int GetCurrentTemplateId()
{
    return DocTemplateState().current;
}

void ClearCurrentTemplate()
{
    DocTemplateState().current = -1;
}

int GetPendingTemplateId()
{
    return DocTemplateState().pending;
}

void SetPendingTemplateId(int tmId)
{
    DocTemplateState().pending = tmId;
}

mrl::db::SqlCondition BuildTemplateCondition(const QVariantMap &row, int kind)
{
    using mrl::db::SqlCondition;
    // The kind is always part of the condition, so a template without presets still narrows the
    // list to its kind of document.
    SqlCondition c = SqlCondition::equals(QStringLiteral("SCL_NAKL.TYPE_DOC"), PageLetter(std::clamp(kind, 0, 3)),
                                          QStringLiteral("template_kind"));
    for (const QString &column : TemplateMatchColumns()) {
        const QVariant value = valueOf(row, column);
        // An empty preset adds no condition and so matches any document.
        if (blank(value))
            continue;
        const QString expr = QStringLiteral("SCL_NAKL.") + TemplateDocColumn(column, kind);
        // Switches are inverted on the way to the document: a stored 1 looks for false, any other
        // number for true. Other presets are compared as text. The lower-case column name keeps
        // the parameter names distinct.
        c.add(SqlCondition::equals(expr, isSwitch(column) ? QVariant(value.toInt() != 1) : QVariant(value.toString()),
                                   column.toLower()));
    }
    return c;
}

int FindDocTemplateForDoc(mrl::db::Database db, int docId)
{
    // No columns: no template table.
    const QStringList columns = columnsOf(db);
    if (columns.isEmpty())
        return -1;
    const QVariant typeDoc =
        db.scalar(QStringLiteral("SELECT TYPE_DOC FROM SCL_NAKL WHERE UNICUM_NUM = :id"), {{QStringLiteral("id"), docId}});
    // Without a document type there is no kind to match templates by.
    if (!typeDoc.isValid() || typeDoc.isNull())
        return -1;
    const int kind = DocKindFromLetter(typeDoc.toString());
    // Every template of the kind against the document in one statement, as
    // BuildTemplateCondition compares them: a preset blank or NULL matches all.
    const mrl::db::Dialect &d = db.dialect();
    QString sql = QStringLiteral("SELECT t.tm_id FROM Inn_Templ t, SCL_NAKL n"
                                 " WHERE n.UNICUM_NUM = :template_doc AND t.tm_BazeType = :template_kind");
    for (const QString &column : TemplateMatchColumns()) {
        // A column the table lacks must stay out of the statement; it is treated as if its preset
        // were blank.
        if (!std::any_of(columns.cbegin(), columns.cend(),
                         [&](const QString &c) { return c.compare(column, Qt::CaseInsensitive) == 0; }))
            continue;
        const QString preset = QStringLiteral("t.") + column;
        const QString doc = QStringLiteral("n.") + TemplateDocColumn(column, kind);
        // The same inversion as in BuildTemplateCondition, done in SQL: a switch of 1 needs false
        // in the document, NULL accepts either. For text, trimming only decides whether the preset
        // is blank; the comparison uses it untrimmed.
        sql += isSwitch(column)
            ? QStringLiteral(" AND (%1 IS NULL OR %2 = CASE WHEN %1 = 1 THEN %3 ELSE %4 END)")
                  .arg(preset, doc, d.boolLiteral(false), d.boolLiteral(true))
            : QStringLiteral(" AND (COALESCE(%1, '') = '' OR %2 = %3)").arg(d.trim(preset), doc, preset);
    }
    // When several templates fit, the one with the lowest tm_id wins, which keeps the answer
    // stable between calls.
    sql += QStringLiteral(" ORDER BY t.tm_id ") + d.limit(1);
    const QVariant found =
        db.scalar(sql, {{QStringLiteral("template_doc"), docId}, {QStringLiteral("template_kind"), kind}});
    return found.isValid() && !found.isNull() ? found.toInt() : -1;
}

std::optional<TDocTemplateApplication> ReadDocTemplateApplication(const mrl::db::Database &db, int tmId)
{
    mrl::db::Query q(db);
    try {
        // Selecting all columns lets the read work on databases that lack some of them; valueOf
        // then gives null for those.
        q.exec(QStringLiteral("SELECT * FROM Inn_Templ WHERE tm_id = :id"), {{QStringLiteral("id"), tmId}});
    } catch (const mrl::db::SqlError &) {
        // Asked only when the read fails: a document opened with its template pays one statement.
        if (!TemplateTablesExist(db))
            return std::nullopt;
        throw;
    }
    if (!q.next())
        return std::nullopt;
    const QVariantMap row = rowOf(q);
    TDocTemplateApplication a;
    a.tmId = tmId;
    a.caption = valueOf(row, QStringLiteral("tm_code")).toString();
    a.kind = std::clamp(valueOf(row, QStringLiteral("tm_BazeType")).toInt(), 0, 3);
    TDocTemplateState &state = DocTemplateState();
    const auto digits = [&](const char *column) -> std::optional<int> {
        const QVariant v = valueOf(row, QLatin1String(column));
        if (!hasColumn(row, QLatin1String(column)) || v.isNull())
            return std::nullopt;
        return v.toInt();
    };
    // Reading a template also changes the session state. A missing or NULL column resets the
    // digits to unset, so values of the template read before do not linger. If no row was found,
    // the code never gets here and the old digits stay.
    state.roubleDecimals = digits("tm_Znak_Drb");
    state.currencyDecimals = digits("tm_Valt_Drb");
    // The row's columns in table order (the map keeps them by name).
    QStringList columns;
    for (int i = 0; i < q.fieldCount(); ++i)
        columns << q.fields().at(i).name;
    for (const QString &column : std::as_const(columns)) {
        const QVariant value = valueOf(row, column);
        if (blank(value))
            continue;
        const TTemplateControl control = FindContlDoc(column, a.kind);
        // Passes over columns with no control, such as tm_id and tm_code, and those whose control
        // is absent in this kind.
        if (control.name.isEmpty())
            continue;
        // Switches go to the controls as the stored item index, without the inversion used for
        // document columns.
        a.controls << TTemplateControlValue{control.name, isSwitch(column) ? QVariant(value.toInt()) : QVariant(value.toString()),
                                            control.enabled, column};
    }
    return a;
}

int GetTemplateRoubleDecimals(int defaultDigits)
{
    const TDocTemplateState &s = DocTemplateState();
    // The digits count only while a template is selected, so after ClearCurrentTemplate the
    // default applies even though they are still stored. A stored 0 is a real setting and
    // overrides the default.
    return s.current >= 0 && s.roubleDecimals ? *s.roubleDecimals : defaultDigits;
}

int GetTemplateCurrencyDecimals(int defaultDigits)
{
    const TDocTemplateState &s = DocTemplateState();
    return s.current >= 0 && s.currencyDecimals ? *s.currencyDecimals : defaultDigits;
}

TTemplateFilter &TemplateFilter()
{
    return DocTemplateState().filter;
}

void ClearTemplateFilter()
{
    TemplateFilter() = {};
}

void ResetTemplateFilter(const mrl::db::Database &db, int tag)
{
    // Cleared first, so the "all" tag -1, a missing table or a refused template each end with no
    // filter. Otherwise tag 16 sets the filter of template 12.
    ClearTemplateFilter();
    if (tag != -1 && TemplateTablesExist(db) && TemplateAllowedForWarehouses(db, tag - 4))
        SetTemplateFilter(db, tag - 4);
}

void SetTemplateFilter(const mrl::db::Database &db, int tmId)
{
    ClearTemplateFilter();
    // The comma before the list is added only when there are columns; with none, the filter rests
    // on the kind alone.
    const QString columns = selectMatchColumns(db);
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT tm_BazeType, tm_code%1%2 FROM Inn_Templ WHERE tm_id = :id")
               .arg(columns.isEmpty() ? QString() : QStringLiteral(", "), columns),
           {{QStringLiteral("id"), tmId}});
    // An unknown id leaves the filter cleared by the call above.
    if (!q.next())
        return;
    static const char *kinds[] = {"Расх.", "Счёт.", "Прих.", "Сборка."};
    const QVariantMap row = rowOf(q);
    const int kind = std::clamp(q.value(0).toInt(), 0, 3);
    TTemplateFilter &f = TemplateFilter();
    f.condition = BuildTemplateCondition(row, kind);
    // Both texts go into one arg call, so a "%2" inside the template's name is not taken for a
    // placeholder. A template "A" of kind 0 gives 'A'(Расх.) with a trailing space.
    f.caption = QStringLiteral("'%1'(%2) ").arg(q.value(1).toString(), QString::fromUtf8(kinds[kind]));
}

bool IsTemplateFilterSet()
{
    return !TemplateFilter().condition.isEmpty();
}

QString GetTemplateFilterCaption()
{
    return TemplateFilter().caption;
}

int TemplateKindTag(int tmId)
{
    // SelectDocTemplateForDoc and ResetTemplateFilter subtract the same 4, so the three must stay
    // in step.
    return tmId + 4;
}

int TemplateLoadTag(int baseKind, bool allDocuments)
{
    static const int codes[] = {3, 5, 4, 6};
    if (baseKind < 0 || baseKind > 3)
        return 0;
    // Base kind 1 gives 105, or 115 for all documents; TakeTemplateLoadChoice undoes this sum.
    return (allDocuments ? 110 : 100) + codes[baseKind];
}

TTemplateLoadChoice TakeTemplateLoadChoice(const QString &itemName, int tag)
{
    TTemplateLoadChoice choice;
    choice.code = tag;
    TDocTemplateState &state = DocTemplateState();
    // Reset on every call, so choosing an ordinary item drops a template left pending by an
    // earlier choice. For such an item the tag is returned unchanged.
    state.pending = -1;
    if (!itemName.contains(QLatin1String("nNewdoc")))
        return choice;
    bool ok = false;
    // The id is whatever follows the seven letters of "nNewdoc": "nNewdoc12" gives 12. When the
    // rest is no number, nothing becomes pending.
    const int id = itemName.mid(7).toInt(&ok);
    state.pending = ok ? id : -1;
    // The codes run from 3 to 6, so a remainder above 10 can only come from the all-documents
    // tags: 115 leaves 15, which becomes code 5 with allDocuments set, while 105 gives 5 without
    // it.
    choice.code = tag - 100;
    if (choice.code > 10) {
        choice.code -= 10;
        choice.allDocuments = true;
    }
    return choice;
}

} // namespace tvrx
