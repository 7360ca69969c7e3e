#pragma once
// The host side of a supplier price import (MarelAddIn.h): the row importer
// a price reader fills, the layout it reads the file by, and the run.
//
//   TRowImporterSave importer(db, "ХИМБЫТ", hooks);   // the import's supplier
//   TPriceOptions options(setting);
//   RunPriceImport(reader, addIn, importer, &options, host, hooks);
//
// Each article is resolved to a product at once (a mapped one from
// SCM_ARTCMAP, a new one through the hooks' question); the prepared rows
// wait for the user's yes in a temporary table of the connection (a few
// hundred in memory, then those few hundred packed into one value of the
// table), so a price list of millions of rows needs no more
// memory than a short one, and are written after it in one transaction,
// with the supplier's SCM_PARTNER row and new price kinds, so a stopped or
// failed import writes nothing. A value the file does not carry keeps the
// one stored for the article.

#include "AddIn/MarelAddIn.h"
#include "client/PriceImportSettings.h"
#include "platform/base/Fixed4.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QPair>
#include <QString>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace tvrx {

struct TRecPrice {
    QString kind;
    mrl::Fixed4 price;
};

struct TRecArtcMap {
    int productId = 0;
    QString article;
    mrl::Fixed4 price;
    QString currency;
    int deliveryDelay = 0;
    mrl::Fixed4 minLot;
    mrl::Fixed4 perPack;
    int chainDelay = 0;
    QString name;
    std::array<QString, 8> extras;
    QList<TRecPrice> prices;
    unsigned given = 0; // bit (1 << field code) for each value the file carried
};

struct TPriceImportHooks {
    // The product of an article the supplier has no mapping for: the
    // picker's choice, or nothing to skip the row. Stop ends the reading.
    std::function<std::optional<int>(const QString &article, const QString &name, bool &stop)> askProduct;
    // "Подготовленно товаров : …": true saves.
    std::function<bool(const QString &question)> confirm;
    std::function<void(const QString &text)> inform;
    // After each row read; false cancels the import: the reading stops and
    // nothing is saved or asked.
    std::function<bool(int rowsRead)> progress;
    // Now and then while the rows are written; false stops the save, and
    // nothing of it stays written.
    std::function<bool(int rowsSaved, int rowsInAll)> saveProgress;
};

class TRowImporterSave {
public:
    TRowImporterSave(mrl::db::Database db, QString supplierCode, TPriceImportHooks hooks);
    ~TRowImporterSave();
    TRowImporterSave(const TRowImporterSave &) = delete;
    TRowImporterSave &operator=(const TRowImporterSave &) = delete;

    // What the reader is handed; it answers the by-name interface too. Both
    // live as long as the importer.
    IMrlRowImporter *Interface() { return &m_face; }
    IMrlRowImporterByName *ByNameInterface() { return &m_byName; }

    // The import's supplier; 0 while it has no SCM_PARTNER row yet (the
    // save adds it).
    int PartnerId();
    // Starts a row when the article resolves to a product; false skips it.
    bool AssignProduct(const QString &article, mrl::Fixed4 price, const QString &currency);
    void SetText(int field, const QString &text);
    void SetInteger(int field, int value);
    void SetCurrency(int field, mrl::Fixed4 value);
    void AddPrice(const QString &kind, mrl::Fixed4 price);
    bool Stopped() const { return m_stopped; }
    // The driver's count of the rows the reader is handed (1 for the first).
    void StartRow() { ++m_rowsRead; }
    // What the importer refused of the rows read, naming the row: a delay
    // that does not fit its two bytes. Empty while nothing was refused.
    const QString &Failure() const { return m_failure; }
    const TPriceImportHooks &Hooks() const { return m_hooks; }

    // The rows prepared so far.
    int PreparedCount() const { return m_prepared; }
    // How many prepared rows stay in memory before they move to the
    // temporary table (at least 1).
    void SetRowsInMemory(int rows) { m_rowsInMemory = std::max(1, rows); }
    // Asks and writes the rows; true when they were saved.
    bool Save();

    struct TFace : IMrlRowImporter {
        TRowImporterSave *owner;
    };
    struct TByNameFace : IMrlRowImporterByName {
        TRowImporterSave *owner;
    };

private:
    QString shared(const QString &text);
    TRecArtcMap *current() { return m_accepted && !m_rows.isEmpty() ? &m_rows.last() : nullptr; }
    // The rows in memory, each complete, into the temporary table as one
    // packed value.
    void moveRows();
    // The rows of move Part (numbered from 1 in the order of the moves),
    // with their prices.
    QList<TRecArtcMap> movedRows(int part);

    mrl::db::Database m_db;
    QString m_supplierCode;
    TPriceImportHooks m_hooks;
    std::optional<int> m_partner;
    // The supplier's mappings, read at the first article: article to product.
    std::optional<QHash<QString, int>> m_mapped;
    // The prepared rows not yet moved, the last one being filled.
    QList<TRecArtcMap> m_rows;
    int m_prepared = 0;
    int m_moves = 0; // moves 1 to m_moves are in the temporary table
    int m_rowsInMemory = 500;
    QString m_rowTable; // empty until the first move
    QString m_lastText;
    bool m_accepted = false;
    bool m_stopped = false;
    int m_rowsRead = 0;
    QString m_failure;
    QSet<QString> m_texts;
    TFace m_face;
    TByNameFace m_byName;
};

// IMrlPriceOptions over one configured import, living as long as it.
class TPriceOptions {
public:
    explicit TPriceOptions(const TFPPrice &price);
    IMrlPriceOptions *Interface() { return &m_face; }
    const TFPPrice &Price() const { return m_price; }

    struct TFace : IMrlPriceOptions {
        TPriceOptions *owner;
    };

private:
    TFPPrice m_price;
    TFace m_face;
};

// The configured imports every user shares: one row of SCL_CONFIG naming no
// login (on PostgreSQL only administrators write it), the stream in base64
// since the column keeps text. A damaged row raises mrl::Error.
inline constexpr char kPriceImportsDescription[] = "Насройка импорта прайс-листов";
inline constexpr int kPriceImportsConfigType = 2;
QList<TFPPrice> LoadPriceImports(mrl::db::Database db);
void StorePriceImports(mrl::db::Database db, const QList<TFPPrice> &prices);

// Runs Reader (an interface of AddIn) to its end or until the user stops in
// the picker, then lets Importer save the rows read so far; a cancel from
// the progress hook saves nothing. A failure of the reader raises its own text after
// it was closed, and nothing is saved.
void RunPriceImport(IMrlPriceReader *reader, IMrlUnknown *addIn, TRowImporterSave &importer, IMrlPriceOptions *options,
                    IMrlAddInHostInfo *host);

} // namespace tvrx
