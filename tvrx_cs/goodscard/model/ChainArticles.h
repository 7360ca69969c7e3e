#pragma once
// The goods lists of retail chains and suppliers, without windows: the
// counterparties that keep a list, the list of one of them (every post and
// delete written at once through the server's procedures), the import of a
// spreadsheet, and the links of our articles to chain articles.

#include "platform/data/SqlDataSet.h"
#include "platform/db/Database.h"

#include <QString>
#include <QVariantList>

namespace mrl::office {
struct SheetTable;
}

namespace tvrx {

// The captions of SCL_EXT_ARTIC's columns ("Артикул", ...), and the four
// shown by default.
QString ChainArticleCaption(const QString &column);
bool ChainArticleShownByDefault(const QString &column);

class TChainArticleLists {
public:
    explicit TChainArticleLists(mrl::db::Database db);

    mrl::db::Database &database() { return m_db; }
    // N_USER, NAME_USER of the counterparties with a list; rows added with
    // addCounterparty() stay in the data set only.
    mrl::data::SqlDataSet &counterparties() { return m_counterparties; }
    // The chain articles of the current counterparty.
    mrl::data::SqlDataSet &articles() { return m_articles; }

    // OnlyCode: the choice of one counterparty's list.
    void openCounterparties(const QString &onlyCode = {});
    // Reopens the articles of the current counterparty row.
    void openArticles();
    QString currentCode() const;
    QString currentName() const;
    // Locates Code, adding it with Name when the list lacks it.
    void addCounterparty(const QString &code, const QString &name);
    // Whether Code keeps any chain article.
    bool hasArticles(const QString &code);
    QString counterpartyName(const QString &code);

private:
    mrl::db::Database m_db;
    mrl::data::SqlDataSet m_counterparties;
    mrl::data::SqlDataSet m_articles;
};

// ---- import ----------------------------------------------------------------

struct TChainImportResult {
    int rows = 0; // data rows of the file
    int added = 0, replaced = 0, kept = 0;
};

// The data rows of a sheet: from row 2 to the row before the first one
// whose column A is empty, each as the file's row number (1-based) and the
// cells of A to L (texts as texts, numbers of text columns in their
// shortest form, price and pack as read).
QVariantList ChainImportRows(const mrl::office::SheetTable &sheet);

// Reads the first sheet of Path (.xls or .xlsx) into the list of Code,
// checked whole and written in one transaction. Raises mrl::Error naming
// the file (and the row), nothing written.
TChainImportResult ImportChainArticleFile(mrl::db::Database db, const QString &code, const QString &path, bool replace);
// "Данные успешно приняты" and what was added, replaced and kept.
QString ChainImportReport(const TChainImportResult &result);

// ---- links -----------------------------------------------------------------

// The chain articles linked to one article of a warehouse (ExtQuery).
class TArtExtDataModule {
public:
    explicit TArtExtDataModule(mrl::db::Database db);

    mrl::data::SqlDataSet &links() { return m_links; }
    // The master row: an empty Article closes the list.
    void open(const QString &article, int warehouse);
    const QString &article() const { return m_article; }
    int warehouse() const { return m_warehouse; }
    // Raises mrl::Error: "Сначала выберите товар" without a master row, the
    // server's refusal of the link; the list is reread and stands on the
    // new link.
    void addLink(qint64 chainId);
    // The link of the current row.
    void removeCurrent();

private:
    mrl::db::Database m_db;
    mrl::data::SqlDataSet m_links;
    QString m_article;
    int m_warehouse = 0;
};

} // namespace tvrx
