/*
 * Feeds and edits the grid of document templates from the Inn_Templ table. On the first open the
 * fields are built from a fixed list checked against the columns the table really has, and the
 * caption lookups are loaded. Payment, currency and accounting are stored as numbers but shown
 * through calculated text fields, which setSwitch changes by writing the number behind them. Rows
 * are posted through TemplatePoster, which rewords database errors for the user. After the first
 * open, refresh rereads the rows and keeps the current one.
 */
#include "tvrx_cs/documents/model/DocTemplateList.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Db.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QRegularExpression>

namespace tvrx {

namespace {

using mrl::data::Field;
using mrl::data::FieldType;

// One grid column: size matters for strings and is 0 for the other types.
struct TemplateField {
    const char *name;
    FieldType type;
    int size;
    const char *caption; // null: hidden
};

// In the order the grid shows them; the switches and the account stay hidden.
// clang-format off
const TemplateField kFields[] = {
    {"tm_id", FieldType::Integer, 0, nullptr},
    {"tm_code", FieldType::String, 100, "Код документа"},
    {"tm_BazeType", FieldType::Integer, 0, "Баз тип"},
    {"tm_AllSclads", FieldType::Bool, 0, "Все Склад."},
    {"tm_ListSclad", FieldType::String, 250, "Список складов"},
    {"Oplat", FieldType::String, 10, "Нал./Безнал"},
    {"Rub", FieldType::String, 10, "Руб./Вал.  "},
    {"Uch", FieldType::String, 10, "Учит./Неучит. "},
    {"tm_VidOper", FieldType::String, 20, "Тип операции"},
    {"tm_Lblkomy", FieldType::String, 20, "Имя 'Кому' "},
    {"tm_komy", FieldType::String, 20, "Кому"},
    {"tm_LblOtKogo", FieldType::String, 20, "Имя 'От кого' "},
    {"tm_OtKogo", FieldType::String, 20, "От кого"},
    {"tm_LblCherezKogo", FieldType::String, 20, "Имя 'Через кого'"},
    {"tm_CherezKogo", FieldType::String, 50, "Через кого"},
    {"tm_Num", FieldType::String, 20, "Имя \"№\""},
    {"tm_Num2", FieldType::String, 20, "Доп.номер"},
    {"tm_LblKontr", FieldType::String, 20, "Имя 'Контракт' "},
    {"tm_Kontr", FieldType::String, 10, "Контракт"},
    {"tm_LblInf", FieldType::String, 20, "Имя 'Инф' "},
    {"tm_Inf", FieldType::String, 30, "Инф"},
    {"tm_lblOsnov", FieldType::String, 20, "Имя 'Основание' "},
    {"tm_Osnov", FieldType::String, 100, "Основание"},
    {"tm_LblRecl", FieldType::String, 20, "Имя 'Откуда узнал' "},
    {"tm_Recl", FieldType::String, 20, "Откуда узнал"},
    {"tm_Visible", FieldType::Bool, 0, "Видно"},
    {"tm_Znak_Drb", FieldType::Integer, 0, "Точн.Руб"},
    {"tm_Valt_Drb", FieldType::Integer, 0, "Точн.Вал."},
    {"tm_BuhSch", FieldType::String, 6, nullptr},
    {"tm_Oplat", FieldType::Integer, 0, nullptr},
    {"tm_Uch", FieldType::Integer, 0, nullptr},
    {"tm_Rub", FieldType::Integer, 0, nullptr},
};
// clang-format on

struct SwitchField {
    const char *shown, *stored, *lookupColumn;
};
// Ties each text column of the grid to the number stored behind it and to the Inn_LookUp column
// holding its captions.
const SwitchField kSwitches[] = {
    {"Oplat", "tm_Oplat", "lk_DispOpl"},
    {"Rub", "tm_Rub", "lk_DispRub"},
    {"Uch", "tm_Uch", "lk_DispUch"},
};

// Null tells the caller that the column is not one of the three switches, which is how makeFields
// sorts its fields.
const SwitchField *switchOf(const QString &shown)
{
    for (const SwitchField &s : kSwitches)
        if (shown.compare(QLatin1String(s.shown), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// The captions of a new lookup table: cash, roubles and accounted first.
struct LookupRow {
    int value;
    const char *payment, *currency, *accounting;
};
// The values match the switch indexes that PutTemplateValue reads: 0 stands for cash, roubles and
// accounted, 1 for the opposite.
const LookupRow kLookupRows[] = {
    {0, "Нал.", "Руб.", "Учит."},
    {1, "Безнал.", "Вал.", "Неучит."},
};

// A null stays an empty text, so an unset switch looks different from a "no".
QString yesNo(const QVariant &v, bool capital)
{
    if (v.isNull())
        return {};
    return v.toBool() ? (capital ? QStringLiteral("Да") : QStringLiteral("да")) : (capital ? QStringLiteral("Нет") : QStringLiteral("нет"));
}

// An empty text gives null. "да" in either letter case gives true, and whatever else is typed
// counts as false.
QVariant yesNoValue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    return t.compare(QStringLiteral("да"), Qt::CaseInsensitive) == 0;
}

// Writes through the table's own statements and tells a refused row in the
// window's words.
class TemplatePoster : public mrl::data::PostStrategy {
public:
    // Updates are matched by tm_id. The list is kept by reference, to look up field labels for
    // messages; it also holds this strategy, so the reference lasts as long as it is needed.
    TemplatePoster(mrl::db::Database db, const mrl::data::DataSet &list)
        : m_inner(std::move(db), QStringLiteral("Inn_Templ"), {QStringLiteral("tm_id")}), m_list(list)
    {
    }
    void apply(mrl::data::RowUpdate &update) override
    {
        try {
            // Only database errors are reworded here; other exceptions pass through unchanged.
            m_inner.apply(update);
        } catch (const mrl::db::SqlError &e) {
            throw mrl::Error(TemplatePostErrorMessage(e, m_list));
        }
    }

private:
    mrl::data::SqlUpdater m_inner;
    const mrl::data::DataSet &m_list;
};

} // namespace

// The position in this list is the number stored in tm_BazeType, so the order must stay as it is:
// a swap would change the meaning of rows already saved.
const QStringList &DocTemplateKindNames()
{
    static const QStringList names{QStringLiteral("Расх."), QStringLiteral("Счёт."), QStringLiteral("Прих."),
                                   QStringLiteral("Сборка")};
    return names;
}

// Letter case and outer blanks are ignored, but the full stop counts: "расх." gives 0, "расх"
// gives -1.
int DocTemplateKindIndex(const QString &text)
{
    const QStringList &names = DocTemplateKindNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Ids 3 and 5 become "3 , 5", which TemplateWarehouseIds reads back as the same two.
QString JoinTemplateWarehouses(const QStringList &ids)
{
    return ids.join(QStringLiteral(" , "));
}

QStringList TemplateWarehouseIds(const QString &text)
{
    // A run of blanks and commas counts as one separator, so "3 , 5", "3,5" and "3 5" read alike.
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    const QStringList parts = text.trimmed().split(separators, Qt::SkipEmptyParts);
    QStringList ids;
    for (const QString &p : parts) {
        bool ok = false;
        const int id = p.toInt(&ok);
        if (!ok)
            return {}; // a list that cannot be read counts as empty
        // Writing the number back drops leading zeros: "007" becomes "7".
        ids << QString::number(id);
    }
    return ids;
}

TTemplateLookups LoadTemplateLookups(mrl::db::Database db)
{
    TTemplateLookups out;
    // Without the table the three maps stay empty and the switches show no text.
    if (!db.catalogue().tableExists(QStringLiteral("Inn_LookUp")))
        return out;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT lk_Value, lk_DispOpl, lk_DispRub, lk_DispUch FROM Inn_LookUp ORDER BY lk_Value"));
    while (q.next()) {
        const int v = q.value(0).toInt();
        out.payment.insert(v, q.value(1).toString().trimmed());
        out.currency.insert(v, q.value(2).toString().trimmed());
        out.accounting.insert(v, q.value(3).toString().trimmed());
    }
    QList<const LookupRow *> missing;
    // The payment map alone tells whether a value is present, since each row read fills all three
    // maps together.
    for (const LookupRow &r : kLookupRows)
        if (!out.payment.contains(r.value)) {
            missing << &r;
            // The maps are completed before the insert is tried, so the result does not depend on
            // whether it succeeds.
            out.payment.insert(r.value, QString::fromUtf8(r.payment));
            out.currency.insert(r.value, QString::fromUtf8(r.currency));
            out.accounting.insert(r.value, QString::fromUtf8(r.accounting));
        }
    if (missing.isEmpty())
        return out;
    // The rows are fixed texts: a login that may not write the table still
    // gets them from here, so a refused insert changes nothing it sees.
    try {
        // One transaction covers the added rows, and they are committed together.
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        for (const LookupRow *r : missing)
            db.exec(QStringLiteral("INSERT INTO Inn_LookUp (lk_Value, lk_DispOpl, lk_DispRub, lk_DispUch)"
                                   " VALUES (:v, :o, :r, :u)"),
                    {{QStringLiteral("v"), r->value},
                     {QStringLiteral("o"), QString::fromUtf8(r->payment)},
                     {QStringLiteral("r"), QString::fromUtf8(r->currency)},
                     {QStringLiteral("u"), QString::fromUtf8(r->accounting)}});
        tx.commit();
    } catch (const mrl::db::SqlError &) {
    }
    return out;
}

// Builds a sentence by the kind of error, then adds the table, constraint and column names after
// tabs. The three tabs are there even when a name is empty, so a reader can split the text at
// fixed places.
QString TemplatePostErrorMessage(const mrl::db::SqlError &error, const mrl::data::DataSet &list)
{
    using Kind = mrl::db::SqlError::Kind;
    QString text;
    switch (error.kind()) {
    case Kind::UniqueKey:
        // The key's name tells a clash on the primary key from one on another unique key, such as
        // a repeated template code.
        text = error.constraint().startsWith(QLatin1String("PK_"), Qt::CaseInsensitive)
            ? QStringLiteral("tme_PkViolation")
            : QStringLiteral("Таой шаблон этим кодом уже добавлено ранее!");
        break;
    case Kind::ForeignKey:
        text = QStringLiteral("Свойство с этим кодом отсутствует!");
        break;
    case Kind::RequiredValue: {
        // The message names the field by its grid caption; a column that the list does not have
        // leaves that place empty.
        const Field *f = list.findField(error.column());
        text = QStringLiteral("Поле %1 должно быть заполнено").arg(f ? f->displayLabel() : QString());
        break;
    }
    default:
        text = QStringLiteral("tme_Unknown") + error.message();
        break;
    }
    for (const QString &name : {error.table(), error.constraint(), error.column()})
        text += u'\t' + name;
    return text;
}

TDocTemplateList::TDocTemplateList(mrl::db::Database db) : m_db(std::move(db))
{
    m_list.setObjectName(QStringLiteral("QueryTemplates"));
}

void TDocTemplateList::makeFields()
{
    // The captions are read here, once for the life of the list; refresh does not read them again.
    m_lookups = LoadTemplateLookups(m_db);
    // The actual columns are compared without regard to letter case, as the table may be older
    // than the field list.
    const QList<mrl::db::ColumnInfo> columns = m_db.catalogue().columns(QStringLiteral("Inn_Templ"));
    const auto has = [&columns](const QString &name) {
        return std::any_of(columns.cbegin(), columns.cend(),
                           [&](const mrl::db::ColumnInfo &c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; });
    };
    for (const TemplateField &d : kFields) {
        const QString name = QString::fromLatin1(d.name);
        const bool lookup = switchOf(name) != nullptr;
        // A column an older table lacks is shown empty and never written.
        const bool data = !lookup && has(name);
        // Switch texts and columns the table lacks become calculated fields, which lets the rest
        // of the code tell them from stored ones by isCalculated().
        Field &f = data ? m_list.addField(name, d.type, d.size) : m_list.addCalculatedField(name, d.type, d.size);
        if (data)
            f.setOrigin(QStringLiteral("Inn_Templ"), name);
        else if (!lookup)
            f.setTag(-1);
        f.setDisplayWidth(15);
        f.setVisible(d.caption != nullptr);
        if (d.caption)
            f.setDisplayLabel(QString::fromUtf8(d.caption));
        if (name == QLatin1String("tm_id"))
            f.setKey(true);
        if (name == QLatin1String("tm_BazeType")) {
            // A number outside the list of kinds shows as an empty text, as value() gives a
            // default for an index out of range.
            f.setOnGetText([](const Field &, const QVariant &v, bool) {
                return v.isNull() ? QString() : DocTemplateKindNames().value(v.toInt());
            });
            // A text that names no kind is refused with the list of allowed ones, and the field
            // keeps its old value.
            f.setOnSetText([](Field &field, const QString &text) {
                const int kind = DocTemplateKindIndex(text);
                if (kind < 0)
                    throw mrl::Error(QStringLiteral("Базовый тип документа должен быть одним из: %1")
                                         .arg(DocTemplateKindNames().join(QStringLiteral(", "))));
                field.setValue(kind);
            });
        }
        if (d.type == FieldType::Bool && data) {
            // Only tm_Visible shows its answers with a capital letter; reading back ignores case,
            // so both forms are taken.
            const bool capital = name == QLatin1String("tm_Visible");
            f.setOnGetText([capital](const Field &, const QVariant &v, bool) { return yesNo(v, capital); });
            f.setOnSetText([](Field &field, const QString &text) { field.setValue(yesNoValue(text)); });
        }
    }
    // Turns the stored numbers into captions: a tm_Oplat of 1 shows "Безнал." with the built-in
    // captions. The hook keeps a pointer to this object, which must therefore stay in place while
    // the list is in use.
    m_list.hooks.onCalcFields = [this](mrl::data::DataSet &ds) {
        for (const SwitchField &s : kSwitches) {
            const Field *stored = ds.findField(QString::fromLatin1(s.stored));
            // A missing column, a null or a number without a caption all end as an empty text.
            const QVariant v = stored && !stored->isCalculated() ? stored->value() : QVariant();
            ds.fieldByName(QString::fromLatin1(s.shown))
                .setValue(v.isNull() ? QString() : lookupOf(QString::fromLatin1(s.shown)).value(v.toInt()));
        }
    };
    // A new template starts as an outgoing invoice, for all warehouses and visible. Columns that
    // the table lacks are passed over.
    m_list.hooks.onNewRecord = [](mrl::data::DataSet &ds) {
        const auto preset = [&ds](const char *name, const QVariant &v) {
            Field *f = ds.findField(QString::fromLatin1(name));
            if (f && !f->isCalculated())
                f->setValue(v);
        };
        preset("tm_BazeType", 0);
        preset("tm_AllSclads", true);
        preset("tm_Visible", true);
    };
    m_list.setDatabase(m_db);
    m_list.setPostStrategy(std::make_shared<TemplatePoster>(m_db, m_list));
    // Set last, so that a failure above makes the next open try again.
    m_fieldsMade = true;
}

void TDocTemplateList::open()
{
    // The fields must exist before the query opens, and adding them twice would double the
    // columns.
    if (!m_fieldsMade)
        makeFields();
    m_list.close();
    m_list.setDatabase(m_db);
    m_list.setSql(QStringLiteral("SELECT * FROM Inn_Templ ORDER BY tm_id"));
    m_list.open();
}

void TDocTemplateList::refresh()
{
    // Read before open(), which closes the list and loses the current row. A closed or empty list
    // leaves the value invalid, and no search follows.
    const QVariant id = m_list.isActive() && !m_list.isEmpty() ? m_list.fieldByName(QStringLiteral("tm_id")).value()
                                                                : QVariant();
    open();
    if (id.isValid())
        m_list.locate(QStringLiteral("tm_id"), id); // a row gone meanwhile leaves the list at its start
}

// Gives the stored column for a shown one, "Rub" to "tm_Rub"; an empty text means the column is
// not a switch.
QString TDocTemplateList::switchColumn(const QString &lookupField)
{
    const SwitchField *s = switchOf(lookupField);
    return s ? QString::fromLatin1(s->stored) : QString();
}

const QMap<int, QString> &TDocTemplateList::lookupOf(const QString &lookupField) const
{
    if (lookupField.compare(QLatin1String("Rub"), Qt::CaseInsensitive) == 0)
        return m_lookups.currency;
    if (lookupField.compare(QLatin1String("Uch"), Qt::CaseInsensitive) == 0)
        return m_lookups.accounting;
    // A name other than "Rub" or "Uch" ends up here, so callers that need a strict check go
    // through switchColumn first, as setSwitch does.
    return m_lookups.payment;
}

// QMap keeps its keys sorted, so the captions come in ascending order of the stored number.
QStringList TDocTemplateList::switchCaptions(const QString &lookupField) const
{
    return lookupOf(lookupField).values();
}

void TDocTemplateList::setSwitch(const QString &lookupField, const QString &caption)
{
    const QString stored = switchColumn(lookupField);
    Field *f = stored.isEmpty() ? nullptr : m_list.findField(stored);
    // Not a switch, no fields built yet, or a column the table lacks: there is nothing to write
    // to.
    if (!f || f->isCalculated())
        return;
    const QMap<int, QString> &captions = lookupOf(lookupField);
    // The caption is matched without regard to case, and if two numbers share one, the lower
    // number is taken. A caption that is not found leaves the record untouched.
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        if (it.value().compare(caption.trimmed(), Qt::CaseInsensitive) == 0) {
            // Editing starts only once a match is found; a record already being edited or inserted
            // keeps its state. Posting is left to the caller.
            if (m_list.state() == mrl::data::DataSetState::Browse)
                m_list.edit();
            f->setValue(it.key());
            return;
        }
}

QString TDocTemplateList::statusText() const
{
    const Field *code = m_list.findField(QStringLiteral("tm_code"));
    // With the list closed or the code field not built yet, the quotes stay empty.
    return QStringLiteral("Документ -'%1' ").arg(code && m_list.isActive() ? code->value().toString() : QString());
}

} // namespace tvrx
