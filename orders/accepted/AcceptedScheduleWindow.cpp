/*
 * Shows one supplier order's confirmation in two grids and passes the edits to m_dm, which holds
 * the data until it is saved. LoadOrder fills the module, showLines draws its visible lines and
 * records in m_shown which module line each grid row stands for, and showLinks draws the links of
 * m_dm.CurrentLine. A cell edit goes from cellChanged to a setter of the module and comes back as
 * a redraw, so the grids hold no data of their own. m_filling is set while the code fills a grid,
 * to keep those signals from being taken for user input. A line is posted with PostLine when its
 * row is left and again before saving.
 */
#include "orders/accepted/AcceptedScheduleWindow.h"

#include "orders/accepted/GridCells.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orders {

using mrl::Fixed4;

namespace schedule {
namespace {

// The order here is also the order of the header labels and of the cells array in showLines, so a
// new column has to be added in all three places, before LColCount.
enum Col { LName, LArticul, LPrice, LAmount, LDate, LSum, LSumValut, LDop1, LDop2, LDop3, LCodValut, LRatio, LSaveRecord, LColCount };
enum LinkCol { Offer, LinkAmount, LinkColCount };

// Runs Work; a refusal is shown and changes nothing.
bool guarded(const std::function<void()> &work)
{
    // Abort ends the work without a message, and Error is shown with its text; both give false.
    // Exceptions of other types pass through to the caller.
    try {
        work();
        return true;
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    return false;
}

} // namespace
} // namespace schedule
using namespace schedule;

TAcceptedShedule::TAcceptedShedule(mrl::db::Database db, std::function<void()> saved, QWidget *parent)
    : QWidget(parent), m_dm(db), m_saved(std::move(saved))
{
    setObjectName(QStringLiteral("AcceptedShedule"));
    // The window frees itself once a close is accepted, so a pointer to it must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    m_dm.OnMessage = [](const QString &m) { tvrx::ShowInfo(m); };
    m_dm.OnSaveError = [](const QString &m) { tvrx::ShowError(m); };
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    // The grid is redrawn even when the load is refused, so it shows whatever the module holds
    // afterwards.
    bar->addAction(QStringLiteral("Догрузить"), this, [this] {
        guarded([&] { m_dm.LoadRemainder(); });
        showLines();
    });
    bar->addAction(QStringLiteral("Дублировать"), this, [this] {
        guarded([&] { m_dm.DuplicateLine(m_dm.CurrentLine); });
        showLines();
    });
    bar->addAction(QStringLiteral("Сохранить"), this, &TAcceptedShedule::SaveSchedule);
    bar->addAction(QStringLiteral("Удалить"), this, &TAcceptedShedule::deleteCurrent);
    auto *fresh = new QToolButton(this);
    fresh->setText(QStringLiteral("Новые подтверждения"));
    fresh->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(fresh);
    menu->addAction(QStringLiteral("Снять признак \"сохранить\" для всех"), this, [this] {
        m_dm.SetSaveRecordAll(false);
        showLines();
    });
    menu->addAction(QStringLiteral("Установить признак \"сохранить\" для всех"), this, [this] {
        m_dm.SetSaveRecordAll(true);
        showLines();
    });
    fresh->setMenu(menu);
    bar->addWidget(fresh);
    layout->addWidget(bar);

    auto *split = new QSplitter(Qt::Vertical, this);
    m_lines = new QTableWidget(0, LColCount, split);
    m_lines->setObjectName(QStringLiteral("Lines"));
    m_lines->setHorizontalHeaderLabels({QStringLiteral("Название"), QStringLiteral("Артикул"), QStringLiteral("Цена"),
                                        QStringLiteral("Кол-во"), QStringLiteral("Дата отгрузки"), QStringLiteral("Сумма"),
                                        QStringLiteral("Вал. сумма"), QStringLiteral("pr_dop1"), QStringLiteral("pr_dop2"),
                                        QStringLiteral("pr_dop3"), QStringLiteral("Валюта"), QStringLiteral("Котировка"),
                                        QStringLiteral("Сохранять")});
    // The hidden columns are still filled, which keeps the grid's column numbers equal to Col.
    for (int c : {LDop1, LDop2, LDop3})
        m_lines->setColumnHidden(c, true);
    m_lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_links = new QTableWidget(0, LinkColCount, split);
    m_links->setObjectName(QStringLiteral("Links"));
    m_links->setHorizontalHeaderLabels({QStringLiteral("Заявка"), QStringLiteral("Кол-во")});
    m_links->horizontalHeader()->setStretchLastSection(true);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    connect(m_lines, &QTableWidget::cellChanged, this, &TAcceptedShedule::lineEdited);
    connect(m_links, &QTableWidget::cellChanged, this, &TAcceptedShedule::linkEdited);
    // The signal also comes when the cursor moves along one row; that changes no line and is
    // skipped.
    connect(m_lines, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (m_filling || row == previous)
            return;
        // The line being left is posted while CurrentLine still points to it. With no previous
        // row, lineAt(-1) gives -1 and nothing is posted.
        if (const int old = lineAt(previous); old >= 0)
            m_dm.PostLine(old);
        m_dm.CurrentLine = lineAt(row);
        showLinks();
    });
    connect(m_lines, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        const int line = lineAt(row);
        if (line < 0)
            return;
        // The date cell is read-only, so a double click opens the calendar instead of an editor.
        // The save flag can be switched on New lines alone.
        if (column == LDate)
            pickDate(line);
        else if (column == LSaveRecord && m_dm.Lines()[line].status == TRowStatus::New) {
            m_dm.SetSaveRecord(line, !m_dm.Lines()[line].saveRecord);
            showLines();
        }
    });
    resize(1000, 600);
}

int TAcceptedShedule::lineAt(int gridRow) const
{
    return gridRow >= 0 && gridRow < m_shown.size() ? m_shown[gridRow] : -1;
}

void TAcceptedShedule::LoadOrder(qint64 orderId)
{
    // A refused load leaves the title and the grids as they were.
    if (!guarded([&] { m_dm.LoadOrder(orderId); }))
        return;
    setWindowTitle(QStringLiteral("Подтверждение заказа %1").arg(orderId));
    showLines();
}

void TAcceptedShedule::showLines()
{
    // setItem and setCurrentCell emit the same signals as a user's edit; without the flag, filling
    // would write the values back into the module and move CurrentLine.
    m_filling = true;
    m_shown = m_dm.VisibleLines();
    m_lines->setRowCount(int(m_shown.size()));
    int current = -1;
    for (int r = 0; r < m_shown.size(); ++r) {
        const TAccLine &l = m_dm.Lines()[m_shown[r]];
        // Prices of currency lines are shown with 4 decimals, others with 2; both sums have 2 in
        // either case.
        const bool valuted = l.IsValuted();
        const QString cells[LColCount] = {l.name, l.articul, l.price.toString(valuted ? 4 : 2), QuantityText(l.amount),
                                         l.date.toString(QStringLiteral("dd.MM.yyyy")), l.sum.toString(2), l.sumValut.toString(2),
                                         l.dop1, l.dop2, l.dop3, l.codValut, QString::number(l.ratio, 'f', 4),
                                         l.status == TRowStatus::New ? (l.saveRecord ? QStringLiteral("да") : QStringLiteral("нет"))
                                                                     : QString()};
        for (int c = 0; c < LColCount; ++c) {
            // Price, quantity and rate are the cells typed into, the same three that lineEdited
            // parses.
            QTableWidgetItem *item = GridCell(cells[c], c == LPrice || c == LAmount || c == LRatio);
            // A New line gets a check box in place of the word, so the text is cleared. Lines of
            // another status have an empty cell without a box.
            if (c == LSaveRecord && l.status == TRowStatus::New) {
                item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
                item->setCheckState(l.saveRecord ? Qt::Checked : Qt::Unchecked);
                item->setText(QString());
            }
            if (l.merged)
                item->setForeground(QColor(0, 128, 0));
            m_lines->setItem(r, c, item);
        }
        // Rows may have shifted since the last drawing, so the cursor is put back by module line
        // and not by row number.
        if (m_shown[r] == m_dm.CurrentLine)
            current = r;
    }
    if (current >= 0)
        m_lines->setCurrentCell(current, LAmount);
    // showLinks clears m_filling at its end, so it has to run after this fill is finished; called
    // earlier, it would lift the guard too soon.
    m_filling = false;
    showLinks();
}

void TAcceptedShedule::showLinks()
{
    m_filling = true;
    // Grid row r is links[r]. linkEdited and deleteCurrent ask LinksOf again and rely on the same
    // order.
    const QList<int> links = m_dm.LinksOf(m_dm.CurrentLine);
    // The last row takes a new link.
    m_links->setRowCount(int(links.size()) + (m_dm.CurrentLine >= 0 ? 1 : 0));
    for (int r = 0; r < links.size(); ++r) {
        const TAccLink &k = m_dm.Links()[links[r]];
        m_links->setItem(r, Offer, GridCell(QString::number(k.offer), true));
        m_links->setItem(r, LinkAmount, GridCell(QuantityText(k.amount), true));
    }
    if (m_dm.CurrentLine >= 0) {
        m_links->setItem(int(links.size()), Offer, GridCell(QString(), true));
        m_links->setItem(int(links.size()), LinkAmount, GridCell(QString(), true));
    }
    m_filling = false;
}

void TAcceptedShedule::lineEdited(int row, int column)
{
    if (m_filling)
        return;
    const int line = lineAt(row);
    if (line < 0)
        return;
    const QString text = m_lines->item(row, column)->text().trimmed();
    // The box already shows the new state, so no redraw follows.
    if (column == LSaveRecord) {
        m_dm.SetSaveRecord(line, m_lines->item(row, column)->checkState() == Qt::Checked);
        return;
    }
    // A comma is taken as the decimal point: "12,5" is read as 12.5. Text that isn't a number
    // calls no setter, and the redraw below brings the old value back.
    const std::optional<Fixed4> value = Fixed4::parse(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
    // Values not above 0 are refused at entry: the cell shows the old value again.
    if (column == LAmount && value)
        m_dm.SetAmount(line, *value);
    else if (column == LPrice && value)
        m_dm.SetPrice(line, *value);
    else if (column == LRatio && value)
        m_dm.SetRatio(line, value->toDouble());
    // The redraw replaces the very item whose change is being reported, so it is queued until the
    // signal has been handled.
    QMetaObject::invokeMethod(this, [this] { showLines(); }, Qt::QueuedConnection);
}

void TAcceptedShedule::linkEdited(int row, int column)
{
    Q_UNUSED(column);
    if (m_filling || m_dm.CurrentLine < 0)
        return;
    const QList<int> links = m_dm.LinksOf(m_dm.CurrentLine);
    bool okOffer = false;
    const qint64 offer = m_links->item(row, Offer) ? m_links->item(row, Offer)->text().trimmed().toLongLong(&okOffer) : 0;
    const std::optional<Fixed4> amount =
        m_links->item(row, LinkAmount) ? Fixed4::parse(m_links->item(row, LinkAmount)->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')))
                                       : std::nullopt;
    // Rows below links.size() are existing links; the row after them is the blank one. Entering
    // request 512 there returns without a redraw, which would wipe it; entering quantity 3 next
    // adds the link, and the queued redraw supplies a new blank row.
    if (row < links.size()) {
        if (okOffer && amount)
            m_dm.SetLink(links[row], offer, *amount);
    } else if (okOffer && offer > 0 && amount) {
        m_dm.AddLink(m_dm.CurrentLine, offer, *amount);
    } else {
        return; // the new row waits for both values
    }
    QMetaObject::invokeMethod(this, [this] { showLinks(); }, Qt::QueuedConnection);
}

void TAcceptedShedule::pickDate(int line)
{
    // The argument is an index into the module's Lines(), not a grid row; the caller has already
    // checked that it is not negative.
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Дата отгрузки"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *calendar = new QCalendarWidget(&dialog);
    calendar->setSelectedDate(m_dm.Lines()[line].date);
    layout->addWidget(calendar);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted)
        return;
    const QDate date = calendar->selectedDate();
    // The chosen line gets the date whatever the answer to the next question; Yes extends it to
    // the visible merged lines.
    m_dm.SetDate(line, date);
    if (tvrx::MessageDlg(QStringLiteral("Установить значения для всех догуженных?"), tvrx::TMsgKind::Confirmation,
                         QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        for (int i : m_dm.VisibleLines())
            if (m_dm.Lines()[i].merged)
                m_dm.SetDate(i, date);
    showLines();
}

void TAcceptedShedule::deleteCurrent()
{
    // Focus decides what is deleted: a link goes at once, a line after a question. The blank last
    // row lies past links.size() and is ignored.
    if (m_links->hasFocus()) {
        const QList<int> links = m_dm.LinksOf(m_dm.CurrentLine);
        const int row = m_links->currentRow();
        if (row >= 0 && row < links.size())
            m_dm.DeleteLink(links[row]);
        showLinks();
        return;
    }
    if (m_dm.CurrentLine < 0)
        return;
    if (tvrx::MessageDlg(QStringLiteral("Удалить товар?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    m_dm.DeleteLine(m_dm.CurrentLine);
    showLines();
}

void TAcceptedShedule::SaveSchedule()
{
    // Posting otherwise happens when the cursor leaves a row, so the line still being edited is
    // posted here.
    if (m_dm.CurrentLine >= 0)
        m_dm.PostLine(m_dm.CurrentLine);
    bool closing = false;
    // An order still open needs a decision: Yes saves and closes it, No just saves, and Cancel or
    // closing the box abandons the save.
    if (!m_dm.OrderClosed) {
        const auto answer = tvrx::MessageDlg(QStringLiteral("После сохранения заказа прекратить его ожидание?"),
                                             tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer != QMessageBox::Yes && answer != QMessageBox::No)
            return;
        closing = answer == QMessageBox::Yes;
    }
    const bool done = guarded([&] {
        if (closing)
            m_dm.SaveAndClose();
        else
            m_dm.Save();
    });
    // Drawn after a failure too; the refresh notice and the final message follow success alone.
    showLines();
    if (!done)
        return;
    if (m_saved)
        m_saved();
    tvrx::ShowInfo(QStringLiteral("Подтверждение сохранено."));
}

void TAcceptedShedule::closeEvent(QCloseEvent *event)
{
    if (m_dm.IsModified()) {
        const auto answer = tvrx::MessageDlg(QStringLiteral("Распределение изменилось. Сохранить?"), tvrx::TMsgKind::Confirmation,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes) {
            SaveSchedule();
            // Edits still pending here mean that the save was cancelled or refused, so the window
            // stays open with them. No lets the window close and drops them.
            if (m_dm.IsModified()) {
                event->ignore();
                return;
            }
        } else if (answer != QMessageBox::No) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

} // namespace orders
