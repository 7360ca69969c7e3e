/*
 * Keeps a user's filter and sort schemes for a list and turns the current one into SQL. Setup
 * picks the scheme and LoadScheme reads it from the store; ApplyScheme then builds the condition,
 * its parameters and a hint, and ComposeSchemeSelect joins condition and sort to a base select.
 * The condition depends on the field types of the master data set, so ApplyScheme has to run again
 * after rows or extra filter change. Values are bound or written as literals, while signs, sort
 * items and field names are checked before they become SQL text.
 */
#include "tvrx_cs/catalogue/model/BooksAnySprScheme.h"

#include "tvrx_cs/catalogue/model/BooksDataRoutines.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace tvrx {

namespace {

// The no-break space separates the parts of a stored filter row, so ordinary blanks, as in " LIKE
// " or within a value, remain part of the text.
const QChar kSchemeSep(0x00A0);

bool schemeIsText(mrl::data::FieldType t)
{
    return t == mrl::data::FieldType::String || t == mrl::data::FieldType::Memo;
}

bool schemeIsDate(mrl::data::FieldType t)
{
    return t == mrl::data::FieldType::Date || t == mrl::data::FieldType::DateTime;
}

// The typed value as the field's type binds it; invalid when it does not convert.
QVariant schemeValue(const mrl::data::Field &field, const QString &typed)
{
    const QString t = typed.trimmed();
    bool ok = false;
    switch (field.type()) {
    case mrl::data::FieldType::Integer:
    case mrl::data::FieldType::Int64: {
        const qlonglong v = t.toLongLong(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case mrl::data::FieldType::Float:
    case mrl::data::FieldType::Currency: {
        // Comma and point both serve as the decimal sign: "12,5" gives 12.5. With both in one
        // number, "1,000.5" becomes "1.000.5" and does not convert.
        const double v = QString(t).replace(u',', u'.').toDouble(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case mrl::data::FieldType::Bool: {
        const QString l = t.toLower();
        if (l == u"1" || l == u"true" || l == u"да")
            return true;
        if (l == u"0" || l == u"false" || l == u"нет")
            return false;
        return {};
    }
    case mrl::data::FieldType::Date:
    case mrl::data::FieldType::DateTime: {
        // The first format that fits the whole text wins. "5.3.2024" is caught by the second one,
        // and a text with a time needs one of the longer ones. For a Date field the time is then
        // dropped.
        for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "yyyy-MM-dd"}) {
            const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
            if (dt.isValid())
                return field.type() == mrl::data::FieldType::Date ? QVariant(dt.date()) : QVariant(dt);
        }
        return {};
    }
    // Text fields are handled in build and do not come here; for other types an invalid value
    // makes build write a condition that matches nothing.
    default:
        return {};
    }
}

} // namespace

const QStringList &FilterSigns()
{
    // Besides offering the choices, the list limits what build accepts as an operator. The blanks
    // around LIKE keep the words apart in the hint, where label, sign and value are joined
    // directly.
    static const QStringList signs{"=", "<>", ">", "<", ">=", "<=", " LIKE ", " NOT LIKE "};
    return signs;
}

QString FilterRowsText(const QList<TFilterRow> &rows)
{
    QString out;
    // Each part ends with the separator, including the last. An active row NAME = 5 is stored as
    // NAME, "=", "5" and "1", each followed by the separator, and ParseFilterRows reads four parts
    // per row in that order.
    for (const TFilterRow &r : rows)
        out += r.name + kSchemeSep + r.sign + kSchemeSep + r.value + kSchemeSep
               + (r.active ? QStringLiteral("1") : QStringLiteral("0")) + kSchemeSep;
    return out;
}

QList<TFilterRow> ParseFilterRows(const QString &text)
{
    QList<TFilterRow> rows;
    QString rest = text;
    // Cuts off the text up to the next separator. Without one it takes all that is left, so a text
    // that breaks off early gives empty parts and an inactive row instead of an endless loop.
    auto take = [&rest] {
        const qsizetype p = rest.indexOf(kSchemeSep);
        QString part = p < 0 ? rest : rest.left(p);
        rest = p < 0 ? QString() : rest.mid(p + 1);
        return part;
    };
    while (!rest.trimmed().isEmpty()) {
        TFilterRow r;
        r.name = take();
        r.sign = take();
        r.value = take();
        r.active = take() == u"1";
        rows << r;
    }
    return rows;
}

QString CheckFilterRow(TFilterRow &row)
{
    // An inactive row may stay incomplete. For an active one the first missing part, in the order
    // field, sign, value, gives the warning, and the row itself is switched off so that it cannot
    // enter the filter.
    if (!row.active)
        return {};
    QString warning;
    if (row.name.trimmed().isEmpty())
        warning = QStringLiteral("Не задано поле");
    else if (row.sign.trimmed().isEmpty())
        warning = QStringLiteral("Не задан знак");
    else if (row.value.trimmed().isEmpty())
        warning = QStringLiteral("Не задано значение");
    if (!warning.isEmpty())
        row.active = false;
    return warning;
}

int ISchemeStore::readInt(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    // Read as text with an empty default, so a missing entry and one that is no number both lead
    // to defaultValue.
    const int v = read(section, key, QString()).trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

bool ISchemeStore::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    bool ok = false;
    const int v = read(section, key, QString()).trimmed().toInt(&ok);
    // Any number but 0 means true; a word such as "true" is not a number and gives the default.
    return ok ? v != 0 : defaultValue;
}

QString CheckedSortText(const QString &sortText, const mrl::data::DataSet &master)
{
    if (sortText.trimmed().isEmpty())
        return {};
    // The sort becomes SQL text and cannot be bound, so each item must be a column with an
    // optional alias and direction. An expression, or an empty item as in "A,,B", is refused.
    static const QRegularExpression item(QStringLiteral("^(?:([^.\\s]+)\\.)?([^.\\s]+)(?:\\s+(ASC|DESC))?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString &part : sortText.split(u',')) {
        const QString p = part.trimmed();
        const QRegularExpressionMatch m = item.match(p);
        const bool plain = m.hasMatch() && (m.captured(1).isEmpty() || IsPlainIdentifier(m.captured(1)))
                           && IsPlainIdentifier(m.captured(2));
        // A master without fields cannot confirm a name, so only the form is checked then.
        // Otherwise the name after the alias must be one of its fields.
        if (!plain || (master.fieldCount() > 0 && !master.findField(m.captured(2))))
            throw mrl::Error(QStringLiteral("Неверная сортировка: нет поля \"%1\"").arg(p));
        // Runs of blanks shrink to one: "a.NAME   desc, KOLCH" comes back as "a.NAME desc,KOLCH".
        out << p.simplified();
    }
    return out.join(u',');
}

QString SortDescription(const QString &sortText, const mrl::data::DataSet &master)
{
    const QString s = sortText.trimmed();
    if (s.isEmpty())
        return QStringLiteral("нет");
    // A direction counts as complex too, because "NAME DESC" contains a blank. Only a single bare
    // column gets as far as its label.
    if (s.contains(u',') || s.contains(u' '))
        return QStringLiteral("сложная");
    // Without a point indexOf gives -1, so mid starts at 0 and the whole name is kept.
    const QString name = s.mid(s.indexOf(u'.') + 1);
    if (const mrl::data::Field *f = master.findField(name))
        return f->displayLabel();
    return name;
}

void CheckExtraFilter(const QString &extraFilter)
{
    // The condition goes into the WHERE clause as typed, and a semicolon would end the statement
    // there. The test does not look at quotes, so a semicolon within a quoted text is refused as
    // well.
    if (extraFilter.contains(u';'))
        throw mrl::Error(QStringLiteral("Доп.отбор (SQL) должен быть одним условием, без \";\""));
}

void TAnySprScheme::Setup(const ISchemeStore &store, const QString &baseSection, const mrl::data::DataSet &master)
{
    SchemeNo = store.readInt(baseSection, QStringLiteral("Scheme"), 1);
    for (int i = 0; i < SchemeCount; ++i)
        Names[std::size_t(i)] = store.read(baseSection, QStringLiteral("Scheme%1").arg(i + 1),
                                           QStringLiteral("Схема %1").arg(i + 1));
    if (SchemeNo < 1 || SchemeNo > SchemeCount)
        SchemeNo = 1;
    // Scheme 2 of the section "Goods" lives in "Goods2", while the number and the names stay in
    // "Goods" itself. The section must be set before LoadScheme, which reads from it.
    SectionName = baseSection + QString::number(SchemeNo);
    LoadScheme(store, master);
}

void TAnySprScheme::LoadScheme(const ISchemeStore &store, const mrl::data::DataSet &master)
{
    ExtraFilter = store.read(SectionName, QStringLiteral("DopFilt"), QString());
    // The switch counts only together with a condition; a stored 1 beside an empty text loads as
    // off.
    ExtraFilterOn = store.readBool(SectionName, QStringLiteral("DopFiltAct"), false) && !ExtraFilter.trimmed().isEmpty();
    SortText = store.read(SectionName, QStringLiteral("SortF"), QString());
    QList<TFilterRow> rows = ParseFilterRows(store.read(SectionName, QStringLiteral("Filt"), QString()));
    for (TFilterRow &r : rows) {
        // With no fields to ask for a label, the stored name stands in for it. Once the master has
        // fields, a name it lacks stops the loading.
        if (master.fieldCount() == 0) {
            r.label = r.name;
            continue;
        }
        const mrl::data::Field *f = master.findField(r.name.trimmed());
        if (!f)
            throw mrl::Error(QStringLiteral("Поле \"%1\" не найдено").arg(r.name));
        r.label = f->displayLabel();
    }
    // Assigned last, so an unknown field leaves the former rows in place.
    Rows = rows;
}

// The value of a row as SQL text: a bound parameter added to Params, or
// (Params null) a literal the engine reads as that value and nothing else.
static QString schemeValueText(const QVariant &value, const QString &param, QVariantMap *params,
                        const mrl::db::Dialect &dialect)
{
    // The parameter name is returned with its colon for the SQL and stored without it in the map.
    if (params) {
        params->insert(param, value);
        return u':' + param;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return dialect.boolLiteral(value.toBool());
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // Seventeen significant digits are enough to read back exactly the same double.
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return u'\'' + value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + u'\'';
    case QMetaType::QDateTime:
        return u'\'' + value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
    default:
        // Quotes are doubled so that the text stays one literal: O'Neil becomes 'O''Neil'.
        return u'\'' + value.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    }
}

void TAnySprScheme::ApplyScheme(const QString &schemeName, const mrl::data::DataSet &master,
                                const mrl::db::Dialect &dialect)
{
    QVariantMap params;
    QString hint;
    // Built into locals first: if build throws, the former condition, parameters and hint remain
    // and still belong together.
    const QString where = build(schemeName, master, dialect, &params, &hint);
    WhereText = where;
    WhereParams = params;
    Hint = hint;
}

QString TAnySprScheme::LiteralWhereText(const mrl::data::DataSet &master, const mrl::db::Dialect &dialect) const
{
    // Without a parameter map build writes literals into the condition. The scheme name appears
    // only in the hint, which is not wanted here.
    return build(QString(), master, dialect, nullptr, nullptr);
}

QString TAnySprScheme::build(const QString &schemeName, const mrl::data::DataSet &master,
                             const mrl::db::Dialect &dialect, QVariantMap *params, QString *hint) const
{
    QStringList conditions, lines;
    int count = 0;
    for (const TFilterRow &r : Rows) {
        const QString name = r.name.trimmed();
        const QString sign = r.sign.trimmed();
        // Incomplete rows are passed over without a message; CheckFilterRow is where the user is
        // told.
        if (!r.active || name.isEmpty() || sign.isEmpty() || r.value.trimmed().isEmpty())
            continue;
        // The sign cannot be bound, so it has to be in the list, either as stored or with a blank
        // on each side. "LIKE" therefore passes as " LIKE ", while "like" is refused.
        if (!FilterSigns().contains(r.sign) && !FilterSigns().contains(u' ' + sign + u' '))
            throw mrl::Error(QStringLiteral("Недопустимый знак сравнения \"%1\" в отборе по полю %2").arg(r.sign, name));
        const mrl::data::Field *field = master.findField(name);
        if (!field)
            throw mrl::Error(QStringLiteral("Поле \"%1\" не найдено").arg(name));
        lines << r.label + r.sign + r.value;

        // Bound: the dialect's quoted name; literal (text for a user
        // filter of the goods list): the plain name as the list's SQL writes it.
        const QString column = params ? SqlColumnName(dialect, field->name())
                                      : (IsPlainIdentifier(field->name()) ? field->name()
                                                                          : SqlColumnName(dialect, field->name()));
        // Numbered by the rows actually used, so two conditions on one field, such as a lower and
        // an upper bound, get parameters of their own.
        const QString param = QStringLiteral("anyspr_f%1").arg(++count);
        const bool like = sign.endsWith(QLatin1String("LIKE"), Qt::CaseInsensitive);
        const bool notLike = like && sign.startsWith(QLatin1String("NOT"), Qt::CaseInsensitive);
        QString test;
        if (schemeIsText(field->type())) {
            // NULL is treated as an empty text. Without this, rows with NULL would drop out of
            // "<>" and NOT LIKE, although their value does differ.
            const QString left = QStringLiteral("COALESCE(%1, '')").arg(column);
            const QString value = schemeValueText(r.value, param, params, dialect);
            test = like ? (notLike ? QStringLiteral("NOT ") : QString()) + dialect.ilike(left, value)
                        : left + sign + value;
        } else {
            const QVariant value = schemeValue(*field, r.value);
            if (like || !value.isValid()) {
                // A value this field cannot hold matches no row.
                test = QStringLiteral("1=0");
            } else if (schemeIsDate(field->type())) {
                // A missing date is compared as 1 January 1753, so "<01.01.2024" and "<>" also
                // find rows without a date, while ">" with a later date does not. The floor is a
                // parameter of its own with the suffix _min.
                const QVariant oldest = field->type() == mrl::data::FieldType::Date
                                            ? QVariant(QDate(1753, 1, 1))
                                            : QVariant(QDateTime(QDate(1753, 1, 1), QTime(0, 0)));
                const QString floor = schemeValueText(oldest, param + QStringLiteral("_min"), params, dialect);
                test = QStringLiteral("COALESCE(%1, %2)%3%4")
                           .arg(column, floor, sign, schemeValueText(value, param, params, dialect));
            } else {
                test = column + sign + schemeValueText(value, param, params, dialect);
            }
        }
        conditions << u'(' + test + u')';
    }
    if (ExtraFilterOn && !ExtraFilter.trimmed().isEmpty()) {
        CheckExtraFilter(ExtraFilter);
        // The brackets keep the typed condition whole: "A=1 OR B=2" would otherwise be torn apart
        // by the AND that joins it to the rows.
        conditions << u'(' + ExtraFilter + u')';
        lines << ExtraFilter;
    }
    // Runs even when no hint is wanted, so an invalid sort stops build in both of its uses.
    const QString sortDescription = SortDescription(CheckedSortText(SortText, master), master);
    if (hint)
        *hint = schemeName + QStringLiteral("\nОтбор: ") + (lines.isEmpty() ? QStringLiteral("нет") : lines.join(u'\n'))
                + QStringLiteral("\nСортировка: ") + sortDescription;
    return conditions.join(QStringLiteral(" AND "));
}

void TAnySprScheme::Save(ISchemeStore &store, int tag) const
{
    // Tag 0 stores everything, 2 the filters and 3 the sort; another value writes nothing. The
    // chosen scheme number and the names are stored with tag 0 only. SectionName must have been
    // set by Setup or SwitchScheme.
    if (tag == 0 || tag == 3)
        store.write(SectionName, QStringLiteral("SortF"), SortText);
    if (tag == 0 || tag == 2) {
        store.write(SectionName, QStringLiteral("DopFilt"), ExtraFilter);
        store.write(SectionName, QStringLiteral("DopFiltAct"),
                    ExtraFilterOn && !ExtraFilter.trimmed().isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
        store.write(SectionName, QStringLiteral("Filt"), FilterRowsText(Rows));
    }
    if (tag == 0) {
        const QString base = BaseSection();
        store.write(base, QStringLiteral("Scheme"), QString::number(SchemeNo));
        for (int i = 0; i < SchemeCount; ++i)
            store.write(base, QStringLiteral("Scheme%1").arg(i + 1), Names[std::size_t(i)]);
    }
}

void TAnySprScheme::SwitchScheme(int schemeNo, const ISchemeStore &store, const mrl::data::DataSet &master)
{
    // A number out of range changes nothing. Otherwise the rows, extra filter and sort in memory
    // are replaced by the stored ones, so edits worth keeping must be saved beforehand.
    if (schemeNo < 1 || schemeNo > SchemeCount)
        return;
    SchemeNo = schemeNo;
    SectionName = BaseSection() + QString::number(schemeNo);
    LoadScheme(store, master);
}

QString ComposeSchemeSelect(const QString &base, const TAnySprScheme &scheme, const mrl::data::DataSet &master,
                            const QString &defaultOrder)
{
    QString sql = base;
    // Base must already end in a WHERE condition, since the scheme is added with AND. WhereText
    // comes from the last ApplyScheme, and its WhereParams have to be bound to the finished
    // select.
    if (!scheme.WhereText.trimmed().isEmpty())
        sql += QStringLiteral(" AND ") + scheme.WhereText;
    // The scheme's own sort replaces defaultOrder and is checked again, as SortText may have
    // changed since ApplyScheme. DefaultOrder is taken as given; with both empty the select has no
    // ORDER BY.
    const QString sort = CheckedSortText(scheme.SortText, master);
    if (!sort.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + sort;
    else if (!defaultOrder.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + defaultOrder;
    return sql;
}

} // namespace tvrx
