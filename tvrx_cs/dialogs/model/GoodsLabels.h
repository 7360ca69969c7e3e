#pragma once
// Bar-code labels for the lines of a data set (lots, the goods card's bar
// codes, document lines): what the label window shows of the current line,
// the bar code and cash code stored for it, their saving with the
// questions of I_SAVE_BARCODE, and printing one label or a batch of lines.
// The window (TFormPrnTermo) is a view of a TGoodsLabels; document entry
// runs one without a window.

#include "tvrx_cs/dialogs/model/LabelTemplates.h"

#include "platform/db/Database.h"

#include <QString>

#include <array>

namespace mrl::data {
class DataSet;
class Field;
} // namespace mrl::data

namespace tvrx {

// The caller's fields of the line roles; an empty name: the role has none.
struct TLabelLineFields {
    QString article, warehouse, name, price, currencyPrice, currencyCode, weight, lot, expiry, note;
    QString quantity, packs;
    std::array<QString, 4> special;
    QString barcodeQuantity, barcodeKind;
};

// Set by document entry before it prints a document's labels.
struct TLabelDocumentValues {
    QString number, date, counterparty, city, taxpayer;
};
TLabelDocumentValues &LabelDocumentValues();

// The bar-code systems of the window's "Система".
enum TBarcodeSystem : int { SystemEan13 = 0, SystemCode39 = 1, SystemOther = 2 };

// Section "Zebra" of allsclad.ini.
struct TZebraSettings {
    int system = SystemEan13;
    QString printer, headFile, labelFile, dir;
    int fasov = 0;  // the copies source
    int noCod = 0;  // 0 skip goods without a bar code, 1 generate one
    bool noParty = false;
};
// With a bar-code kind >= 0 the kind's non-blank files win.
TZebraSettings LoadZebraSettings(int barKind);
void SaveZebraSettings(const TZebraSettings &settings, int barKind);

// The window's check box: document entry's "AutoPrint" (section "InpDoc").
bool LabelAutoPrint();
void SetLabelAutoPrint(bool on);

class TGoodsLabels {
public:
    // Lines may be null (no data set: no batch, no "Следующий").
    TGoodsLabels(mrl::db::Database db, mrl::data::DataSet *lines, const TLabelLineFields &fields,
                 const QString &organisation);

    // What the edits of the window hold.
    struct TEdits {
        QString organisation, article, name, price, currencyPrice, currencyCode, weight, lot, expiry, note;
        QString barcode, cashCode;
        int copies = 1;
    };
    TEdits edits;
    // A cash code too long for the box (>= 10000000) is kept here, else 0.
    int hiddenCode = 0;
    bool barcodeModified = false;
    // True when the shown bar code was found under the "NoParty" kind (red).
    bool barcodeOfOtherKind = false;
    TZebraSettings settings;
    int noPartyKind = 0;

    // The BAR_KIND of the current line when the data set has one, else -1.
    int datasetKind() const;
    // The caption of each copies source (" " for a role without a field).
    QStringList copiesSources() const;
    // The copies of the current line by the copies source.
    int copiesOf(int source) const;
    // Edits, copies and the stored codes of the current line.
    void ShowCurrentLine();
    // "Генерировать" may run: an empty bar code of EAN-13 or Code 39.
    bool canGenerate() const;
    // The next EAN-13 of the user's prefix into the bar code (modified).
    void Generate();
    // Checks the bar code as leaving its box does (the length and check
    // digit questions of EAN-13, leading zeros of Code 39). False when the
    // user goes back to correct it or cancels.
    bool CheckTypedBarcode();
    // Saves the bar code and cash code through I_SAVE_BARCODE with the
    // questions of its results. True when stored.
    bool SaveBarcode(int checks = 3);
    // Prints one label of the edits (Trial: one copy). In a batch a missing
    // bar code, printer or file asks whether to go on; false ends the batch.
    bool PrintOne(bool trial);
    // Prints the remaining lines (from the next when the current one was
    // just printed) or all lines.
    void PrintBatch(bool allLines);
    // Moves to the next line and shows it; false at the end.
    bool Next(bool quiet = false);

    const TZebraInfoCheck &lastLabel() const { return m_last; }
    mrl::data::DataSet *lines() const { return m_lines; }

private:
    mrl::data::Field *field(const QString &name) const;
    QString text(const QString &name) const;
    int kindForLookup() const;
    // In a batch: true to skip the line (silently once "All" was answered),
    // and the batch flag is cleared on Cancel.
    bool warnOrSkip(int which, const QString &text);
    bool saveGenerated(const QString &first);

    mrl::db::Database m_db;
    mrl::data::DataSet *m_lines;
    TLabelLineFields m_fields;
    TZebraInfoCheck m_last;
    bool m_batch = false;
    std::array<bool, 3> m_askAgain{true, true, true};
    QString m_lastGenerated;
};

// The label window's routine: false without the right "PrnTermo" (asked
// once a run). Mode 0 shows the window; another mode works without it:
// action 0 prints the remaining lines, 1 one trial label.
using TGoodsLabelsWindow = std::function<void(TGoodsLabels &labels)>;
void SetGoodsLabelsWindow(TGoodsLabelsWindow window);
bool PrintGoodsLabels(mrl::db::Database db, int mode, mrl::data::DataSet *lines, const TLabelLineFields &fields,
                      const QString &organisation, int action);
// Forgets the remembered right (a new login; tests).
void ForgetPrnTermoRight();

} // namespace tvrx
