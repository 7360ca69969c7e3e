#include "tvrx_cs/dialogs/SerialNumbersWindow.h"

#include "tvrx_cs/documents/model/DocBatches.h"
#include "tvrx_cs/documents/model/LineEntry.h"

#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/MarelChild.h"
#include "clientui/MessageDlg.h"
#include "clientui/RowRules.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DataGrid.h"
#include "clientui/HelpTopics.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSet>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QScopeGuard>
#include <QCursor>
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

// Focused: white on the row's colour; others the colour on white (black
// while nothing of the goods is numbered).
class SerialSummaryDelegate : public QStyledItemDelegate {
public:
    SerialSummaryDelegate(mrl::ui::DataGrid *grid, const TSerialSummary &summary)
        : QStyledItemDelegate(grid), m_inner(grid->itemDelegate()), m_summary(summary)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.row() < 0 || index.row() >= m_summary.rows.size()) {
            m_inner->paint(painter, option, index);
            return;
        }
        const TSerialSummaryRow &r = m_summary.rows[index.row()];
        const QColor c = serialRowColour(r);
        const bool focused = option.state & QStyle::State_HasFocus;
        PaintCellStyled(painter, option, index, m_inner, option.font,
                        focused ? QColor(Qt::white) : r.numbered == 0 ? QColor(Qt::black) : c,
                        focused ? c : QColor(Qt::white));
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_inner->sizeHint(option, index);
    }

private:
    QAbstractItemDelegate *m_inner;
    const TSerialSummary &m_summary;
};

QDate LotExpiryOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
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
    InstallHelpKey(this, 10042);
    setObjectName(QStringLiteral("FormPScan"));
    setWindowTitle(QStringLiteral("Ввод серийных номеров"));
    resize(760, 560);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QGroupBox(QStringLiteral(" Исходный документ "));
    top->setObjectName(QStringLiteral("GroupBox1"));
    UpperGroup = top;
    auto *topLayout = new QVBoxLayout(top);
    SummaryRows = new mrl::data::DataSet(this);
    SummaryRows->setObjectName(QStringLiteral("InMemoryTable1"));
    const struct {
        const char *name, *label;
        mrl::data::FieldType type;
        int size;
    } columns[] = {{"ART", "Артикул", mrl::data::FieldType::String, 20},
                   {"NAME", "Наименов.товара", mrl::data::FieldType::String, 200},
                   {"ID_SCLAD", "N склада", mrl::data::FieldType::Integer, 0},
                   {"KOL0", "Кол-во", mrl::data::FieldType::Float, 0},
                   {"KOL_S", "Кол-во партий", mrl::data::FieldType::Float, 0}};
    for (const auto &c : columns)
        SummaryRows->addField(QString::fromLatin1(c.name), c.type, c.size).setDisplayLabel(QString::fromUtf8(c.label));
    SummaryRows->fieldByName(QStringLiteral("NAME")).setDisplayWidth(30);
    Summary = new mrl::ui::DataGrid;
    Summary->setObjectName(QStringLiteral("DBGrid1"));
    Summary->setReadOnly(true);
    Summary->verticalHeader()->hide();
    Summary->setDataSet(SummaryRows);
    Summary->setItemDelegate(new SerialSummaryDelegate(Summary, m_summary));
    topLayout->addWidget(Summary);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("Splitter1"));
    split->setChildrenCollapsible(false);
    split->addWidget(top);
    layout->addWidget(split, 1);
    auto *bottom = new QGroupBox(QStringLiteral(" Партии "));
    auto *bottomLayout = new QVBoxLayout(bottom);
    Lines = new mrl::ui::DataGrid;
    Lines->setObjectName(QStringLiteral("DBGrid2"));
    Lines->setReadOnly(true);
    Lines->setDataSet(&m_lines);
    bottomLayout->addWidget(Lines);
    split->addWidget(bottom);
    // The upper group keeps its height as the window grows; the lines take the rest.
    split->setStretchFactor(0, m_hooks.upperHeight > 0 ? 0 : 1);
    split->setStretchFactor(1, 1);
    if (m_hooks.upperHeight > 0)
        split->setSizes({m_hooks.upperHeight, std::max(height() - m_hooks.upperHeight, 1)});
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
    Button2 = button("Button2", "Форма");
    Button3 = button("Button3", "Выход");
    ButtonBack = button("ButtonBack", "Откат");
    ButtonBack->setEnabled(false);
    layout->addLayout(bar);
    connect(ButtonVV, &QPushButton::clicked, this, [this] { enter(false); });
    connect(Button1, &QPushButton::clicked, this, [this] { enter(true); });
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonBack, &QPushButton::clicked, this, &TFormPScan::rollback);
    FormMenu = new QMenu(this);
    FormMenu->setObjectName(QStringLiteral("PopupMenuFrm"));
    connect(FormMenu->addAction(QStringLiteral("Настройка колонок (исходный документ)")), &QAction::triggered, this,
            [this] { ChooseDataSetColumns(*SummaryRows, this); });
    connect(FormMenu->addAction(QStringLiteral("Настройка колонок (партии)")), &QAction::triggered, this,
            [this] { ChooseDataSetColumns(m_lines, this); });
    connect(FormMenu->addAction(QStringLiteral("Сохранить текущую форму")), &QAction::triggered, this,
            &TFormPScan::saveLayouts);
    connect(Button2, &QPushButton::clicked, this, [this] { FormMenu->popup(QCursor::pos()); });

    // The lower grid hides the lines of other goods; the line table itself
    // stays as the entry keeps it (no filter, its own order).
    connect(Lines->model(), &QAbstractItemModel::modelReset, this, [this] { applyShownLines(); });
    connect(Lines->model(), &QAbstractItemModel::layoutChanged, this, [this] { applyShownLines(); });
    connect(Lines->model(), &QAbstractItemModel::rowsInserted, this, [this] { applyShownLines(); });
    connect(Lines->model(), &QAbstractItemModel::rowsRemoved, this, [this] { applyShownLines(); });
    connect(Lines->model(), &QAbstractItemModel::dataChanged, this, [this] { applyShownLines(); });
    m_summary.fill(m_lines);
    SummaryRows->open();
    showSummary();
    // The lines keep their own layout under "PScanTmp" while the window's is on.
    if (m_hooks.layouts) {
        try {
            SaveGridLayout(*Lines, QStringLiteral("PScanTmp"));
            RestoreGridLayout(SummaryRows, layoutName(1));
            RestoreGridLayout(&m_lines, layoutName(2));
        } catch (const mrl::Error &e) {
            // Without its layouts the window still works.
            m_hooks.layouts = false;
            ShowError(e.message());
        }
    }
    connect(SummaryRows, &mrl::data::DataSet::currentRowChanged, this, [this] {
        if (!m_refilling)
            showCurrentGoods();
    });
    if (SummaryRows->rowCount() > 0)
        SummaryRows->first();
    showCurrentGoods();
}

QString TFormPScan::layoutName(int grid) const
{
    return QStringLiteral("PScan%1%2").arg(grid).arg(m_hooks.kind);
}

void TFormPScan::saveLayouts()
{
    SaveGridLayout(*Summary, layoutName(1));
    SaveGridLayout(*Lines, layoutName(2));
    if (m_hooks.storeUpperHeight)
        m_hooks.storeUpperHeight(UpperGroup->height());
}

TFormPScan::~TFormPScan()
{
    try {
        if (m_hooks.layouts) {
            if (IsAutoSaveOn())
                saveLayouts();
            RestoreGridLayout(&m_lines, QStringLiteral("PScanTmp"));
        }
    } catch (const mrl::Error &) {
        // An edit left pending keeps the lines as they are.
    }
}

void TFormPScan::showCurrentGoods()
{
    const TSerialSummaryRow *row = currentRow();
    if (!row || row->warehouse == 0)
        return;
    m_shownArticle = row->article.trimmed();
    m_shownWarehouse = row->warehouse;
    applyShownLines();
}

void TFormPScan::applyShownLines()
{
    if (m_shownWarehouse == 0 || !m_lines.isActive())
        return;
    const mrl::data::Field *article = m_lines.findField(QStringLiteral("NAME_PREDM"));
    const mrl::data::Field *warehouse = m_lines.findField(QStringLiteral("ID_SCLAD"));
    const mrl::data::Field *lot = m_lines.findField(QStringLiteral("PARTIA"));
    if (!article || !warehouse || !lot)
        return;
    for (int row = 0; row < m_lines.rowCount(); ++row)
        Lines->setRowHidden(row, m_lines.rowValue(row, article->slot()).toString().trimmed() != m_shownArticle
                                     || m_lines.rowValue(row, warehouse->slot()).toInt() != m_shownWarehouse
                                     || LineHasNoBatch(m_lines.rowValue(row, lot->slot()).toString()));
}

void TFormPScan::showSummary()
{
    const int current = SummaryRows->currentRow();
    m_refilling = true;
    const auto done = qScopeGuard([this] { m_refilling = false; });
    SummaryRows->close();
    SummaryRows->open();
    for (const TSerialSummaryRow &r : m_summary.rows) {
        SummaryRows->append();
        SummaryRows->fieldByName(QStringLiteral("ART")).setValue(r.article);
        SummaryRows->fieldByName(QStringLiteral("NAME")).setValue(r.name);
        SummaryRows->fieldByName(QStringLiteral("ID_SCLAD")).setValue(r.warehouse);
        SummaryRows->fieldByName(QStringLiteral("KOL0")).setValue(r.units);
        SummaryRows->fieldByName(QStringLiteral("KOL_S")).setValue(r.numbered);
        SummaryRows->post();
    }
    if (current >= 0 && current < SummaryRows->rowCount())
        SummaryRows->setCurrentRow(current);
    else if (SummaryRows->rowCount() > 0)
        SummaryRows->first();
}

TSerialSummaryRow *TFormPScan::currentRow()
{
    const int row = SummaryRows->isActive() ? SummaryRows->currentRow() : -1;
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
    const auto refilter = qScopeGuard([this] { applyShownLines(); });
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
        // The lots of the goods before the step: the step's own are the others.
        const auto goodsLots = [this, &article, warehouse] {
            QList<int> rows;
            for (int i = 0; i < m_lines.rowCount(); ++i) {
                const mrl::data::RowView v = m_lines.rowView(i);
                if (v.value(QStringLiteral("NAME_PREDM")).toString() == article
                    && v.value(QStringLiteral("ID_SCLAD")).toInt() == warehouse
                    && !LineHasNoBatch(v.value(QStringLiteral("PARTIA"))))
                    rows << i;
            }
            return rows;
        };
        QSet<QString> known;
        for (const int i : goodsLots())
            known.insert(m_lines.rowView(i).value(QStringLiteral("PARTIA")).toString().trimmed());
        m_lines.setCurrentRow(free);
        if (!m_hooks.newLotCard || !m_hooks.newLotCard(pack) || LineHasNoBatch(LineFieldText(m_lines, "PARTIA")))
            break;
        if (serialExpiryText(m_lines).isEmpty() && m_hooks.documentDate.isValid()) {
            m_lines.edit();
            WriteLineFieldIfAny(m_lines, "SROK_GODN", m_hooks.documentDate);
            m_lines.post();
        }
        // A pack of several units splits into serial lots, numbered on from the typed one.
        if (pack && LineFieldNumber(m_lines, "KOLC_PREDM") > 1 && m_hooks.splitPack)
            m_hooks.splitPack();
        bool first = true;
        for (const int i : goodsLots()) {
            const mrl::data::RowView v = m_lines.rowView(i);
            const QString lot = v.value(QStringLiteral("PARTIA")).toString().trimmed();
            if (known.contains(lot))
                continue;
            const QDate expiry = LotExpiryOf(v.value(QStringLiteral("SROK_GODN")));
            m_undo.record(first, warehouse, article,
                          {lot, expiry.isValid() ? expiry.toString(QStringLiteral("dd.MM.yyyy")) : QString(),
                           QString::number(v.value(QStringLiteral("KOLC_PREDM")).toDouble())});
            first = false;
        }
        ButtonBack->setEnabled(!m_undo.isEmpty());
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
        applyShownLines();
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
    const auto refilter = qScopeGuard([this] { applyShownLines(); });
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
    for (;;) {
        int result = 0;
        {
            // Leaving the window gives the lines their filter back before
            // anything is taken into them.
            TFormPScan window(lines, hooks, parent);
            result = ExecModal(window);
        }
        if (result != kSerialReloadResult || !hooks.reloadLines)
            return;
        hooks.reloadLines();
    }
}

bool CheckSerialNumbersTaken(const mrl::data::DataSet &lines)
{
    if (!SerialNumbersMissing(lines))
        return false;
    serialWarning(QStringLiteral("Не сняты номера!"));
    return true;
}

} // namespace tvrx
