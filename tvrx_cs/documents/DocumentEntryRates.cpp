// The entry window's rates and status panels: "РсчВал" with its menu of
// recomputations by rate, "КодВал" with its choice of lines, the grids'
// rate warning, the default rate on the issue page's basis, and the menu
// and double-click of the three status panels under each grid.

#include "tvrx_cs/documents/DocumentEntry.h"

#include "tvrx_cs/catalogue/Codval.h"
#include "tvrx_cs/dialogs/model/LotPicking.h"
#include "tvrx_cs/documents/model/DocBatches.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocRates.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/IniCache.h"
#include "tvrx_cs/documents/model/RateCommands.h"

#include "platform/base/Errors.h"
#include "platform/ui/DataGrid.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace tvrx {

namespace {

// One entry of the rate menu. The name becomes the action's object name, by which it is found
// again; the tag goes to RecalcLine and RecalcAll, where 0 marks the rouble price items and 1 the
// currency price items.
struct TRateItem {
    const char *name, *caption;
    int tag;
};
// The order here is the order in the menu. A name used in attachRates must be present in this
// table, because the action found by it is used without a null check.
const TRateItem kRateItems[] = {
    {"NCurs1", "Пересчет рублевой цены по курсу для текущего товара", 0},
    {"NCurs2", "Пересчет рублевых цен по курсу для всех товаров документа", 0},
    {"N35", "Расчет валютной цены текущего товара по курсу", 1},
    {"N36", "Расчет валютной цены всех товаров документа", 1},
    {"N52", "Новая котировка", 0},
    {"N63", "Признак безналичной валюты", 0},
    {"NValCoef", "", 0},
    {"N5", "Отмена", 0},
};

// A panel's double-click and context menu.
class TStatusPanelFilter final : public QObject {
public:
    // The menu function may be empty, but the double-click function is called unconditionally and
    // must be given.
    TStatusPanelFilter(QObject *parent, std::function<void()> doubleClick, std::function<void()> menu)
        : QObject(parent), m_doubleClick(std::move(doubleClick)), m_menu(std::move(menu))
    {
    }
    // Returning true consumes the event, so the watched widget does not handle it as well. Without
    // a menu function the context event passes through, and the widget keeps its own menu.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_doubleClick();
            return true;
        }
        if (event->type() == QEvent::ContextMenu && m_menu) {
            m_menu();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_doubleClick, m_menu;
};

QString coefficientCaption()
{
    // The cache is static, so the same string, first set to kUnsetText, is handed over at each
    // call.
    static QString cache = kUnsetText;
    return ReadSpecialsStrCached(QStringLiteral("NValCoefCapt"), QString(), cache).trimmed();
}

} // namespace

// Expects the line engine and the page widgets to exist already. The rate commands are created
// first, because the code menu asks them for its checked state while it is being built. The later
// handlers look up the current page at the moment they run, so one set of menus serves all pages.
void TForm201::attachRates()
{
    m_rates = std::make_unique<TRateCommands>(m_entry, *m_lineEngine);
    // A cancelled choice becomes an empty code.
    chooseCurrencyCode = [] {
        QString code, name;
        return PickCurrencyCode(code, name) ? code : QString();
    };

    // "РсчВал" and its menu.
    m_rateMenu = new QMenu(this);
    m_rateMenu->setObjectName(QStringLiteral("PopupMenu1"));
    for (const TRateItem &item : kRateItems) {
        QAction *a = m_rateMenu->addAction(QString::fromUtf8(item.caption));
        a->setObjectName(QLatin1String(item.name));
        a->setData(item.tag);
    }
    auto action = [this](const char *name) { return m_rateMenu->findChild<QAction *>(QLatin1String(name)); };
    action("NValCoef")->setVisible(false);
    // Wraps a menu command so that an mrl::Error ends as a message to the user instead of leaving
    // the slot. Other exception types are not caught here.
    auto run = [this](const std::function<void()> &fn) {
        try {
            fn();
        } catch (const mrl::Error &e) {
            ErrorEntry(e.message());
        }
    };
    // The tag is read once, while connecting: NCurs1 calls RecalcLine(0) and N35 calls
    // RecalcLine(1).
    for (const char *name : {"NCurs1", "N35"})
        connect(action(name), &QAction::triggered, this, [this, run, tag = action(name)->data().toInt()] {
            run([this, tag] { m_rates->RecalcLine(tag); });
        });
    // The same pairing for the whole document: NCurs2 gives tag 0 and N36 tag 1, both with a
    // coefficient of 0. The item with a typed coefficient below never passes 0.
    for (const char *name : {"NCurs2", "N36"})
        connect(action(name), &QAction::triggered, this, [this, run, tag = action(name)->data().toInt()] {
            run([this, tag] { m_rates->RecalcAll(tag, 0); });
        });
    connect(action("NValCoef"), &QAction::triggered, this, [this, run, item = action("NValCoef")] {
        run([this, item] {
            const std::optional<QString> text =
                m_lineEngine->lines.hooks.askText(item->text(), QStringLiteral("Введите коэффициент"), QStringLiteral("0.0"));
            if (!text)
                return;
            // A text that is no number changes nothing: its message is shown.
            const double coefficient = ParseTypedNumber(*text);
            // Zero is ignored, so accepting the proposed 0.0 changes nothing, while a coefficient
            // of 1.1 leads to RecalcAll(0, 1.1).
            if (coefficient != 0)
                m_rates->RecalcAll(0, coefficient);
        });
    });
    // The flag is read when the item is triggered. It is true only while BitBtnCursClick is
    // running, which is how NewQuote learns where the menu came from.
    connect(action("N52"), &QAction::triggered, this, [this, run] { run([this] { m_rates->NewQuote(m_rateMenuFromButton); }); });
    connect(action("N63"), &QAction::triggered, this, [this] {
        const QString current = m_rates->NonCashSuffix();
        const std::optional<QString> text = m_lineEngine->lines.hooks.askText(
            QStringLiteral("Признак безналичной валюты"), QStringLiteral("Суффикс безналичного кода валюты:"), current);
        // Cancelling gives no text, and the current suffix is written back. An emptied field is
        // different: it sets an empty suffix.
        m_rates->SetNonCashSuffix(text ? *text : current);
    });

    // "КодВал" and its context menu: the current line or all lines.
    m_codeMenu = new QMenu(this);
    m_codeMenu->setObjectName(QStringLiteral("PopupMenuCV"));
    QAction *caption = m_codeMenu->addAction(QStringLiteral("Настройка замены валюты:"));
    caption->setObjectName(QStringLiteral("N72"));
    caption->setEnabled(false);
    auto *choices = new QActionGroup(m_codeMenu);
    for (const auto &[name, text, all] : {std::tuple{"NCV_Cur", " Для текущего товара", false},
                                          std::tuple{"NCV_All", " Для всех товаров", true}}) {
        QAction *a = m_codeMenu->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        // The mark is set from the stored choice once, at creation. The action group is exclusive,
        // so later clicks keep exactly one of the two items checked.
        a->setChecked(m_rates->CodeForAll() == all);
        choices->addAction(a);
        connect(a, &QAction::triggered, this, [this, all] { m_rates->SetCodeForAll(all); });
    }

    TLineCommandHandlers &h = m_lineCommands;
    h.set(QStringLiteral("BitBtnCurs"), [this] { BitBtnCursClick(); });
    h.set(QStringLiteral("N22"), [this] { BitBtnCursClick(); });
    h.set(QStringLiteral("BitBtnCodVal"), [this] { BitBtnCodValClick(); });
    h.set(QStringLiteral("N21"), [this] { BitBtnCodValClick(); });
    if (QPushButton *code = lineButton(QStringLiteral("BitBtnCodVal"))) {
        // With this policy Qt emits customContextMenuRequested instead of sending the button a
        // context menu event.
        code->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(code, &QWidget::customContextMenuRequested, this, [this] {
            if (QAction *chosen = chooseFrom(*m_codeMenu))
                chosen->trigger();
        });
    }

    // The grids turn red while the rate in use is not an exact one.
    SetRateWarningPainter([window = QPointer<TForm201>(this)] {
        if (window)
            window->paintRateWarning();
    });
    // Paints once now, for a warning that already holds when the window is being set up.
    paintRateWarning();
    // The rates remembered for other codes go with the window.
    connect(this, &QObject::destroyed, [] { GetCurrencyRate(QStringLiteral("DCC.Free"), QString()); });

    // The default rate, on the issue page's basis.
    if (QLineEdit *basis = m_pages[std::size_t(PageOutgoing)].basis)
        basis->installEventFilter(new TStatusPanelFilter(
            basis, [this] { WarnEntry(m_rates->DefaultRateText()); }, {}));

    // The status panels: their menu and double-click; what they mask.
    m_statusMenu = new QMenu(this);
    m_statusMenu->setObjectName(QStringLiteral("PopupMenuStat"));
    // Each label gets its own filter, which remembers only the panel number. The page is not
    // captured, since the handlers ask for the current one.
    for (int page = 0; page < DocPageCount; ++page)
        for (int panel = 0; panel < 3; ++panel)
            if (QLabel *label = m_pages[std::size_t(page)].status[std::size_t(panel)])
                label->installEventFilter(new TStatusPanelFilter(
                    label, [this, panel] { StatusPanelDoubleClick(panel); }, [this, panel] { PopupMenuStatPopup(panel); }));
    // These hooks let the line engine ask about the window's state and the user's rights without
    // knowing the window. They capture this, so they must not be called once the window is gone.
    m_lineEngine->pricesShown = [this](int page) { return m_pricesShown[std::size_t(page)]; };
    m_lineEngine->canShowAccounting = [] { return CanShowUchPrices(); };
    m_lineEngine->canShowPoints = [](int n) { return CanShowBalls(n); };
    // Supplies the lots that a quantity of an article would be taken from, each with its quantity
    // and two cost figures. The picking method, operation kind, date and organisation code come
    // from the current page and the window's settings at the time of the call.
    m_lineEngine->lotCosts = [this](const QString &article, int idSclad, double quantity) {
        const int page = m_entry.currentPage();
        const TInpDocSettings &set = m_entry.settings;
        const TLotPickParams params =
            PickLotsParams(idSclad, article, quantity, set.windowInt(QStringLiteral("MethodParty")),
                           set.windowText(QStringLiteral("Podbor8")),
                           m_entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind),
                           m_entry.header(page).date.trimmed());
        QList<TLotCost> costs;
        for (const TLotRow &row : QueryLotRows(database(), params, m_entry.doc.values(page).OrgCode))
            costs << TLotCost{row.quantity, row.n3.toDouble(), row.n4.toDouble()};
        return costs;
    };
}

void TForm201::paintRateWarning()
{
    const bool red = RateWarningShown();
    for (PageWidgets &w : m_pages) {
        // The grid's own property remembers the last state, so the style sheet is set only on a
        // change. A grid never painted has no such property, which reads as false, and therefore
        // needs no work while there is no warning.
        if (!w.grid || w.grid->property("rateWarning").toBool() == red)
            continue;
        w.grid->setProperty("rateWarning", red);
        // An empty style sheet removes the red and returns the grid to its inherited look.
        w.grid->setStyleSheet(red ? QStringLiteral("QTableView { background-color: rgb(255, 0, 0); }") : QString());
    }
}

void TForm201::BitBtnCursClick()
{
    // BeginRateMenu may refuse, and then no menu is shown.
    if (m_entry.currentPage() < 0 || !m_rates->BeginRateMenu())
        return;
    // The coefficient item has no caption of its own in the table. It gets the configured text
    // each time the menu opens and is hidden when that text is empty or blank.
    const QString coefficient = coefficientCaption();
    if (QAction *item = m_rateMenu->findChild<QAction *>(QStringLiteral("NValCoef"))) {
        if (!coefficient.isEmpty())
            item->setText(coefficient);
        item->setVisible(!coefficient.isEmpty());
    }
    m_rateMenuFromButton = true;
    // Clears the flag on every way out, an exception included. It has to live until trigger() has
    // returned, because the handler of N52 reads the flag during that call.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_rateMenuFromButton};
    if (QAction *chosen = chooseFrom(*m_rateMenu))
        chosen->trigger();
}

// Picks a code first and, if SetCurrencyCode accepts it, goes straight on to the rate menu, so
// that the prices can be recomputed for the new currency. With the default chooser a cancelled
// choice arrives as an empty code.
void TForm201::BitBtnCodValClick()
{
    if (m_entry.currentPage() < 0 || !chooseCurrencyCode)
        return;
    if (!m_rates->SetCurrencyCode(chooseCurrencyCode()))
        return;
    BitBtnCursClick();
}

void TForm201::PopupMenuStatPopup(int panel)
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    // One menu serves all panels and pages, so it is rebuilt at each opening. clear() deletes the
    // old actions that the menu owns, and with them the connections that held an earlier page and
    // panel.
    m_statusMenu->clear();
    const QStringList captions = StatusItemCaptions(m_entry.doc.lines(page));
    const int current = m_lineEngine->StatusCodes(page).value(panel);
    for (int code = 0; code < StatusCodeCount; ++code) {
        QAction *a = m_statusMenu->addAction(captions.value(code));
        a->setObjectName(QStringLiteral("pmStat%1").arg(code));
        a->setCheckable(true);
        a->setChecked(code == current);
        // The accounting items: the invoice and bill pages, for those who may see accounting prices.
        const bool accounting = code == 16 || code == 17;
        // The comparison relies on the page order: the pages up to and including PageBill qualify.
        // For the others the two items are still created but hidden, so the codes keep their
        // positions.
        a->setVisible(!accounting || (page <= PageBill && m_lineEngine->canShowAccounting()));
        // The page is captured by value, so the code is set on the page the menu was opened for.
        connect(a, &QAction::triggered, this, [this, page, panel, code] {
            try {
                m_lineEngine->SetStatusCode(page, panel, code);
            } catch (const mrl::Error &e) {
                ErrorEntry(e.message());
            }
        });
    }
    if (QAction *chosen = chooseFrom(*m_statusMenu))
        chosen->trigger();
}

void TForm201::StatusPanelDoubleClick(int panel)
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    // The action depends on the code the panel shows now, not on the panel's position: 1 and 3
    // open the taxes, 2 and 7 the rate menu, 16 and 17 the accounting estimate. Other codes do
    // nothing.
    switch (m_lineEngine->StatusCodes(page).value(panel)) {
    case 1:
    case 3:
        EditPageTaxes();
        break;
    case 2:
    case 7:
        BitBtnCursClick();
        break;
    case 16:
    case 17:
        // The estimate is made on request only for a page that needs batch costing; otherwise the
        // double-click has no effect.
        if (m_lineEngine->NeedsBatchCosting(page)) {
            try {
                m_lineEngine->ShowAccountingEstimate(page);
            } catch (const mrl::Error &e) {
                ErrorEntry(e.message());
            }
            // Runs after a failed estimate too. It must come before the tooltip is set, because
            // the tooltip copies the text the label shows at that point.
            showTotals(page);
            if (QLabel *label = m_pages[std::size_t(page)].status[std::size_t(panel)])
                label->setToolTip(label->text());
        }
        break;
    default:
        break;
    }
}

} // namespace tvrx
