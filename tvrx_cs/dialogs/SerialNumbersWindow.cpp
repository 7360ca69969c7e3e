#include "tvrx_cs/dialogs/SerialNumbersWindow.h"

#include "tvrx_cs/documents/model/DocBatches.h"
#include "tvrx_cs/documents/model/LineEntry.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

void serialWarning(const QString &text)
{
    MessageDlg(text, TMsgKind::Warning, QMessageBox::Ok);
}

QColor serialRowColour(const TSerialSummaryRow &r)
{
    if (r.numbered == 0)
        return QColor(0, 0, 0x80);
    if (r.numbered > r.units + 1e-11)
        return Qt::red;
    if (r.numbered < r.units - 1e-11)
        return QColor(0x80, 0, 0);
    return Qt::gray;
}

QString serialExpiryText(const mrl::data::DataSet &lines)
{
    const mrl::data::Field *f = lines.findField(QStringLiteral("SROK_GODN"));
    return f && !f->isNull() ? f->asDate().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

TFormPScan::TFormPScan(mrl::data::DataSet &lines, TSerialEntryHooks hooks, QWidget *parent)
    : QDialog(parent), m_lines(lines), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("FormPScan"));
    setWindowTitle(QStringLiteral("Ввод серийных номеров"));
    resize(760, 560);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QGroupBox(QStringLiteral(" Исходный документ "));
    auto *topLayout = new QVBoxLayout(top);
    Summary = new QTableWidget(0, 5);
    Summary->setObjectName(QStringLiteral("DBGrid1"));
    Summary->setHorizontalHeaderLabels({QStringLiteral("Артикул"), QStringLiteral("Наименов.товара"), QStringLiteral("N склада"),
                                        QStringLiteral("Кол-во"), QStringLiteral("Кол-во партий")});
    Summary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Summary->setSelectionBehavior(QAbstractItemView::SelectRows);
    Summary->verticalHeader()->hide();
    topLayout->addWidget(Summary);
    layout->addWidget(top, 1);
    auto *bottom = new QGroupBox(QStringLiteral(" Партии "));
    auto *bottomLayout = new QVBoxLayout(bottom);
    Lines = new mrl::ui::DataGrid;
    Lines->setObjectName(QStringLiteral("DBGrid2"));
    Lines->setReadOnly(true);
    Lines->setDataSet(&m_lines);
    bottomLayout->addWidget(Lines);
    layout->addWidget(bottom, 1);
    auto *bar = new QHBoxLayout;
    const auto button = [bar](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    ButtonVV = button("ButtonVV", "Ввод");
    Button1 = button("Button1", "Упаковка");
    Button3 = button("Button3", "Выход");
    ButtonBack = button("ButtonBack", "Откат");
    ButtonBack->setEnabled(false);
    layout->addLayout(bar);
    connect(ButtonVV, &QPushButton::clicked, this, [this] { enter(false); });
    connect(Button1, &QPushButton::clicked, this, [this] { enter(true); });
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonBack, &QPushButton::clicked, this, &TFormPScan::rollback);
    m_keptFiltered = m_lines.isFiltered();
    m_summary.fill(m_lines);
    showSummary();
    connect(Summary, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous)
            showCurrentGoods();
    });
    if (Summary->rowCount() > 0)
        Summary->selectRow(0);
}

TFormPScan::~TFormPScan()
{
    try {
        showWholeDocument();
    } catch (const mrl::Error &) {
        // An edit left pending keeps the lines as they are.
    }
}

void TFormPScan::showWholeDocument()
{
    if (m_keptFiltered)
        return;
    m_lines.setFiltered(false);
    m_lines.setFilter({});
}

void TFormPScan::showCurrentGoods()
{
    // Lines that came filtered keep the filter they came with.
    const TSerialSummaryRow *row = currentRow();
    if (m_keptFiltered || !row || row->warehouse == 0)
        return;
    const QString article = row->article;
    const int warehouse = row->warehouse;
    m_lines.setFilter([article, warehouse](const mrl::data::RowView &r) {
        return r.value(QStringLiteral("NAME_PREDM")).toString().trimmed() == article.trimmed()
               && r.value(QStringLiteral("ID_SCLAD")).toInt() == warehouse
               && !LineHasNoBatch(r.value(QStringLiteral("PARTIA")).toString());
    });
    m_lines.setFiltered(true);
}

void TFormPScan::showSummary()
{
    const int current = Summary->currentRow();
    Summary->setRowCount(int(m_summary.rows.size()));
    for (int i = 0; i < m_summary.rows.size(); ++i) {
        const TSerialSummaryRow &r = m_summary.rows[i];
        const QStringList cells{r.article, r.name, QString::number(r.warehouse), QString::number(r.units),
                                QString::number(r.numbered)};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setForeground(serialRowColour(r));
            Summary->setItem(i, c, item);
        }
    }
    if (current >= 0 && current < Summary->rowCount())
        Summary->selectRow(current);
}

TSerialSummaryRow *TFormPScan::currentRow()
{
    const int row = Summary->currentRow();
    return row >= 0 && row < m_summary.rows.size() ? &m_summary.rows[row] : nullptr;
}

void TFormPScan::askToClose()
{
    if (MessageDlg(QStringLiteral("Все номера заданы. Закрыть окно?"), TMsgKind::Information,
                   QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::No)
        accept();
}

void TFormPScan::enter(bool pack)
{
    showWholeDocument();
    const auto refilter = qScopeGuard([this] { showCurrentGoods(); });
    if (m_hooks.incoming) {
        if (TSerialSummaryRow *row = currentRow())
            enterIncoming(*row, pack);
    } else {
        enterScanned(pack);
    }
}

void TFormPScan::enterIncoming(TSerialSummaryRow &row, bool pack)
{
    if (row.complete()) {
        serialWarning(QStringLiteral("Все партии уже заданы!"));
        return;
    }
    const QString article = row.article;
    const int warehouse = row.warehouse;
    while (TSerialSummaryRow *r = m_summary.find(article, warehouse)) {
        if (r->complete())
            break;
        int free = -1;
        for (int i = 0; i < m_lines.rowCount() && free < 0; ++i) {
            m_lines.setCurrentRow(i);
            if (LineFieldText(m_lines, "NAME_PREDM") == article && int(LineFieldNumber(m_lines, "ID_SCLAD")) == warehouse
                && LineHasNoBatch(LineFieldText(m_lines, "PARTIA")))
                free = i;
        }
        if (free < 0) {
            ShowError(QStringLiteral("Все партии уже заданы!"));
            return;
        }
        m_lines.setCurrentRow(free);
        if (!m_hooks.newLotCard || !m_hooks.newLotCard(pack) || LineHasNoBatch(LineFieldText(m_lines, "PARTIA")))
            break;
        if (serialExpiryText(m_lines).isEmpty() && m_hooks.documentDate.isValid()) {
            m_lines.edit();
            WriteLineFieldIfAny(m_lines, "SROK_GODN", m_hooks.documentDate);
            m_lines.post();
        }
        m_undo.record(true, warehouse, article,
                      {LineFieldText(m_lines, "PARTIA").trimmed(), serialExpiryText(m_lines),
                       QString::number(LineFieldNumber(m_lines, "KOLC_PREDM"))});
        ButtonBack->setEnabled(true);
        m_summary.refresh(m_lines, article, warehouse);
        showSummary();
        if (m_summary.allNumbersSet()) {
            askToClose();
            return;
        }
    }
}

void TFormPScan::enterScanned(bool pack)
{
    for (;;) {
        QString text;
        if (!InputQuery(QStringLiteral("Ввод партии"), QStringLiteral("Укажите партию"), text) || text.trimmed().isEmpty())
            return;
        QString number = ScannedSerialNumber(text, m_hooks.checkOkdp);
        int count = 1;
        if (pack) {
            QString packText = QStringLiteral("1");
            if (InputQuery(QStringLiteral("Ввод упаковки"), QStringLiteral("Укажите количество в упаковке"), packText)) {
                bool ok = false;
                count = packText.trimmed().toInt(&ok);
                if (!ok) {
                    ShowError(QStringLiteral("Введенное значение не является целым числом"));
                    return;
                }
            }
        }
        QString refusal;
        const std::optional<TSerialLot> lot = FindSerialLot(m_hooks.db, number, m_summary, refusal);
        if (!lot) {
            ShowError(refusal);
            return;
        }
        showWholeDocument();
        for (int i = 1; i <= count; ++i) {
            if (!TakeSerialUnit(m_lines, *lot, number, refusal)) {
                m_summary.refresh(m_lines, lot->article, lot->warehouse);
                showSummary();
                ShowError(refusal);
                return;
            }
            m_undo.record(i == 1, lot->warehouse, lot->article, {number, serialExpiryText(m_lines), QStringLiteral("1")});
            ButtonBack->setEnabled(true);
            m_summary.refresh(m_lines, lot->article, lot->warehouse);
            number = NextPartyNumber(number);
        }
        showSummary();
        showCurrentGoods();
        if (m_summary.allNumbersSet()) {
            askToClose();
            return;
        }
    }
}

void TFormPScan::rollback()
{
    if (m_undo.isEmpty())
        return;
    showWholeDocument();
    const auto refilter = qScopeGuard([this] { showCurrentGoods(); });
    const TSerialUndo::Step step = m_undo.takeLast();
    for (const TSerialUndo::Item &item : step.items)
        UndoSerialUnit(m_lines, step.article, step.warehouse, item.lot,
                       QDate::fromString(item.expiryText, QStringLiteral("dd.MM.yyyy")), item.quantityText.toDouble());
    ButtonBack->setEnabled(!m_undo.isEmpty());
    m_summary.refresh(m_lines, step.article, step.warehouse);
    showSummary();
}

void EditSerialNumbers(mrl::data::DataSet &lines, TSerialEntryHooks hooks, QWidget *parent)
{
    TFormPScan window(lines, std::move(hooks), parent);
    ExecModal(window);
}

bool CheckSerialNumbersTaken(const mrl::data::DataSet &lines)
{
    if (!SerialNumbersMissing(lines))
        return false;
    serialWarning(QStringLiteral("Не сняты номера!"));
    return true;
}

} // namespace tvrx
