// The header of the entry window placed for the window's width W: controls
// aligned right end at A = W - 23, stretched ones reach to B = W - 10 less
// 13 or to their neighbours; the other controls keep their places after
// their captions, whatever the captions a firm gives them.

#include "tvrx_cs/documents/DocumentEntry.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>

#include <algorithm>

namespace tvrx {

namespace {

constexpr int kLeft = 4;       // the captions' column
constexpr int kGap = 4;        // a caption to its control
constexpr int kLeast = 40;     // the least width of a stretched control
constexpr int kInfoLeast = 100; // an info edit this narrow has no "..."

// Places the controls of one panel on rows of equal height.
class TRows {
public:
    explicit TRows(int height) : m_height(height) {}
    int height() const { return m_height; }
    int step() const { return m_height + 2; }
    // Control at X, Width wide, centred on the row at Y.
    void put(QWidget *control, int x, int y, int width) const
    {
        const int h = std::min(control->sizeHint().height(), m_height);
        control->setGeometry(x, y + (m_height - h) / 2, std::max(width, 0), h);
    }
    // The caption at X; where its control starts, Gap after it.
    int caption(QLabel *label, int x, int y, int gap = kGap) const
    {
        const int w = label->sizeHint().width();
        label->setGeometry(x, y, w, m_height);
        return x + w + gap;
    }
    // Control ending at Right with its caption Gap before it; where the caption starts.
    int rightAligned(QWidget *control, QLabel *label, int gap, int right, int y, int width) const
    {
        put(control, right - width, y, width);
        const int w = label->sizeHint().width();
        const int left = right - width - gap - w;
        label->setGeometry(left, y, w, m_height);
        return left;
    }

private:
    int m_height;
};

// Too narrow an info edit loses its "..." button; a wider one gives the
// button its end, the button 1 pixel right of the shortened edit.
void placeInfoButton(QLineEdit *info, QWidget *button)
{
    if (info->width() <= kInfoLeast) {
        button->hide();
        return;
    }
    const int w = button->sizeHint().width();
    info->resize(info->width() - w - 1, info->height());
    button->setGeometry(info->x() + info->width() + 1, info->y(), w, info->height());
    button->show();
}

} // namespace

void TForm201::resizeEvent(QResizeEvent *event)
{
    TMarelSave::resizeEvent(event);
    LayoutEntryForm();
}

QSize TForm201::minimumSizeHint() const
{
    QSize least = TMarelSave::minimumSizeHint();
    least.setWidth(std::max(least.width(), m_headerLeast));
    return least;
}

void TForm201::LayoutEntryForm()
{
    for (int page = 0; page < DocPageCount; ++page)
        layoutHeader(page);
}

void TForm201::layoutHeader(int page)
{
    PageWidgets &w = m_pages[std::size_t(page)];
    if (!w.top)
        return;
    const HeaderCaptions &c = w.captions;
    const bool bill = page == PageBill;
    const int A = width() - 23, B = width() - 10;
    const TRows rows(std::max(w.number->sizeHint().height(), w.operationKind->sizeHint().height()));
    const int step = rows.step();
    // The least width at which no control reaches over another.
    int need = 0;

    // The number, the date and the by-bill.
    int y = 2;
    int x = rows.caption(c.number, kLeft, y);
    rows.put(w.number, x, y, 100);
    x += 100 + 2;
    rows.put(w.suffix, x, y, 60);
    x += 60 + 12;
    x = rows.caption(c.date, x, y);
    rows.put(w.date, x, y, 100);
    x += 100 + 12;
    x = rows.caption(c.byBill, x, y);
    if (bill) {
        rows.put(w.byBill, x, y, 130);
        need = x + 130;
    } else {
        rows.put(w.byBill, x, y, B - x - 13);
        need = x + kLeast;
    }

    // The two sides and their requisites before the payment form.
    y += step;
    const int sideRows = bill ? 3 : 2;
    const QSize pay = w.payment->sizeHint();
    const int payHeight = std::max(pay.height(), sideRows * step - 2);
    w.payment->setGeometry(A - pay.width(), y, pay.width(), payHeight);
    const int buttonWidth = w.requisites[0]->sizeHint().width();
    const int buttonLeft = w.payment->x() - 2 - buttonWidth;
    int captions = std::max(c.recipient->sizeHint().width(), c.sender->sizeHint().width());
    if (!bill)
        captions = std::max({captions, c.throughWhom->sizeHint().width(), c.basis->sizeHint().width()});
    const int sideLeft = kLeft + captions + kGap;
    rows.caption(c.recipient, kLeft, y);
    rows.put(w.recipient, sideLeft, y, buttonLeft - 1 - sideLeft);
    rows.put(w.requisites[0], buttonLeft, y, buttonWidth);
    rows.caption(c.sender, kLeft, y + step);
    rows.put(w.sender, sideLeft, y + step, w.recipient->width());
    rows.put(w.requisites[1], buttonLeft, y + step, buttonWidth);
    need = std::max(need, sideLeft + kLeast + 1 + buttonWidth + 2 + pay.width());

    const QSize accounted = w.accounted->sizeHint(), calculation = w.calculation->sizeHint();
    const int groupHeight = std::max(accounted.height(), calculation.height());
    const int groupsRight = kLeft + accounted.width() + kGap + calculation.width();
    auto placeGroups = [&](int top) {
        w.accounted->setGeometry(kLeft, top, accounted.width(), groupHeight);
        w.calculation->setGeometry(kLeft + accounted.width() + kGap, top, calculation.width(), groupHeight);
    };
    const int kindWidth = w.operationKindWidth;
    const int kindCaption = c.operationKind->sizeHint().width();
    int kindLeft = 0;
    if (bill) {
        // The kind and where-learned beside the payment form, the groups under them.
        const int kindRow = y + 2 * step;
        x = std::max(rows.caption(c.operationKind, kLeft, kindRow), sideLeft);
        rows.put(w.operationKind, x, kindRow, kindWidth);
        x = rows.caption(c.whereLearned, x + kindWidth + 8, kindRow, 9);
        rows.put(w.whereLearned, x, kindRow, w.payment->x() - 3 - x);
        need = std::max(need, x + kLeast + 3 + pay.width());
        y += std::max(3 * step, payHeight + 2);
        placeGroups(y);
    } else {
        // The groups, the kind at the right on their lower line.
        y += std::max(2 * step, payHeight + 2);
        placeGroups(y);
        kindLeft = rows.rightAligned(w.operationKind, c.operationKind, 5, A, y + groupHeight - rows.height(), kindWidth);
        need = std::max({need, groupsRight + 8 + kindCaption + 5 + kindWidth,
                         sideLeft + kLeast + 15 + kindCaption + 5 + kindWidth});
    }
    w.top->setFixedHeight(y + groupHeight + 2);

    // The middle panel.
    const int accountWidth =
        std::max(70, w.account->fontMetrics().horizontalAdvance(QString(w.account->maxLength(), u'0')) + 12);
    y = 2;
    if (bill) {
        x = rows.caption(c.director, kLeft, y);
        rows.put(w.director, x, y, 183);
        x += 183;
        if (!w.account->isHidden()) {
            rows.put(w.account, x + kGap, y, accountWidth);
            x += kGap + accountWidth;
        }
        x = rows.caption(c.accountant, x + 8, y);
        rows.put(w.accountant, x, y, B - x - 13);
        need = std::max(need, x + kLeast);
    } else {
        rows.caption(c.throughWhom, kLeft, y);
        rows.put(w.throughWhom, sideLeft, y, w.recipient->width());
        y += step;
        rows.caption(c.basis, kLeft, y);
        rows.put(w.basis, sideLeft, y, kindLeft - 15 - sideLeft);
    }
    // The contract, the control term and the info, with the account at the right.
    y += step;
    x = rows.caption(c.contract, kLeft, y);
    const int contractWidth = w.contract->sizeHint().width();
    rows.put(w.contract, x, y, contractWidth);
    x = rows.caption(c.controlTerm, x + contractWidth + 8, y);
    rows.put(w.controlTerm, x, y, 100);
    x += 100;
    if (!w.controlDays->isHidden()) {
        rows.put(w.controlDays, x + 2, y, 40);
        x += 2 + 40;
    }
    const int infoLeft = rows.caption(c.info, x + 8, y);
    if (bill) {
        rows.put(w.info, infoLeft, y, B - infoLeft - 13);
        need = std::max(need, infoLeft + kLeast);
    } else {
        const int accountCaption = rows.rightAligned(w.account, c.account, 4, A, y, accountWidth);
        rows.put(w.info, infoLeft, y, accountCaption - 4 - infoLeft);
        need = std::max(need, infoLeft + 4 + c.account->sizeHint().width() + 4 + accountWidth);
        y += step;
        x = rows.caption(c.whereLearned, kLeft, y);
        rows.put(w.whereLearned, x, y, B - x - 13);
        need = std::max(need, x + kLeast);
    }
    placeInfoButton(w.info, w.infoButton);
    w.middle->setFixedHeight(y + step);
    // The window is never made narrower than the widest page's header needs.
    w.headerLeast = need + 23;
    int least = 0;
    for (const PageWidgets &p : m_pages)
        least = std::max(least, p.headerLeast);
    if (least != m_headerLeast) {
        m_headerLeast = least;
        updateGeometry();
    }
}

} // namespace tvrx
