/*
 * Turns entry templates into rows of STD_BMP1 by applying them to documents, goods lines or
 * payments; a result of at least 0.01 in size becomes a row of its own or part of a total.
 * MakeEntries opens one transaction, reads the sources, picks the templates and hands each to
 * templateEntries, which chooses the line pass or the document and payment passes. A pass loads a
 * source into sums, evaluates the template's formula and only then fills the text markers, because
 * the sum markers show what the formula left. Run holds the state shared during one call.
 */
#include "tvrx_cs/exchange/model/ToBufferBuh.h"

#include "client/Evaluator.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <cmath>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace tvrx::exchange {

namespace {

using mrl::db::Query;

// The widths of STD_BMP1's text columns.
constexpr int kNameWidth = 80, kAccountWidth = 50, kOrgWidth = 8, kNumDopWidth = 5, kTypeWidth = 10;
// Text longer than these widths is cut by append, not refused.
constexpr int kWarehousesWidth = 50, kArticleWidth = 20, kCurrencyWidth = 5, kContractWidth = 20,
              kAnalyticsWidth = 50;

bool flag(const Query &q, const char *column)
{
    return q.value(QLatin1String(column)).toBool();
}

// A date as the placeholders write it: the day, and the time unless midnight.
QString dateText(const QDateTime &date)
{
    // A document's time of day is not part of its date in an entry's text.
    return date.isValid() ? date.date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Marker replaced by Value, trimmed unless AsIs. A value given as a function
// (a date or sum to format) is made only when the pattern holds the marker:
// most accounts and analytics hold none.
template <typename Value>
void put(QString &pattern, QStringView marker, const Value &value, bool asIs = false)
{
    if (!pattern.contains(marker))
        return;
    QString text;
    // Decided at compile time: a function is called for its text, a string is taken as it is.
    if constexpr (std::is_invocable_v<const Value &>)
        text = value();
    else
        text = value;
    if (!asIs)
        text = text.trimmed();
    // Every occurrence is replaced. A blank value leaves nothing behind, so an account pattern
    // made of a single marker can end up empty and is then refused by append.
    pattern.replace(marker.data(), marker.size(), text.constData(), text.size());
}

QVariant currencySumOrNull(double v)
{
    return RoundSum(v);
}

} // namespace

TEntryTemplate EntryTemplateFrom(const Query &q)
{
    TEntryTemplate t;
    t.id = q.value(QStringLiteral("ID_BUH")).toInt();
    t.name = q.value(QStringLiteral("NAME_ARTIC")).toString();
    t.debit = q.value(QStringLiteral("DEB_SCHET")).toString();
    t.credit = q.value(QStringLiteral("CRED_SCHET")).toString();
    t.formula = q.value(QStringLiteral("FORMUL_STN")).toString();
    t.kind = q.value(QStringLiteral("VID_OPER")).toString();
    t.group = q.value(QStringLiteral("GROUPTRANS")).toString();
    t.nal = q.value(QStringLiteral("NAL")).toInt();
    t.avto = q.value(QStringLiteral("AVTO")).toInt();
    // NULL is kept apart from a number: it lets the template work for any warehouse, while 3
    // limits it to runs whose warehouse list holds 3 (see warehouseAndKind).
    t.warehouse = q.isNull(QStringLiteral("NUMSCLAD")) ? QVariant() : q.value(QStringLiteral("NUMSCLAD"));
    t.incoming = flag(q, "PRIH_NAKL");
    t.incomingReturn = flag(q, "PRIH_NAKL_VOZVR");
    t.assembly = flag(q, "NAKL_SBOR");
    t.outgoing = flag(q, "RASH_NAKL");
    t.perOrganisation = flag(q, "RASH_NAKL_PEREM");
    t.bill = flag(q, "SCHET");
    t.cashIn = flag(q, "PRIH_ORDER");
    t.cashOut = flag(q, "RASH_ORDER");
    t.bankIn = flag(q, "PRIH_BANK");
    t.bankOut = flag(q, "RASH_BANK");
    t.billPaid = flag(q, "OPLATA");
    t.total = flag(q, "SUM_PO_DOK");
    t.incomingPaid = flag(q, "OPLATA_PRIH");
    t.outgoingPaid = flag(q, "OPLATA_RASH");
    t.assemblyPaid = flag(q, "OPLATA_SBOR");
    t.perGoods = flag(q, "PO_TOVAR");
    // The columns count from 1 and the arrays from 0: AN_DEBET1 goes to debitAnalytics[0].
    for (int i = 0; i < 5; ++i) {
        t.debitAnalytics[i] = q.value(QStringLiteral("AN_DEBET%1").arg(i + 1)).toString();
        t.creditAnalytics[i] = q.value(QStringLiteral("AN_KREDIT%1").arg(i + 1)).toString();
    }
    return t;
}

QString EntriesFailedText()
{
    return QStringLiteral("Во время подготовки бухгалтерских операций произошла ошибка");
}

// One run: its sources read once, the templates applied in ID_BUH order.
struct TToBufferBuh::Run {
    enum class Pass { Document, Line, Payment };

    mrl::db::Database db;
    const TEntryRunInputs &inputs;
    // True for a run over a set of sources, by group or by register. Each source is then tested
    // against each template, and totals are possible. Otherwise the run is for one source:
    // templates() has done the tests, and every entry is written singly even if the template asks
    // for a total.
    bool selection = false;
    // Makes goodsKind look at the paid flags of a template instead of its document flags.
    bool paidMark = false;
    bool goodsFilterOn = false;
    // An unset optional means that this kind of source was not read in the run, and its pass
    // returns 0; a set but empty one was read and had no rows.
    std::optional<std::vector<TEntryDocument>> documents;
    std::optional<std::vector<TEntryLine>> lines;
    std::optional<std::vector<TEntryPayment>> payments;
    QString pendingLines;
    QVariantMap pendingParams;
    TEntrySums sums;
    // The ids joined by commas, such as 1,4; used for NAME_SCLAD and for the warehouse marker of
    // the analytics.
    QString warehouses;
    // What the run is at, described for the error text only when it fails.
    std::function<QString()> source;
    // One statement for full rows and one for the ten-column total, each prepared by append on
    // first use.
    std::optional<Query> insert, insertShort;

    // A row of the entry being appended, in STD_BMP1's column order.
    struct Entry {
        QString name, debit, credit, org;
        double sum = 0;
        QVariant number, numDop, date, type;
        QVariant article, goodsName, qty, price, currencyPrice, currencySum, currency, contract;
        // Places 0 to 4 are the debit side and 5 to 9 the credit side, the order in which append
        // binds them.
        QString analytics[10];
        bool shortRow = false; // the selection total of documents: ten columns
    };

    Run(mrl::db::Database d, const TEntryRunInputs &in) : db(d), inputs(in), sums(d, in.scope)
    {
        warehouses = inputs.scope.warehouseIds.join(QLatin1Char(','));
    }

    // --- the tests of a source against a template ---------------------------------

    bool warehouseAndKind(const TEntryTemplate &t, const QString &vidDoc) const
    {
        // A template tied to a warehouse fits only if that id is among those of the run; ids are
        // compared as text.
        if (!t.warehouse.isNull() && !inputs.scope.warehouseIds.contains(t.warehouse.toString()))
            return false;
        // A blank operation kind fits every source; otherwise the kinds must be equal apart from
        // case.
        if (t.kind.trimmed().isEmpty())
            return true;
        return t.kind.toUpper() == vidDoc.toUpper();
    }

    static bool cashTest(const TEntryTemplate &t, bool nonCash)
    {
        // With nal 1 only cash sources pass, with 2 only non-cash ones, and with any other value
        // both.
        return !((t.nal == 1 && nonCash) || (t.nal == 2 && !nonCash));
    }

    bool goodsKind(const TEntryTemplate &t, const QString &type, bool isReturn) const
    {
        // The source's type letter picks the template flag to ask, and an unknown letter fits no
        // template. Whether the source is a return matters only for type П outside the paid mark,
        // where it needs incomingReturn in place of incoming.
        if (paidMark) {
            if (type == QStringLiteral("П"))
                return t.incomingPaid;
            if (type == QStringLiteral("Р"))
                return t.outgoingPaid;
            if (type == QStringLiteral("С"))
                return t.billPaid;
            return type == QStringLiteral("Б") && t.assemblyPaid;
        }
        if (type == QStringLiteral("П"))
            return isReturn ? t.incomingReturn : t.incoming;
        if (type == QStringLiteral("Р"))
            return t.outgoing;
        if (type == QStringLiteral("С"))
            return t.bill;
        // Assembly lines follow NAKL_SBOR as their documents do.
        return type == QStringLiteral("Б") && t.assembly;
    }

    bool applies(const TEntryTemplate &t, const TEntryDocument &d) const
    {
        return warehouseAndKind(t, d.vidDoc) && goodsKind(t, d.type, d.isReturn) && cashTest(t, d.nonCash);
    }
    bool applies(const TEntryTemplate &t, const TEntryLine &l) const
    {
        return warehouseAndKind(t, l.vidDoc) && goodsKind(t, l.type, l.isReturn) && cashTest(t, l.nonCash);
    }
    static bool paymentFlag(const TEntryTemplate &t, const TEntryPayment &p)
    {
        // Direction and form of payment choose one of four flags, so nal plays no part for
        // payments: a non-cash receipt needs bankIn, a cash expense needs cashOut.
        if (p.receipt)
            return p.nonCash ? t.bankIn : t.cashIn;
        return p.nonCash ? t.bankOut : t.cashOut;
    }
    bool applies(const TEntryTemplate &t, const TEntryPayment &p) const
    {
        return warehouseAndKind(t, p.vidDoc) && paymentFlag(t, p);
    }

    // --- the formula --------------------------------------------------------------

    // The evaluator's hooks of the run: the named sums as variables, their
    // values taken back, the four functions of the entry formulas.
    mrl::eval::EvalHooks hooks()
    {
        mrl::eval::EvalHooks hooks;
        hooks.varsCreated = [this](mrl::eval::CLocalVars &vars) {
            // Gives a formula the value of a named sum when it uses the name as a variable; false
            // says that the name is not one of them.
            vars.AddSupplier([this](const QString &name, mrl::eval::TEvalValue &value) {
                if (!sums.IsNamedSum(name))
                    return false;
                value = mrl::eval::EvalNumber(sums.Value(name));
                return true;
            });
        };
        // Values that the formula gave to named sums are stored back, and the S and V markers read
        // the sums after this. A formula can therefore change the amounts printed in the entry's
        // text.
        hooks.done = [this](mrl::eval::CLocalVars &vars) {
            for (const auto &v : vars.Variables())
                if (sums.IsNamedSum(v->name))
                    sums.SetValue(v->name, double(mrl::eval::GetEvalNumber(v->value)));
        };
        hooks.functionResolver = [this](const QString &name, mrl::eval::TEvalArgs &args) {
            QVariantList values;
            // Arguments go over as numbers or strings; one of any other kind becomes null but
            // keeps its place in the list.
            for (const mrl::eval::TEvalValue &a : args.args) {
                if (a.kind == mrl::eval::ekNumber)
                    values << double(a.number);
                else if (a.kind == mrl::eval::ekString)
                    values << a.text;
                else
                    values << QVariant();
            }
            // Upper case makes the function names independent of case; an empty result means that
            // the name is not handled here.
            const std::optional<double> v = sums.Function(name.toUpper(), values);
            if (!v)
                return false;
            args.result = mrl::eval::EvalNumber(*v);
            return true;
        };
        return hooks;
    }

    QString upperFormula; // of the template at work
    double evaluate(const TEntryTemplate &t)
    {
        // Compute gets the upper-case copy, the evaluator the formula as written. upperFormula
        // must belong to this same template, which templateEntries sees to, and the source must
        // already be set in sums.
        sums.Compute(upperFormula);
        return double(mrl::eval::GetEvalNumber(mrl::eval::EvaluateExpression(t.formula)));
    }

    // --- placeholders ---------------------------------------------------------------

    QString sumText() const { return FormatSum(0, 128, sums.Value(QStringLiteral("SUM_PLAT"))); }
    QString currencyText() const { return FormatSum(0, 2, sums.Value(QStringLiteral("SUM_VLUT"))); }

    void documentOrganisation(QString &p, const TEntryDocument &d) const
    {
        // The two sides swap with the direction: for type П the P marker gives myOrg and G gives
        // orgName, for other types the reverse. The totals per counterparty call this alone,
        // without the other document markers.
        const bool incoming = d.type == QStringLiteral("П");
        put(p, u"<<P>>", incoming ? d.myOrg : d.orgName);
        put(p, u"<<G>>", incoming ? d.orgName : d.myOrg);
        put(p, u"<<ORG>>", d.org);
    }
    QString documentText(QString p, const TEntryDocument &d) const
    {
        // Number and suffix are joined without a space: 15 and А give 15А. The pattern was passed
        // by value, so the template's text stays intact for the next source.
        put(p, u"<<N>>", [&] { return QString::number(d.number) + d.numDop; });
        put(p, u"<<K>>", d.contract);
        put(p, u"<<D>>", [&] { return dateText(d.date); }, true);
        put(p, u"<<S>>", [this] { return sumText(); });
        put(p, u"<<C>>", d.billNo);
        put(p, u"<<U>>", d.cp1);
        put(p, u"<<I>>", d.cp2);
        put(p, u"<<O>>", d.basis);
        put(p, u"<<V>>", [this] { return currencyText(); });
        put(p, u"<<R>>", d.currency, true);
        documentOrganisation(p, d);
        return p;
    }
    static void paymentOrganisation(QString &p, const TEntryPayment &pay)
    {
        put(p, u"<<ORG>>", pay.org);
        put(p, u"<<P>>", pay.orgName);
    }
    QString paymentText(QString p, const TEntryPayment &pay) const
    {
        put(p, u"<<N>>", [&] { return QString::number(pay.number); });
        put(p, u"<<K>>", pay.contract);
        put(p, u"<<D>>", [&] { return dateText(pay.date); }, true);
        put(p, u"<<S>>", [this] { return sumText(); });
        put(p, u"<<O>>", pay.basis);
        put(p, u"<<V>>", [this] { return currencyText(); });
        put(p, u"<<R>>", pay.currency, true);
        paymentOrganisation(p, pay);
        return p;
    }
    QString lineText(QString p, const TEntryLine &l) const
    {
        // The number is cast to an integer so that it prints without a fraction. Further down, P
        // and ORG both give l.org, unlike in documents, where P gives a name.
        put(p, u"<<N>>", [&] { return QString::number(qint64(l.number)) + l.numDop; });
        put(p, u"<<K>>", l.contract);
        put(p, u"<<D>>", [&] { return dateText(l.date); }, true);
        put(p, u"<<S>>", [this] { return sumText(); });
        put(p, u"<<P>>", l.org);
        put(p, u"<<V>>", [this] { return currencyText(); });
        put(p, u"<<R>>", l.currency, true);
        put(p, u"<<ORG>>", l.org);
        put(p, u"<<ART>>", l.article);
        put(p, u"<<KOL>>", [&] { return FormatQty(0, 128, l.qty); });
        return p;
    }

    // The analytics of one kind of entry: Fill replaces the markers of its set.
    void analytics(Entry &e, const TEntryTemplate &t, const std::function<void(QString &)> &fill)
    {
        for (int i = 0; i < 5; ++i) {
            // The patterns are copied before they are filled, so the template keeps its markers
            // for the next entry.
            QString debit = t.debitAnalytics[i], credit = t.creditAnalytics[i];
            fill(debit);
            fill(credit);
            e.analytics[i] = debit;
            e.analytics[5 + i] = credit;
        }
    }
    void lineAnalytics(QString &p, const TEntryLine &l)
    {
        put(p, u"<<Склад>>", warehouses);
        put(p, u"<<Контракт>>", l.contract);
        put(p, u"<<Группа товара>>", [&] { return sums.ArticleGroup(l.article, 1); });
        put(p, u"<<Подгруппа товара>>", [&] { return sums.ArticleGroup(l.article, 2); });
        put(p, u"<<Организация>>", l.org);
        put(p, u"<<ИНН>>", [&] { return sums.Inn(l.org); });
        put(p, u"<<Вид операции>>", l.vidDoc, true);
        put(p, u"<<Артикул>>", l.article);
    }
    void articleAnalytics(QString &p, const TEntryLine &l)
    {
        // Fills only what holds for a whole article group. Contract, organisation and operation
        // kind may differ between its lines, so their markers stay in the text unreplaced.
        put(p, u"<<Склад>>", warehouses);
        put(p, u"<<Группа товара>>", [&] { return sums.ArticleGroup(l.article, 1); });
        put(p, u"<<Подгруппа товара>>", [&] { return sums.ArticleGroup(l.article, 2); });
        put(p, u"<<Артикул>>", l.article);
    }
    void documentAnalytics(QString &p, const TEntryDocument &d, bool organisationOnly)
    {
        put(p, u"<<Склад>>", warehouses);
        // A total joins documents of one counterparty that may differ in contract and operation
        // kind, so with organisationOnly those markers are left alone. The INN is then looked up
        // by code without the name.
        if (!organisationOnly) {
            put(p, u"<<Контракт>>", d.contract);
            put(p, u"<<Вид операции>>", d.vidDoc, true);
        }
        put(p, u"<<Организация>>", d.org);
        put(p, u"<<ИНН>>", [&] { return organisationOnly ? sums.Inn(d.org) : sums.Inn(d.org, d.orgName); });
    }
    void paymentAnalytics(QString &p, const TEntryPayment &pay, bool organisationOnly)
    {
        put(p, u"<<Склад>>", warehouses);
        if (!organisationOnly) {
            put(p, u"<<Контракт>>", pay.contract);
            put(p, u"<<Вид операции>>", pay.vidDoc, true);
        }
        put(p, u"<<Организация>>", pay.org);
        put(p, u"<<ИНН>>", [&] { return organisationOnly ? sums.Inn(pay.org) : sums.Inn(pay.org, pay.orgName); });
    }

    // --- appending ------------------------------------------------------------------

    void append(const TEntryTemplate &t, Entry e)
    {
        // An entry without an account cannot balance in the accounting program.
        if (e.debit.trimmed().isEmpty() || e.credit.trimmed().isEmpty())
            throw mrl::Error(QStringLiteral("Не указан счет дебета или кредита проводки (счета операции «%1» и «%2»)")
                                 .arg(t.debit, t.credit));
        // The column list and the value list are built side by side: a new column needs its
        // placeholder in the second list and a bind below. A short row has just these ten columns,
        // a full one 28.
        static const char *const head = "INSERT INTO STD_BMP1 (NAMEBMP, SUMBMP, DEBBMP, CREDBMP, ORGBMP, NUM_DOCUM,"
                                        " NUM_DOP, DATE_DOCUM, TYPE_DOCUM, NAME_SCLAD";
        static const char *const headValues = ") VALUES (:name, :sum, :debit, :credit, :org, :number, :numdop,"
                                              " :date, :type, :sclad";
        std::optional<Query> &q = e.shortRow ? insertShort : insert;
        // Prepared once per run for each row shape and afterwards only bound again.
        if (!q) {
            QString sql = QString::fromUtf8(head);
            QString values = QString::fromUtf8(headValues);
            if (!e.shortRow) {
                sql += QStringLiteral(", ARTICUL, NAME_TOVAR, KOLICH, CENA, CENAVAL, SUMMAVAL, COD_VAL, Kontrakt");
                values += QStringLiteral(", :article, :goods, :qty, :price, :cprice, :csum, :currency, :contract");
                for (const char *side : {"AN_DEBET", "AN_KREDIT"})
                    for (int i = 1; i <= 5; ++i) {
                        sql += QStringLiteral(", %1%2").arg(QLatin1String(side)).arg(i);
                        // These come out as an_debet1 to an_kredit5 and must match the names bound
                        // at the end.
                        values += QStringLiteral(", :%1%2").arg(QString::fromLatin1(side).toLower()).arg(i);
                    }
            }
            q.emplace(db);
            q->prepareForTransaction(sql + values + QLatin1Char(')'));
        }
        // Null stays null instead of turning into an empty string; other values lose their tail,
        // so a numDop of 123456 is stored as 12345.
        const auto cut = [](const QVariant &v, int width) {
            return v.isNull() ? v : QVariant(v.toString().left(width));
        };
        // Drops the values that the previous row left in the reused statement.
        q->clearBindings();
        q->bind(QStringLiteral("name"), e.name.left(kNameWidth));
        q->bind(QStringLiteral("sum"), e.sum);
        q->bind(QStringLiteral("debit"), e.debit.left(kAccountWidth));
        q->bind(QStringLiteral("credit"), e.credit.left(kAccountWidth));
        q->bind(QStringLiteral("org"), e.org.left(kOrgWidth));
        q->bind(QStringLiteral("number"), e.number);
        q->bind(QStringLiteral("numdop"), cut(e.numDop, kNumDopWidth));
        q->bind(QStringLiteral("date"), e.date);
        q->bind(QStringLiteral("type"), cut(e.type, kTypeWidth));
        q->bind(QStringLiteral("sclad"), warehouses.left(kWarehousesWidth));
        if (!e.shortRow) {
            q->bind(QStringLiteral("article"), cut(e.article, kArticleWidth));
            q->bind(QStringLiteral("goods"), e.goodsName);
            q->bind(QStringLiteral("qty"), e.qty);
            q->bind(QStringLiteral("price"), e.price);
            q->bind(QStringLiteral("cprice"), e.currencyPrice);
            q->bind(QStringLiteral("csum"), e.currencySum);
            q->bind(QStringLiteral("currency"), cut(e.currency, kCurrencyWidth));
            q->bind(QStringLiteral("contract"), cut(e.contract, kContractWidth));
            static const QString names[10] = {
                QStringLiteral("an_debet1"),  QStringLiteral("an_debet2"),  QStringLiteral("an_debet3"),
                QStringLiteral("an_debet4"),  QStringLiteral("an_debet5"),  QStringLiteral("an_kredit1"),
                QStringLiteral("an_kredit2"), QStringLiteral("an_kredit3"), QStringLiteral("an_kredit4"),
                QStringLiteral("an_kredit5")};
            for (int i = 0; i < 10; ++i)
                q->bind(names[i], e.analytics[i].left(kAnalyticsWidth));
        }
        q->exec();
    }

    // A total's row: the pattern as given, the day of the run, no document.
    Entry totalEntry(const QString &name, const QString &debit, const QString &credit, double sum) const
    {
        // The number is left null and the organisation empty. The totals by counterparty or by
        // article then overwrite the organisation, or the article and quantity, on top of these
        // defaults.
        Entry e;
        e.name = name;
        e.debit = debit;
        e.credit = credit;
        e.sum = RoundSum(sum);
        e.numDop = QString();
        e.type = QString();
        e.date = QDateTime(inputs.runDay, QTime(0, 0));
        e.article = QString();
        e.goodsName = QString();
        e.qty = 0.0;
        e.price = 0.0;
        e.currencyPrice = 0.0;
        e.currencySum = 0.0;
        e.currency = QString();
        e.contract = QString();
        return e;
    }

    Entry documentEntry(const TEntryTemplate &t, const TEntryDocument &d, double v)
    {
        Entry e;
        // The three texts are made after evaluate has run for this document; built earlier, their
        // sum markers would show the values of the source before.
        e.name = documentText(t.name, d);
        e.debit = documentText(t.debit, d);
        e.credit = documentText(t.credit, d);
        e.sum = RoundSum(v);
        e.org = d.org;
        e.number = d.number;
        e.numDop = d.numDop;
        e.date = d.date;
        e.type = d.type;
        e.article = QString();
        e.goodsName = QString();
        e.qty = 0.0;
        e.price = 0.0;
        e.currencyPrice = 0.0;
        e.currencySum = currencySumOrNull(d.currencySum);
        e.currency = d.currency;
        e.contract = d.contract;
        analytics(e, t, [&](QString &p) { documentAnalytics(p, d, false); });
        return e;
    }

    Entry paymentEntry(const TEntryTemplate &t, const TEntryPayment &p, double v)
    {
        Entry e;
        e.name = paymentText(t.name, p);
        e.debit = paymentText(t.debit, p);
        e.credit = paymentText(t.credit, p);
        e.sum = RoundSum(v);
        e.org = p.org;
        e.number = p.number;
        e.numDop = QString();
        e.date = p.date;
        // Two letters, direction and then form: ПБ is a non-cash receipt, ПК a cash one, РБ and РК
        // the same for expenses.
        e.type = QString(p.receipt ? u'П' : u'Р') + QString(p.nonCash ? u'Б' : u'К');
        e.article = QString();
        e.goodsName = QString();
        e.qty = 0.0;
        e.price = 0.0;
        e.currencyPrice = 0.0;
        e.currencySum = RoundSum(p.currencySum);
        e.currency = p.currency;
        e.contract = p.contract;
        analytics(e, t, [&](QString &s) { paymentAnalytics(s, p, false); });
        return e;
    }

    Entry lineEntry(const TEntryTemplate &t, const TEntryLine &l, double v)
    {
        Entry e;
        e.name = lineText(t.name, l);
        e.debit = lineText(t.debit, l);
        e.credit = lineText(t.credit, l);
        e.sum = RoundSum(v);
        e.org = l.org;
        e.number = qint64(l.number);
        e.numDop = l.numDop;
        e.date = l.date;
        e.type = l.type;
        e.article = l.article;
        e.goodsName = QString();
        // Only line entries and article totals carry a quantity; entries of documents and payments
        // and the other totals write 0.
        e.qty = RoundQty(l.qty);
        e.price = l.price;
        e.currencyPrice = l.currencyPrice;
        e.currencySum = RoundSum(l.currencySum);
        e.currency = l.currency;
        e.contract = l.contract;
        analytics(e, t, [&](QString &p) { lineAnalytics(p, l); });
        return e;
    }

    // --- the passes -----------------------------------------------------------------

    struct Running {
        // Collects one total at a time; the quantity is used by the line pass only.
        double sum = 0, qty = 0;
        void reset() { sum = qty = 0; }
    };

    // Anything under a hundredth counts as nothing. The sign does not matter, so -5 gives an
    // entry.
    static bool significant(double v) { return std::fabs(v) >= 0.01; }

    int linePass(const TEntryTemplate &t)
    {
        // The lines of a selection are read once, by the first template that gets here, and kept
        // for the later ones.
        if (!lines && !pendingLines.isEmpty())
            lines = read(pendingLines, pendingParams, &EntryLineFrom);
        if (!lines)
            return 0;
        int count = 0;
        Running run;
        const bool articleTotals = t.perGoods && t.total && selection;
        const TEntryLine *last = nullptr; // the last line of the article group that counted
        const std::vector<TEntryLine> &all = *lines;
        for (size_t i = 0; i < all.size(); ++i) {
            const TEntryLine &l = all[i];
            // Holds just a reference to the line; the text is built if an error has to be
            // reported. The rows keep their place in the vector for the rest of the run, so the
            // reference stays good until then.
            source = [&l] {
                return QStringLiteral("строка документа %1 %2, товар %3")
                    .arg(l.type, QString::number(qint64(l.number)) + l.numDop, l.article);
            };
            // In a run for one document templates() has already tested the template against that
            // document, so its lines are taken without a test of their own.
            if (!selection || applies(t, l)) {
                sums.SetLine(l);
                const double v = evaluate(t);
                // Values too small for a row, and every value of a totalling template in a
                // selection, go to the running total: three lines of 0.004 give no entries but a
                // total of 0.012. A template without a total never writes this sum.
                if (!significant(v) || (selection && t.total)) {
                    run.sum += v;
                    run.qty += l.qty;
                    last = &l;
                } else {
                    append(t, lineEntry(t, l, v));
                    ++count;
                }
            }
            // Stands outside the test above, so that a group closes even when its last line did
            // not fit the template. A group is a stretch of neighbouring lines, so the lines must
            // come ordered by article: A, B, A would make three groups.
            if (articleTotals && (i + 1 == all.size() || all[i + 1].article != l.article)) {
                if (significant(run.sum) && last) {
                    QString name = t.name, debit = t.debit, credit = t.credit;
                    // The total may span several documents, so only the article marker is filled
                    // in the name and the accounts.
                    for (QString *p : {&name, &debit, &credit})
                        put(*p, u"<<ART>>", l.article, true);
                    Entry e = totalEntry(name, debit, credit, run.sum);
                    e.article = l.article;
                    e.qty = RoundQty(run.qty);
                    // The currency sums of the lines are not added up, so the column gets null
                    // here and not the 0 that totalEntry sets.
                    e.currencySum = QVariant();
                    analytics(e, t, [&](QString &p) { articleAnalytics(p, *last); });
                    append(t, e);
                    ++count;
                }
                run.reset();
                last = nullptr;
            }
        }
        // The total over all lines. A template without perGoods gets to this pass only when a
        // goods filter is on, and as no article group has reset the running sum, it still covers
        // every line that fitted.
        if (!t.perGoods && t.total && goodsFilterOn && selection && significant(run.sum)) {
            Entry e = totalEntry(t.name, t.debit, t.credit, run.sum);
            analytics(e, t, [&](QString &p) { put(p, u"<<Склад>>", warehouses); });
            append(t, e);
            ++count;
        }
        return count;
    }

    // What the document and the payment passes do differently.
    void setSource(const TEntryDocument &d)
    {
        source = [&d] {
            return QStringLiteral("документ %1 %2 от %3").arg(d.type, QString::number(d.number) + d.numDop, dateText(d.date));
        };
        // Must come before evaluate, which computes the sums from the source set here.
        sums.SetDocument(d);
    }
    void setSource(const TEntryPayment &p)
    {
        source = [&p] { return QStringLiteral("платеж %1 от %2").arg(p.number).arg(dateText(p.date)); };
        sums.SetPayment(p);
    }
    // The pairs of overloads from here on let sourcePass handle documents and payments with the
    // same code.
    Entry sourceEntry(const TEntryTemplate &t, const TEntryDocument &d, double v) { return documentEntry(t, d, v); }
    Entry sourceEntry(const TEntryTemplate &t, const TEntryPayment &p, double v) { return paymentEntry(t, p, v); }
    void organisation(QString &p, const TEntryDocument &d) const { documentOrganisation(p, d); }
    void organisation(QString &s, const TEntryPayment &p) const { paymentOrganisation(s, p); }
    void organisationAnalytics(QString &p, const TEntryDocument &d) { documentAnalytics(p, d, true); }
    void organisationAnalytics(QString &s, const TEntryPayment &p) { paymentAnalytics(s, p, true); }
    // The selection total: of documents the first ten columns only, of
    // payments with the warehouse analytics; none of payments grouped by
    // organisation.
    void selectionTotal(const TEntryTemplate &t, double sum, const TEntryDocument *, int &count)
    {
        Entry e = totalEntry(t.name, t.debit, t.credit, sum);
        e.shortRow = true;
        append(t, e);
        ++count;
    }
    void selectionTotal(const TEntryTemplate &t, double sum, const TEntryPayment *, int &count)
    {
        if (t.perOrganisation)
            return;
        Entry e = totalEntry(t.name, t.debit, t.credit, sum);
        analytics(e, t, [&](QString &s) { put(s, u"<<Склад>>", warehouses); });
        append(t, e);
        ++count;
    }

    // The document pass or the payment pass: an entry per source, or the
    // totals by counterparty (consecutive sources of one code) or over all.
    template <typename Source>
    int sourcePass(const TEntryTemplate &t, const std::optional<std::vector<Source>> &sources)
    {
        if (!sources)
            return 0;
        int count = 0;
        Running run;
        const std::vector<Source> &all = *sources;
        const Source *last = nullptr;
        for (size_t i = 0; i < all.size(); ++i) {
            const Source &s = all[i];
            if (!selection || applies(t, s)) {
                setSource(s);
                const double v = evaluate(t);
                if (!significant(v)) {
                    // Small values join the total but do not set last, so a counterparty with
                    // nothing but small values gets no row.
                    run.sum += v;
                } else if (selection && (t.total || t.perOrganisation)) {
                    run.sum += v;
                    last = &s;
                } else {
                    append(t, sourceEntry(t, s, v));
                    ++count;
                }
            }
            // A group is a stretch of neighbouring sources with one org: 7, 7, 9 gives two totals,
            // but 7, 9, 7 gives three. The check also runs for sources that did not fit, or a
            // group ending in one would run into the next.
            if (t.perOrganisation && selection && (i + 1 == all.size() || all[i + 1].org != s.org)) {
                if (significant(run.sum) && last) {
                    // Only the organisation markers are filled, from the last source that counted.
                    // Markers for number, date or contract stay in the text, since the total may
                    // cover several sources.
                    QString name = t.name, debit = t.debit, credit = t.credit;
                    for (QString *p : {&name, &debit, &credit})
                        organisation(*p, *last);
                    Entry e = totalEntry(name, debit, credit, run.sum);
                    e.org = last->org;
                    analytics(e, t, [&](QString &p) { organisationAnalytics(p, *last); });
                    append(t, e);
                    ++count;
                }
                run.reset();
                last = nullptr;
            }
        }
        // With perOrganisation the last group has already reset the sum, so this total comes out
        // only for templates without it. The null pointer just picks the overload by source type
        // and is never read.
        if (t.total && selection && significant(run.sum))
            selectionTotal(t, run.sum, static_cast<const Source *>(nullptr), count);
        return count;
    }

    int templateEntries(const TEntryTemplate &t)
    {
        upperFormula = t.formula.toUpper();
        // Goods templates go by lines. So does a total under a goods filter, which then adds up
        // the values of the selected lines and not those of whole documents.
        if (t.perGoods || (t.total && goodsFilterOn))
            return linePass(t);
        // A kind of source that was not read in this run adds 0.
        return sourcePass(t, documents) + sourcePass(t, payments);
    }

    // --- reading the sources ------------------------------------------------------

    template <typename Row>
    std::vector<Row> read(const QString &sql, const QVariantMap &params, Row (*from)(const Query &))
    {
        Query q(db);
        q.prepare(sql);
        q.bindAll(params);
        q.exec();
        // The passes keep references and pointers to these rows, so a vector must not grow or be
        // replaced once a pass has started on it.
        std::vector<Row> rows;
        while (q.next())
            rows.push_back(from(q));
        return rows;
    }

    void readSources(const QString &group, int mode, int number)
    {
        if (selection) {
            // A group run asks for the group's selection with number -1, a register run passes its
            // own mode and number. With no selection function set, nothing is read and the run
            // makes no entries.
            const TEntrySelection s = inputs.selection
                                          ? inputs.selection(group.isEmpty() ? TEntryMode(mode) : EntryModeGroup,
                                                             group.isEmpty() ? number : -1)
                                          : TEntrySelection{};
            goodsFilterOn = s.goodsFilterOn;
            if (!s.documents.isEmpty())
                documents = read(s.documents, s.params, &EntryDocumentFrom);
            // The lines only when a template takes the line pass.
            pendingLines = s.lines;
            pendingParams = s.params;
            if (!s.payments.isEmpty())
                payments = read(s.payments, s.params, &EntryPaymentFrom);
            return;
        }
        const QVariantMap id{{QStringLiteral("id"), number}};
        if (mode == EntryModePayment) {
            payments = read(QStringLiteral("SELECT * FROM SCL_PLAT WHERE UNICUM_PLT = :id"), id, &EntryPaymentFrom);
            return;
        }
        documents = read(QStringLiteral("SELECT * FROM SCL_NAKL WHERE UNICUM_NUM = :id"), id, &EntryDocumentFrom);
        // These lines serve the perGoods templates; RECNO settles the order among lines with the
        // same NAME_PREDM.
        lines = read(QStringLiteral("SELECT * FROM SCL_MOVE WHERE UNICUM_NUM = :id ORDER BY NAME_PREDM, RECNO"), id,
                     &EntryLineFrom);
    }

    // The templates of the run in ID_BUH order; a run for one source keeps
    // only those that apply to it.
    std::vector<TEntryTemplate> templates(const QString &group, int mode)
    {
        Query q(db);
        // AVTO keeps two sets apart: 1 for runs without a group, 2 for templates run by the name
        // of their group.
        q.prepare(group.isEmpty() ? QStringLiteral("SELECT * FROM SCL_BUH1 WHERE AVTO = 1 ORDER BY ID_BUH")
                                  : QStringLiteral("SELECT * FROM SCL_BUH1 WHERE AVTO = 2 ORDER BY ID_BUH"));
        q.exec();
        std::vector<TEntryTemplate> result;
        while (q.next()) {
            TEntryTemplate t = EntryTemplateFrom(q);
            if (!group.isEmpty()) {
                // Only the group's name counts here, in any case; warehouse, operation kind and
                // flags are tested for each source in the passes.
                if (t.group.toUpper() == group.toUpper())
                    result.push_back(t);
                continue;
            }
            if (mode == EntryModeDocument || mode == EntryModePaidMark) {
                // Relies on readSources having run, as the optional is not set before that. If no
                // document has the id, no template is taken and the run makes no entries.
                if (documents->empty() || !applies(t, documents->front()))
                    continue;
            } else if (mode == EntryModePayment) {
                if (payments->empty() || !applies(t, payments->front()))
                    continue;
            } else if (!t.warehouse.isNull() && !inputs.scope.warehouseIds.contains(t.warehouse.toString())) {
                // In a register run a foreign warehouse rules the template out at once; the other
                // tests depend on the source and are left to the passes.
                continue;
            }
            result.push_back(t);
        }
        return result;
    }
};

TToBufferBuh::TToBufferBuh(mrl::db::Database db, TEntryRunInputs inputs) : m_db(db), m_inputs(std::move(inputs)) {}

TToBufferBuh::~TToBufferBuh() = default;

// Returns the number of rows written. On failure it returns 0 and leaves the reason in m_error, so
// 0 with an empty m_error means that there was nothing to write.
int TToBufferBuh::MakeEntries(const QString &groupName, int mode, int number)
{
    m_error.clear();
    // Declared outside the try block because the handler below still calls run.source, whose text
    // is made from rows that run owns.
    Run run(m_db, m_inputs);
    run.selection = !groupName.isEmpty() || mode == EntryModeDocRegister || mode == EntryModePayRegister;
    run.paidMark = groupName.isEmpty() && mode == EntryModePaidMark;
    QString current; // the template at work, for the error text
    try {
        mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
        // The hooks hold a pointer to run. As a local of the try block this scope ends before run
        // does.
        const mrl::eval::EvalHookScope hooks(run.hooks());
        run.readSources(groupName, mode, number);
        int count = 0;
        const std::vector<TEntryTemplate> templates = run.templates(groupName, mode);
        for (const TEntryTemplate &t : templates) {
            current = QStringLiteral("Операция %1 «%2»").arg(t.id).arg(t.name);
            // Cleared so that an error raised before this template sets a source does not name one
            // of the previous template.
            run.source = nullptr;
            count += run.templateEntries(t);
        }
        current.clear();
        // Reached only when every template went through: a single entry with an empty account
        // throws in append, and the call then reports 0 entries.
        tx.commit();
        return count;
    } catch (const mrl::Error &e) {
        // The parts read like: Операция 5 «Опт», строка документа Р 15, товар A1: and then the
        // message. While sources and templates are still being read both parts are empty, and the
        // message stands alone.
        m_error = current;
        if (run.source)
            m_error += (m_error.isEmpty() ? QString() : QStringLiteral(", ")) + run.source();
        m_error += (m_error.isEmpty() ? QString() : QStringLiteral(": ")) + e.message();
        return 0;
    }
}

} // namespace tvrx::exchange
