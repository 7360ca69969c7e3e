/*
 * Builds the waybill window and passes edits between its grids and Tdm_WayBills, which holds the
 * data, checks the values and does the saving. Filling runs downwards: showAll fills the head and
 * then the invoices, showInvoices goes on to the products of the current invoice, and showProducts
 * to the order and offer lines. The row lists m_invoiceRows, m_productRows and m_orderRows turn a
 * grid row into an index in the module's lists, so they have to be refilled together with their
 * grids. While a grid or the head is being filled, m_filling is true and the edit handlers return
 * at once; otherwise the values being shown would be written back as user input. An edit goes
 * through a handler that converts the text, hands it to the module and shows the module's refusal,
 * if there is one.
 */
#include "orders/logistics/WayBillEditor.h"

#include "orders/directories/SelectSupplier.h"
#include "orders/frame/FormPlacement.h"
#include "orders/frame/TableGridKit.h"
#include "orders/logistics/model/RouteEditing.h"

#include "client/CatalogPick.h"
#include "clientui/GuardedCall.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QRegularExpression>

namespace orders {

using mrl::Fixed4;

namespace {

QTableWidget *grid(const QStringList &captions, QWidget *parent)
{
    auto *g = new QTableWidget(0, int(captions.size()), parent);
    g->setHorizontalHeaderLabels(captions);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

// Puts a fresh item into the cell; the table owns it and deletes the one it replaces. This emits
// cellChanged, so callers set m_filling first. New items are editable by default, which is why the
// flag is only ever taken away here.
void setCell(QTableWidget *g, int row, int column, const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    g->setItem(row, column, item);
}

QString amountText(Fixed4 v)
{
    // The point is optional in the pattern but the zeros must reach the end of the text, so
    // 12.5000 becomes 12.5 and 100.0000 becomes 100, with the zeros before the point kept.
    return v.toString(4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// Typed text as an amount; nothing for text that is no number.
std::optional<Fixed4> typedAmount(const QString &text)
{
    // Blank text gives a default Fixed4 and not an empty optional, so callers do not reject a
    // cleared field as a bad number.
    if (text.trimmed().isEmpty())
        return Fixed4();
    return Fixed4::parse(text);
}

// Head and invoice values may hold a date or a date with time, so both are reduced to a day; an
// invalid or absent one gives blank text.
QString dateText(const QVariant &v)
{
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// One field of the waybill head: field is the key in the module's Head() map and also the editor's
// object name, and kind selects the editor that the constructor builds.
struct HeadField {
    enum Kind { Text, Date, List };
    const char *field, *caption;
    Kind kind;
};

// The order here is the order on the form, two fields to a row. Only one entry may be a List,
// because its combo box is kept in the single pointer m_stage and a second one would replace it.
const HeadField kHeadFields[] = {
    {"swb_departure_platform", "Станция отправления", HeadField::Text},
    {"swb_arrival_platform", "Станция назначения", HeadField::Text},
    {"swb_department", "Дата отправления", HeadField::Date},
    {"swb_car_doc_id", "Номер ж/д накладной", HeadField::Text},
    {"swb_car_id", "Номер вагона", HeadField::Text},
    {"swb_plan_arrival_date", "Планируемая дата прибытия", HeadField::Date},
    {"swb_delivery_condition", "Условия поставки", HeadField::Text},
    {"swb_transport_tariff", "Транспортный тариф", HeadField::Text},
    {"swb_stepname", "Этап", HeadField::List},
    {"swb_stepdate", "Дата начала этапа", HeadField::Date},
    {"swb_consignor", "Грузоотправитель", HeadField::Text},
    {"swb_dopnomer", "Доп. номер 1", HeadField::Text},
    {"swb_snomer", "Доп.номер 2", HeadField::Text},
};

// Column numbers of the invoice grid. Their order has to match both the captions given to grid()
// in the constructor and the entries of kInvoiceFields, where a null entry marks a column whose
// edits invoiceEdited ignores.
enum InvoiceCol { IUnic, ISupplier, IClosed, INumber, IDate, ICurrency, IContract, IWarehouse, IStage, IInvoiceUnic, IWeight,
                  IBoxes, ITariff };

// The invoice grid's columns typed into, by their field.
const char *const kInvoiceFields[] = {nullptr, nullptr, nullptr, "sde_invoice_num", "sde_invoice_date", "sde_currency", nullptr,
                                      nullptr, nullptr, "sde_unic", "sde_weightb", "sde_boxes", "sde_tarif"};

} // namespace

// Builds the widgets first, then connects the grids, then reads the warehouses and attaches the
// kept layouts. No waybill is loaded here; the window stays empty until OpenWayBill or AddOrder
// fills it.
TWayBillEditor::TWayBillEditor(mrl::db::Database db, std::function<void()> saved, QWidget *parent)
    : QWidget(parent), m_db(db), m_dm(std::make_unique<Tdm_WayBills>(db)), m_saved(std::move(saved))
{
    setObjectName(QStringLiteral("TWayBillEditor"));
    // The window deletes itself once a close is accepted, so a pointer to it is not valid
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    m_dm->OnSaveError = [this](const QString &m) { tvrx::ShowError(m); };
    // m_status is created near the end of this constructor, so nothing before that point may
    // change the module's modified state.
    m_dm->OnModifiedChange = [this](TDefferedDataModule &, bool modified) {
        m_status->setText(modified ? QStringLiteral("Редактирование") : QStringLiteral("Просмотр"));
    };
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    QAction *save = bar->addAction(QStringLiteral("Сохранить"), this, [this] { SaveWayBill(); });
    save->setShortcut(QKeySequence(Qt::Key_F2));
    bar->addAction(QStringLiteral("Добавить поставщика"), this, [this] { addInvoice(); });
    bar->addAction(QStringLiteral("Удалить поставщика"), this, [this] { deleteInvoice(); });
    bar->addAction(QStringLiteral("Добавить товар"), this, [this] { addProducts(); });
    bar->addAction(QStringLiteral("Удалить товар"), this, [this] { deleteProduct(); });
    bar->addAction(QStringLiteral("Выход"), this, [this] { close(); });
    layout->addWidget(bar);

    auto *split = new QSplitter(Qt::Vertical, this);
    auto *upper = new QSplitter(Qt::Horizontal, split);
    auto *invoiceBox = new QGroupBox(QStringLiteral("Инвойсы поставщиков"), upper);
    auto *invoiceLayout = new QVBoxLayout(invoiceBox);
    m_invoices = grid({QStringLiteral("Уник №"), QStringLiteral("Поставщик"), QStringLiteral("Закрыт"), QStringLiteral("№ счета"),
                       QStringLiteral("Дата счета"), QStringLiteral("Валюта"), QStringLiteral("Договор"), QStringLiteral("Склад"),
                       QStringLiteral("Этап договора"), QStringLiteral("№ инвойса"), QStringLiteral("Вес брутто"),
                       QStringLiteral("Кол-во мест"), QStringLiteral("Тариф")},
                      invoiceBox);
    m_invoices->setColumnHidden(IContract, true);
    m_invoices->setColumnHidden(IStage, true);
    invoiceLayout->addWidget(m_invoices);

    auto *head = new QWidget(upper);
    auto *form = new QGridLayout(head);
    int n = 0;
    for (const HeadField &f : kHeadFields) {
        const QString field = QString::fromLatin1(f.field);
        // Labels take columns 0 and 2 and editors columns 1 and 3. Field number 5, for example,
        // has its label in row 2, column 2 and its editor in row 2, column 3.
        form->addWidget(new QLabel(QString::fromUtf8(f.caption), head), n / 2, (n % 2) * 2);
        QWidget *editor = nullptr;
        if (f.kind == HeadField::Date) {
            auto *edit = new QDateEdit(head);
            edit->setCalendarPopup(true);
            edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            // dateChanged is also emitted when showHead sets the date from code, so the m_filling
            // check is what separates the user's choice from a refill.
            connect(edit, &QDateEdit::dateChanged, this, [this, field](const QDate &d) {
                if (!m_filling)
                    headEdited(field, d);
            });
            m_dates << std::pair{field, edit};
            editor = edit;
        } else if (f.kind == HeadField::List) {
            m_stage = new QComboBox(head);
            // A stage outside the list can be typed in, and NoInsert keeps such text from being
            // added to the list itself.
            m_stage->setEditable(true);
            m_stage->setInsertPolicy(QComboBox::NoInsert);
            tvrx::GuardedCall([this] { m_stage->addItems(ReadStageNames(m_db)); });
            const auto take = [this, field] {
                if (!m_filling)
                    headEdited(field, m_stage->currentText().trimmed());
            };
            // Two signals are needed: activated reports a stage picked from the list,
            // editingFinished one typed by hand.
            connect(m_stage, &QComboBox::activated, this, take);
            connect(m_stage->lineEdit(), &QLineEdit::editingFinished, this, take);
            editor = m_stage;
        } else {
            auto *edit = new QLineEdit(head);
            connect(edit, &QLineEdit::editingFinished, this, [this, field, edit] {
                if (m_filling)
                    return;
                if (field == QLatin1String("swb_transport_tariff")) {
                    const auto v = typedAmount(edit->text());
                    if (!v) {
                        warn(QStringLiteral("Недопустимое значение количества"));
                        showHead();
                        return;
                    }
                    // The tariff is kept in the head as the integer units of a Fixed4, and
                    // showHead turns it back with fromUnits; both sides must keep to the same
                    // form.
                    headEdited(field, v->units());
                } else if (field == QLatin1String("swb_dopnomer")) {
                    // A cleared number is stored as a null value, which stays distinct from a
                    // typed 0.
                    headEdited(field, edit->text().trimmed().isEmpty() ? QVariant() : QVariant(edit->text().toInt()));
                } else {
                    headEdited(field, edit->text());
                }
            });
            m_edits << std::pair{field, edit};
            editor = edit;
        }
        editor->setObjectName(field);
        form->addWidget(editor, n / 2, (n % 2) * 2 + 1);
        ++n;
    }
    m_weight = new QLabel(head);
    m_volume = new QLabel(head);
    // Rounding up finds the first free row for odd and even counts alike: 13 fields fill rows 0 to
    // 6 and (13 + 1) / 2 gives row 7, while 12 fields would fill rows 0 to 5 and give row 6.
    form->addWidget(m_weight, (n + 1) / 2, 0, 1, 2);
    form->addWidget(m_volume, (n + 1) / 2, 2, 1, 2);
    form->setRowStretch((n + 1) / 2 + 1, 1);
    // The invoices take the larger part until the user moves the split.
    upper->setSizes({600, 400});
    upper->setStretchFactor(0, 3);
    upper->setStretchFactor(1, 2);

    auto *productBox = new QGroupBox(QStringLiteral("Товары по инвойсу"), split);
    auto *productLayout = new QHBoxLayout(productBox);
    m_products = grid({QStringLiteral("Наименование"), QStringLiteral("Артикул"), QStringLiteral("pr_dop1"),
                       QStringLiteral("pr_dop2"), QStringLiteral("pr_dop3"), QStringLiteral("Арт.поставщика"), QStringLiteral("Кол-во факт."),
                       QStringLiteral("Сумма"), QStringLiteral("Сумма вал"), QStringLiteral("Кол-во по док."),
                       QStringLiteral("№ сертификата"), QStringLiteral("Дата сертификата"), QStringLiteral("Кем выдан сертификат"),
                       QStringLiteral("Вес ед."), QStringLiteral("Объем ед."), QStringLiteral("Объем"), QStringLiteral("Вес")},
                      productBox);
    // Relies on the columns from PDop1 to PSupplierArticul standing next to each other, in the
    // order of the captions above.
    for (int c = PDop1; c <= PSupplierArticul; ++c)
        m_products->setColumnHidden(c, true);
    productLayout->addWidget(m_products, 3);
    m_tabs = new QTabWidget(productBox);
    m_orderLines = grid({QStringLiteral("Заказ"), QStringLiteral("Дата поставки"), QStringLiteral("Кол-во")}, m_tabs);
    m_offerLines = grid({QStringLiteral("Заявка"), QStringLiteral("Кол-во")}, m_tabs);
    m_offerLines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabs->addTab(m_orderLines, QStringLiteral("По заказам"));
    m_tabs->addTab(m_offerLines, QStringLiteral("По заявкам"));
    productLayout->addWidget(m_tabs, 2);
    layout->addWidget(split, 1);
    m_status = new QLabel(QStringLiteral("Просмотр"), this);
    layout->addWidget(m_status);

    connect(m_invoices, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_filling || row < 0 || row >= m_invoiceRows.size())
            return;
        // The module's current invoice has to change before the refill, because showProducts asks
        // for the products of CurrentInvoice and not of the grid row.
        m_dm->CurrentInvoice = m_invoiceRows[row];
        showProducts();
    });
    connect(m_invoices, &QTableWidget::cellChanged, this, [this](int r, int c) { invoiceEdited(r, c); });
    // A double click on the closed flag opens or closes the invoice.
    connect(m_invoices, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        // The flag is a read-only text cell, so a double click on it opens no cell editor and can
        // serve as the switch. The mark changes when showInvoices draws the grid again.
        if (c != IClosed || r >= m_invoiceRows.size())
            return;
        const int inv = m_invoiceRows[r];
        m_dm->SetInvoiceValue(inv, QStringLiteral("sde_complited"),
                              !m_dm->Invoices()[inv].values.value(QStringLiteral("sde_complited")).toBool());
        showInvoices();
    });
    connect(m_products, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_filling)
            showLines();
    });
    connect(m_products, &QTableWidget::cellChanged, this, [this](int r, int c) { productEdited(r, c); });
    // showLines refills the very grid that sent this signal and sets its current cell again;
    // without the m_filling check that would call showLines from within itself.
    connect(m_orderLines, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_filling)
            showLines();
    });
    connect(m_orderLines, &QTableWidget::cellChanged, this, [this](int r, int c) { orderLineEdited(r, c); });
    // An id of 0 in the returned pair means that no supplier was chosen; addInvoice depends on
    // that.
    ChooseSupplier = [this] {
        const TChosenSupplier s = SelectSupplier(m_db, this);
        return std::pair{s.id, s.name};
    };
    // The names are read once for the window's lifetime, and setWarehouseCell builds the list of
    // every invoice row from them, so this has to come before the first showInvoices.
    tvrx::GuardedCall([this] {
        for (const TWarehouseName &w : ReadWarehouseNames(m_db))
            m_warehouses << std::pair{w.id, w.name};
    });
    m_layouts = std::make_unique<TKeptGridLayouts>();
    m_layouts->Keep(m_invoices, QStringLiteral("TWayBillEditorInvoives"));
    m_layouts->Keep(m_products, QStringLiteral("TWayBillEditorInvoivesProducts"));
    m_splits = std::make_unique<TKeptSplitters>(this);
    // The key HSplit belongs to the vertical splitter with invoices above products, and VSplit to
    // the horizontal one inside its upper part.
    m_splits->Keep(QStringLiteral("HSplit"), split, 1);
    m_splits->Keep(QStringLiteral("VSplit"), upper, 0);
    KeepFormPlacement(this);
}

TWayBillEditor::~TWayBillEditor()
{
    // The callbacks registered by addProducts capture this window, so they must be dropped before
    // it goes; a later pick in the catalogue would otherwise call into a deleted object.
    tvrx::ClearCatalogPickHandler(this);
}

// Searches the plain text fields only: for a date field, for the stage or for an unknown name the
// result is null.
QLineEdit *TWayBillEditor::HeadEdit(const QString &field) const
{
    for (const auto &[f, e] : m_edits)
        if (f == field)
            return e;
    return nullptr;
}

void TWayBillEditor::warn(const QString &message)
{
    tvrx::MessageDlg(message, tvrx::TMsgKind::Warning, QMessageBox::Ok);
}

// Opens waybill id, or starts a new one when id is 0, and returns true only if that succeeded.
// Unsaved changes are asked about first: Cancel, or a dialog closed without an answer, leaves the
// present waybill as it is, and No goes on without saving.
bool TWayBillEditor::OpenWayBill(qint64 id)
{
    if (m_dm->IsModified()) {
        const auto answer = tvrx::MessageDlg(QStringLiteral("Поставка модифицировалась. Сохранить?"), tvrx::TMsgKind::Confirmation,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel || answer == QMessageBox::NoButton)
            return false;
        // A false result from SaveWayBill does not stop the opening by itself; the window stays on
        // the old waybill only if the module still has unsaved changes.
        if (answer == QMessageBox::Yes && !SaveWayBill() && m_dm->IsModified())
            return false;
    }
    try {
        if (id)
            m_dm->LoadWayBill(id);
        else
            m_dm->NewWayBill();
    } catch (const mrl::Abort &) {
        return false;
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        // The module may have changed before the error came, so the window is filled again from
        // what it now holds.
        showAll();
        return false;
    }
    showAll();
    return true;
}

// The window is filled again on failure too, so that it shows whatever state the module was left
// in. An Abort passes without a message.
void TWayBillEditor::AddOrder(qint64 suoId, bool asNewInvoice)
{
    try {
        m_dm->AddOrder(suoId, asNewInvoice);
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    showAll();
}

// Returns true only when the module reports a save. If it returns false without an exception, the
// window is still refilled, but the m_saved callback and the message are skipped.
bool TWayBillEditor::SaveWayBill()
{
    bool saved = false;
    try {
        saved = m_dm->Save();
    } catch (const mrl::Abort &) {
        // Shown by the module; the window keeps every change.
        return false;
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
    showAll();
    if (saved) {
        if (m_saved)
            m_saved();
        tvrx::ShowInfo(QStringLiteral("Посылка сохранена"));
    }
    return saved;
}

// Gives -1 when there is no invoice to ask. Both checks are needed: showInvoices leaves
// CurrentInvoice untouched when no invoice is visible, so an index that is not negative does not
// prove there is a visible invoice.
qint64 TWayBillEditor::GetWayBillSupplier() const
{
    if (m_dm->VisibleInvoices().isEmpty() || m_dm->CurrentInvoice < 0)
        return -1;
    return m_dm->Invoices()[m_dm->CurrentInvoice].supplier();
}

// Ignoring the event keeps the window open and alive, since it is deleted on close. Cancel, or a
// dialog closed without an answer, does that.
void TWayBillEditor::closeEvent(QCloseEvent *event)
{
    if (m_dm->IsModified()) {
        const auto answer = tvrx::MessageDlg(QStringLiteral("Поставка модифицировалась. Сохранить?"), tvrx::TMsgKind::Confirmation,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel || answer == QMessageBox::NoButton) {
            event->ignore();
            return;
        }
        if (answer == QMessageBox::Yes) {
            // A save that fails keeps the window open with its changes.
            try {
                // Calls the module directly and not SaveWayBill, so a closing window is not
                // refilled and shows no message about the save, and an exception can be told apart
                // here to stop the close.
                if (m_dm->Save() && m_saved)
                    m_saved();
            } catch (const mrl::Abort &) {
                event->ignore();
                return;
            } catch (const mrl::Error &e) {
                tvrx::ShowError(e.message());
                event->ignore();
                return;
            }
        }
    }
    event->accept();
}

// Refreshes the whole window, as showInvoices goes on to the products and lines by itself.
void TWayBillEditor::showAll()
{
    showHead();
    showInvoices();
}

void TWayBillEditor::showHead()
{
    m_filling = true;
    const QVariantMap &h = m_dm->Head();
    for (const auto &[field, edit] : m_edits) {
        const QVariant v = h.value(field);
        edit->setText(field == QLatin1String("swb_transport_tariff") ? amountText(Fixed4::fromUnits(v.toLongLong())) : v.toString());
    }
    m_stage->setCurrentText(h.value(QStringLiteral("swb_stepname")).toString().trimmed());
    for (const auto &[field, edit] : m_dates) {
        const QVariant v = h.value(field);
        const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        // A QDateEdit has no blank state, so a missing date is shown as today's. As m_filling is
        // set, that day is not written into the head.
        edit->setDate(d.isValid() ? d : QDate::currentDate());
    }
    m_weight->setText(QStringLiteral("Вес нетто %1").arg(m_dm->Weight(), 0, 'f', 3));
    m_volume->setText(QStringLiteral("Объем %1").arg(m_dm->Volume(), 0, 'f', 3));
    const QString caption = QStringLiteral("Посылка");
    // A waybill id of 0 leaves the number out of the title.
    setWindowTitle(m_dm->WayBillId() ? QStringLiteral("%1 %2").arg(caption).arg(m_dm->WayBillId()) : caption);
    m_status->setText(m_dm->IsModified() ? QStringLiteral("Редактирование") : QStringLiteral("Просмотр"));
    m_filling = false;
}

void TWayBillEditor::showInvoices()
{
    m_filling = true;
    m_invoiceRows = m_dm->VisibleInvoices();
    m_invoices->setRowCount(int(m_invoiceRows.size()));
    // Row 0 is the fallback when the current invoice is not among the visible ones. With visible
    // indexes 0, 2 and 3, a CurrentInvoice of 2 selects row 1, while a CurrentInvoice of 1 matches
    // nothing and the selection goes to row 0.
    int current = 0;
    for (int r = 0; r < m_invoiceRows.size(); ++r) {
        const TWbInvoice &inv = m_dm->Invoices()[m_invoiceRows[r]];
        if (m_invoiceRows[r] == m_dm->CurrentInvoice)
            current = r;
        const QVariantMap &v = inv.values;
        setCell(m_invoices, r, IUnic, inv.sdeId ? QString::number(inv.sdeId) : QString(), false);
        setCell(m_invoices, r, ISupplier, inv.supplierName, false);
        setCell(m_invoices, r, IClosed, v.value(QStringLiteral("sde_complited")).toBool() ? QStringLiteral("☑") : QStringLiteral("☐"),
                false);
        setCell(m_invoices, r, INumber, v.value(QStringLiteral("sde_invoice_num")).toString(), true);
        setCell(m_invoices, r, IDate, dateText(v.value(QStringLiteral("sde_invoice_date"))), true);
        setCell(m_invoices, r, ICurrency, v.value(QStringLiteral("sde_currency")).toString(), true);
        setCell(m_invoices, r, IContract, v.value(QStringLiteral("sde_dg_id")).toString(), false);
        setCell(m_invoices, r, IStage, v.value(QStringLiteral("sde_stage_id")).toString(), false);
        setCell(m_invoices, r, IInvoiceUnic, v.value(QStringLiteral("sde_unic")).toString(), true);
        setCell(m_invoices, r, IWeight, QString::number(v.value(QStringLiteral("sde_weightb")).toDouble()), true);
        setCell(m_invoices, r, IBoxes, QString::number(v.value(QStringLiteral("sde_boxes")).toInt()), true);
        const Fixed4 tariff = Fixed4::fromUnits(v.value(QStringLiteral("sde_tarif")).toLongLong());
        // A zero tariff is shown blank, and typedAmount takes blank text back without complaint,
        // so the two directions agree.
        setCell(m_invoices, r, ITariff, tariff.isZero() ? QString() : amountText(tariff), true);
        setWarehouseCell(r, v.value(QStringLiteral("sde_id_sclad")));
    }
    if (!m_invoiceRows.isEmpty()) {
        m_invoices->setCurrentCell(current, IUnic);
        // The selection signal is ignored during filling, so the module has to be told here which
        // invoice is now current, before showProducts reads it.
        m_dm->CurrentInvoice = m_invoiceRows[current];
    }
    m_filling = false;
    showProducts();
}

// Lays a combo box over a text item that repeats the chosen name. Setting that text emits
// cellChanged, which invoiceEdited ignores because the warehouse column has no entry in
// kInvoiceFields; the value reaches the module through the combo box alone.
void TWayBillEditor::setWarehouseCell(int row, const QVariant &warehouse)
{
    setCell(m_invoices, row, IWarehouse, QString(), false);
    auto *list = new QComboBox(m_invoices);
    // The blank first item carries a null value, so picking it clears the invoice's warehouse.
    list->addItem(QString(), QVariant());
    for (const auto &[id, name] : m_warehouses)
        list->addItem(name, id);
    // A warehouse no longer in the list still shows by its number.
    int index = warehouse.isNull() ? 0 : list->findData(warehouse.toInt());
    if (index < 0) {
        list->addItem(warehouse.toString(), warehouse.toInt());
        // With three known warehouses the items run from 0 to 3, so the added number takes index
        // 4.
        index = list->count() - 1;
    }
    list->setCurrentIndex(index);
    m_invoices->item(row, IWarehouse)->setText(list->currentText());
    connect(list, &QComboBox::activated, this, [this, row, list] {
        if (m_filling || row >= m_invoiceRows.size())
            return;
        m_invoices->item(row, IWarehouse)->setText(list->currentText());
        m_dm->SetInvoiceValue(m_invoiceRows[row], QStringLiteral("sde_id_sclad"), list->currentData());
    });
    // The table takes ownership of the list and deletes the one it replaces. The row captured
    // above stays right because showInvoices builds new lists whenever it refills the grid.
    m_invoices->setCellWidget(row, IWarehouse, list);
}

QComboBox *TWayBillEditor::WarehouseList(int row) const
{
    return qobject_cast<QComboBox *>(m_invoices->cellWidget(row, IWarehouse));
}

void TWayBillEditor::showProducts()
{
    m_filling = true;
    // Taken before the row count changes, since removing rows can move the current cell.
    const int keep = m_products->currentRow();
    m_productRows = m_dm->ProductsOf(m_dm->CurrentInvoice);
    m_products->setRowCount(int(m_productRows.size()));
    for (int r = 0; r < m_productRows.size(); ++r) {
        const TWbProduct &p = m_dm->Products()[m_productRows[r]];
        setCell(m_products, r, PName, p.name, false);
        setCell(m_products, r, PArticul, p.articul, false);
        for (int d = 0; d < 3; ++d)
            setCell(m_products, r, PDop1 + d, p.dop.value(d), false);
        setCell(m_products, r, PSupplierArticul, p.supplierArticul, false);
        setCell(m_products, r, PAmount, amountText(p.amount), true);
        setCell(m_products, r, PSum, p.sum.toString(2), true);
        setCell(m_products, r, PSumVal, p.sumVal.toString(2), true);
        setCell(m_products, r, PAmount2, amountText(p.amount2), true);
        setCell(m_products, r, PCertNum, p.certNum, true);
        setCell(m_products, r, PCertDate, p.certDate.isValid() ? p.certDate.toString(QStringLiteral("dd.MM.yyyy")) : QString(), true);
        setCell(m_products, r, PCertOrg, p.certOrg, true);
        setCell(m_products, r, PWeight, QString::number(p.weight), false);
        setCell(m_products, r, PVolume, QString::number(p.volume), false);
        setCell(m_products, r, PTotalVolume, QString::number(p.totalVolume()), false);
        setCell(m_products, r, PTotalWeight, QString::number(p.totalWeight()), false);
    }
    // Keeps the user's place as far as the new rows allow: with 3 rows left, a former row 4
    // becomes 2, and -1 from an empty grid becomes 0.
    if (!m_productRows.isEmpty())
        m_products->setCurrentCell(qBound(0, keep, int(m_productRows.size()) - 1), 0);
    // The totals are written here as well as in showHead because product edits refill this grid
    // without touching the head.
    m_weight->setText(QStringLiteral("Вес нетто %1").arg(m_dm->Weight(), 0, 'f', 3));
    m_volume->setText(QStringLiteral("Объем %1").arg(m_dm->Volume(), 0, 'f', 3));
    m_filling = false;
    showLines();
}

// Returns an index into the module's products, not a grid row, or -1 when no row is current.
int TWayBillEditor::currentProduct() const
{
    const int r = m_products->currentRow();
    return r >= 0 && r < m_productRows.size() ? m_productRows[r] : -1;
}

int TWayBillEditor::currentOrderLine() const
{
    const int r = m_orderLines->currentRow();
    return r >= 0 && r < m_orderRows.size() ? m_orderRows[r] : -1;
}

void TWayBillEditor::showLines()
{
    m_filling = true;
    const int keep = m_orderLines->currentRow();
    m_orderRows = m_dm->OrderLinesOf(currentProduct());
    m_orderLines->setRowCount(int(m_orderRows.size()));
    for (int r = 0; r < m_orderRows.size(); ++r) {
        const TWbOrderLine &l = m_dm->OrderLines()[m_orderRows[r]];
        setCell(m_orderLines, r, 0, QString::number(l.orderId), false);
        setCell(m_orderLines, r, 1, l.date.toString(QStringLiteral("dd.MM.yyyy")), false);
        setCell(m_orderLines, r, 2, amountText(l.amount), true);
    }
    if (!m_orderRows.isEmpty())
        m_orderLines->setCurrentCell(qBound(0, keep, int(m_orderRows.size()) - 1), 0);
    // The offers belong to the current order line, so this has to follow the setCurrentCell above;
    // before it, currentOrderLine could still refer to the old row.
    const QList<int> offers = m_dm->OfferLinesOf(currentOrderLine());
    m_offerLines->setRowCount(int(offers.size()));
    for (int r = 0; r < offers.size(); ++r) {
        const TWbOfferLine &o = m_dm->OfferLines()[offers[r]];
        setCell(m_offerLines, r, 0, QString::number(o.offerId), false);
        setCell(m_offerLines, r, 1, amountText(o.amount), false);
    }
    m_filling = false;
}

// The module answers with a message when it refuses a value. The head is then filled again, which
// puts the stored value back in place of the rejected one.
void TWayBillEditor::headEdited(const QString &field, const QVariant &value)
{
    if (const auto message = m_dm->SetHeadValue(field, value)) {
        warn(*message);
        showHead();
    }
}

// Converts the cell's text to the type that showInvoices reads back: a date, Fixed4 units, a
// double, an int or plain text. Refused input is followed by a refill that restores the stored
// value; an accepted value leaves the cell as typed.
void TWayBillEditor::invoiceEdited(int row, int column)
{
    if (m_filling || row >= m_invoiceRows.size() || !kInvoiceFields[column])
        return;
    const QString field = QString::fromLatin1(kInvoiceFields[column]);
    const QString text = m_invoices->item(row, column)->text().trimmed();
    QVariant value = text;
    if (field == QLatin1String("sde_invoice_date")) {
        const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        // Blank text fails this test as well, so an invoice date can be replaced here but not
        // cleared.
        if (!d.isValid()) {
            warn(QStringLiteral("Неверное значение даты"));
            showInvoices();
            return;
        }
        value = d;
    } else if (field == QLatin1String("sde_tarif")) {
        const auto v = typedAmount(text);
        if (!v) {
            warn(QStringLiteral("Недопустимое значение количества"));
            showInvoices();
            return;
        }
        value = v->units();
    } else if (field == QLatin1String("sde_weightb")) {
        value = text.toDouble();
    } else if (field == QLatin1String("sde_boxes")) {
        value = text.toInt();
    }
    if (const auto message = m_dm->SetInvoiceValue(m_invoiceRows[row], field, value)) {
        warn(*message);
        showInvoices();
    }
}

void TWayBillEditor::productEdited(int row, int column)
{
    if (m_filling || row >= m_productRows.size())
        return;
    const int product = m_productRows[row];
    // The module takes the certificate's number, day and issuer in one call, so an edit of one
    // cell sends all three from the row. A blank day is allowed and goes on as an invalid QDate;
    // other text that is no date changes nothing.
    if (column == PCertNum || column == PCertDate || column == PCertOrg) {
        const QString dayText = m_products->item(row, PCertDate)->text().trimmed();
        const QDate day = QDate::fromString(dayText, QStringLiteral("dd.MM.yyyy"));
        if (!dayText.isEmpty() && !day.isValid())
            warn(QStringLiteral("Неверное значение даты"));
        else
            m_dm->SetProductCertificate(product, m_products->item(row, PCertNum)->text().trimmed(), day,
                                        m_products->item(row, PCertOrg)->text().trimmed());
        showProducts();
        return;
    }
    const auto v = typedAmount(m_products->item(row, column)->text());
    std::optional<QString> message;
    if (!v) {
        message = QStringLiteral("Недопустимое значение количества");
    } else if (column == PAmount) {
        message = m_dm->SetProductAmount(product, *v);
        // The product is posted only after its amount was accepted; a refusal at either step ends
        // up in the same warning below.
        if (!message)
            message = m_dm->PostProduct(product);
    } else if (column == PAmount2) {
        message = m_dm->SetProductAmount2(product, *v);
    } else if (column == PSum || column == PSumVal) {
        const TWbProduct &p = m_dm->Products()[product];
        // Both sums are set in one call, so the one not edited is passed with its present value:
        // typing 150 into the first sum while the second is 20 sends 150 and 20.
        m_dm->SetProductSums(product, column == PSum ? *v : p.sum, column == PSumVal ? *v : p.sumVal);
    }
    if (message)
        warn(*message);
    // Runs after success as well as refusal, so the cell shows the stored value in its usual form
    // (a typed 7.50 appears as 7.5) and the totals follow.
    showProducts();
}

// Column 2 is the amount, the one column showLines makes editable. Text that is no number is
// refused here and does not reach the module; in both cases the refill shows what is stored.
void TWayBillEditor::orderLineEdited(int row, int column)
{
    if (m_filling || row >= m_orderRows.size() || column != 2)
        return;
    const auto v = typedAmount(m_orderLines->item(row, column)->text());
    const std::optional<QString> message =
        v ? m_dm->SetOrderLineAmount(m_orderRows[row], *v) : std::optional<QString>(QStringLiteral("Недопустимое значение количества"));
    if (message)
        warn(*message);
    showLines();
}

void TWayBillEditor::addInvoice()
{
    try {
        const auto [id, name] = ChooseSupplier();
        if (id == 0)
            return;
        m_dm->AddInvoice(id, name);
    } catch (const mrl::Abort &) {
        return;
    }
    showInvoices();
}

void TWayBillEditor::deleteInvoice()
{
    if (m_dm->CurrentInvoice < 0)
        return;
    m_dm->DeleteInvoice(m_dm->CurrentInvoice);
    showAll();
}

void TWayBillEditor::deleteProduct()
{
    // The module index has to be taken from the grid before the deletion, as showProducts then
    // rebuilds the row list.
    const int product = currentProduct();
    if (product < 0)
        return;
    m_dm->DeleteProduct(product);
    showProducts();
}

// Registers two callbacks with the catalogue: one adds a picked product and refreshes the grid,
// the other tells whether a product is already in the waybill. They may run long after this method
// returns, and the destructor removes them.
void TWayBillEditor::addProducts()
{
    if (m_dm->CurrentInvoice < 0)
        return;
    tvrx::TakeCatalogPicks(
        this,
        [this](const tvrx::TOurTvrExchange &p) {
            if (const auto message = m_dm->AddProduct(p.GetProductId(), p.GetArticul(), p.GetName(), p.GetWeight(), p.GetVolume()))
                warn(*message);
            showProducts();
        },
        [this](int productId) { return m_dm->ProductExists(productId); });
}

// Does nothing when m_show supplies no editor. A parameter of 0 starts a new waybill, as in
// OpenWayBill.
void TWBEditorActivator::Activate(int parameter)
{
    if (TWayBillEditor *editor = m_show())
        editor->OpenWayBill(parameter);
}

} // namespace orders
