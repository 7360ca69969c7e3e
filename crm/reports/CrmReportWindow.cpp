/*
 * Shows an analysis as a grid with its parameter controls beneath, and keeps the controls, the
 * report object and the grid in step. The report owns the parameter values and the rows; the
 * window copies values out with syncLists, hands user choices back through SetList and SetBox, and
 * dresses the fields again after a rebuild. Rows are renewed by the refresh button, by a list
 * choice and by the report's OnFilterChange callback. The constructor loads the stored parameters
 * before it builds the controls, and the destructor writes parameters, widths and field layout
 * back to the same store.
 */
#include "crm/reports/CrmReportWindow.h"

#include "crm/records/RegisterTools.h"
#include "clientui/HelpTopics.h"

#include "clientui/ExcelExport.h"
#include "clientui/GridColumnsFile.h"
#include "clientui/MessageDlg.h"
#include "platform/base/IniFile.h"
#include "platform/data/Field.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace crm {
namespace {

using Kind = TCrmReport::Kind;

// field is a column alias from the report's SQL, title its UTF-8 header. An alias renamed in the
// statement but not here makes the column disappear, because applyLooks hides a field it finds no
// pair for.
struct FieldTitle {
    const char *field, *title;
};

// Titles of the shown fields; the others are hidden (ordering and row kinds).
QList<FieldTitle> titlesOf(Kind kind)
{
    switch (kind) {
    case Kind::Sales:
        return {{"Dogovor", "Наименование предприятия/договора"}, {"Valuta", "Валюта"}, {"Dohod", "Выручка"},
                {"Cost", "Учётная сумма"}, {"Level_Cost", "Уровень затрат, %"}, {"Marga", "Торговая надбавка"},
                {"RentabVal", "Торговая надбавка, %"}};
    case Kind::GoodsPaid:
        return {{"Partner_Name", "Организация"}, {"Dogovor", "Договор"}, {"Valuta", "Валюта"}, {"Tovar_Artic", "Артикул"},
                {"Tovar_Name", "Название товара"}, {"Reserv_kolc", "Заказано(кол-во)"}, {"Reserv", "Заказано(сумма)"},
                {"Sales_kolc", "Отгружено(кол-во)"}, {"Sales", "Отгружено(сумма)"}, {"Pay_kolc", "Оплачено(кол-во)"},
                {"Pay", "Оплачено(сумма)"}};
    case Kind::MarkUps:
        return {{"Partner_Name", "Организация"}, {"Dogovor", "Договор"}, {"Valuta", "Валюта"}, {"Tovar_Artic", "Артикул"},
                {"Tovar_Name", "Название товара"}, {"Reserv_kolc", "Заказано(кол-во)"}, {"Reserv", "Заказано(сумма)"},
                {"Sales_kolc", "Отгруженно(кол-во)"}, {"Sales", "Отгружено(сумма)"}, {"Cost", "Учётная сумма"}, {"Marga", "Маржа"},
                {"Nacenka", "Наценка"}, {"Skidka", "Скидка"}, {"Sales_R", "Сумма без наценок и скидок"},
                {"Take_Marga", "Выгода от наценок"}, {"NotTake_Marga", "Потери  от скидок"}};
    case Kind::PlanFact:
        return {{"Partner_Name", "Организация"}, {"Dogovor", "Договор"}, {"Valuta", "Валюта"}, {"Reserv", "Заказано"},
                {"Sales", "Отгружено"}, {"Level_Sales", "Уровень отгрузки, %"}, {"Pay_Sklad", "Оплачено в складе"},
                {"Pay_CRM_plan", "План. оплата в CRM"}, {"Pay_CRM_fact", "Факт. оплата в CRM"},
                {"Pay_Itog_fact", "Факт. оплата ИТОГО"}, {"Level_Pay", "Уровень оплаты, %"}};
    case Kind::ManagerContacts:
        return {{"Main", "Контакт"}, {"Planir", "План-й"},     {"DataKon", "Дата контакта"}, {"Purpose", "Цель"},
                {"Descr", "Описание"}, {"Result", "Результат"}, {"Note", "Примечание"},       {"Marks", "Особ.отметки"},
                {"Inisiator", "Инициатор"}, {"Prioret", "Приоритет"}, {"ST_NUMBER", "Этап №"}};
    case Kind::ContactCounts: return {{"NameS", "Наименование"}, {"NKont", "Кол-во контактов"}};
    }
    // Without pairs applyLooks would hide the whole result, so a new kind needs a branch above.
    return {};
}

// Sums "0.00", the goods reports' quantities "0.00000".
QString formatOf(Kind kind, const QString &field)
{
    // An empty result tells applyLooks to leave the field's own format alone.
    if (kind == Kind::ManagerContacts || kind == Kind::ContactCounts)
        return {};
    if (field == QLatin1String("Dogovor") || field == QLatin1String("Valuta") || field == QLatin1String("Partner_Name")
        || field == QLatin1String("Tovar_Artic") || field == QLatin1String("Tovar_Name"))
        return {};
    // GoodsPaid with Sales_kolc gives "0.00000", while Sales falls through to "0.00".
    if ((kind == Kind::GoodsPaid || kind == Kind::MarkUps) && field.endsWith(QLatin1String("_kolc")))
        return QStringLiteral("0.00000");
    return QStringLiteral("0.00");
}

void applyLooks(Kind kind, mrl::data::DataSet &rows)
{
    // Has to run again after a rebuild, since the dataset was closed and opened with new fields.
    const QList<FieldTitle> titles = titlesOf(kind);
    for (int i = 0; i < rows.fieldCount(); ++i) {
        mrl::data::Field &f = rows.field(i);
        bool shown = false;
        for (const FieldTitle &t : titles)
            if (f.name().compare(QLatin1String(t.field), Qt::CaseInsensitive) == 0) {
                // The statement's own spelling (PostgreSQL names come lower-case).
                f.setDisplayLabel(QString::fromUtf8(t.title));
                // The format is looked up by t.field, not by f.name(): a lower-case "dogovor"
                // would miss formatOf's case-sensitive text exceptions and get the number mask.
                const QString format = formatOf(kind, QString::fromLatin1(t.field));
                if (!format.isEmpty())
                    f.setDisplayFormat(format);
                shown = true;
            }
        f.setVisible(shown);
    }
}

} // namespace

// store is kept by reference and used again in the destructor, so it has to outlive the window.
TfCrmReport::TfCrmReport(tvrx::TValueStore &store, TCrmOtbors &otbors, mrl::db::Database db, TCrmReport::Kind kind, QWidget *parent)
    : QWidget(parent), m_store(store), m_report(std::make_unique<TCrmReport>(kind, otbors, std::move(db)))
{
    setObjectName(m_report->WindowClass());
    setWindowTitle(m_report->Title().trimmed());
    tvrx::InstallHelpKey(this, m_report->HelpContext());
    m_report->Load(store);

    auto *layout = new QVBoxLayout(this);
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("g1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_grid, 1);
    if (kind == Kind::ManagerContacts) {
        // Managers bold in navy, organisations bold italic in green; a
        // selected cell keeps the selection's colours.
        m_grid->setCellStyleHook([this](int row, bool selected) -> std::optional<mrl::ui::DataGrid::TCellStyle> {
            // The rows are looked up on each call, because a filter change can close them between
            // two paints. RECTYPE is hidden but still readable; contact rows carry "C" there and
            // keep the grid's own style.
            mrl::data::DataSet &rows = m_report->Rows();
            const mrl::data::Field *type = rows.isActive() ? rows.findField(QStringLiteral("RECTYPE")) : nullptr;
            if (!type)
                return std::nullopt;
            const QString t = rows.rowValue(row, type->slot()).toString();
            if (t != QLatin1String("M") && t != QLatin1String("O"))
                return std::nullopt;
            const bool manager = t == QLatin1String("M");
            const QPalette &p = m_grid->palette();
            mrl::ui::DataGrid::TCellStyle style{selected ? p.color(QPalette::Highlight) : p.color(QPalette::Base),
                                                selected ? p.color(QPalette::HighlightedText)
                                                         : (manager ? QColor(0, 0, 128) : QColor(0, 128, 0))};
            style.bold = true;
            style.italic = !manager;
            return style;
        });
    }

    auto *panel = new QHBoxLayout;
    layout->addLayout(panel);
    for (const TReportList &l : m_report->Lists()) {
        auto *combo = new QComboBox(this);
        // The object name is the report's list name; ListBox and syncLists find the combo and its
        // value through it.
        combo->setObjectName(l.name);
        for (const QString &item : l.items)
            combo->addItem(item);
        panel->addWidget(combo);
        m_lists << combo;
        // activated fires for a user's choice but not for setCurrentIndex, so syncLists can move
        // the combos without calling SetList again.
        connect(combo, &QComboBox::activated, this, [this, name = l.name](int index) {
            guarded([&] { m_report->SetList(name, index); });
            // A new grouping can reset and lock the ordering. In the Sales report, choosing index
            // 0 sets rOrderBy to 0 and disables it, and this call makes that visible.
            syncLists();
            m_grid->setDataSet(&m_report->Rows());
            applyLooks(m_report->kind(), m_report->Rows());
        });
    }
    auto *boxes = new QVBoxLayout;
    panel->addLayout(boxes);
    for (const TReportBox &b : m_report->Boxes()) {
        auto *box = new QCheckBox(b.caption, this);
        box->setObjectName(b.name);
        // Set before toggled is connected, so restoring the state does not travel back into
        // SetBox.
        box->setChecked(m_report->Box(b.name));
        boxes->addWidget(box);
        m_boxes << box;
        // A box only stores its flag: ticking cbNal leaves the shown figures as they are until the
        // next rebuild.
        connect(box, &QCheckBox::toggled, this, [this, name = b.name](bool on) { m_report->SetBox(name, on); });
    }
    panel->addStretch(1);
    bRefresh = new QPushButton(QStringLiteral("Обновить"), this);
    bExcel = new QPushButton(QStringLiteral("Передать в Excel"), this);
    bExit = new QPushButton(QStringLiteral("Выход"), this);
    for (QPushButton *b : {bRefresh, bExcel, bExit})
        panel->addWidget(b);
    connect(bRefresh, &QPushButton::clicked, this, &TfCrmReport::Refresh);
    connect(bExcel, &QPushButton::clicked, this, [this] { ExportToExcel(); });
    connect(bExit, &QPushButton::clicked, this, [this] {
        // The document area's frame when there is one, not the main window.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->close();
        else
            close();
    });
    syncLists();

    // Called with false once the rows are closed and with true once they are open again. Painting
    // stays off in between, so the grid does not draw from a closed dataset.
    m_report->OnFilterChange = [this](bool rebuilt) {
        m_grid->setUpdatesEnabled(rebuilt);
        if (rebuilt) {
            m_grid->setDataSet(&m_report->Rows());
            applyLooks(m_report->kind(), m_report->Rows());
            setWindowTitle(m_report->Caption().trimmed());
        }
    };
    // Refresh comes first because readWidths walks the header's columns, which exist only after
    // the grid has got its rows.
    Refresh();
    readWidths();
}

TfCrmReport::~TfCrmReport()
{
    // The callback captures this window and is cut first, so a late filter change cannot reach a
    // half-destroyed grid.
    m_report->OnFilterChange = nullptr;
    m_report->Save(m_store);
    writeWidths();
    // With closed rows there are no fields to describe; skipping the save keeps the field layout
    // stored earlier.
    if (m_report->Rows().isActive())
        saveLayout(m_store, m_grid, [&](mrl::IniFile &file) {
            tvrx::SaveQueryFieldsLayout(file, m_report->Rows(), m_report->LayoutSection(), m_report->LayoutPrefix(), false);
        });
}

QComboBox *TfCrmReport::ListBox(const QString &name) const
{
    // A name this kind of report does not have, such as rTypeCont outside the contacts report,
    // gives nullptr.
    for (QComboBox *c : m_lists)
        if (c->objectName() == name)
            return c;
    return nullptr;
}

QCheckBox *TfCrmReport::CheckBox(const QString &name) const
{
    for (QCheckBox *c : m_boxes)
        if (c->objectName() == name)
            return c;
    return nullptr;
}

void TfCrmReport::syncLists()
{
    for (QComboBox *c : m_lists) {
        // Values flow one way here, from the report to the combos. Only rOrderBy can be locked,
        // depending on the grouping.
        c->setCurrentIndex(m_report->List(c->objectName()));
        if (c->objectName() == QLatin1String("rOrderBy"))
            c->setEnabled(m_report->OrderingEnabled());
    }
}

void TfCrmReport::Refresh()
{
    m_grid->setUpdatesEnabled(false);
    try {
        // busy lives inside the try block, so it is gone before the handler opens the error
        // message.
        mrl::ui::TBusyCommand busy;
        m_report->Refresh();
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    // Also done after an error, so the grid follows whatever state the report's rows were left in.
    m_grid->setDataSet(&m_report->Rows());
    if (m_report->Rows().isActive()) {
        applyLooks(m_report->kind(), m_report->Rows());
        if (!m_layoutLoaded) {
            // The stored layout is applied once, over the defaults of applyLooks. The flag is set
            // before loading, so a layout that fails to load is not tried again at the next
            // refresh.
            m_layoutLoaded = true;
            guarded([&] {
                tvrx::LoadQueryFieldsLayout(mrl::IniFile(tvrx::GridColumnsPath(m_store)), m_report->Rows(),
                                            m_report->LayoutSection(), m_report->LayoutPrefix(), false);
            });
        }
    }
    m_grid->setUpdatesEnabled(true);
    // The caption names the active filters, so it is renewed together with the rows.
    setWindowTitle(m_report->Caption().trimmed());
}

QString TfCrmReport::ExportToExcel()
{
    // An empty path stands both for "nothing open" and for a failed export; the error has been
    // shown here, so the caller need not report it.
    if (!m_report->Rows().isActive())
        return {};
    try {
        return tvrx::ExportQueryToExcel(m_report->Rows(), {}, this);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    return {};
}

void TfCrmReport::readWidths()
{
    const tvrx::TIniStorage ini(m_store, m_report->WindowClass());
    for (int i = 0; i < m_grid->horizontalHeader()->count(); ++i) {
        // Keys are numbered by column position: g1CW0, g1CW1 and so on. A missing key reads as -1
        // and, like a stored 0, leaves the column's default width.
        const int w = ini.ReadInteger(QStringLiteral("g1CW%1").arg(i), -1);
        if (w > 0)
            m_grid->setColumnWidth(i, w);
    }
}

void TfCrmReport::writeWidths()
{
    // Uses the window class as section, the same as readWidths; the two must agree on section and
    // key.
    tvrx::TIniStorage ini(m_store, m_report->WindowClass());
    for (int i = 0; i < m_grid->horizontalHeader()->count(); ++i)
        ini.WriteInteger(QStringLiteral("g1CW%1").arg(i), m_grid->columnWidth(i));
}

} // namespace crm
