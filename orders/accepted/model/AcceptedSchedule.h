#pragma once
// The delivery schedule of one confirmed supplier order, edited in memory:
// its lines (product and shipping date, confirmed quantity and sums) and
// each line's links to the customer requests it serves. A save sends the
// pending lines and links with their stored keys to SCM_ACCEPTED_SAVE,
// which moves the requests' ordered quantities; nothing in memory becomes
// final before the commit.
//
//   TdmAccShed dm(db);
//   dm.OnMessage = [](const QString &m) { box(m); };
//   dm.LoadOrder(12);
//   dm.SetAmount(0, fx("6"));       // refused (false) when not above 0
//   dm.PostLine(0);                 // trims the links of a stored line
//   dm.Save();                      // or SaveAndClose() to end the waiting

#include "orders/BusOffer/model/DefferedDataModule.h"

#include "platform/base/Fixed4.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orders {

enum class TRowStatus { Unchanged, New, Modified, Deleted };

struct TAccLink {
    qint32 idLink = 0;   // the line's temporary key
    qint64 offer = 0;    // boa_bof_id
    mrl::Fixed4 amount;
    TRowStatus status = TRowStatus::New;
    qint64 storedOffer = 0; // as last loaded or saved
    mrl::Fixed4 storedAmount;
};

struct TAccLine {
    qint32 idLink = 0;
    qint64 productId = 0;
    QString articul, name, dop1, dop2, dop3;
    QDate date;
    mrl::Fixed4 amount, sum, sumValut, price;
    double ratio = 1;
    QString codValut;
    bool merged = false;    // came from the not yet confirmed remainder
    bool saveRecord = true; // a new line is stored only while set
    TRowStatus status = TRowStatus::New;
    QDate storedDate;
    bool IsValuted() const { return !codValut.trimmed().isEmpty(); }
};

class TdmAccShed : public TDefferedDataModule {
public:
    explicit TdmAccShed(mrl::db::Database db);

    qint64 OrderId = 0;
    bool CloseOnSave = false;
    bool OrderClosed = false;
    bool LoadingRemainder = false;

    // A message for the user ("Уже загружен заказ %d").
    std::function<void(const QString &)> OnMessage;

    // A second order: the message, then mrl::Abort.
    void LoadOrder(qint64 orderId);
    // "Догрузить": what is ordered but not yet confirmed, as new merged lines.
    void LoadRemainder();
    // "Дублировать": the current line one day later, without links.
    void DuplicateLine(int row);

    const QList<TAccLine> &Lines() const { return m_lines; }
    // The rows of Lines() still shown (deleted ones are kept until saved).
    QList<int> VisibleLines() const;
    QList<int> LinksOf(int row) const; // indexes into Links(), deleted left out
    const QList<TAccLink> &Links() const { return m_links; }
    int CurrentLine = -1;

    // Entry: a value not above 0 is refused (false) and nothing changes.
    bool SetAmount(int row, mrl::Fixed4 amount);
    bool SetPrice(int row, mrl::Fixed4 price);
    bool SetRatio(int row, double ratio);
    void SetDate(int row, const QDate &date);
    // Ends the edit of a line: a stored line's links are trimmed to its quantity.
    void PostLine(int row);
    void DeleteLine(int row);
    void SetSaveRecord(int row, bool value); // new lines only
    void SetSaveRecordAll(bool value);

    // A link of the line; an amount not above 0 is refused (-1 / false).
    int AddLink(int row, qint64 offer, mrl::Fixed4 amount);
    bool SetLink(int link, qint64 offer, mrl::Fixed4 amount);
    void DeleteLink(int link);

    // Sets the flag so that the save also runs without other changes.
    bool SaveAndClose();

protected:
    void FinishEditing() override {}
    void RefreshAfterSave() override {}
    void WriteChanges() override;
    void AfterSave() override;

private:
    void appendRows(mrl::db::Query &q, bool remainderLinks);
    void touch(TAccLine &line);
    bool counts(const TAccLine &line) const;
    int lineOf(qint32 idLink) const;
    void recalc(TAccLine &line);

    QList<TAccLine> m_lines;
    QList<TAccLink> m_links;
};

} // namespace orders
