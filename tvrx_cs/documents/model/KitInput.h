#pragma once
// Kits entered into the lines of a page: the chosen kit times a count, the
// packaging kit of a line (the kit its goods name in DOP3_ARTIC) and the
// composition of an article. Each source row finds or adds the line of its
// goods and adds its quantity times the count; on the assembly page the
// product (positive rows) is priced from its components (negative rows),
// and a negative count takes the product apart.

#include <QList>
#include <QString>

#include <functional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TDocEntryModel;
class TLineEntry;

struct TKitEntryRow {
    QString article;
    double qty = 0; // per kit
    int warehouse = 0;
    double cash = 0, cashless = 0; // the kit's prices (a chosen kit)
    int option = 0;                // of a composition row
};

enum class TKitMode : int { Choose = 0, Packaging = 1, Composition = 2 };

// State shared with the entry window for a run.
struct TKitInputState {
    // Set to check packaging lines instead of adding them; cleared when a
    // packaging line is missing.
    bool KitCheckOnly = false;
    // What the last "Проверка" found: every packaging line holds its need.
    bool PackagingMatches = true;
};
TKitInputState &KitInputState();

class TKitInput {
public:
    TKitInput(TDocEntryModel &entry, TLineEntry &lines);

    // The input box of a composition ("Сборка товара ..."); false when cancelled.
    std::function<bool(const QString &caption, const QString &prompt, QString &value)> inputQuery;

    // Adds Rows times Count to the current page. The page option that asks
    // for quantity and price, the totals switch and the repaint are put
    // back also when a line fails. A count of 0 changes nothing.
    void EnterKitLines(const QList<TKitEntryRow> &rows, double count, TKitMode mode, bool cashless);

    // Mode 1 for the current line: its packaging kit in its quantity.
    void EnterPackaging(bool cashless);
    // Mode 2: the composition rows (the article itself first); the count is
    // asked, negated on the bill page.
    void EnterComposition(const QList<TKitEntryRow> &rows, bool cashless);

    // The rows of the packaging kit of the goods (every warehouse).
    QList<TKitEntryRow> PackagingRows(const QString &article, int warehouse) const;

    // The count typed into the dialog: a text that is no number counts 0.
    static double CountOfText(const QString &text);
    // Q in whole packs of Pack (half packs up).
    static double WholePacks(double q, double pack);

private:
    TDocEntryModel &m_entry;
    TLineEntry &m_lines;
};

} // namespace tvrx
