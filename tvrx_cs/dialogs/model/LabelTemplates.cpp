/*
 * Turns a template file into the bytes of one raw print job and answers the names its expressions
 * ask for. LabelTemplateBytes reads the file and passes it line by line to ExpandLabelLine, whose
 * evaluator calls back into TTvrInfo::ResolveName. That method tries the label record first, then
 * the goods, supplier and memo rows, which are queried on demand and kept in the object.
 * PrintLabelTemplates shares one TTvrInfo among its files, so a row read for the head file also
 * serves the label file.
 */
#include "tvrx_cs/dialogs/model/LabelTemplates.h"

#include "server/goods/BatchProcedures.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/print/raw/RawPrinter.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

namespace tvrx {

using mrl::eval::TEvalValue;

namespace {

// The label's own names, compared without regard to case (Cyrillic too).
using LabelField = QString TZebraInfoCheck::*;
// Pairs a template name with the record member that holds its text. Names needing more than a
// plain read are handled in labelValue before this table is searched.
const struct {
    const char *name;
    LabelField field;
} kLabelNames[] = {
    {"Организация", &TZebraInfoCheck::organisation}, {"Артикул", &TZebraInfoCheck::article},
    {"Наименование", &TZebraInfoCheck::name},        {"ЦенРуб", &TZebraInfoCheck::price},
    {"ЦенВал", &TZebraInfoCheck::currencyPrice},     {"КодВал", &TZebraInfoCheck::currencyCode},
    {"ШтрихКод", &TZebraInfoCheck::barcode},         {"Вес", &TZebraInfoCheck::weight},
    {"Партия", &TZebraInfoCheck::lot},               {"Срок", &TZebraInfoCheck::expiry},
    {"Прим", &TZebraInfoCheck::note},                {"ПЛУ", &TZebraInfoCheck::cashCode},
    {"НОМЕР", &TZebraInfoCheck::docNumber},          {"ДАТА", &TZebraInfoCheck::docDate},
    {"Получатель", &TZebraInfoCheck::recipient},     {"Адресс", &TZebraInfoCheck::address},
    {"телефон1", &TZebraInfoCheck::phone1},          {"телефон2", &TZebraInfoCheck::phone2},
    {"ВесУпак", &TZebraInfoCheck::packageWeight},    {"ВсегоУпак", &TZebraInfoCheck::packageCount},
    {"НомерЭтик", &TZebraInfoCheck::labelNumber},    {"Город", &TZebraInfoCheck::city},
    {"ИНН", &TZebraInfoCheck::taxpayer},             {"Количество", &TZebraInfoCheck::quantity},
};

// The literals of this file are UTF-8, so they are decoded before the comparison, which follows
// Windows-1251.
bool sameName(const QString &a, const char *b)
{
    return mrl::codepage::sameText1251(a, QString::fromUtf8(b));
}

// A null gives an empty text, and a date with time loses its time of day.
QString textOf(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    return v.toString();
}

// The count and kind of the arguments are checked first, since the text of argument 0 is read
// right after.
void str2hexFunction(mrl::eval::TEvalArgs &args)
{
    args.need(1);
    args.needKind(0, mrl::eval::ekString);
    mrl::eval::SetEvalString(args.result, Str2Hex(args[0].text));
}

// The byte order mark decides the encoding and is cut off, so it does not reach the printer. UTF-8
// text without the mark is decoded as Windows-1251.
QString readTemplate(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Не удалось прочитать файл %1: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return mrl::codepage::fromCp1251(bytes);
}

} // namespace

TTvrInfo::TTvrInfo(const TZebraInfoCheck &label, mrl::db::Database db) : m_label(label), m_db(std::move(db)) {}

// A name of the record is answered even when its text is empty, so an empty "Вес" prints as blank
// and no table is asked. Only nullopt lets ResolveName go on to the rows.
std::optional<QString> TTvrInfo::labelValue(const QString &name)
{
    if (sameName(name, "Экз"))
        return QString::number(m_label.copies);
    if (sameName(name, "ЦенаНацРуб"))
        return m_label.markedUpPrice.isEmpty() ? m_label.price : m_label.markedUpPrice;
    if (sameName(name, "СЕРТ")) {
        // The result is kept under the article it was fetched for. The key is set before the
        // query, so a failed query is not repeated each time the name occurs.
        if (m_label.certificateKey != m_label.article) {
            m_label.certificate = QStringLiteral("?");
            m_label.certificateKey = m_label.article;
            try {
                mrl::db::Query q(m_db);
                q.exec(QStringLiteral("SELECT N_SERT FROM SCL_SERT WHERE COD_ARTIC = :a ORDER BY DATE2 DESC ") +
                           m_db.dialect().limit(1),
                       {{"a", m_label.article}});
                m_label.certificate = q.next() ? textOf(q.value(0)) : QString();
            } catch (const mrl::Error &) {
                // No certificate table: the name has no certificate to give.
                m_label.certificate.clear();
            }
        }
        return m_label.certificate;
    }
    for (const auto &n : kLabelNames)
        if (sameName(name, n.name))
            return m_label.*(n.field);
    return std::nullopt;
}

// A failed query is stored as an empty row, which differs from "not read yet"; later names
// therefore find nothing in it without querying again. Errors other than mrl::Error pass through.
const TTvrInfo::Row &TTvrInfo::rowOf(std::optional<Row> &row, const std::function<Row()> &read)
{
    if (!row) {
        try {
            row = read();
        } catch (const mrl::Error &) {
            row = Row();
        }
    }
    return *row;
}

namespace {

// Keeps the columns in query order. ResolveName takes the first column that matches, so the order
// of the SELECT list decides between tables sharing a column name.
QList<QPair<QString, QVariant>> firstRow(mrl::db::Query &q)
{
    QList<QPair<QString, QVariant>> row;
    if (!q.next())
        return row;
    for (int i = 0; i < q.fieldCount(); ++i)
        row.append({q.fields().at(i).name, q.value(i)});
    return row;
}

} // namespace

// SCL_ARTC comes first in the column list, so its values win over same-named columns of the joined
// tables. The other tables are left joined: an unknown lot or bar code leaves their columns null
// but keeps the goods row.
TTvrInfo::Row TTvrInfo::goodsRow()
{
    const mrl::db::Dialect &d = m_db.dialect();
    mrl::db::Params params{{"scl", m_label.warehouse}, {"art", m_label.article}, {"bar", m_label.barcode}};
    // Either a lot or an expiry is enough to join SCL_SROK; with neither, its columns and S75P3
    // are absent from the row.
    const bool withLot = !srv::IsNoBatch(m_label.lot) || !m_label.expiry.trimmed().isEmpty();
    QString columns = QStringLiteral("A.*, AA.*, C.*");
    QString lotJoin;
    if (withLot) {
        const QDate expiry = QDate::fromString(m_label.expiry.trimmed(), QStringLiteral("dd.MM.yyyy"));
        const QString hash = d.position(QStringLiteral("'#'"), QStringLiteral("S.S75P"));
        // S75P3 is the part of S75P after the first "#", or the whole text when there is none:
        // "12#AB" has it at position 3, so the substring starts at 4 and gives "AB".
        columns = QStringLiteral("A.*, S.*, AA.*, C.*, CASE WHEN %1 > 0 THEN %2 ELSE S.S75P END AS S75P3")
                      .arg(hash, d.substring(QStringLiteral("S.S75P"), hash + QStringLiteral(" + 1"), QStringLiteral("200")));
        lotJoin = QStringLiteral(" LEFT JOIN SCL_SROK S ON S.ID_SCLAD = A.ID_SCLAD AND S.ARTICUL = A.COD_ARTIC AND ") +
                  srv::LotCondition(QStringLiteral("S."), srv::NormalBatch(m_label.lot), expiry, params);
    }
    mrl::db::Query q(m_db);
    q.exec(QStringLiteral("SELECT %1 FROM SCL_ARTC A LEFT JOIN ALL_ARTC AA ON AA.COD_ARTIC = A.COD_ARTIC%2"
                          " LEFT JOIN SCL_CODE C ON C.BARCODE = :bar"
                          " WHERE A.ID_SCLAD = :scl AND A.COD_ARTIC = :art ")
                   .arg(columns, lotJoin) +
               d.limit(1),
           params);
    return firstRow(q);
}

TTvrInfo::Row TTvrInfo::supplierRow()
{
    mrl::db::Params params{{"art", m_label.article}};
    QString partner;
    if (m_label.counterparty == QLatin1String(kSupplierByLot)) {
        // The signs around the number prevent partial matches: a lot text holding "=15+" finds
        // supplier 15 but not supplier 5, whose pattern is "=5+".
        partner = m_db.dialect().position(
            m_db.dialect().concat({QStringLiteral("'='"), QStringLiteral("CAST(P.par_nuser AS VARCHAR(20))"), QStringLiteral("'+'")}),
            QStringLiteral(":lot")) + QStringLiteral(" > 0");
        params.insert(QStringLiteral("lot"), m_label.lot);
    } else {
        partner = QStringLiteral("P.par_nuser = :nuser");
        // A counterparty text that is not a number converts to 0 and is searched as such.
        params.insert(QStringLiteral("nuser"), m_label.counterparty.toInt());
    }
    mrl::db::Query q(m_db);
    q.exec(QStringLiteral("SELECT M.*, R.*, P.* FROM scm_artcmap M JOIN CRM_PRODUCT R ON M.sam_pr_id = R.pr_id"
                          " JOIN SCM_PARTNER P ON P.par_id = M.sam_prv_id WHERE R.pr_articul = :art AND ") +
               partner,
           params);
    return firstRow(q);
}

TTvrInfo::Row TTvrInfo::memoRow()
{
    mrl::db::Query q(m_db);
    q.exec(QStringLiteral("SELECT * FROM SCL_AMEM WHERE ARTICUL = :art AND ID_SCLAD = :scl"),
           {{"art", m_label.article}, {"scl", m_label.warehouse}});
    return firstRow(q);
}

// A column that is found but null still answers, with an empty text, and ends the search. The
// order also saves queries: the supplier map is read only when the label has a counterparty, and
// the memo only when everything before it missed.
bool TTvrInfo::ResolveName(const QString &name, TEvalValue &value)
{
    if (const std::optional<QString> text = labelValue(name)) {
        mrl::eval::SetEvalString(value, *text);
        return true;
    }
    const auto lookUp = [&](const Row &row) {
        for (const auto &[column, v] : row)
            if (column.compare(name, Qt::CaseInsensitive) == 0) {
                mrl::eval::SetEvalString(value, textOf(v));
                return true;
            }
        return false;
    };
    if (lookUp(rowOf(m_goods, [this] { return goodsRow(); })))
        return true;
    if (!m_label.counterparty.isEmpty() && lookUp(rowOf(m_supplier, [this] { return supplierRow(); })))
        return true;
    return lookUp(rowOf(m_memo, [this] { return memoRow(); }));
}

QString Str2Hex(const QString &text)
{
    QString out;
    // Converted first so that a Cyrillic letter is one byte and gives one code; "№5" becomes
    // "\B95". Characters below 128, the backslash included, pass unchanged.
    const QByteArray ansi = mrl::codepage::toCp1251(text);
    for (const char c : ansi) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 128)
            out += u'\\' + QString::number(code, 16).toUpper().rightJustified(2, u'0');
        else
            out += QLatin1Char(c);
    }
    return out;
}

QString ExpandLabelLine(const QString &line, TTvrInfo &info)
{
    // Print forms' document variables have no place in a label; "str2hex"
    // is the label's own, every other function goes where it went before.
    const std::shared_ptr<const mrl::eval::EvalHooks> before = mrl::eval::EvalHooksInForce();
    mrl::eval::EvalHooks hooks;
    // The earlier hooks are captured by value, which keeps them alive while the new ones are in
    // force. They may be null or have no function resolver, and then the function counts as
    // unknown.
    hooks.functionResolver = [before](const QString &name, mrl::eval::TEvalArgs &args) {
        if (name.compare(QLatin1String("str2hex"), Qt::CaseInsensitive) == 0) {
            str2hexFunction(args);
            return true;
        }
        return before && before->functionResolver && before->functionResolver(name, args);
    };
    // Must stay alive until the expansion below is done, because the evaluator finds "str2hex"
    // through it.
    const mrl::eval::EvalHookScope scope(std::move(hooks));
    QString text = line;
    mrl::eval::ExpandTemplateText(text, [&info](const QString &name, TEvalValue &value) {
        return info.ResolveName(name, value);
    });
    return text;
}

QByteArray LabelTemplateBytes(const QString &fileName, TTvrInfo &info)
{
    QString text = readTemplate(fileName);
    // Both line endings are reduced to one, so a file with bare LF prints the same as one with CR
    // LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // A final line break leaves an empty last element: "a\nb\n" splits into "a", "b" and "".
    // Dropping it avoids an extra blank line in the job; further blank lines at the end are kept.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString out;
    for (const QString &line : lines)
        out += ExpandLabelLine(line, info) + QStringLiteral("\r\n");
    return mrl::codepage::toCp866(out);
}

// The bytes are complete before anything is sent, so an error in an expression leaves this file's
// job unprinted.
void PrintLabelTemplate(const QString &fileName, TTvrInfo &info)
{
    mrl::print::SendRawToPrinter(info.label().printer, LabelTemplateBytes(fileName, info));
}

void PrintLabelTemplates(mrl::db::Database db, const QString &headFile, const QString &labelFile,
                         const QString &thirdFile, const TZebraInfoCheck &label)
{
    TTvrInfo info(label, std::move(db));
    for (const QString &file : {headFile, labelFile, thirdFile}) {
        // Trimming serves the blank test alone; the path is opened as given.
        if (file.trimmed().isEmpty() || !QFileInfo(file).isFile())
            continue;
        PrintLabelTemplate(file, info);
    }
}

} // namespace tvrx
