#pragma once
// What the proforma and payment windows share: their grids' cells, the
// numbers typed into them, the register's filters, the report button and
// the question on closing a modified document.

#include "orders/frame/TableGridKit.h"
#include "orders/otbor/model/GlobalOtbors.h"

#include "client/ReportCatalogue.h"
#include "clientui/MessageDlg.h"
#include "clientui/ReportMenu.h"
#include "platform/base/Fixed4.h"

#include <QColor>
#include <QDate>
#include <QHeaderView>
#include <QStringList>
#include <QMenu>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <functional>

#include <optional>

namespace orders {

inline QTableWidget *ProformaGrid(const QStringList &captions, QWidget *parent)
{
    auto *g = new QTableWidget(0, int(captions.size()), parent);
    g->setHorizontalHeaderLabels(captions);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Read-only cells; the caller opens those the user edits.
inline void FillGridRow(QTableWidget *g, int row, const QStringList &cells, const QColor &colour = {})
{
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (colour.isValid())
            item->setForeground(colour);
        g->setItem(row, c, item);
    }
}

inline QString MoneyText(mrl::Fixed4 v)
{
    return v.toString(2);
}

// Whole quantities without decimals.
inline QString AmountText(mrl::Fixed4 q)
{
    return q.toString(q.units() % mrl::Fixed4::Scale == 0 ? 0 : 4);
}

inline QString DayText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// A number as typed ("1 000,5" or "1000.5"); nothing when it is none.
inline std::optional<mrl::Fixed4> ParseTypedNumber(QString text)
{
    text = text.trimmed().remove(QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char('.'));
    if (text.isEmpty())
        return mrl::Fixed4();
    return mrl::Fixed4::parse(text);
}

// The program-wide filters a register follows: Changed runs on every change.
class TRegisterFilters {
public:
    TRegisterFilters(TGlobalOtbors &otbors, std::initializer_list<QUuid> ids, std::function<void()> changed)
    {
        for (const QUuid &id : ids)
            if (auto var = otbors.Shared(id))
                m_list.Add(var);
        m_handler = m_list.AddChangeHandler([changed = std::move(changed)](int stage, TVarList &) {
            if (stage == 1)
                changed();
        });
    }
    ~TRegisterFilters() { m_list.RemoveChangeHandler(m_handler); }
    TRegisterFilters(const TRegisterFilters &) = delete;
    TRegisterFilters &operator=(const TRegisterFilters &) = delete;
    const TVarList &List() const { return m_list; }
    // The window's caption: its own, a blank and the filters' description.
    QString Caption(const QString &base) const { return (base + QLatin1Char(' ') + m_list.GetText()).trimmed(); }

private:
    TVarList m_list;
    int m_handler = 0;
};

// Closing a modified document: Question with Yes (saved by Save), No and
// Cancel; true when the window may close.
inline bool MayCloseModified(bool modified, const QString &question, const std::function<bool()> &save)
{
    if (!modified)
        return true;
    switch (tvrx::MessageDlg(question, tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return save();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

} // namespace orders
