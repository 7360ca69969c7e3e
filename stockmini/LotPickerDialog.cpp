/*
 * Lets the user pick a row offered by a TSelPartModel, then enter a quantity and price for it.
 * TFSel_Part::Activate loads the model and paints its rows; ChooseRow passes the picked row to the
 * model and, if a line comes back, opens TFInp_KolCena and hands the numbers to Append. Grid rows
 * and model rows share their index, so the grid must stay in model order. Whether the price is
 * shown is kept in the ini file and so carries over from one entry to the next.
 */
#include "stockmini/LotPickerDialog.h"

#include "stockmini/GridFill.h"
#include "stockmini/StockminiMessages.h"

#include "clientui/MessageDlg.h"

#include "platform/base/IniFile.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stockmini {

namespace {
// The ini section used both when the price switch is saved and when Ask reads it; the two must
// agree.
const QString kSprTov = QStringLiteral("SprTov");
}

TFInp_KolCena::TFInp_KolCena(const QString &iniPath, QWidget *parent) : QDialog(parent), m_iniPath(iniPath)
{
    setWindowTitle(QStringLiteral("Введите количество и цену"));
    m_article = new QLabel(this);
    m_name = new QLabel(this);
    m_fact = new QLabel(this);
    m_quantity = new QDoubleSpinBox(this);
    m_quantity->setObjectName(QStringLiteral("EKol"));
    m_quantity->setDecimals(3);
    // A quantity cannot go below zero, while the price range below also admits negative values.
    m_quantity->setRange(0, 1e12);
    m_price = new QDoubleSpinBox(this);
    m_price->setDecimals(2);
    m_price->setRange(-1e12, 1e12);
    m_hidePrice = new QCheckBox(QStringLiteral("Скрыть цену"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Артикул:"), m_article);
    form->addRow(QStringLiteral("Наименование:"), m_name);
    form->addRow(QStringLiteral("Факт.ост."), m_fact);
    form->addRow(QStringLiteral("Количество"), m_quantity);
    m_priceRow = new QWidget(this);
    auto *priceLayout = new QHBoxLayout(m_priceRow);
    priceLayout->setContentsMargins(0, 0, 0, 0);
    priceLayout->addWidget(new QLabel(QStringLiteral("Цена"), m_priceRow));
    priceLayout->addWidget(m_price);
    priceLayout->addWidget(new QLabel(QStringLiteral("В рублях"), m_priceRow));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    // The event filter makes Enter move through these fields instead of closing the dialog.
    for (QWidget *field : {static_cast<QWidget *>(m_quantity), static_cast<QWidget *>(m_price), static_cast<QWidget *>(m_hidePrice)})
        field->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_priceRow);
    layout->addWidget(m_hidePrice);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_hidePrice, &QCheckBox::toggled, this, [this](bool hide) {
        // Hiding affects the display alone: Price() still returns the value in the spin box,
        // normally the one Ask put there.
        m_priceRow->setHidden(hide);
        Guarded([this, hide] { mrl::IniFile(m_iniPath).writeBool(kSprTov, QStringLiteral("showInpCena"), !hide); })();
    });
}

bool TFInp_KolCena::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // From the quantity, Enter goes to the price, or past it when its row is hidden, since
            // hidden widgets take no focus. Returning true keeps the key from QDialog, which could
            // otherwise press OK while the entry is half done.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Resets the dialog for one line but does not show it; the caller runs it afterwards and then
// reads Quantity() and Price().
void TFInp_KolCena::Ask(const EntryLine &line, double price)
{
    m_article->setText(line.name_predm);
    m_name->setText(line.nametovar);
    m_fact->setText(QString::number(line.FactOstatok, 'f', 3));
    m_quantity->setValue(0);
    // The spin box rounds to its two decimals, so a price of 12.346 becomes 12.35 and Price()
    // returns the rounded value.
    m_price->setValue(price);
    // With no stored setting the price is shown.
    const bool show = mrl::IniFile(m_iniPath).readBool(kSprTov, QStringLiteral("showInpCena"), true);
    // Signals are blocked so that loading the setting does not write it back to the ini file. The
    // toggled handler therefore does not run, and the price row has to be hidden or shown by hand
    // below.
    m_hidePrice->blockSignals(true);
    m_hidePrice->setChecked(!show);
    m_hidePrice->blockSignals(false);
    m_priceRow->setHidden(!show);
    m_quantity->setFocus();
    // The zero is selected, so the first digit typed replaces it.
    m_quantity->selectAll();
}

double TFInp_KolCena::Quantity() const
{
    return m_quantity->value();
}

double TFInp_KolCena::Price() const
{
    return m_price->value();
}

TFSel_Part::TFSel_Part(TSelPartModel &model, const QString &iniPath, QWidget *parent)
    : QDialog(parent), m_model(model), m_iniPath(iniPath)
{
    setWindowTitle(QStringLiteral("Выберите приход"));
    m_grid = ReadOnlyGrid(this, "DBGrid1");
    m_choose = new QPushButton(QStringLiteral("Выбрать"), this);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_choose);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(620, 360);
    connect(m_choose, &QPushButton::clicked, this, Guarded([this] { ChooseRow(); }));
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row) { Guarded([this, row] { ChooseRow(row); })(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFSel_Part::Activate()
{
    // An empty string means there is something to choose; otherwise it is the text to show the
    // user. The model must be activated before paint(), which reads its rows.
    const QString empty = m_model.Activate();
    paint();
    // Set on both outcomes, so a dialog activated again after an empty result becomes usable once
    // rows exist.
    m_grid->setEnabled(empty.isEmpty());
    m_choose->setEnabled(empty.isEmpty());
    if (!empty.isEmpty()) {
        InformPlain(empty);
        return false;
    }
    return true;
}

void TFSel_Part::paint()
{
    const QVector<PickRow> &rows = m_model.Rows();
    // The first row decides the layout for all: a valid srok gives five lot columns, otherwise a
    // single tariff column is shown. An empty list also takes the tariff layout.
    const bool lots = !rows.isEmpty() && rows.front().srok.isValid();
    const QStringList captions = lots ? QStringList{QStringLiteral("Код орг. # Номер"), QStringLiteral("Дата приема"),
                                                    QStringLiteral("Остаток"), QStringLiteral("Срок годности"),
                                                    QStringLiteral("Производитель")}
                                      : QStringList{QStringLiteral("Тип тарифа")};
    m_grid->clear();
    m_grid->setColumnCount(int(captions.size()));
    m_grid->setHorizontalHeaderLabels(captions);
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const PickRow &p = rows[r];
        const QStringList cells = lots ? QStringList{p.partia, p.srok.toString(QStringLiteral("dd.MM.yyyy")),
                                                     QString::number(p.ostatok, 'f', 3), p.s75p, p.s50p}
                                       : QStringList{p.partia};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
        // Runs after the row's items are created, because ShadeGridRow skips cells that have none.
        ShadeGridRow(m_grid, r, m_model.Marked(r));
    }
    if (!lots)
        m_grid->setColumnWidth(0, 200);
}

void TFSel_Part::ChooseRow(int row)
{
    // A negative row stands for the grid's current row, as with the choose button; a double click
    // passes its own. If there is no current row either, nothing happens and the dialog stays
    // open.
    if (row < 0)
        row = m_grid->currentRow();
    if (row < 0)
        return;
    // When the model returns no line, no quantity is asked and the dialog is simply accepted.
    if (std::optional<EntryLine> line = m_model.Choose(row)) {
        TFInp_KolCena ask(m_iniPath, this);
        ask.Ask(*line, line->cena_predm);
        tvrx::ExecModal(ask);
        m_model.Append(*line, ask.Quantity(), ask.Price());
    }
    accept();
}

} // namespace stockmini
