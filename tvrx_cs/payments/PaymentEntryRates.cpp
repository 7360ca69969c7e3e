// Currency in the payment window: the code button and its menu, the rate
// button with its recalculations, the typed sums' formats and the grid in
// red while the remembered quote is inexact.

#include "tvrx_cs/payments/PaymentEntry.h"

#include "tvrx_cs/payments/model/PaymentRates.h"

#include "tvrx_cs/catalogue/Codval.h"
#include "tvrx_cs/documents/model/EntryCaches.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace tvrx {

// Both menus are built once, owned by the window, and popped up again on every use. The code
// button leads to ChooseCurrencyCode, the rate button to PopupRateMenu, which sets the items'
// state anew before showing them.
void TForm203::buildRateCommands(QHBoxLayout *buttons)
{
    auto *code = new QPushButton(QStringLiteral("КодВал"), this);
    code->setObjectName(QStringLiteral("BitBtnCodVal"));
    code->setToolTip(QStringLiteral("Справочник кодов валют"));
    buttons->addWidget(code);
    connect(code, &QPushButton::clicked, this, &TForm203::ChooseCurrencyCode);
    auto *rate = new QPushButton(QStringLiteral("РсчВал"), this);
    rate->setObjectName(QStringLiteral("BitBtnCurs"));
    rate->setToolTip(QStringLiteral("Пересчет из валютной суммы по текущему курсу"));
    buttons->addWidget(rate);
    connect(rate, &QPushButton::clicked, this, &TForm203::PopupRateMenu);
    m_currency->installEventFilter(this);

    m_codeMenu = new QMenu(this);
    m_codeMenu->setObjectName(QStringLiteral("PopupMenuCodVal"));
    const struct {
        const char *name, *text;
        TCurrencyCodeTarget target;
    } codeItems[] = {
        {"N1CodDoc", "Код валюты для суммы по документу", TCurrencyCodeTarget::Header},
        {"N2CodTov", "Код валюты для товара", TCurrencyCodeTarget::Line},
        {"N1CodAll", "Код валюты для суммы и всех товаров", TCurrencyCodeTarget::HeaderAndLines},
    };
    for (const auto &i : codeItems) {
        QAction *a = m_codeMenu->addAction(QString::fromUtf8(i.text));
        a->setObjectName(QLatin1String(i.name));
        // The target is copied since i ends with the loop, but m_rates.lastCode is read at the
        // click, so the item applies the code ChooseCurrencyCode stored just before the menu
        // opened.
        connect(a, &QAction::triggered, this, [this, target = i.target] { SetCurrencyCode(m_rates.lastCode, target); });
    }
    // No handler: cancelling only closes the menu, and the picked code stays in m_rates.lastCode.
    m_codeMenu->addAction(QStringLiteral("Отмена"))->setObjectName(QStringLiteral("NCodCancel"));

    m_rateMenu = new QMenu(this);
    m_rateMenu->setObjectName(QStringLiteral("PopupMenuCurs"));
    enum Scope { Document, Line, AllLines };
    const struct {
        const char *name, *text;
        Scope scope;
        TRateDirection direction;
    } rateItems[] = {
        {"N4CursDoc", "Расчет суммы документа по курсу ", Document, RateToRoubles},
        {"N4CursDocV", "Расчет валютной суммы документа", Document, RateToCurrency},
        {"N5CursTov", "Расчет цены товара по курсу", Line, RateToRoubles},
        {"N5CursTovV", "Расчет валютной цены товара", Line, RateToCurrency},
        {"N6CursAll", "Расчет цен всех товаров", AllLines, RateToRoubles},
        {"N6CursAllV", "Расчет валютных цен всех товаров", AllLines, RateToCurrency},
    };
    for (const auto &i : rateItems) {
        QAction *a = m_rateMenu->addAction(QString::fromUtf8(i.text));
        a->setObjectName(QLatin1String(i.name));
        // PopupRateMenu reads this mark to grey out the line recalculations on a payment without
        // lines. The separator and the new quote item have no such property, which reads as false,
        // so they are left alone.
        a->setProperty("needsLines", i.scope != Document);
        connect(a, &QAction::triggered, this, [this, scope = i.scope, direction = i.direction] {
            // The recalculations work on the page and the chain, not on the edits, so the header
            // is parked first and shown again afterwards.
            parkHeader();
            const int valNac = m_settings.currencyPriceMode;
            if (scope == Document)
                RecalcDocumentSumByRate(page(), direction, m_rates);
            else if (scope == Line)
                RecalcLinePriceByRate(chain(), direction, valNac, m_rates);
            else
                RecalcAllLinePricesByRate(chain(), direction, valNac, m_rates);
            showHeader();
            // The grid's colour does not follow the quote by itself, so an action that may touch
            // the quote ends with this call.
            ShowQuoteState();
        });
    }
    m_rateMenu->addSeparator();
    QAction *newQuote = m_rateMenu->addAction(QStringLiteral("Новая котировка"));
    newQuote->setObjectName(QStringLiteral("N43"));
    connect(newQuote, &QAction::triggered, this, [this] {
        ForgetRememberedQuote();
        ShowQuoteState();
    });
}

void TForm203::ChooseCurrencyCode()
{
    parkHeader();
    QString code = page().header.currency.trimmed(), name;
    // A cancelled pick or a blank code leaves both the payment and the last code as they were.
    if (!PickCurrencyCode(code, name) || code.trimmed().isEmpty())
        return;
    m_rates.lastCode = code.trimmed();
    // Without lines the header is the only possible target, so the menu is skipped. The code is
    // stored before this test because popup returns at once and the menu items read it later.
    if (!page().hasLines()) {
        SetCurrencyCode(m_rates.lastCode, TCurrencyCodeTarget::Header);
        return;
    }
    m_codeMenu->popup(QCursor::pos());
}

void TForm203::SetCurrencyCode(const QString &code, TCurrencyCodeTarget target)
{
    parkHeader();
    // Painting is held back so that the grid does not redraw while the codes change, but once at
    // the end.
    m_grid->setUpdatesEnabled(false);
    SetPaymentCurrencyCode(page(), code, target);
    m_grid->setUpdatesEnabled(true);
    showHeader();
}

void TForm203::PopupRateMenu()
{
    const bool lines = page().hasLines();
    for (QAction *a : m_rateMenu->actions())
        if (a->property("needsLines").toBool())
            a->setEnabled(lines);
    // Without the red grid nobody sees an inexact quote: every menu asks afresh.
    if (EntryCaches().paintCurs != 1)
        ForgetRememberedQuote();
    ShowQuoteState();
    m_rateMenu->popup(QCursor::pos());
}

void TForm203::ShowQuoteState()
{
    const QColor wanted = EntryCaches().paintCurs == 1 && RememberedQuoteInexact()
                              ? QColor(Qt::red)
                              : palette().color(QPalette::Base);
    QPalette p = m_grid->palette();
    // Setting a palette makes Qt repaint the grid, so an unchanged colour stops here.
    if (p.color(QPalette::Base) == wanted)
        return;
    p.setColor(QPalette::Base, wanted);
    m_grid->setPalette(p);
}

// Checks and reformats a sum the user typed, with the currency's decimals for m_currencySum and
// the rouble decimals for any other edit. True means the edit holds the formatted text; the page
// itself is not written here.
bool TForm203::TypedSumLeft(QLineEdit *edit)
{
    const bool currency = edit == m_currencySum;
    QString text = edit->text();
    if (!FormatTypedPaymentSum(text, currency, currency ? page().currencyDecimals : page().roubleDecimals)) {
        // A sum that is no number is not taken: the edit shows the sum it had.
        WarnEntry(QStringLiteral("Сумма «%1» не число").arg(edit->text().trimmed().left(40)));
        edit->setText(currency ? page().header.currencySum : page().header.sum);
        edit->setModified(false);
        return false;
    }
    // setText resets the edit's modified flag, so whether the user typed has to be asked before
    // this call.
    edit->setText(text);
    return true;
}

} // namespace tvrx
