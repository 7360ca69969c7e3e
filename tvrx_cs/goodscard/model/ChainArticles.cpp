/*
 * Keeps the goods lists of counterparties in SCL_EXT_ARTIC and their links to warehouse articles.
 * TChainArticleLists pairs two data sets: the current counterparty row supplies the N_USER that
 * openArticles() reads by and that new rows receive, so openCounterparties() comes first. Posts
 * and deletes of articles reach server procedures through the hooks of chainArticlePoster(). The
 * import turns a sheet into rows and hands them to one procedure call. TArtExtDataModule holds an
 * article and a warehouse as its master key, changes links through procedures and rereads the list
 * after each change.
 */
#include "tvrx_cs/goodscard/model/ChainArticles.h"

#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/office/SheetReader.h"

#include <QFileInfo>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;
using mrl::data::RowUpdate;

namespace {

// The captions are UTF-8 literals and need fromUtf8 when read. A column without an entry, such as
// ID_EXT, gets an empty caption.
const struct {
    const char *column;
    const char *caption;
} kChainCaptions[] = {
    {"EXT_ART", "Артикул"},         {"EXT_NAME", "Наименование"},    {"EXT_PRICE", "Цена"},
    {"EXT_FAS", "Фасовка"},         {"EXT_CODE", "Штрих-код"},       {"EXT_ADD1", "Доп. поле 1"},
    {"EXT_ADD2", "Доп. поле 2"},    {"EXT_ADD3", "Доп. поле 3"},     {"EXT_ADD4", "Доп. поле 4"},
    {"EXT_ADD5", "Доп. поле 5"},    {"EXT_ADD6", "Доп. поле 6"},     {"EXT_ADD7", "Доп. поле 7"},
    {"DT_CREATE", "Дата создания"}, {"DT_EDIT", "Дата коррекции"},   {"US_CREATE", "Создал"},
    {"US_EDIT", "Корректировал"},   {"NAME_USER", "Имя организации"},
};

// Price and pack as sums and quantities; captions; the stamps read-only.
void labelChainFields(DataSet &ds, bool linkList)
{
    // Both callers run this right after open(), and again after each reopening, since it works on
    // the fields of the opened set.
    for (Field *f : ds.fields()) {
        const QString name = f->name().toUpper();
        const QString caption = ChainArticleCaption(name);
        // Columns without a caption keep the label they have.
        if (!caption.isEmpty())
            f->setDisplayLabel(caption);
        // The links of one article can belong to several counterparties, so that list shows
        // NAME_USER too; the article list belongs to a single one.
        f->setVisible(linkList ? (name == QLatin1String("EXT_ART") || name == QLatin1String("EXT_NAME") ||
                                  name == QLatin1String("NAME_USER") || name == QLatin1String("EXT_PRICE") ||
                                  name == QLatin1String("EXT_FAS"))
                               : ChainArticleShownByDefault(name));
        // The columns are as wide as their usual content, not their type.
        if (name == QLatin1String("EXT_ART"))
            f->setDisplayWidth(14);
        else if (name == QLatin1String("EXT_NAME"))
            f->setDisplayWidth(48);
        else if (name == QLatin1String("NAME_USER"))
            f->setDisplayWidth(30);
        else if (name.startsWith(QLatin1String("EXT_ADD")) || name == QLatin1String("EXT_CODE"))
            f->setDisplayWidth(16);
        if (name == QLatin1String("EXT_PRICE"))
            f->setTag(mrl::data::FieldTag::RoubleSum);
        else if (name == QLatin1String("EXT_FAS"))
            f->setTag(mrl::data::FieldTag::Quantity);
        // The user cannot edit these: the server assigns them, and the poster puts them into the
        // row after a save.
        if (name.startsWith(QLatin1String("DT_")) || name.startsWith(QLatin1String("US_")) || name == QLatin1String("ID_EXT"))
            f->setReadOnly(true);
    }
    // Comes after the loop, when price and pack already carry their tags.
    SetFloatDisplayFormats(ds);
}

// The columns sent to EXT_ART_SAVE, each under its own name as the parameter name. An editable
// column left out of this list would be changed on screen but never reach the server. The key and
// N_USER are passed separately.
const char *const kChainWritten[] = {"EXT_ART",  "EXT_NAME", "EXT_PRICE", "EXT_FAS",  "EXT_CODE", "EXT_ADD1",
                                     "EXT_ADD2", "EXT_ADD3", "EXT_ADD4",  "EXT_ADD5", "EXT_ADD6", "EXT_ADD7"};

// A post of the list goes through EXT_ART_SAVE, a delete through
// EXT_ART_DELETE; the row takes back its key and stamps.
std::shared_ptr<mrl::data::PostHooks> chainArticlePoster(mrl::db::Database db)
{
    // The hooks capture db by value, so they do not depend on the lifetime of the caller's
    // variable.
    auto poster = std::make_shared<mrl::data::PostHooks>();
    auto save = [db](RowUpdate &u) {
        // One procedure serves insert and modify: id_ext 0 stands for a new row, otherwise the old
        // key names the row to change.
        mrl::db::Params p{{"id_ext", u.kind() == mrl::data::UpdateKind::Insert ? QVariant(0) : u.oldValue("ID_EXT")},
                          {"n_user", u.newValue("N_USER")}};
        for (const char *column : kChainWritten)
            p.insert(QString::fromLatin1(column), u.newValue(QString::fromLatin1(column)));
        const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("EXT_ART_SAVE"), p);
        const QVariant id = r.output(QStringLiteral("id_ext"));
        // An inserted row has no key until now; without this a later modify or delete of the same
        // row would send the wrong id_ext.
        u.setNewValue("ID_EXT", id);
        // The stamps are read back because the save procedure's id_ext output alone does not tell
        // them.
        mrl::db::Query q(db, QStringLiteral("SELECT DT_CREATE, DT_EDIT, US_CREATE, US_EDIT FROM SCL_EXT_ARTIC WHERE ID_EXT = :id"));
        q.bind(QStringLiteral("id"), id);
        q.exec();
        // The bound 4 matches the number of columns selected above. Names are put in upper case
        // because databases differ in the letter case they report.
        if (q.next())
            for (int i = 0; i < 4; ++i)
                u.setNewValue(q.fields().at(i).name.toUpper(), q.value(i));
    };
    poster->onInsert = save;
    poster->onModify = save;
    poster->onDelete = [db](RowUpdate &u) {
        mrl::db::callProcedure(db, QStringLiteral("EXT_ART_DELETE"), {{"id_ext", u.oldValue("ID_EXT")}});
    };
    return poster;
}

// The bare file name in quotes, without its folders, for messages: "/tmp/a.xls" becomes "a.xls" in
// quotes.
QString chainQuotedFile(const QString &path)
{
    return QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
}

} // namespace

QString ChainArticleCaption(const QString &column)
{
    for (const auto &c : kChainCaptions)
        if (column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(c.caption);
    return {};
}

bool ChainArticleShownByDefault(const QString &column)
{
    for (const char *c : {"EXT_ART", "EXT_NAME", "EXT_PRICE", "EXT_FAS"})
        if (column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ---- lists -------------------------------------------------------------------

TChainArticleLists::TChainArticleLists(mrl::db::Database db) : m_db(std::move(db))
{
    // This set gets its SQL in openCounterparties(), because the statement depends on the filter.
    m_counterparties.setDatabase(m_db);
    // Added counterparties live in the list only, until they get articles.
    m_counterparties.setPostStrategy(std::make_shared<mrl::data::PostHooks>());
    m_articles.setDatabase(m_db);
    m_articles.setSql(QStringLiteral("SELECT * FROM SCL_EXT_ARTIC WHERE N_USER = :N_USER ORDER BY EXT_ART"));
    m_articles.setPostStrategy(chainArticlePoster(m_db));
    // The owner is taken when the record is appended, from the counterparty current at that
    // moment. The hook holds this, so the object must stay in place while m_articles is in use.
    m_articles.hooks.onNewRecord = [this](DataSet &ds) {
        ds.fieldByName(QStringLiteral("N_USER")).setValue(currentCode());
        ds.fieldByName(QStringLiteral("EXT_PRICE")).setValue(0.0);
        ds.fieldByName(QStringLiteral("EXT_FAS")).setValue(0.0);
    };
}

// EXISTS gives one row per counterparty however many articles it keeps. Rows made by
// addCounterparty() that still have no articles disappear on reopening.
void TChainArticleLists::openCounterparties(const QString &onlyCode)
{
    m_counterparties.close();
    // Drops the N_USER of an earlier narrowed opening, which the unfiltered statement does not
    // have.
    m_counterparties.clearParams();
    QString sql = QStringLiteral("SELECT p.N_USER, p.NAME_USER FROM _PARTNER p WHERE EXISTS (SELECT 1 FROM SCL_EXT_ARTIC a"
                                 " WHERE a.N_USER = p.N_USER)");
    if (!onlyCode.isEmpty()) {
        sql += QStringLiteral(" AND p.N_USER = :N_USER");
        m_counterparties.setParam(QStringLiteral("N_USER"), onlyCode);
    }
    m_counterparties.setSql(sql + QStringLiteral(" ORDER BY p.NAME_USER"));
    m_counterparties.open();
    m_counterparties.fieldByName(QStringLiteral("N_USER")).setDisplayLabel(QStringLiteral("Кратко"));
    m_counterparties.fieldByName(QStringLiteral("N_USER")).setDisplayWidth(12);
    m_counterparties.fieldByName(QStringLiteral("NAME_USER")).setDisplayWidth(50);
    m_counterparties.fieldByName(QStringLiteral("NAME_USER")).setDisplayLabel(QStringLiteral("Имя организации"));
    // addCounterparty() lifts this lock for the time of its own append and sets it again.
    for (Field *f : m_counterparties.fields())
        f->setReadOnly(true);
}

// Nothing here follows the counterparty row by itself, so call this after that row changes. With
// no current counterparty the parameter is an empty code.
void TChainArticleLists::openArticles()
{
    m_articles.close();
    m_articles.setParam(QStringLiteral("N_USER"), currentCode());
    m_articles.open();
    labelChainFields(m_articles, false);
    m_articles.fieldByName(QStringLiteral("ID_EXT")).setVisible(false);
    m_articles.fieldByName(QStringLiteral("N_USER")).setVisible(false);
}

// Empty when the list is closed or has no rows, so callers can ask at any time; blanks around the
// stored code are cut.
QString TChainArticleLists::currentCode() const
{
    if (!m_counterparties.isActive() || m_counterparties.isEmpty())
        return {};
    return m_counterparties.fieldByName(QStringLiteral("N_USER")).asString().trimmed();
}

QString TChainArticleLists::currentName() const
{
    if (!m_counterparties.isActive() || m_counterparties.isEmpty())
        return {};
    return m_counterparties.fieldByName(QStringLiteral("NAME_USER")).asString().trimmed();
}

void TChainArticleLists::addCounterparty(const QString &code, const QString &name)
{
    // A blank code is ignored. For a listed code, locate() has already made its row current, and
    // the name given is not used.
    if (code.trimmed().isEmpty() || m_counterparties.locate(QStringLiteral("N_USER"), code.trimmed()))
        return;
    m_counterparties.setReadOnly(false);
    for (Field *f : m_counterparties.fields())
        f->setReadOnly(false);
    // The new row becomes the current one, so openArticles() afterwards reads the list of this
    // code.
    m_counterparties.append();
    m_counterparties.fieldByName(QStringLiteral("N_USER")).setValue(code.trimmed());
    m_counterparties.fieldByName(QStringLiteral("NAME_USER")).setValue(name);
    m_counterparties.post();
    for (Field *f : m_counterparties.fields())
        f->setReadOnly(true);
}

// SELECT 1 yields a value only if a row matches, so a valid result means yes. The limit, written
// in the database's own dialect, stops at the first match.
bool TChainArticleLists::hasArticles(const QString &code)
{
    return m_db.scalar(QStringLiteral("SELECT 1 FROM SCL_EXT_ARTIC WHERE N_USER = :c ") + m_db.dialect().limit(1),
                       {{"c", code.trimmed()}})
        .isValid();
}

QString TChainArticleLists::counterpartyName(const QString &code)
{
    return m_db.scalar(QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :c"), {{"c", code.trimmed()}})
        .toString()
        .trimmed();
}

// ---- import ------------------------------------------------------------------

QVariantList ChainImportRows(const mrl::office::SheetTable &sheet)
{
    QVariantList rows;
    // Row 0 is the heading. With five sheet rows and an empty cell A4, the loop takes r = 1 and 2
    // and stops at r = 3; the fifth row is not read even if it is filled.
    for (int r = 1; r < sheet.rowCount() && !sheet.isEmpty(r, 0); ++r) {
        // Each entry has 13 items: the row number as a spreadsheet shows it (r = 1 gives 2), then
        // the cells of twelve columns.
        QVariantList cells{r + 1};
        // Columns 2 and 3, price and pack, keep the value as read; the others go as text, so a
        // code or article typed as a number is sent as a string.
        for (int c = 0; c < 12; ++c)
            cells << (c == 2 || c == 3 ? sheet.value(r, c) : QVariant(sheet.text(r, c)));
        // The QVariant wrapper keeps the row as one nested element; appending the bare list would
        // merge its cells into rows.
        rows << QVariant(cells);
    }
    return rows;
}

TChainImportResult ImportChainArticleFile(mrl::db::Database db, const QString &code, const QString &path, bool replace)
{
    // Reading and the empty-sheet check stay outside the try block, so their errors are not
    // wrapped in the message below.
    const mrl::office::SheetTable sheet = mrl::office::ReadFirstSheet(path);
    if (sheet.rowCount() == 0)
        throw mrl::Error(QStringLiteral("Первый лист файла %1 пуст").arg(chainQuotedFile(path)));
    TChainImportResult result;
    // A sheet with a heading alone gives no rows here, and the procedure is still called with an
    // empty list.
    const QVariantList rows = ChainImportRows(sheet);
    result.rows = int(rows.size());
    try {
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            db, QStringLiteral("EXT_ART_IMPORT"), {{"n_user", code}, {"replace", replace}, {"rows", rows}});
        result.added = r.output(QStringLiteral("added")).toInt();
        result.replaced = r.output(QStringLiteral("replaced")).toInt();
        result.kept = r.output(QStringLiteral("kept")).toInt();
    } catch (const mrl::Error &e) {
        // Puts the file name before the server's message, which does not know the file, and ends
        // by saying that nothing was accepted.
        throw mrl::Error(QStringLiteral("Файл %1\n%2\nДанные не приняты").arg(chainQuotedFile(path), e.message()));
    }
    return result;
}

QString ChainImportReport(const TChainImportResult &r)
{
    return QStringLiteral("Данные успешно приняты\nНовых товаров: %1, заменено: %2, оставлено без изменений: %3")
        .arg(r.added)
        .arg(r.replaced)
        .arg(r.kept);
}

// ---- links ---------------------------------------------------------------------

TArtExtDataModule::TArtExtDataModule(mrl::db::Database db) : m_db(std::move(db))
{
    m_links.setDatabase(m_db);
    // Both joins are inner, so a link shows only while its chain article and that article's
    // counterparty exist.
    m_links.setSql(QStringLiteral(
        "SELECT al.COD_ARTIC, al.ID_SCLAD, al.ID_EXT, a.EXT_ART, a.EXT_NAME, a.N_USER, a.EXT_PRICE, a.EXT_FAS, a.EXT_CODE,"
        " a.EXT_ADD1, a.EXT_ADD2, a.EXT_ADD3, a.EXT_ADD4, a.EXT_ADD5, a.EXT_ADD6, a.EXT_ADD7, a.DT_CREATE, a.DT_EDIT,"
        " a.US_CREATE, a.US_EDIT, p.NAME_USER FROM SCL_EXTART2ARTIC al JOIN SCL_EXT_ARTIC a ON a.ID_EXT = al.ID_EXT"
        " JOIN _PARTNER p ON p.N_USER = a.N_USER WHERE al.ID_SCLAD = :ID_SCLAD AND al.COD_ARTIC = :COD_ARTIC"
        " ORDER BY p.NAME_USER, a.EXT_ART"));
    // Links change through addLink() and removeCurrent(), not by editing this joined list.
    m_links.setReadOnly(true);
}

void TArtExtDataModule::open(const QString &article, int warehouse)
{
    // Stored even when empty, which is how addLink() knows that no article is chosen. The argument
    // may be m_article itself, as in the rereads below; trimmed() builds its result before the
    // assignment.
    m_article = article.trimmed();
    m_warehouse = warehouse;
    m_links.close();
    if (m_article.isEmpty())
        return;
    m_links.setParam(QStringLiteral("COD_ARTIC"), m_article);
    m_links.setParam(QStringLiteral("ID_SCLAD"), m_warehouse);
    m_links.open();
    labelChainFields(m_links, true);
}

// The missing article is reported first, even for a chainId of 0; with an article chosen, an id of
// 0 or less does nothing. If the procedure throws, the list is not reread and stays as it was.
void TArtExtDataModule::addLink(qint64 chainId)
{
    if (m_article.isEmpty())
        throw mrl::Error(QStringLiteral("Сначала выберите товар"));
    if (chainId <= 0)
        return;
    mrl::db::callProcedure(m_db, QStringLiteral("EXT_ART_LINK"),
                           {{"cod_artic", m_article}, {"id_sclad", m_warehouse}, {"id_ext", chainId}});
    open(m_article, m_warehouse);
    // Reopening loses the row position, so the new link is looked up again.
    m_links.locate(QStringLiteral("ID_EXT"), chainId);
}

void TArtExtDataModule::removeCurrent()
{
    if (!m_links.isActive() || m_links.isEmpty())
        return;
    // The key is copied before the reread closes the set it comes from.
    const QVariant id = m_links.fieldByName(QStringLiteral("ID_EXT")).value();
    mrl::db::callProcedure(m_db, QStringLiteral("EXT_ART_UNLINK"),
                           {{"cod_artic", m_article}, {"id_sclad", m_warehouse}, {"id_ext", id}});
    open(m_article, m_warehouse);
}

} // namespace tvrx
