/*
 * Shows a document's additional costs as two blocks of editable rows with running totals, and
 * hands the result back only on OK. The dialog works on its own copy, m_app: the cell handlers
 * write a change into it, have its costs recalculate from the changed row down, and showRows
 * prints the amounts and totals again. The constructor fills the cells before it connects them and
 * sets m_ready last. EditAdditionalCosts runs the dialog and copies m_app to the caller once it is
 * accepted.
 */
#include "tvrx_cs/dialogs/AdditionalCostsDialog.h"

#include "clientui/MessageDlg.h"
#include "clientui/HelpTopics.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Accepts a decimal comma and blanks between digits, so "1 234,5" gives 1234.5. Text that is no
// number gives 0.
double typed(const QLineEdit *e)
{
    return QString(e->text()).replace(QLatin1Char(','), QLatin1Char('.')).remove(QLatin1Char(' ')).toDouble();
}

} // namespace

// Amounts are rounded for display only; the full value stays in m_app.costs, which is why a cell
// must not be read back unless the user changed it.
QString TFormTamoj::rub(double v) const
{
    return QString::number(v, 'f', m_app.costs.rubDigits);
}

QString TFormTamoj::val(double v) const
{
    return QString::number(v, 'f', m_app.costs.valDigits);
}

TFormTamoj::TFormTamoj(const TCostApplication &app, const QString &currencyCode, const QStringList &methodNames,
                       bool showUch, TCostNameChooser chooseName, QWidget *parent)
    : QDialog(parent), m_app(app), m_chooseName(std::move(chooseName))
{
    InstallHelpKey(this, 5150);
    setObjectName(QStringLiteral("FormTamoj"));
    setWindowTitle(QStringLiteral("Ввод дополнительных расходов"));
    auto *layout = new QVBoxLayout(this);
    auto *docSum = new QLabel(QStringLiteral("Сумма по документу: %1 руб.").arg(rub(m_app.costs.docRub)), this);
    layout->addWidget(docSum);
    if (!currencyCode.isEmpty())
        layout->addWidget(new QLabel(QStringLiteral("Код валюты: ") + currencyCode + QStringLiteral("   ") + val(m_app.costs.docVal), this));
    const QStringList headers{QStringLiteral("Наименование статьи расходов"), QStringLiteral("Ставка %"),
                              QStringLiteral("Базовая Сумма"), QStringLiteral("Сумма в валюте"), QStringLiteral("Сумма в рублях"),
                              QStringLiteral("Расчет по курсу"), QStringLiteral("Способ распред."), QStringLiteral("Налоговый учет")};
    QGridLayout *grids[2] = {};
    for (int g = 0; g < 2; ++g) {
        auto *box = new QGroupBox(g == 0 ? QStringLiteral("Накладные расходы") : QStringLiteral("Сборы и пошлины"), this);
        grids[g] = new QGridLayout(box);
        for (int c = 0; c < headers.size(); ++c)
            grids[g]->addWidget(new QLabel(headers[c], box), 0, c);
        layout->addWidget(box);
    }
    for (int k = 0; k < kCostRows; ++k) {
        QGridLayout *grid = grids[k < 3 ? 0 : 1];
        QWidget *box = grid->parentWidget();
        const int line = (k < 3 ? k : k - 3) + 1;
        Row &r = rows[std::size_t(k)];
        const TCostRow &row = m_app.costs.rows[std::size_t(k)];
        const QString n = QString::number(k + 1);
        r.name = new QLineEdit(row.name, box);
        r.name->setObjectName(QStringLiteral("Edit") + n);
        // Ctrl+Enter reaches it through the event filter, the menu only names it.
        auto *choose = new QAction(QStringLiteral("Выбрать...\tCtrl+Enter"), r.name);
        connect(choose, &QAction::triggered, this, [this, k] { ChooseName(k); });
        r.name->setContextMenuPolicy(Qt::CustomContextMenu);
        // The field is captured as a pointer of its own because r is a local reference that ends
        // with this loop pass. The action belongs to the field and lives as long as it does.
        connect(r.name, &QWidget::customContextMenuRequested, this, [choose, edit = r.name](const QPoint &at) {
            QMenu menu(edit);
            menu.addAction(choose);
            menu.exec(edit->mapToGlobal(at));
        });
        r.name->installEventFilter(this);
        // Up to 15 significant digits without padding zeros, so a rate of 12.5 reads "12.5".
        r.rate = new QLineEdit(QString::number(row.rate, 'g', 15), box);
        r.base = new QComboBox(box);
        // CostBaseNames and CostNoBaseIndex are called with row numbers starting at 1, while the
        // arrays and handlers count from 0.
        r.base->addItems(CostBaseNames(k + 1));
        r.base->setCurrentIndex(row.base);
        r.val = new QLineEdit(box);
        r.rub = new QLineEdit(box);
        r.byRate = new QCheckBox(box);
        r.byRate->setChecked(row.byRate);
        r.method = new QComboBox(box);
        r.method->addItems(methodNames);
        r.method->setCurrentIndex(std::clamp(row.method, 0, int(methodNames.size()) - 1));
        r.tax = new QCheckBox(box);
        r.tax->setChecked(row.tax);
        r.tax->setEnabled(false);
        // Without a currency code there is nothing to enter in currency, so the amount in currency
        // and the calculation by rate are locked.
        if (currencyCode.isEmpty()) {
            r.val->setEnabled(false);
            r.byRate->setEnabled(false);
        }
        const QList<QWidget *> cells{r.name, r.rate, r.base, r.val, r.rub, r.byRate, r.method, r.tax};
        for (int c = 0; c < cells.size(); ++c)
            grid->addWidget(cells[c], line, c);
        // textEdited reports typing only and not setText, so ChooseName has to store the chosen
        // name itself.
        connect(r.name, &QLineEdit::textEdited, this, [this, k](const QString &t) { m_app.costs.rows[std::size_t(k)].name = t; });
        connect(r.base, &QComboBox::currentIndexChanged, this, [this, k] { BaseChanged(k); });
        // editingFinished also comes when the focus merely leaves the field, so RateEdited and
        // AmountEdited first check whether anything changed.
        connect(r.rate, &QLineEdit::editingFinished, this, [this, k] { RateEdited(k); });
        connect(r.val, &QLineEdit::editingFinished, this, [this, k] { AmountEdited(k, true); });
        connect(r.rub, &QLineEdit::editingFinished, this, [this, k] { AmountEdited(k, false); });
        connect(r.byRate, &QCheckBox::toggled, this, [this, k] { CheckBoxValClick(k); });
        connect(r.method, &QComboBox::currentIndexChanged, this,
                [this, k](int i) { m_app.costs.rows[std::size_t(k)].method = i; });
        connect(r.tax, &QCheckBox::toggled, this, [this, k](bool on) { m_app.costs.rows[std::size_t(k)].tax = on; });
        // A rate makes sense only with a real base: the index must be chosen and lie below the "no
        // base" entry. BaseChanged applies the same condition later.
        r.rate->setEnabled(row.base >= 0 && row.base < CostNoBaseIndex(k + 1));
    }
    auto *totals = new QGridLayout;
    const auto total = [&](int at, const QString &caption, QLabel *&label) {
        totals->addWidget(new QLabel(caption, this), at, 0);
        label = new QLabel(this);
        label->setAlignment(Qt::AlignRight);
        totals->addWidget(label, at, 1);
    };
    total(0, QStringLiteral("ВСЕГО накладных расходов"), TotalOverhead);
    total(1, QStringLiteral("ИТОГО с накладными расходами"), TotalWithOverhead);
    total(2, QStringLiteral("ВСЕГО сборов и пошлин"), TotalFees);
    total(3, QStringLiteral("ВСЕГО накладных расходов, сборов и пошлин"), TotalCosts);
    total(4, QStringLiteral("ИТОГО со сборами и пошлинами"), TotalWithCosts);
    layout->addLayout(totals);
    CheckBoxUch = new QCheckBox(QStringLiteral("Учесть доп. расходы ТОЛЬКО в учетной цене"), this);
    CheckBoxUch->setChecked(m_app.accountingOnly);
    // Hiding the box explicitly makes isHidden true even before the dialog is shown. The code asks
    // isHidden for that reason; isVisible would still be false for a box that is going to appear.
    CheckBoxUch->setVisible(showUch);
    CheckBoxPrim = new QCheckBox(QStringLiteral("Добавить к примечанию"), this);
    CheckBoxPrim->setChecked(m_app.addToNote);
    connect(CheckBoxUch, &QCheckBox::toggled, this, &TFormTamoj::CheckBoxUchClick);
    // The tick was set before the signal was connected, so the tax boxes get their first state
    // from this direct call.
    CheckBoxUchClick();
    layout->addWidget(CheckBoxUch);
    layout->addWidget(CheckBoxPrim);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setToolTip(QStringLiteral("Выход с новыми установками"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("О&тмена"), QDialogButtonBox::RejectRole);
    cancel->setToolTip(QStringLiteral("Выход с отменой изменений"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // A hidden box counts as off, even if the application passed in had accountingOnly set.
        m_app.accountingOnly = !CheckBoxUch->isHidden() && CheckBoxUch->isChecked();
        // CheckBoxUchClick switches the tax boxes of all rows together, so the first row speaks
        // for the rest.
        m_app.taxAccounting = rows[0].tax->isEnabled();
        m_app.addToNote = CheckBoxPrim->isChecked();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The order matters: all rows are calculated first, the last amounts are applied to that
    // result, and showRows then fills the amount cells, which were created empty.
    m_app.costs.RecalcRowsFrom(0);
    PutBackLastAmounts(m_app.costs, m_app.lastAmounts);
    showRows(0);
    // Until this is set, BaseChanged and CheckBoxValClick only store their value and do not
    // recalculate.
    m_ready = true;
}

// Tax boxes open only if the accounting-price box is offered, ticked and tax accounting is
// allowed. Locking them leaves their ticks and the stored tax flags as they are.
void TFormTamoj::CheckBoxUchClick()
{
    const bool on = !CheckBoxUch->isHidden() && CheckBoxUch->isChecked() && m_app.taxAllowed;
    for (const Row &r : rows)
        r.tax->setEnabled(on);
}

void TFormTamoj::ChooseName(int k)
{
    if (!m_chooseName)
        return;
    QLineEdit *edit = rows[std::size_t(k)].name;
    QString name = edit->text();
    // The chooser gets the current text to start from; a false result means cancelled and leaves
    // both the field and the stored name alone.
    if (!m_chooseName(name))
        return;
    edit->setText(name);
    m_app.costs.rows[std::size_t(k)].name = name;
}

bool TFormTamoj::eventFilter(QObject *watched, QEvent *event)
{
    const auto *key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
    // Return and the keypad's Enter both count. Only Ctrl is tested, so holding Shift as well does
    // not prevent the choice.
    const bool choose = event->type() == QEvent::MouseButtonDblClick ||
                        (key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                         key->modifiers().testFlag(Qt::ControlModifier));
    if (choose)
        for (int k = 0; k < kCostRows; ++k)
            if (watched == rows[std::size_t(k)].name) {
                ChooseName(k);
                // Consuming the event keeps the field from also acting on it, such as selecting a
                // word on a double click.
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

// Rewrites the amounts from the given row down and all totals. With a document of 1000, overhead
// of 100 and fees of 50, the totals read 100, 1100, 50, 150 and 1150.
void TFormTamoj::showRows(int from)
{
    const TCostRows &c = m_app.costs;
    for (int k = std::max(from, 0); k < kCostRows; ++k) {
        const Row &r = rows[std::size_t(k)];
        r.val->setText(val(c.rows[std::size_t(k)].val));
        r.rub->setText(rub(c.rows[std::size_t(k)].rub));
        // AmountEdited takes the modified flag as proof of typing, so amounts written by the
        // program must leave it cleared.
        r.val->setModified(false);
        r.rub->setModified(false);
    }
    TotalOverhead->setText(rub(c.overheadRub()));
    TotalWithOverhead->setText(rub(c.docRub + c.overheadRub()));
    TotalFees->setText(rub(c.feesRub()));
    TotalCosts->setText(rub(c.overheadRub() + c.feesRub()));
    TotalWithCosts->setText(rub(c.docRub + c.overheadRub() + c.feesRub()));
}

void TFormTamoj::BaseChanged(int k)
{
    TCostRow &row = m_app.costs.rows[std::size_t(k)];
    row.base = rows[std::size_t(k)].base->currentIndex();
    rows[std::size_t(k)].rate->setEnabled(row.base >= 0 && row.base < CostNoBaseIndex(k + 1));
    if (!m_ready)
        return;
    // Rows above k keep their amounts; the recalculation and the display both start at the changed
    // row.
    m_app.costs.RecalcRowsFrom(k);
    showRows(k);
}

void TFormTamoj::RateEdited(int k)
{
    TCostRow &row = m_app.costs.rows[std::size_t(k)];
    const double rate = typed(rows[std::size_t(k)].rate);
    // Numbers are compared, not texts: changing "5" to "5,0" recalculates nothing.
    if (rate == row.rate)
        return;
    row.rate = rate;
    m_app.costs.RecalcRowsFrom(k);
    showRows(k);
}

void TFormTamoj::AmountEdited(int k, bool currency)
{
    QLineEdit *e = currency ? rows[std::size_t(k)].val : rows[std::size_t(k)].rub;
    // Reading an untouched cell back would replace the stored amount with its rounded display:
    // with two digits, 10.456 would turn into 10.46.
    if (!e->isModified())
        return;
    m_app.costs.AmountEdited(k, currency, typed(e));
    // The base box follows the model after a typed amount. Without the blocker its signal would
    // run BaseChanged, which recalculates from this very row.
    const QSignalBlocker block(rows[std::size_t(k)].base);
    rows[std::size_t(k)].base->setCurrentIndex(m_app.costs.rows[std::size_t(k)].base);
    // The amount was now entered directly, so the rate is locked until a base is chosen again.
    rows[std::size_t(k)].rate->setEnabled(false);
    showRows(k);
}

void TFormTamoj::CheckBoxValClick(int k)
{
    m_app.costs.rows[std::size_t(k)].byRate = rows[std::size_t(k)].byRate->isChecked();
    if (!m_ready)
        return;
    m_app.costs.RecalcRowsFrom(k);
    showRows(k);
}

// Returns true only after OK. On cancel app keeps its old contents, since every edit was made on
// the dialog's copy.
bool EditAdditionalCosts(TCostApplication &app, const QString &currencyCode, const QStringList &methodNames, bool showUch,
                         TCostNameChooser chooseName, QWidget *parent)
{
    TFormTamoj dialog(app, currencyCode, methodNames, showUch, std::move(chooseName), parent);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    app = dialog.application();
    return true;
}

} // namespace tvrx
