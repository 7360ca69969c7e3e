#pragma once
// The goods card without its window: one article of one warehouse in one
// of four modes, its fields as the card shows them (texts keyed by the
// record's column names, check boxes by theirs), the recomputation of its
// prices and quantities, and its saving and deleting through the server.
//
//   GoodsCard card(db, settings, rights, CardMode::View);
//   card.load("A1", 3);                 // fails: loadError(), view only
//   card.startCorrection();             // "Коррекция"
//   card.setText("CENA_ARTIC", "125"); card.leaveField("CENA_ARTIC");
//   SaveOutcome r = card.save(ui);      // questions through ui
//
// The window binds its controls to these keys and calls leaveField() from
// their exit handlers.

#include "tvrx_cs/goodscard/model/CardSettings.h"
#include "tvrx_cs/goodscard/model/ExtraPrices.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tvrx::card {

// The six group-level columns of an article, top level first.
extern const char *const kGroupColumns[6];
// The six prices compared at saving, in the order of the loaded values.
extern const char *const kPriceColumns[6];

enum class CardMode : quint8 { View = 0, Correct = 1, New = 2, Copy = 3 };

// The mode the goods list sets before it creates a card; it keeps the last
// value when the card closes.
CardMode &CurrentCardMode();

// Rights the card asks (true: denied).
using DeniedFn = std::function<bool(const QString &function)>;

// Answers of the card's questions.
enum class Answer { Yes, No, Ok, Cancel };
enum class Buttons { YesNo, NoOk, OkCancel, NoOkCancel };

// The card's side of its dialogs; tests script it.
class CardUi {
public:
    virtual ~CardUi() = default;
    virtual Answer ask(const QString &text, Buttons buttons) = 0;
    virtual void warn(const QString &text) = 0;
    virtual void error(const QString &text) = 0;
    // "Выберите склад": the chosen warehouse id, 0 when cancelled.
    virtual int chooseWarehouse(int current) = 0;
    // Moves the focus to the control of a record column.
    virtual void focus(const QString &column) = 0;
};

// Other company databases on the server that must carry the same codes.
class CodeDatabases {
public:
    virtual ~CodeDatabases() = default;
    // The company databases of the server (names as the server spells them).
    virtual QStringList names() = 0;
    // A connection of that database (names() lists it).
    virtual mrl::db::Database open(const QString &name) = 0;
};

enum class SaveOutcome {
    Closed,       // saved (or view mode): the card closes
    StayOpen,     // a question kept the card open, its input unchanged
    Failed,       // refused or failed: shown, the card stays open with its input
};

class GoodsCard {
public:
    GoodsCard(mrl::db::Database db, GoodsCardSettings settings, DeniedFn denied, CardMode mode);

    // --- loading ------------------------------------------------------------
    // Reads the article (I_GET_TOVAR_INFO) and fills the fields; a copy also
    // takes its columns out as "NoCopyFields" says. An error, or no row,
    // leaves the card in view mode without correction and deletion.
    void load(const QString &code, int warehouseId);
    // A new article on Warehouse (0 while not chosen).
    void startNew(int warehouseId);
    const QString &loadError() const { return m_loadError; }
    bool loaded() const { return m_loaded; }

    CardMode mode() const { return m_mode; }
    bool createdAsCopy() const { return m_createdAsCopy; }
    QString caption() const;
    int warehouseId() const { return m_warehouse; }
    void setWarehouseId(int id) { m_warehouse = id; }
    // Fourth digit of N_2 (of 1103 for 999 or less).
    int accountingMethod() const { return m_method; }
    bool stockKept() const { return m_stockKept; }
    // The purpose chosen on the card decides whether the stock is kept.
    void setStockKept(bool kept) { m_stockKept = kept; }
    // The counterparty kind letter whose names S250 (or S255) offers.
    void setCounterpartyLetter(bool s255, const QString &letter)
    {
        (s255 ? m_settings.letter255 : m_settings.letter250) = letter;
    }
    const QString &loadedCode() const { return m_loadedCode; }
    int loadedWarehouse() const { return m_loadedWarehouse; }

    // --- fields -------------------------------------------------------------
    QString text(const QString &column) const { return m_text.value(column); }
    void setText(const QString &column, const QString &value);
    bool flag(const QString &column) const { return m_flag.value(column); }
    void setFlag(const QString &column, bool on);
    // Exit handler of a field: trims, recomputes what depends on it.
    void leaveField(const QString &column);
    // The text a field had when it got the focus (the opening quantity uses it).
    void enterField(const QString &column) { m_entered = m_text.value(column); }

    // Group levels 1 to 6 shown (level 1 always); editing adds one empty one.
    int visibleGroupLevels() const { return m_groupLevels; }

    // --- editing --------------------------------------------------------------
    bool canCorrect() const { return m_canCorrect; }
    bool canDelete() const { return m_canCorrect; }
    // "Коррекция": view becomes correction.
    void startCorrection();
    bool editing() const { return m_mode != CardMode::View; }
    // Read-only state of a field while editing (true in view mode).
    bool readOnly(const QString &column) const;
    // The hint of the accounting prices when the method computes them.
    QString accountingPriceHint() const { return m_priceHint; }

    // --- prices and quantities -------------------------------------------------
    bool currencyMode() const { return flag(QStringLiteral("PRIZN_VALT")); }
    // Pack figures of the page "Товар"; empty when EDN_V_UPAK is 0.
    struct Packs {
        QString packWeightCaption; // "Вес упаковки" or "Вес штуки"
        QString packCountCaption;  // "Фасовок" or "Штук"
        QString weight, opening, actual, free, reserve;
    };
    std::optional<Packs> packs() const;
    // "Валюта": the chosen code (empty: cancelled).
    void chooseCurrency(const QString &code);
    // The dollar mark-up line ("SVN"); Rate looks up today's USD rate.
    QString currencyMarkup(const std::function<double()> &usdRate);

    ExtraPriceList &extraPrices() { return m_extra; }
    // "Копировать" of a copy.
    bool copyExtraPrices() const { return m_copyExtra; }
    void setCopyExtraPrices(bool on) { m_copyExtra = on; }

    // --- saving and deleting ----------------------------------------------
    // "OK". Others: the databases of "UpdArtBases" (may be null when the
    // setting is empty). Now: the clock of default codes.
    SaveOutcome save(CardUi &ui, CodeDatabases *others = nullptr,
                     const QDateTime &now = QDateTime::currentDateTime());
    // "Удаление": true when deleted (the card closes).
    bool remove(CardUi &ui);
    // The settings the save changed ("CopyDopPr").
    const GoodsCardSettings &settings() const { return m_settings; }
    // Parameters of the last save call (tests read what was sent).
    const mrl::db::Params &lastSaveParams() const { return m_lastParams; }

    // The default code for the card's name and group, or nullopt after the
    // warning "Диапазон исчерпан" (the code field is left as it is).
    std::optional<QString> defaultCode(CardUi &ui, const QDateTime &now);

private:
    void fillFromRecord(const mrl::db::ResultTable &record);
    void enableEditing();
    void refreshGroupLevels();
    double number(const QString &column) const;
    void writeSum(const QString &column, double value, bool currency);
    void recalcExtra();
    void recomputeAfterPrice(const QString &column);
    void openingChanged(double oldOpening);
    mrl::db::Params saveParams(int allScl) const;
    int scopeOfSave(CardUi &ui);
    bool groupsComplete(CardUi &ui);
    bool checkOtherDatabases(CardUi &ui, CodeDatabases *others, QStringList &names);
    bool putDefaultCode(CardUi &ui, const QDateTime &now);
    // The call that gives a copy the extra prices of its source.
    mrl::db::ProcCall copySourcePrices() const;
    bool mayChangeExtraPrices() const;

    mrl::db::Database m_db;
    GoodsCardSettings m_settings;
    DeniedFn m_denied;
    CardMode m_mode;
    bool m_createdAsCopy = false;
    bool m_loaded = false;
    bool m_canCorrect = true;
    QString m_loadError;
    int m_warehouse = 0;
    int m_method = 3;
    bool m_stockKept = true;
    QString m_loadedCode;
    int m_loadedWarehouse = 0;
    QString m_loadedName;
    QString m_loadedSupplier;
    double m_loadedRate = 0;
    // Loaded opening, opening prices and cash price: sent unless edited.
    double m_holdOpening = 0, m_holdOpeningRub = 0, m_holdOpeningVal = 0, m_holdPrice = 0;
    double m_loadedPrices[6] = {};
    bool m_recalcUch = false;
    QHash<QString, QString> m_text;
    QHash<QString, bool> m_flag;
    QString m_entered;
    QString m_priceHint;
    int m_groupLevels = 1;
    bool m_onlySelling = false;
    bool m_priceLocked = false;
    bool m_openingLocked = false;
    bool m_accountingEditable = false;
    ExtraPriceList m_extra;
    bool m_copyExtra = false;
    mrl::db::Params m_lastParams;
};

// Text to number as the card reads its fields: blanks ignored, 0 for a
// text that is no number.
double CardNumber(const QString &text);

} // namespace tvrx::card
