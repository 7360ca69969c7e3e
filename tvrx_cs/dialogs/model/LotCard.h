#pragma once
// The batch card of a document line ("Введите данные партии") without its
// widgets: the lot, expiry, note, free lot fields and prices of the current
// line, the mark-up of the retail price, and what confirming writes back.
//
//   TLotCardForm card(lines, context, splitMode);
//   card.load();                 // from the current line
//   ... the dialog edits card.values ...
//   if (card.confirm() == TLotCardForm::TConfirm::Again) ...   // shown again

#include "tvrx_cs/dialogs/model/LotPicking.h"

#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

#include "platform/db/Database.h"

#include <QDate>
#include <QStringList>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

struct TLotCardContext {
    TLotPickContext lots;  // page, serial mode, contract rule, UCParty
    bool enableNeg = false;
    int checkOkdp = 0;
    bool fixLayout = false; // the serial-number window is open and CheckOKDP is 2
    // A lot of the article on hand at another retail price (N10), or
    // nullopt; PP4 is the price of the card.
    std::function<std::optional<double>(const QString &article, double pp4)> otherRetailPrice;
    // The typed lot is tested for an earlier movement.
    std::function<void(mrl::data::DataSet &lines)> checkLotIsNew;
    // The values offered for a free lot field of MaxLength characters.
    std::function<QStringList(int maxLength)> fieldChoices;
    QDate documentDate;
    // "Вызывать справочник партий автоматически": the page's AutoSP as the
    // card opens; OK hands the box's state to storeAutoPick.
    bool autoPick = false;
    std::function<void(bool on)> storeAutoPick;
    // "Сертификаты": the certificates of the current line's article, the
    // document's articles listed; unset: the button is hidden.
    std::function<void()> showCertificates;
};

class TLotCardForm {
public:
    TLotCardForm(mrl::data::DataSet &lines, TLotCardContext context, bool splitMode);

    // The six price fields in the card's order: P1, PP1, PP3 above, P2, PP2, PP4 below.
    static constexpr std::array<const char *, 6> kPriceFields{"P1", "PP1", "PP3", "P2", "PP2", "PP4"};
    struct TValues {
        QString lot, dateText, note, s50p, s75p, s100p, gtd;
        std::array<QVariant, 6> prices;
    };
    TValues values;
    bool lotReadOnly = false;

    // Opening for the current line.
    void load();
    // The mark-up displays from PP4 ("Промежут.цена", "Налог с продаж", the
    // mark-up in percent); a warning names another lot's retail price.
    void recalcFromRetail();
    // PP4 from a typed mark-up. At a sales tax of 100 % no price has a
    // share left before the tax: PP4 stays and the tax display says so.
    void applyMarkup(const QString &text);
    QString intermediateText, salesTaxText, markupText;

    // A double-click on the date: the document date, then today, in turn.
    void toggleDate(const QDate &documentDate);
    const TLotCardContext &context() const { return m_context; }
    // The spin buttons: the date a day on or back (an unreadable one counts
    // as today).
    void stepDate(int days);

        // Split mode with NPBalls: Quantity moves from the line to the new one,
    // with the line's points.
    void setNewLotQuantity(double quantity) { m_newQty = quantity; }

        enum class TConfirm { Done, Again };
    // OK or "Следующий": the values into the line (a new line in split
    // mode); Again when the card is to be shown again.
    TConfirm confirm();
    // "Следующий": the next line loaded; false at the end, after
    // "Достигнут конец таблицы".
    bool next();
    bool confirmedAny() const { return m_confirmed; }

    // A lot chosen in the lots window (its row's fields by name). On an
    // outgoing page a lot short of the quantity is put to Shortage (its
    // stock, the quantity, whether only OK may be answered); false when it
    // answers no or the lot may not be changed, the card staying as it was.
    bool takeDirectoryLot(const QVariantMap &row,
                          const std::function<bool(double stock, double quantity, bool onlyOk)> &shortage);
    bool lotFromDirectory() const { return m_fromDirectory; }
    const QString &article() const { return m_article; }

private:
    double round(double v) const;
    QString amount(double v) const;

    mrl::data::DataSet &m_lines;
    TLotCardContext m_context;
    bool m_split;
    bool m_confirmed = false;
    bool m_documentDateNext = true;
    std::optional<double> m_newQty;
    QString m_article, m_loadedLot, m_loadedDate;
    double m_qty = 0, m_base = 0, m_taxRate = 0, m_fact = 0;
    double m_uchCena = 0, m_uchValt = 0;
    bool m_fromDirectory = false;
};

// The values of a free lot field for its drop-down, ascending: S75P for a
// field of 75 characters, S100P for 100, S50P otherwise.
QStringList LotFieldChoices(mrl::db::Database db, int maxLength);

// The quantity typed for another lot ("Укажите количество"): a whole
// number; anything else is said and gives nullopt.
std::optional<int> ParseNewLotQuantity(const QString &text);

} // namespace tvrx
