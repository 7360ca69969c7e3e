/*
 * Holds the entry window's four document pages in memory and moves them to and from the database.
 * Create or Load fills a page, the Choose methods and SetLineValue change it, and Recalculate must
 * follow a change of quantity or price to bring the line's derived amounts up to date. Save checks
 * the page, stages its lines and runs the custody save in one batch of procedure calls. Pages are
 * addressed by an index shared by m_pages and EntryPages(), and a loaded page also carries the id
 * and version that its next save must pass back.
 */
#include "stockmini/model/DocumentEntry.h"

#include "stockmini/model/CommonRoutines.h"
#include "stockmini/model/Organisations.h"

#include "client/SaveResultTexts.h"
#include "server/documents/CustodyProcedures.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/EditMark.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QHash>

#include <algorithm>

#include <cmath>

namespace stockmini {

using mrl::db::Params;

namespace {

// Used for the dates shown in lines as well as for those passed to the procedures as text, so
// changing it would affect both.
const QString kEntryDateFormat = QStringLiteral("dd.MM.yyyy");
// Stands in for the lot of goods on the acceptance page: the real lot code contains the document
// number, which a new document may not have until it is saved.
const QString kEntryTempLot = QStringLiteral("###temp###");

QString dateText(const QVariant &v)
{
    const QDate d = ValueDate(v);
    return d.isValid() ? d.toString(kEntryDateFormat) : QString();
}

// The tariff of Article for the depositor on Day (PMX_I_GET_FROM_ARTC_TO_NAKL's row).
mrl::db::ResultTable tariffOf(mrl::db::Database db, const QString &article, int warehouse, const QString &depositor,
                              const QDate &day, const QString &lot = {})
{
    // The lot is passed only when there is one; otherwise the parameter is left out of the call
    // altogether and not sent empty.
    Params p{{"cod_artic", article}, {"id_sclad", warehouse}, {"org", depositor}, {"date", day.toString(kEntryDateFormat)}};
    if (!lot.isEmpty())
        p.insert(QStringLiteral("partia"), lot);
    return mrl::db::callProcedure(db, QStringLiteral("PMX_I_GET_FROM_ARTC_TO_NAKL"), p).resultSet();
}

// Compares the article and the lot without regard to case. AddStorageUnitLines relies on this to
// avoid adding a second line for the same lot.
bool hasStorageLine(const QVector<EntryLine> &lines, const QString &lot)
{
    for (const EntryLine &l : lines)
        if (l.name_predm.compare(StorageUnitArticle(), Qt::CaseInsensitive) == 0 &&
            l.partia.compare(lot, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString ValueText(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString().trimmed();
}

// Accepts a date, a date with time, or text. Text is cut to ten characters, which drops a time
// part, and is tried as year-month-day first and then as day.month.year. Null or unreadable input
// gives an invalid date, which dateText turns into an empty string.
QDate ValueDate(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    const QString t = v.toString().trimmed().left(10);
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d : QDate::fromString(t, kEntryDateFormat);
}

// The order of the entries is the page index: Load and Save use the same number here and in
// m_pages, so a kind cannot be moved without moving its page constant too. The last flag tells
// whether the page has goods lines. Load skips goods rows and Save stages no goods where it is
// false.
const QList<EntryPageKind> &EntryPages()
{
    static const QList<EntryPageKind> pages{
        {QStringLiteral("Прием товара"), QStringLiteral("П"), QStringLiteral("ПТ"), QStringLiteral("П"), true},
        {QStringLiteral("Возврат товара"), QStringLiteral("Р"), QStringLiteral("РТ"), QStringLiteral("Р"), true},
        {QStringLiteral("Складские работы"), QStringLiteral("Б"), QStringLiteral("СП"), QStringLiteral("П"), false},
        {QStringLiteral("Акт оказанных услуг"), QStringLiteral("С"), QStringLiteral("АУ"), QStringLiteral("С"), false},
    };
    return pages;
}

// The stored kind is trimmed before an exact, case-sensitive comparison. The result -1 must be
// checked before it is used as an index, as Load does by refusing the document.
int EntryPageOfKind(const QString &kind)
{
    for (int i = 0; i < EntryPages().size(); ++i)
        if (EntryPages()[i].kind == kind.trimmed())
            return i;
    return -1;
}

// Gives the columns of one table by page and line group. The field names are those that LineValue
// and SetLineValue look up, so a new column needs an entry in numberField or textField to show a
// value. The row number "num_predm" has none there, and LineValue returns an invalid variant for
// it.
QList<EntryColumn> EntryColumns(int page, LineGroup group)
{
    const EntryColumn nn{QStringLiteral("num_predm"), QStringLiteral("NN")};
    const QList<EntryColumn> services{
        nn,
        {QStringLiteral("os_otm"), QStringLiteral("Тип тарифа")},
        {QStringLiteral("nametovar"), QStringLiteral("Наименование услуги")},
        {QStringLiteral("kolc_predm"), QStringLiteral("Кол-во"), true},
        {QStringLiteral("cena_predm"), QStringLiteral("Цена"), true},
        {QStringLiteral("sum_predm"), QStringLiteral("Сумма")},
        {QStringLiteral("balls1"), QStringLiteral("К1 (при кол-ве 1800 и более)"), true},
        {QStringLiteral("balls2"), QStringLiteral("К2 (при кол-ве 2000 и более)"), true},
        {QStringLiteral("balls3"), QStringLiteral("К3 (без исп. мех. присп.)"), true},
        {QStringLiteral("balls4"), QStringLiteral("К4 (выходные и праздн.)"), true},
        {QStringLiteral("dop1_artic"), QStringLiteral("Вид груза"), true},
    };
    // The act page is handled first and apart. Its storage table uses balls1 to balls4 for
    // receipts, issues and works in and out, while in service tables the same fields are the
    // factors K1 to K4.
    if (page == ActPage) {
        if (group == LineGroup::Storage)
            return {nn,
                    {QStringLiteral("nametovar"), QStringLiteral("Наименование услуги")},
                    {QStringLiteral("edin_izmer"), QStringLiteral("Ед.Тар.")},
                    {QStringLiteral("kolc_predm"), QStringLiteral("Остаток")},
                    {QStringLiteral("netto_brutto"), QStringLiteral("Коэф.брутто")},
                    {QStringLiteral("cena_predm"), QStringLiteral("Тариф")},
                    {QStringLiteral("sum_predm"), QStringLiteral("Сумма")},
                    {QStringLiteral("s75p"), QStringLiteral("Дата")},
                    {QStringLiteral("balls1"), QStringLiteral("Приход")},
                    {QStringLiteral("balls2"), QStringLiteral("Расход")},
                    {QStringLiteral("balls3"), QStringLiteral("Сборка")},
                    {QStringLiteral("balls4"), QStringLiteral("Разборка")}};
        QList<EntryColumn> act;
        // Reuses the service columns with editing switched off and puts the date right after the
        // amount. Act lines come ready from ReplaceActLines or from Load.
        for (EntryColumn c : services) {
            c.editable = false;
            act << c;
            if (c.field == QLatin1String("sum_predm"))
                act << EntryColumn{QStringLiteral("s75p"), QStringLiteral("Дата")};
        }
        return act;
    }
    if (group == LineGroup::Services)
        return services;
    if (group == LineGroup::Storage)
        return {nn,
                {QStringLiteral("nametovar"), QStringLiteral("Наименование услуги")},
                {QStringLiteral("kolc_predm"), QStringLiteral("Кол-во"), page == WorksPage || page == AcceptPage || page == ReturnPage},
                {QStringLiteral("edin_izmer"), QStringLiteral("Ед.изм.")},
                {QStringLiteral("cena_predm"), QStringLiteral("Тариф"), true}};
    QList<EntryColumn> goods{nn,
                             {QStringLiteral("nametovar"), QStringLiteral("Наименование")},
                             {QStringLiteral("kolc_predm"), QStringLiteral("Кол-во"), true},
                             {QStringLiteral("edin_izmer"), QStringLiteral("Ед.Изм.")},
                             {QStringLiteral("cena_predm"), QStringLiteral("Цена"), true},
                             {QStringLiteral("sum_predm"), QStringLiteral("Сумма")}};
    if (page == AcceptPage)
        return goods + QList<EntryColumn>{{QStringLiteral("ves_edinic"), QStringLiteral("Вес"), true},
                                          {QStringLiteral("sum_ves"), QStringLiteral("Суммарный вес")},
                                          {QStringLiteral("s75p"), QStringLiteral("Срок годности"), true},
                                          {QStringLiteral("s50p"), QStringLiteral("Производитель"), true},
                                          {QStringLiteral("balls1"), QStringLiteral("Кол-во мест"), true}};
    // What is left is the return page's goods. Lot, expiry and producer are not marked editable
    // here because they belong to the stock being returned, whereas the acceptance page lets the
    // user type expiry and producer.
    return goods + QList<EntryColumn>{{QStringLiteral("partia"), QStringLiteral("Код орг.#Номер")},
                                      {QStringLiteral("srok_godn"), QStringLiteral("Дата прихода")},
                                      {QStringLiteral("s75p"), QStringLiteral("Срок годности")},
                                      {QStringLiteral("s50p"), QStringLiteral("Производитель")},
                                      {QStringLiteral("os_otm"), QStringLiteral("Объем/плотность/темп."), true},
                                      {QStringLiteral("balls1"), QStringLiteral("Кол-во мест"), true}};
}

namespace {

// The number and text fields of a line by name (L: EntryLine, const or not).
template <class L>
auto numberField(L &l, const QString &f) -> decltype(&l.kolc_predm)
{
    // Maps a field name to a member pointer. The return type follows the constness of the line, so
    // LineValue reads and SetLineValue writes through the same table.
    static const QHash<QString, double EntryLine::*> fields{
        {QStringLiteral("kolc_predm"), &EntryLine::kolc_predm}, {QStringLiteral("cena_predm"), &EntryLine::cena_predm},
        {QStringLiteral("sum_predm"), &EntryLine::sum_predm},   {QStringLiteral("ves_edinic"), &EntryLine::ves_edinic},
        {QStringLiteral("sum_ves"), &EntryLine::sum_ves},       {QStringLiteral("netto_brutto"), &EntryLine::netto_brutto},
        {QStringLiteral("new_ost"), &EntryLine::new_ost},       {QStringLiteral("FactOstatok"), &EntryLine::FactOstatok}};
    if (const auto it = fields.constFind(f); it != fields.cend())
        return &(l.*(*it));
    // The four factors are addressed by their last digit: "balls3" has size 6 and digit 3, giving
    // balls[2]. Names such as "balls5" or "balls12" fail the check and fall through to nullptr.
    if (f.startsWith(QLatin1String("balls")) && f.size() == 6 && f[5] >= QLatin1Char('1') && f[5] <= QLatin1Char('4'))
        return &l.balls[size_t(f[5].digitValue() - 1)];
    return nullptr;
}

template <class L>
auto textField(L &l, const QString &f) -> decltype(&l.partia)
{
    // Only fields listed here can be read or set by name. PPrim and s100p are not among them,
    // though Load fills them and Save passes them on.
    static const QHash<QString, QString EntryLine::*> fields{
        {QStringLiteral("name_predm"), &EntryLine::name_predm}, {QStringLiteral("nametovar"), &EntryLine::nametovar},
        {QStringLiteral("edin_izmer"), &EntryLine::edin_izmer}, {QStringLiteral("partia"), &EntryLine::partia},
        {QStringLiteral("srok_godn"), &EntryLine::srok_godn},   {QStringLiteral("os_otm"), &EntryLine::os_otm},
        {QStringLiteral("s50p"), &EntryLine::s50p},             {QStringLiteral("s75p"), &EntryLine::s75p},
        {QStringLiteral("dop1_artic"), &EntryLine::dop1_artic}};
    if (const auto it = fields.constFind(f); it != fields.cend())
        return &(l.*(*it));
    return nullptr;
}

// A refused save in words, as every writer of goods documents says them;
// a typed number held already in this program's own. The window does not
// go to a refused line, so a shortage names it.
QString saveRefusalText(const mrl::db::ProcResult &r, const QList<srv::TStagingLine> &staged)
{
    const int code = r.returnValue;
    // An article in the output means that the refusal concerns a line, so it goes on to the
    // general text. Without one, it is the document's own number that is already taken.
    if (code == srv::SaveNumberExists && !r.output(QStringLiteral("cod_artic")).isValid())
        return QStringLiteral("Номер существует.");
    const int line = r.output(QStringLiteral("num_predmt")).toInt();
    double entered = 0;
    // Finds the quantity the user entered for the refused line, for use in the message. It stays 0
    // when the procedure named no line or the number is not among the staged ones.
    for (const srv::TStagingLine &l : staged)
        if (l.number == line)
            entered = l.quantity;
    const QString text = tvrx::SaveResultText(r, entered);
    if (tvrx::IsShortageCode(code) && code != tvrx::kRemovalNegativeOnDate && line > 0)
        return QStringLiteral("Строка %1 (%2): ").arg(line).arg(ValueText(r.output(QStringLiteral("name_predm")))) + text;
    return text;
}

} // namespace

// An unknown field gives an invalid variant and not 0 or an empty string, so the caller can tell
// "no such field" from "no value".
QVariant LineValue(const EntryLine &line, const QString &field)
{
    if (const double *n = numberField(line, field))
        return *n;
    if (const QString *t = textField(line, field))
        return *t;
    return {};
}

// Returns false for an unknown field or for text that is not a number, and leaves the line
// unchanged in both cases. Blank text sets a number to 0, and "12,5" is read as 12.5. Amounts that
// depend on the field are not touched; Recalculate does that.
bool SetLineValue(EntryLine &line, const QString &field, const QString &text)
{
    if (double *n = numberField(line, field)) {
        bool ok = false;
        const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
        if (!ok && !text.trimmed().isEmpty())
            return false;
        *n = ok ? v : 0;
        return true;
    }
    if (QString *t = textField(line, field)) {
        *t = text;
        return true;
    }
    return false;
}

// An unknown context gives page -1, which callers must test for before indexing a page. The group
// returned with it has no meaning then.
std::pair<int, LineGroup> PickTarget(const QString &context)
{
    static const QHash<QString, std::pair<int, LineGroup>> targets{
        {QStringLiteral("ПТ"), {AcceptPage, LineGroup::Goods}},   {QStringLiteral("ПУ"), {AcceptPage, LineGroup::Services}},
        {QStringLiteral("РТ"), {ReturnPage, LineGroup::Goods}},   {QStringLiteral("РУ"), {ReturnPage, LineGroup::Services}},
        {QStringLiteral("СУ"), {WorksPage, LineGroup::Services}}, {QStringLiteral("СР"), {WorksPage, LineGroup::Storage}}};
    return targets.value(context, {-1, LineGroup::Goods});
}

QStringList ProducerChoices(mrl::db::Database db)
{
    // COALESCE works before DISTINCT, so NULL and empty producers merge into one empty choice.
    mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT COALESCE(S50P, '') FROM SCL_SROK ORDER BY 1"));
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// A factor of 0 means "not set" and counts as 1, otherwise one blank factor would wipe out the
// amount. With price 100, quantity 3 and factors 1.2, 0, 0, 0 the result is 360.
double ServiceAmount(const EntryLine &line)
{
    double k = 1;
    for (double b : line.balls)
        k *= b == 0 ? 1 : b;
    return line.cena_predm * line.kolc_predm * k;
}

// Carriage returns are removed before line feeds become blanks, so a Windows line break yields one
// blank and not two. Only then is the text cut to 75 characters.
QString ShortNote(const QString &note)
{
    QString t = note;
    t.remove(QLatin1Char('\r'));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.left(75);
}

// For depositor "ABC" the lots "ABC", "ABC/2" and "ABC#17" match in any letter case, but "ABCD"
// does not, because after the code only those two separators count. An empty depositor is turned
// away first, since otherwise each lot beginning with "#" would match.
bool IsDepositorLot(const QString &lot, const QString &depositor)
{
    if (depositor.isEmpty())
        return false;
    return lot.compare(depositor, Qt::CaseInsensitive) == 0 ||
           lot.compare(depositor + QStringLiteral("/2"), Qt::CaseInsensitive) == 0 ||
           lot.startsWith(depositor + QLatin1Char('#'), Qt::CaseInsensitive);
}

TInpDocModel::TInpDocModel(mrl::db::Database db, int warehouse, QString userName)
    : m_db(std::move(db)), m_warehouse(warehouse), m_user(std::move(userName))
{
}

// Replaces each page whole, so lines and any loaded document id from before are dropped. The
// keeper is the first partner whose INDEX_USER equals its own code. If there is none, name and
// code stay empty, and Save will refuse until ChooseKeeper supplies them.
void TInpDocModel::Create(const QDate &today)
{
    mrl::db::Query q(m_db, QStringLiteral("SELECT NAME_USER, N_USER FROM _PARTNER WHERE INDEX_USER = N_USER ORDER BY N_USER"));
    q.exec();
    QString name, code;
    if (q.next()) {
        name = ValueText(q.value(0));
        code = ValueText(q.value(1));
    }
    for (EntryPage &p : m_pages) {
        p = EntryPage();
        p.header.keeperName = name;
        p.header.keeperCode = code;
        p.header.date = today;
    }
}

// Reads one document into the page of its kind. Everything is collected in a local page and
// assigned at the very end, so an exception on the way leaves the old page as it was. An unknown
// id or kind throws, while the returned warnings do not stop the load.
QStringList TInpDocModel::Load(int unicum, int *pageOut)
{
    const mrl::db::ProcResult head = mrl::db::callProcedure(m_db, QStringLiteral("I_ZAGRUZ_NAKL"), {{"unicum_num", unicum}});
    if (head.returnValue != 0 || head.resultSets.empty() || head.resultSet().rowCount() == 0)
        throw mrl::Error(QStringLiteral("Документ не найден: он удален или изменен другим пользователем."));
    const mrl::db::ResultTable &h = head.resultSet();
    const auto col = [&h](const char *name) { return h.value(0, QString::fromLatin1(name)); };
    const int page = EntryPageOfKind(ValueText(col("TYPE_DOC")));
    if (page < 0)
        throw mrl::Error(QStringLiteral("Документ этого вида не вводится здесь."));
    // Set as soon as the kind is known, before the calls that can still throw.
    if (pageOut)
        *pageOut = page;

    QStringList warnings;
    // A mark held by someone else only adds a warning. The document is loaded all the same, and
    // Save later passes the version it was loaded with.
    if (mrl::db::TakeEditMark(m_db, QStringLiteral("blk") + QString::number(unicum)))
        warnings << QStringLiteral("Внимание! Документ открыт другим пользователем!");

    EntryPage loaded;
    EntryHeader &x = loaded.header;
    // The code is carried over from the page about to be replaced, while the name below comes from
    // the document. Create or ChooseKeeper should therefore have run before, as Save looks up the
    // keeper's details by this code.
    x.keeperCode = m_pages[size_t(page)].header.keeperCode;
    x.number = col("N_PLAT_POR").isNull() ? QString() : QString::number(col("N_PLAT_POR").toInt());
    x.suffix = ValueText(col("DOPN_SCHET"));
    x.date = ValueDate(col("DATE_P_POR"));
    x.depositorName = ValueText(col("ORGANIZNKL"));
    x.depositorCode = ValueText(col("BRIEFORG"));
    x.keeperName = ValueText(col("MY_ORGANIZ"));
    x.note = col("PRIMECH_PO").toString();
    // Every page keeps its contract: a re-save passes what was loaded.
    x.contractNumber = ValueText(col("TOWN_OTPR"));
    x.contractDate = ValueText(col("STATION_OTPR"));
    // Waybill data is read for acceptance only. Save mirrors this by sending an empty number and a
    // NULL date from the other pages.
    if (page == AcceptPage) {
        x.waybillNumber = ValueText(col("N_ZD_NAKL"));
        x.waybillDate = ValueDate(col("OTGRDATE"));
    }
    if (page == AcceptPage || page == ReturnPage) {
        x.responsible = ValueText(col("L_CP1_PLAT"));
        x.basis = ValueText(col("OSNOVANIE"));
        x.through = ValueText(col("CHERZ_KOGO"));
        x.passport = ValueText(col("L_CP2_PLAT"));
    }
    if (page == ReturnPage) {
        const QString driver = ValueText(col("BUHSCHETPL")), direction = ValueText(col("COD_VALUT"));
        // "0" stands for no driver or no direction chosen. The name lookups further down are
        // skipped for it, and Save sends it back as it is.
        x.driverId = driver.isEmpty() ? QStringLiteral("0") : driver;
        x.directionId = direction.isEmpty() ? QStringLiteral("0") : direction;
        const mrl::db::ProcResult addn = mrl::db::callProcedure(m_db, QStringLiteral("I_ZAGRUZ_ADDN"), {{"unicum_num", unicum}});
        // Drops the leading "#" that Save puts before the consignee's code: "#ABC" is read as
        // "ABC". An empty value stays empty, and no name is looked up.
        if (!addn.resultSets.empty())
            x.consigneeCode = ValueText(addn.resultSet().value(0, QStringLiteral("G_POL_POR"))).mid(1, 20);
        if (!x.consigneeCode.isEmpty())
            x.consigneeName = ValueText(m_db.scalar(QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :n"),
                                                 {{"n", x.consigneeCode}}));
        // The ID is compared as text because the stored value is text: one that is not a number
        // finds no driver and does not break the query with a conversion error.
        if (x.driverId != QLatin1String("0"))
            x.driverName = ValueText(m_db.scalar(QStringLiteral("SELECT FIO FROM BIL_VOD WHERE CAST(ID AS VARCHAR(12)) = :i"),
                                              {{"i", x.driverId}}));
        if (x.directionId != QLatin1String("0"))
            x.directionName = ValueText(m_db.scalar(QStringLiteral("SELECT NAPR FROM BIL_NAPR WHERE CAST(ID AS VARCHAR(12)) = :i"),
                                                 {{"i", x.directionId}}));
    }
    if (page == AcceptPage) {
        // Goods are locked once another document has moved them out of this receipt's lot. The lot
        // is rebuilt from the depositor and the number, and any movement found under it with the
        // same date, in this warehouse, from a different document and of a type other than "П" is
        // enough.
        const QString lot = srv::CustodyLotCode(x.depositorCode, x.number.toInt());
        loaded.goodsLocked =
            m_db.scalar(QStringLiteral("SELECT 1 FROM SCL_MOVE A JOIN SCL_SROK B ON A.PARTIA = B.PARTIA AND A.SROK = B.SROK"
                                       " AND A.ID_SCLAD = B.ID_SCLAD WHERE A.ID_SCLAD = :s AND A.TYPDOCM_PR <> :in"
                                       " AND A.PARTIA = :l AND A.SROK = :d AND A.UNICUM_NUM <> :u"),
                        {{"s", m_warehouse}, {"in", QStringLiteral("П")}, {"l", lot}, {"d", x.date}, {"u", unicum}})
                .isValid();
        if (loaded.goodsLocked)
            warnings << QStringLiteral("По документу есть акты, редактирование товаров невозможно!");
    }
    // These three values make the next Save a correction: it sends the id and the version as
    // corr_unicum and corr_version, where a new document sends NULL.
    loaded.editing = true;
    loaded.loadedId = unicum;
    loaded.loadedVersion = col("ROW_VERSION").toInt();

    const mrl::db::ProcResult rows = mrl::db::callProcedure(m_db, QStringLiteral("I_ZAGR_MOVE2NAKL"),
                                                            {{"unicum_num", unicum}, {"ucenka", false}, {"line_balls", 1}});
    // Remembers the tariff unit by article, so that a document with many storage lines calls the
    // tariff procedure once for each article and not once for each row.
    QHash<QString, QString> tariffUnits;
    if (!rows.resultSets.empty()) {
        const mrl::db::ResultTable &t = rows.resultSet();
        for (int r = 0; r < t.rowCount(); ++r) {
            const auto v = [&t, r](const char *name) { return t.value(r, QString::fromLatin1(name)); };
            const QString type = ValueText(v("TIP_TOVR"));
            LineGroup group;
            // The row's type decides its table. Goods rows on a page without goods, and rows of
            // unknown types, are skipped by the final branch.
            if (type == QStringLiteral("ТОВАР") && EntryPages()[page].goods)
                group = LineGroup::Goods;
            else if (type == QStringLiteral("УСЛУГА"))
                group = LineGroup::Services;
            else if (type == QStringLiteral("ХРАНЕНИЕ"))
                group = LineGroup::Storage;
            else
                continue;
            EntryLine l;
            l.name_predm = ValueText(v("NAME_PREDM"));
            l.nametovar = ValueText(v("NAME_ARTIC"));
            for (int i = 0; i < 4; ++i)
                l.balls[size_t(i)] = t.value(r, QStringLiteral("BALLS%1").arg(i + 1)).toDouble();
            l.cena_predm = v("CENA_PREDM").toDouble();
            // Act amounts are brought to whole kopecks, so 1.125 becomes 1.13. The other pages
            // keep the stored value.
            l.sum_predm = page == ActPage ? RoundToStep(100, v("SUM_PREDM").toDouble()) : v("SUM_PREDM").toDouble();
            l.partia = ValueText(v("PARTIA"));
            l.srok_godn = dateText(v("SROK"));
            l.os_otm = ValueText(v("OS_OTM"));
            l.PPrim = ValueText(v("PPRIM"));
            l.s50p = ValueText(v("S50P"));
            l.s75p = ValueText(v("S75P"));
            l.s100p = ValueText(v("S100P"));
            l.dop1_artic = ValueText(v("DOP1_ARTIC"));
            const double q = v("KOLC_PREDM").toDouble();
            const bool in = ValueText(v("TYPDOCM_PR")) == QStringLiteral("П");
            // The works page shows movements out as negative: a stored quantity of 5 that is not
            // "П" becomes -5. Save turns the sign back into a movement type and stages 5.
            l.kolc_predm = page == WorksPage && !in ? -q : q;
            if (group == LineGroup::Storage) {
                if (!tariffUnits.contains(l.name_predm))
                    tariffUnits.insert(l.name_predm, ValueText(tariffOf(m_db, l.name_predm, m_warehouse, x.depositorCode, x.date)
                                                                .value(0, QStringLiteral("contract"))));
                l.edin_izmer = tariffUnits.value(l.name_predm);
            } else
                l.edin_izmer = ValueText(v("EDIN_IZMER"));
            // On acceptance the unit weight travels in s100p, where Save writes it. The other
            // pages take it from the article data in the row.
            l.ves_edinic = page == AcceptPage ? l.s100p.toDouble() : v("VES_EDINIC").toDouble();
            const double balance = v("OSTATOK").toDouble();
            // Undoes this document's own effect on the balance, to show what was there before it.
            // With a balance of 30 and a quantity of 10, a return gives 40, works in give 20 and
            // works out give 40. On the works page Recalculate then gets 40 - 10 = 30 again.
            l.FactOstatok = page == ReturnPage ? balance + q : page == WorksPage ? (in ? balance - q : balance + q) : balance;
            if (page == WorksPage)
                l.new_ost = balance;
            if (page == ActPage && q > 0 && l.cena_predm > 0) {
                // Works the gross coefficient back out of the amount: 330 for a quantity of 10 at
                // price 30 gives 1.1. A result of 1 is stored as 0, meaning no coefficient, and
                // the tolerance absorbs floating-point error. The test above keeps zero out of
                // both divisions.
                const double c = l.sum_predm / q / l.cena_predm;
                l.netto_brutto = std::abs(c - 1) < 1e-9 ? 0 : c;
            }
            l.sum_ves = l.ves_edinic * l.kolc_predm;
            loaded.lines(group).push_back(l);
        }
    }
    m_pages[size_t(page)] = loaded;
    return warnings;
}

// Also replaces the contract with the new depositor's main one, so a contract picked through
// ChooseContract has to be chosen after the depositor. Lines already on the page are left alone,
// even if their lots name the previous depositor.
void TInpDocModel::ChooseDepositor(int page, const QString &code, const QString &name)
{
    EntryHeader &h = m_pages[size_t(page)].header;
    h.depositorCode = code.trimmed();
    h.depositorName = name.trimmed();
    const MainContract c = FindMainContract(m_db, h.depositorCode);
    h.contractNumber = c.number;
    h.contractDate = c.date;
}

void TInpDocModel::ChooseKeeper(int page, const QString &code, const QString &name)
{
    EntryHeader &h = m_pages[size_t(page)].header;
    h.keeperCode = code.trimmed();
    h.keeperName = name.trimmed();
}

// An empty result means the choice may go ahead; otherwise it is the text to show. The depositor
// has to be known first.
QString TInpDocModel::ThroughRefusal(int page) const
{
    return m_pages[size_t(page)].header.depositorName.isEmpty() ? QStringLiteral("Необходимо выбрать наименование поклажедателя!")
                                                                : QString();
}

// The same convention as ThroughRefusal, but the responsible person depends on the keeper and not
// on the depositor.
QString TInpDocModel::ResponsibleRefusal(int page) const
{
    return m_pages[size_t(page)].header.keeperName.isEmpty() ? QStringLiteral("Необходимо выбрать наименование хранителя!")
                                                             : QString();
}

// Takes over the person, the identity document and the basis together, so a basis typed earlier is
// overwritten. Save sends these three texts but not throughId.
void TInpDocModel::ChooseThrough(int page, const OrgCardChoice &person)
{
    EntryHeader &h = m_pages[size_t(page)].header;
    h.through = person.person;
    h.throughId = person.personId;
    h.passport = person.document;
    h.basis = person.basis;
}

void TInpDocModel::ChooseContract(int page, const OrgCardChoice &contract)
{
    EntryHeader &h = m_pages[size_t(page)].header;
    h.contractNumber = contract.contractNumber;
    h.contractDate = contract.contractDate;
}

// Falls back to 1 when there is no tariff row or its coefficient is zero or negative, so
// multiplying by the result then changes nothing.
double StorageGrossCoefficient(mrl::db::Database db, int warehouse, const QString &depositor, const QDate &day)
{
    const mrl::db::ResultTable t = tariffOf(db, StorageUnitArticle(), warehouse, depositor, day);
    const double coefficient = t.rows.empty() ? 0 : t.value(0, QStringLiteral("coef_price")).toDouble();
    return coefficient > 0 ? coefficient : 1;
}

// Works on the pages from acceptance to works; the act page is left out. The quantities themselves
// are changed, so each call multiplies again: with 1.1 a quantity of 10 becomes 11, and on a
// second call 12.1.
void TInpDocModel::MultiplyServicesByGross(int page)
{
    if (page < AcceptPage || page > WorksPage)
        return;
    EntryPage &p = m_pages[size_t(page)];
    const double c = StorageGrossCoefficient(m_db, m_warehouse, p.header.depositorCode, p.header.date);
    for (int row = 0; row < p.services.size(); ++row) {
        p.services[row].kolc_predm *= c;
        // Needed because the amount was computed from the old quantity.
        Recalculate(page, LineGroup::Services, row);
    }
}

void TInpDocModel::ChooseResponsible(int page, const OrgCardChoice &person)
{
    m_pages[size_t(page)].header.responsible = person.person;
}

// Adds up to two storage lines: one under the depositor's code at the first price, and one under
// the code with "/2" at the second price. Lots already present are skipped, so calling it again
// adds no duplicates. The result is a text only when the depositor is missing. If the tariff has
// no row, nothing is added and the result is still empty.
QString TInpDocModel::AddStorageUnitLines(int page)
{
    EntryPage &p = m_pages[size_t(page)];
    if (p.header.depositorName.isEmpty())
        return page == AcceptPage ? QStringLiteral("Необходимо заполнить наименование поклажедателя, дату приема!")
                                  : QStringLiteral("Необходимо заполнить наименование поклажедателя, дату и время приема!");
    const QString d = p.header.depositorCode;
    const auto add = [&](const QString &lot, bool second) {
        if (hasStorageLine(p.storage, lot))
            return;
        // The lot goes into the tariff request for returns only; the other pages ask for the
        // depositor's general tariff.
        const mrl::db::ResultTable t =
            tariffOf(m_db, StorageUnitArticle(), m_warehouse, d, p.header.date, page == ReturnPage ? lot : QString());
        const auto v = [&t](const char *name) { return t.value(0, QString::fromLatin1(name)); };
        // The second line makes sense only when the tariff has a second price, so a price of 0
        // leaves it out. The row count is tested first, before a value is read from the table.
        if (t.rowCount() == 0 || (second && v("rub_price2").toDouble() <= 0))
            return;
        EntryLine l;
        l.name_predm = ValueText(v("cod_artic"));
        l.nametovar = ValueText(v("name_artic"));
        l.edin_izmer = ValueText(v("contract"));
        l.cena_r = v("rub_price").toDouble();
        l.cena_r2 = v("rub_price2").toDouble();
        l.cena_v = v("valt_price").toDouble();
        // Only the first acceptance line takes its date from the tariff. The others keep an empty
        // one.
        if (page == AcceptPage && !second)
            l.srok_godn = dateText(v("srok"));
        l.cena_predm = second ? l.cena_r2 : l.cena_r;
        l.partia = lot;
        p.storage.push_back(l);
    };
    add(d, false);
    add(d + QStringLiteral("/2"), true);
    return {};
}

// Brings a line's derived fields in step with its quantity and price, and returns a warning if it
// had to change what was typed. A row out of range is ignored. Storage lines get a new balance on
// the works page only, and their amount is not computed here.
QString TInpDocModel::Recalculate(int page, LineGroup group, int row)
{
    EntryPage &p = m_pages[size_t(page)];
    QVector<EntryLine> &lines = p.lines(group);
    if (row < 0 || row >= lines.size())
        return {};
    EntryLine &l = lines[row];
    QString warning;
    if (group == LineGroup::Services) {
        l.sum_predm = ServiceAmount(l);
    } else if (group == LineGroup::Goods) {
        // A return cannot exceed the stock: with a balance of 40 and 55 typed, the quantity
        // becomes 40, and at price 10 the amount is 400. The cut comes before the amounts so that
        // they use the corrected quantity, and FactOstatok must already be filled in for the line.
        if (page == ReturnPage && l.kolc_predm > l.FactOstatok) {
            warning = QStringLiteral("Введенное количество превышает остаток! Подставлен остаток.");
            l.kolc_predm = l.FactOstatok;
        }
        l.sum_predm = l.cena_predm * l.kolc_predm;
        l.sum_ves = l.ves_edinic * l.kolc_predm;
    } else if (page == WorksPage) {
        // The quantity is signed on this page, so works out lower the balance and works in raise
        // it.
        l.new_ost = l.FactOstatok + l.kolc_predm;
    }
    return warning;
}

bool TInpDocModel::Holds(int page, LineGroup group, const QString &article) const
{
    const QVector<EntryLine> &lines = m_pages[size_t(page)].lines(group);
    return std::any_of(lines.cbegin(), lines.cend(), [&article](const EntryLine &l) { return l.name_predm == article; });
}

// Removes all lines of the article, whatever their lot, and tells whether there was one. The
// article is compared exactly, letter case included, as in Holds.
bool TInpDocModel::RemoveGoodsLines(int page, const QString &article)
{
    return m_pages[size_t(page)].goods.removeIf([&article](const EntryLine &l) { return l.name_predm == article; }) > 0;
}

// An empty result means the line is gone or the row did not exist; a text means the deletion was
// refused. The storage unit article is protected among the services only, so its lines in the
// storage table can be removed.
QString TInpDocModel::DeleteLine(int page, LineGroup group, int row)
{
    QVector<EntryLine> &lines = m_pages[size_t(page)].lines(group);
    if (row < 0 || row >= lines.size())
        return {};
    if (group == LineGroup::Services && lines[row].name_predm.compare(StorageUnitArticle(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Удаление этой позиции невозможно!");
    lines.removeAt(row);
    return {};
}

// Rebuilds both act tables from a computed bill and discards the lines there before. The header is
// only read, for the act date, so that date must be set first. Amounts are copied from the bill
// and not recalculated.
void TInpDocModel::ReplaceActLines(const StorageCharge &bill)
{
    EntryPage &p = m_pages[ActPage];
    const QString actDate = p.header.date.toString(kEntryDateFormat);
    QVector<EntryLine> storage, services;
    for (const StorageChargeLine &s : bill.storage) {
        EntryLine l;
        l.name_predm = StorageUnitArticle();
        l.nametovar = s.serviceName;
        l.edin_izmer = s.unit;
        l.kolc_predm = s.quantity;
        l.netto_brutto = s.coefficient;
        l.cena_predm = s.price;
        l.sum_predm = s.sum;
        l.partia = s.lot;
        // Each storage line carries two dates: the act's own in srok_godn, and the day the charge
        // is for in s75p, which is the one shown in the date column.
        l.srok_godn = actDate;
        // The order matters: EntryColumns shows these four as receipts, issues, works in and works
        // out.
        l.balls = {s.received, s.returned, s.worksIn, s.worksOut};
        l.s75p = s.day.toString(kEntryDateFormat);
        storage.push_back(l);
    }
    for (const OneTimeServiceLine &s : bill.services) {
        EntryLine l;
        l.name_predm = s.article;
        l.kolc_predm = s.quantity;
        l.cena_predm = s.price;
        l.nametovar = s.name;
        l.sum_predm = s.sum;
        l.partia = s.lot;
        l.srok_godn = l.s75p = dateText(s.expiry);
        l.os_otm = s.kind;
        for (int i = 0; i < 4; ++i)
            l.balls[size_t(i)] = s.marks[i];
        services.push_back(l);
    }
    p.storage = storage;
    p.services = services;
}

// Checks the page, turns its lines into staging lines, adds the header and runs everything as one
// batch. Refusals and database errors raised by the batch come back in the outcome with false, and
// the page is changed only after success. The function ask is called when no storage units were
// entered on a page other than the act, so it must be set there.
TSaveOutcome TInpDocModel::Save(int page, const std::function<bool(const QString &)> &ask)
{
    EntryPage &p = m_pages[size_t(page)];
    const EntryHeader &h = p.header;
    const EntryPageKind &kind = EntryPages()[page];
    // This local text hides the helper function of the same name for the rest of the method.
    const QString dateText = h.date.toString(kEntryDateFormat);

    if (page != ActPage) {
        double units = 0;
        for (const EntryLine &l : p.storage)
            units += l.kolc_predm;
        if (units == 0 &&
            !ask(QStringLiteral("Не введено количество единиц хранения!\n\rПродолжить сохранение?")))
            return {false, QStringLiteral("На закладке \"Хранение\" введите количество единиц хранения.")};
    }
    if (h.depositorName.isEmpty())
        return {false, QStringLiteral("Не выбран поклажедатель")};
    if (h.keeperName.isEmpty())
        return {false, QStringLiteral("Не выбран хранитель")};

    // A new document's typed number another document of its kind holds
    // (the server refuses it too; said before anything is staged).
    if (!p.editing && !h.number.isEmpty() &&
        m_db.scalar(QStringLiteral("SELECT 1 FROM SCL_NAKL WHERE ID_SCLAD = :s AND TYPE_DOC = :k AND N_PLAT_POR = :n"),
                    {{"s", m_warehouse}, {"k", kind.kind}, {"n", h.number.toInt()}})
            .isValid())
        return {false, QStringLiteral("Номер существует.")};

    QList<srv::TCustodyLine> lines;
    double total = 0;
    for (const EntryLine &l : p.goods) {
        total += l.sum_predm;
        // Goods are staged only on pages that have them, and only with a positive quantity. Empty
        // rows are passed over without a message.
        if (!kind.goods || l.kolc_predm <= 0)
            continue;
        // An acceptance stages goods under the temporary lot with the document's date. A return
        // must name the lot and date under which the goods already lie.
        srv::TCustodyLine c{QStringLiteral("goods"), l.name_predm, kind.movement, l.kolc_predm,
                            page == AcceptPage ? kEntryTempLot : l.partia, page == AcceptPage ? dateText : l.srok_godn,
                            {}, l.cena_predm};
        // Carries the page's own texts along with the line. For acceptance s100p holds the unit
        // weight, written with 15 significant digits so that Load can read it back with next to no
        // loss.
        c.page = QVariantMap{{"partia", l.partia}, {"srok", l.srok_godn}, {"os_otm", l.os_otm}, {"balls1", l.balls[0]},
                             {"s50p", l.s50p}, {"s75p", l.s75p},
                             {"s100p", page == AcceptPage ? QString::number(l.ves_edinic, 'g', 15) : l.s100p}};
        c.sum = l.sum_predm;
        lines << c;
    }
    for (const EntryLine &l : p.services) {
        total += l.sum_predm;
        if (l.kolc_predm <= 0)
            continue;
        QString lot = l.partia, lotDate = l.srok_godn;
        // A re-saved document's day and night services go back to their
        // markers, which the save turns into the document's own lots again.
        if (p.editing && page != ActPage) {
            // On the acceptance page, kind "П", a lot containing "/ДП" is a day service and one
            // containing "/НП" a night service. Clearing the date lets the check below replace it
            // with the document's current date, which the user may have changed.
            if (lot.contains(QStringLiteral("/Д") + kind.kind))
                lot = QStringLiteral("ДНЕВНОЙ"), lotDate.clear();
            else if (lot.contains(QStringLiteral("/Н") + kind.kind))
                lot = QStringLiteral("НОЧНОЙ"), lotDate.clear();
        }
        if (lotDate.isEmpty())
            lotDate = dateText;
        srv::TCustodyLine c{QStringLiteral("service"), l.name_predm, kind.movement, l.kolc_predm, lot, lotDate, {}, l.cena_predm};
        c.page = QVariantMap{{"partia", l.partia}, {"srok", l.srok_godn.isEmpty() ? lotDate : l.srok_godn},
                             {"os_otm", l.os_otm}, {"balls1", l.balls[0]}, {"balls2", l.balls[1]},
                             {"balls3", l.balls[2]}, {"balls4", l.balls[3]}, {"pprim", l.PPrim},
                             {"s50p", l.s50p}, {"s75p", l.s75p}, {"s100p", l.s100p}};
        c.sum = l.sum_predm;
        lines << c;
    }
    for (const EntryLine &l : p.storage) {
        total += l.sum_predm;
        // A negative quantity is meaningful on the works page only, where it stands for works out.
        // Elsewhere it is skipped like zero.
        if (l.kolc_predm == 0 || (l.kolc_predm < 0 && page != WorksPage))
            continue;
        // The sign becomes the movement on the works page: 5 is staged as "П" with 5, and -5 as
        // "Р" with 5. Other pages use the movement fixed for their kind.
        const QString movement = page == WorksPage ? (l.kolc_predm > 0 ? QStringLiteral("П") : QStringLiteral("Р")) : kind.movement;
        srv::TCustodyLine c{QStringLiteral("storage"), l.name_predm, movement, std::abs(l.kolc_predm), l.partia, {}, {}, l.cena_predm};
        c.page = QVariantMap{{"partia", l.partia}, {"os_otm", l.os_otm}, {"balls1", l.balls[0]}, {"balls2", l.balls[1]},
                             {"balls3", l.balls[2]}, {"balls4", l.balls[3]}, {"pprim", l.PPrim},
                             {"s50p", l.s50p}, {"s75p", l.s75p}, {"s100p", l.s100p}};
        // A works line out is staged as a positive quantity, its amount with it.
        c.sum = page == WorksPage ? std::abs(l.sum_predm) : l.sum_predm;
        lines << c;
    }
    // Reached with an empty list when each line was skipped for its quantity, even if the tables
    // on the page are not empty.
    if (lines.isEmpty())
        return {false, QStringLiteral("Количество позиций равно нулю! Сохранение не возможно!")};

    const srv::TCustodySave batch = srv::CustodySaveOf(lines, m_warehouse);
    Params keeper;
    {
        mrl::db::Query q(m_db, QStringLiteral("SELECT NAME_USER, ADRES_USER, TEL1_USER, TEL2_USER, FAX_USER, PST_B_USER,"
                                              " OKONH_USER, OKPO_USER FROM _PARTNER WHERE N_USER = :n"));
        q.bind(QStringLiteral("n"), h.keeperCode);
        q.exec();
        const bool found = q.next();
        int i = 0;
        // The names are paired with the selected columns by position, so the list and the SELECT
        // must be changed together. For an unknown keeper each parameter is still sent, as an
        // empty text.
        for (const char *name : {"my_organiz", "c_adress_p", "c_tel1_por", "c_tel2_por", "c_fax_por", "c_inn_por",
                                 "c_okonh", "c_okpo_por"})
            keeper.insert(QString::fromLatin1(name), found ? ValueText(q.value(i++)) : QString());
    }
    Params s = batch.params;
    for (auto it = keeper.cbegin(); it != keeper.cend(); ++it)
        s.insert(it.key(), it.value());
    // The people and the basis are sent from the same two pages for which Load reads them.
    const bool people = page == AcceptPage || page == ReturnPage;
    // An untouched date mask shrinks to ".." once its blanks are gone, and is then sent as NULL
    // like an empty text.
    const QString contractDate = QString(h.contractDate).remove(QLatin1Char(' '));
    s.insert(QStringLiteral("skip_test"), p.editing);
    // An empty number goes in as NULL, and the number the document ends up with is read from the
    // save's output below.
    s.insert(QStringLiteral("n_plat_por"), h.number.isEmpty() ? QVariant() : QVariant(h.number.toInt()));
    s.insert(QStringLiteral("date_p_por"), dateText);
    s.insert(QStringLiteral("dopn_schet"), h.suffix.isEmpty() ? QVariant() : QVariant(h.suffix));
    s.insert(QStringLiteral("sum_por"), total);
    s.insert(QStringLiteral("sum_rozn"), total);
    s.insert(QStringLiteral("prcnt_por"), 0);
    s.insert(QStringLiteral("stnd_uchet"), true);
    s.insert(QStringLiteral("l_cp1_plat"), people ? h.responsible : QString());
    s.insert(QStringLiteral("l_cp2_plat"), people ? h.passport : QString());
    s.insert(QStringLiteral("cherz_kogo"), people ? h.through : QString());
    s.insert(QStringLiteral("osnovanie"), people ? h.basis : QString());
    s.insert(QStringLiteral("buhschetpl"), h.driverId);
    s.insert(QStringLiteral("primech_nc"), ShortNote(h.note));
    s.insert(QStringLiteral("primech_po"), h.note);
    s.insert(QStringLiteral("oplata_sch"), false);
    s.insert(QStringLiteral("not_nal"), true);
    s.insert(QStringLiteral("valutroubl"), true);
    s.insert(QStringLiteral("cod_valut"), h.directionId);
    s.insert(QStringLiteral("type_doc"), kind.kind);
    s.insert(QStringLiteral("organiznkl"), h.depositorName);
    s.insert(QStringLiteral("family"), m_user);
    s.insert(QStringLiteral("n_zd_nakl"), page == AcceptPage ? h.waybillNumber : QString());
    s.insert(QStringLiteral("town_otpr"), h.contractNumber);
    s.insert(QStringLiteral("station_otpr"),
             contractDate.isEmpty() || contractDate == QLatin1String("..") ? QVariant() : QVariant(h.contractDate));
    s.insert(QStringLiteral("otgrdate"), page == AcceptPage && h.waybillDate.isValid()
                                             ? QVariant(h.waybillDate.toString(kEntryDateFormat)) : QVariant());
    s.insert(QStringLiteral("vid_doc"), QString());
    s.insert(QStringLiteral("brieforg"), h.depositorCode);
    // The "#" in front is what Load cuts off again, so the two must stay in step.
    s.insert(QStringLiteral("g_pol_por"), page == ReturnPage && !h.consigneeCode.isEmpty()
                                              ? QVariant(QLatin1Char('#') + h.consigneeCode) : QVariant(QString()));
    s.insert(QStringLiteral("d_pr_doc"), QDate::currentDate());
    s.insert(QStringLiteral("polsc_date"), QDate::currentDate());
    s.insert(QStringLiteral("corr_unicum"), p.editing ? QVariant(p.loadedId) : QVariant());
    s.insert(QStringLiteral("corr_version"), p.editing ? QVariant(p.loadedVersion) : QVariant());
    s.insert(QStringLiteral("need_arc"), 0);
    s.insert(QStringLiteral("is_nalprod"), 138);

    QList<mrl::db::ProcCall> calls = srv::StagingCalls(batch.staged);
    // Links the save to the staged lines through the output of the last staging call. The index is
    // taken before the save is appended: with three staging calls it is 2, and the save itself
    // becomes call 3.
    s.insert(QStringLiteral("unicum_tmp"), mrl::db::EarlierOutput(int(calls.size()) - 1, QStringLiteral("unicum_num")));
    calls.append({QStringLiteral("MRL_CUSTODY_SAVE"), s, true, {}});
    std::vector<mrl::db::ProcResult> results;
    try {
        results = mrl::db::callProcedures(m_db, calls);
    } catch (const mrl::Error &e) {
        return {false, e.message()};
    }
    // Reports the first call that really failed. Calls marked as not run also have a nonzero
    // return value, but say nothing about the cause, so they are passed over.
    for (const mrl::db::ProcResult &r : results)
        if (r.returnValue != 0 && r.returnValue != mrl::db::NotRunReturn)
            return {false, saveRefusalText(r, batch.staged)};
    // The save was appended last, so its result is the last one.
    const mrl::db::ProcResult &saved = results.back();
    const int number = saved.output(QStringLiteral("n_plat_por")).toInt();
    const int id = saved.output(QStringLiteral("unicum_num")).toInt();
    p.header.number = QString::number(number);
    // Only a correction refreshes its id, version and lots. After a new document the page receives
    // the number but stays in its former mode, so another Save would again be treated as a new
    // document.
    if (p.editing) {
        p.loadedId = id;
        // Read again from the database, so that the next Save passes the current version and not
        // the one it has just replaced.
        p.loadedVersion = m_db.scalar(QStringLiteral("SELECT ROW_VERSION FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", id}}).toInt();
        // The lines now lie under the saved lots.
        if (page == AcceptPage)
            for (EntryLine &l : p.goods) {
                l.partia = srv::CustodyLotCode(h.depositorCode, number);
                l.srok_godn = dateText;
            }
        if (page != ActPage)
            for (EntryLine &l : p.services) {
                // Service lots depend on the time of day: "Дневной" selects the day lot, and any
                // other value of os_otm counts as not day.
                l.partia = srv::CustodyServiceLot(h.depositorCode, number, l.os_otm == QStringLiteral("Дневной"), kind.kind);
                l.srok_godn = dateText;
            }
    }
    return {true, QStringLiteral("Создан документ №") + QString::number(number)};
}

} // namespace stockmini
