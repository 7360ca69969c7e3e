#include "tvrx_cs/dialogs/AdditionalCostsDialog.h"

#include "clientui/MessageDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

double typed(const QLineEdit *e)
{
    return QString(e->text()).replace(QLatin1Char(','), QLatin1Char('.')).remove(QLatin1Char(' ')).toDouble();
}

} // namespace

QString TFormTamoj::rub(double v) const
{
    return QString::number(v, 'f', m_app.costs.rubDigits);
}

QString TFormTamoj::val(double v) const
{
    return QString::number(v, 'f', m_app.costs.valDigits);
}

TFormTamoj::TFormTamoj(const TCostApplication &app, const QString &currencyCode, const QStringList &methodNames,
                       bool showUch, QWidget *parent)
    : QDialog(parent), m_app(app)
{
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
        r.rate = new QLineEdit(QString::number(row.rate, 'g', 15), box);
        r.base = new QComboBox(box);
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
        if (currencyCode.isEmpty()) {
            r.val->setEnabled(false);
            r.byRate->setEnabled(false);
        }
        const QList<QWidget *> cells{r.name, r.rate, r.base, r.val, r.rub, r.byRate, r.method, r.tax};
        for (int c = 0; c < cells.size(); ++c)
            grid->addWidget(cells[c], line, c);
        connect(r.name, &QLineEdit::textEdited, this, [this, k](const QString &t) { m_app.costs.rows[std::size_t(k)].name = t; });
        connect(r.base, &QComboBox::currentIndexChanged, this, [this, k] { BaseChanged(k); });
        connect(r.rate, &QLineEdit::editingFinished, this, [this, k] { RateEdited(k); });
        connect(r.val, &QLineEdit::editingFinished, this, [this, k] { AmountEdited(k, true); });
        connect(r.rub, &QLineEdit::editingFinished, this, [this, k] { AmountEdited(k, false); });
        connect(r.byRate, &QCheckBox::toggled, this, [this, k] { CheckBoxValClick(k); });
        connect(r.method, &QComboBox::currentIndexChanged, this,
                [this, k](int i) { m_app.costs.rows[std::size_t(k)].method = i; });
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
    CheckBoxUch->setVisible(showUch);
    CheckBoxPrim = new QCheckBox(QStringLiteral("Добавить к примечанию"), this);
    CheckBoxPrim->setChecked(m_app.addToNote);
    layout->addWidget(CheckBoxUch);
    layout->addWidget(CheckBoxPrim);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setToolTip(QStringLiteral("Выход с новыми установками"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("О&тмена"), QDialogButtonBox::RejectRole);
    cancel->setToolTip(QStringLiteral("Выход с отменой изменений"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_app.accountingOnly = !CheckBoxUch->isHidden() && CheckBoxUch->isChecked();
        m_app.addToNote = CheckBoxPrim->isChecked();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_app.costs.RecalcRowsFrom(0);
    showRows(0);
    m_ready = true;
}

void TFormTamoj::showRows(int from)
{
    const TCostRows &c = m_app.costs;
    for (int k = std::max(from, 0); k < kCostRows; ++k) {
        const Row &r = rows[std::size_t(k)];
        r.val->setText(val(c.rows[std::size_t(k)].val));
        r.rub->setText(rub(c.rows[std::size_t(k)].rub));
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
    m_app.costs.RecalcRowsFrom(k);
    showRows(k);
}

void TFormTamoj::RateEdited(int k)
{
    TCostRow &row = m_app.costs.rows[std::size_t(k)];
    const double rate = typed(rows[std::size_t(k)].rate);
    if (rate == row.rate)
        return;
    row.rate = rate;
    m_app.costs.RecalcRowsFrom(k);
    showRows(k);
}

void TFormTamoj::AmountEdited(int k, bool currency)
{
    QLineEdit *e = currency ? rows[std::size_t(k)].val : rows[std::size_t(k)].rub;
    if (!e->isModified())
        return;
    m_app.costs.AmountEdited(k, currency, typed(e));
    const QSignalBlocker block(rows[std::size_t(k)].base);
    rows[std::size_t(k)].base->setCurrentIndex(m_app.costs.rows[std::size_t(k)].base);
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

bool EditAdditionalCosts(TCostApplication &app, const QString &currencyCode, const QStringList &methodNames, bool showUch,
                         QWidget *parent)
{
    TFormTamoj dialog(app, currencyCode, methodNames, showUch, parent);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    app = dialog.application();
    return true;
}

} // namespace tvrx
