/*
 * Keeps the window's widgets and the document m_doc in step: showHead and showLines fill the
 * widgets from m_doc, and edits go back into m_doc, are posted and then shown again from it. The
 * head is read by readHead and posted by postHead, while a typed cell goes through cellEdited,
 * which posts its line and loads the document anew. Server refusals are shown by guarded, after
 * which most slots carry on and redraw what m_doc holds. m_filling marks the time when code and
 * not the user changes the grid. Requests and orders share this code; the kind and the texts given
 * to the protected constructor choose the captions, columns and messages.
 */
#include "orders/BusOffer/OfferEditor.h"

#include "orders/logistics/CurrencyWindows.h"

#include "orders/BusOffer/UrgencyDialog.h"
#include "orders/frame/ColumnsSetup.h"
#include "orders/frame/TableColList.h"

#include "client/CatalogPick.h"
#include "clientui/MessageDlg.h"
#include "clientui/SelectDate.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

namespace orders {

using mrl::Fixed4;

namespace {

// What an empty plan day shows as.
const QDate kNoDate(1900, 1, 1);

// The grid's logical columns. The header labels, kLineFields and the cells built in showLines are
// matched to them by position, so a new column has to be put at the same place in all four. Moving
// a header section changes only its visual place, so these numbers stay right in the slots
// whatever order the user sees.
enum Column {
    Articul, Name, Amount, Price, Sum, ValPrice, SumValut, DeliveryDate, Description,
    SupplierArticul, Ball, Dop1, Dop2, Dop3, // an order's
    Balls, // an order's points per unit times the quantity
    ColumnCount
};

// The columns' names in "columns.ini".
const QStringList kLineFields{QStringLiteral("pr_articul"), QStringLiteral("pr_name"),      QStringLiteral("amount"),
                              QStringLiteral("price"),      QStringLiteral("sum"),          QStringLiteral("val_price"),
                              QStringLiteral("sum_valut"),  QStringLiteral("deliverydate"), QStringLiteral("description"),
                              QStringLiteral("sam_artc"),   QStringLiteral("ball"),         QStringLiteral("pr_dop1"),
                              QStringLiteral("pr_dop2"),    QStringLiteral("pr_dop3"),      QStringLiteral("balls")};

// An order's lines as the user first sees them.
constexpr Column kOrderColumns[] = {DeliveryDate, Amount, Sum,      Name,  Articul, SupplierArticul, Dop1, Dop2,
                                    Dop3,         Price,  ValPrice, SumValut, Ball, Balls,           Description};

// An absent value gives an empty cell, so that it can be told from a real zero.
QString shown(const std::optional<Fixed4> &v, int decimals)
{
    return v ? v->toString(decimals) : QString();
}

} // namespace

bool TedBuisinesOffer::guarded(const std::function<void()> &work) const
{
    try {
        work();
        return true;
    } catch (const mrl::db::SqlError &e) {
        tvrx::ShowError(e.kind() == mrl::db::SqlError::Kind::ForeignKey ? m_texts.inUse : e.message());
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    return false;
}

// Makes the request editor by handing on kRequestDocument and the request's texts. The texts are
// matched to the fields of TEditorTexts by position and are all strings, so a field put in the
// middle of that struct would shift the later ones without an error from the compiler.
TedBuisinesOffer::TedBuisinesOffer(mrl::db::Database db, std::function<void()> changed, QWidget *parent)
    : TedBuisinesOffer(db, std::move(changed), kRequestDocument,
                       {QStringLiteral("Заявка %1"), QStringLiteral("Новая заявка"), QStringLiteral("Заявка сохранена"),
                        QStringLiteral("Товар заявки уже распределен по заказам.\r\nУдаление невозможно"),
                        QStringLiteral("Удалить товар?"), QStringLiteral("План. дата доставки"), QStringLiteral("Описание"),
                        QStringLiteral("TedBuisinesOfferBofDetails")},
                       parent)
{
}

TedBuisinesOffer::TedBuisinesOffer(mrl::db::Database db, std::function<void()> changed, const TDocumentKind &kind,
                                   TEditorTexts texts, QWidget *parent)
    : QWidget(parent), m_doc(db, std::move(changed), kind), m_db(db), m_texts(std::move(texts))
{
    // A currency without a quote on the request's day is asked for.
    m_doc.SetEnterQuote([db](const QString &code, const QDate &date) { return EnterCurrencyQuote(db, code, date); });
    setObjectName(QStringLiteral("edBuisinesOffer"));
    setWindowTitle(QStringLiteral("Заявка покупателя"));
    auto *layout = new QVBoxLayout(this);
    m_caption = new QLabel(this);
    layout->addWidget(m_caption);
    // Held in a protected member too, where a derived editor can reach the form to add rows of its
    // own.
    auto *head = m_head = new QFormLayout;
    m_person = new QComboBox(this);
    m_date = new QDateEdit(this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_currency = new QComboBox(this);
    m_description = new QLineEdit(this);
    m_dopnomer = new QLineEdit(this);
    m_snomer = new QLineEdit(this);
    m_urgency = new QComboBox(this);
    m_urgency->setObjectName(QStringLiteral("Urgency"));
    // The plan's days may stay empty: the lowest day shows as nothing.
    for (QDateEdit **edit : {&m_planStart, &m_planEnd}) {
        *edit = new QDateEdit(this);
        (*edit)->setCalendarPopup(true);
        (*edit)->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        (*edit)->setMinimumDate(kNoDate);
        (*edit)->setSpecialValueText(QStringLiteral(" "));
        (*edit)->setDate(kNoDate);
    }
    auto *plan = new QHBoxLayout;
    plan->addWidget(new QLabel(kind.isOrder ? QStringLiteral("Начало") : QStringLiteral("с"), this));
    plan->addWidget(m_planStart);
    plan->addWidget(new QLabel(kind.isOrder ? QStringLiteral("Конец") : QStringLiteral("по"), this));
    plan->addWidget(m_planEnd);
    plan->addStretch();
    head->addRow(QStringLiteral("От кого"), m_person);
    head->addRow(QStringLiteral("Дата предложения"), m_date);
    head->addRow(kind.isOrder ? QStringLiteral("Валюта") : QStringLiteral("Код валюты"), m_currency);
    head->addRow(QStringLiteral("Описание"), m_description);
    head->addRow(QStringLiteral("Дополнительный номер 1"), m_dopnomer);
    head->addRow(QStringLiteral("Дополнительный номер 2"), m_snomer);
    head->addRow(QStringLiteral("Срочность"), m_urgency);
    head->addRow(kind.isOrder ? QStringLiteral("План") : QStringLiteral("Интервал плана"), plan);
    layout->addLayout(head);
    m_sums = new QLabel(this);
    layout->addWidget(m_sums);

    auto *method = new QGroupBox(QStringLiteral("Метод пересчета"), this);
    auto *methodLayout = new QHBoxLayout(method);
    // The button ids are the captions' positions: 0 leads from roubles, 1 from the currency.
    // LoadOffer, postHead, recalc, setRecalcColumns and changeCurrency use these numbers, so the
    // two captions can't be swapped alone.
    m_method = new QButtonGroup(this);
    const QStringList methods{QStringLiteral("из рублей в валюту"), QStringLiteral("из валюты в рубли")};
    for (int i = 0; i < methods.size(); ++i) {
        auto *b = new QRadioButton(methods[i], method);
        m_method->addButton(b, i);
        methodLayout->addWidget(b);
    }
    layout->addWidget(method);
    // idClicked comes from a user's click and not from setChecked. Code that checks a button
    // itself therefore has to get the columns set again, which it does by calling showLines
    // afterwards.
    connect(m_method, &QButtonGroup::idClicked, this, [this] { setRecalcColumns(); });

    m_lines = new QTableWidget(0, ColumnCount, this);
    m_lines->setHorizontalHeaderLabels({QStringLiteral("Артикул"), QStringLiteral("Название"), QStringLiteral("Количество"),
                                        QStringLiteral("Цена"), QStringLiteral("Сумма"), QStringLiteral("Вал.цена"),
                                        QStringLiteral("Вал. сумма"), m_texts.dateCaption, m_texts.noteCaption,
                                        QStringLiteral("Арт.поставщика"), QStringLiteral("Балл"), QStringLiteral("pr_dop1"),
                                        QStringLiteral("pr_dop2"), QStringLiteral("pr_dop3"), QStringLiteral("Баллы")});
    // An order's supplier article and the product's additional properties
    // show when the user asks for them ("Настроить колонки").
    for (int c : {SupplierArticul, Dop1, Dop2, Dop3})
        m_lines->setColumnHidden(c, true);
    // The points columns are filled for a request as well and are merely hidden there.
    m_lines->setColumnHidden(Ball, !kind.isOrder);
    m_lines->setColumnHidden(Balls, !kind.isOrder);
    // Each step brings the next listed column to place at and pushes the others to the right, so
    // the places before at are final. The visual index is asked for anew each time because earlier
    // moves shift it: DeliveryDate goes from 7 to 0, after which Amount stands at 3 instead of 2
    // and goes from there to 1.
    if (kind.isOrder)
        for (int at = 0; at < int(std::size(kOrderColumns)); ++at)
            m_lines->horizontalHeader()->moveSection(m_lines->horizontalHeader()->visualIndex(kOrderColumns[at]), at);
    {
        // The stored layout comes after the default order and the hidden columns, so that it can
        // override them. A failure to read it is shown and the window still opens.
        TTableColList layout(*m_lines, kLineFields);
        guarded([&] { tvrx::RestoreColumnsLayout(layout, m_texts.layout); });
    }
    layout->addWidget(m_lines, 1);
    connect(m_lines, &QTableWidget::cellChanged, this, &TedBuisinesOffer::cellEdited);
    // The delivery date's calendar; the grid's menu sets every line's date.
    connect(m_lines, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == DeliveryDate)
            chooseDeliveryDate(row);
    });
    m_lines->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_lines, &QTableWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The date action depends on the grid's current cell, not on the point clicked. For a
        // request outside the date column no action is added, and the empty menu is not opened.
        QMenu menu(this);
        if (m_lines->currentColumn() == DeliveryDate && m_lines->currentRow() >= 0)
            menu.addAction(QStringLiteral("Установить все даты текущим значением"), this, &TedBuisinesOffer::setAllDates);
        if (m_doc.Kind().isOrder)
            menu.addAction(QStringLiteral("Настроить колонки"), this, [this] { EditLineColumns(); });
        if (!menu.isEmpty())
            menu.exec(m_lines->viewport()->mapToGlobal(at));
    });

    auto *buttons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("Нов. товар"), this);
    auto *remove = new QPushButton(QStringLiteral("Удал. товар"), this);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    buttons->addWidget(m_add);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    // addProduct is virtual, and a connection by member pointer calls the override, so a derived
    // editor's own product choice is reached from this button.
    connect(m_add, &QPushButton::clicked, this, &TedBuisinesOffer::addProduct);
    connect(remove, &QPushButton::clicked, this, &TedBuisinesOffer::deleteProduct);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    // The customers (an organisation without an scm_partner row by its code), the currencies.
    mrl::db::Query q(m_db);
    // Each entry carries the pair N_USER and par_id. The left join leaves par_id null for a
    // partner without an scm_partner row; readHead and showHead then go by the code at position 0
    // instead of the id at position 1.
    q.exec(QStringLiteral("SELECT p.N_USER, p.NAME_USER, s.par_id FROM _PARTNER p"
                          " LEFT JOIN scm_partner s ON s.par_nuser = p.N_USER ORDER BY p.NAME_USER"));
    while (q.next())
        m_person->addItem(q.value(1).toString(), QVariantList{q.value(0), q.value(2)});
    // The empty first entry stands for no currency. The codes below are trimmed because
    // setCurrentText on a box that can't be typed into selects only a text equal to a listed one;
    // padding would keep showHead from finding it.
    m_currency->addItem(QString());
    // Id 0 stands for no urgency: showHead looks for 0 when the head has none, and readHead turns
    // 0 back into an empty optional.
    m_urgency->addItem(QString(), qint64(0));
    for (const TUrgencyType &t : ReadUrgencyTypes(m_db))
        m_urgency->addItem(t.name, t.id);
    q.exec(QStringLiteral("SELECT CODVALUT FROM VALUTCOD ORDER BY CODVALUT"));
    while (q.next())
        m_currency->addItem(q.value(0).toString().trimmed());
    // activated comes only from the user's choice, so showHead can set the box without starting
    // the question about changed prices.
    connect(m_currency, &QComboBox::activated, this, [this] { changeCurrency(); });
    resize(900, 560);
}

// The method is checked before showAll, because showLines ends by reading the checked button to
// choose the editable columns. All of this also runs after a refused load, with what m_doc then
// holds.
void TedBuisinesOffer::LoadOffer(qint64 id)
{
    guarded([&] { m_doc.Load(id); });
    m_method->button(m_doc.DefaultLead() == TRecalcLead::Roubles ? 0 : 1)->setChecked(true);
    showAll();
}

void TedBuisinesOffer::showAll()
{
    showHead();
    showLines();
}

// Text typed into the head but not yet posted is overwritten here, so addProduct and
// changeCurrency post the head before they go on.
void TedBuisinesOffer::showHead()
{
    const TOfferHead &h = m_doc.Head();
    m_caption->setText(h.id > 0 ? m_texts.numbered.arg(h.id) : m_texts.fresh);
    // A positive person is looked up by par_id, otherwise personCode is compared with N_USER:
    // person 7 selects the entry whose second key is 7. If nothing matches, the selection stays as
    // it was.
    for (int i = 0; i < m_person->count(); ++i) {
        const QVariantList key = m_person->itemData(i).toList();
        if ((h.person > 0 && key.value(1).toLongLong() == h.person) || (h.person <= 0 && key.value(0).toString() == h.personCode))
            m_person->setCurrentIndex(i);
    }
    m_date->setDate(h.date);
    m_currency->setCurrentText(h.codValut);
    m_description->setText(h.description);
    m_dopnomer->setText(h.dopnomer);
    m_snomer->setText(h.snomer);
    // findData gives -1 for an urgency that is not in the list, and max turns that into 0, the
    // empty entry.
    m_urgency->setCurrentIndex(std::max(0, m_urgency->findData(h.urgencyId.value_or(0))));
    // kNoDate is the lowest day of both plan edits, which they show as blank text. readHead turns
    // it back into an invalid QDate, so an empty day survives the way to the window and back.
    m_planStart->setDate(h.planStart.isValid() ? h.planStart : kNoDate);
    m_planEnd->setDate(h.planEnd.isValid() ? h.planEnd : kNoDate);
    m_sums->setText(QStringLiteral("Сумма: %1   Сумма валютная: %2").arg(h.sum.toString(2), h.sumValut.toString(4)));
    m_add->setEnabled(true);
    showOwnHead(h);
}

// Grid row r shows line r of the document, and the slots use the row number as the line index. The
// grid must therefore not be sorted by itself.
void TedBuisinesOffer::showLines()
{
    m_filling = true;
    m_lines->setRowCount(int(m_doc.Lines().size()));
    for (int r = 0; r < m_doc.Lines().size(); ++r) {
        const TOfferLine &l = m_doc.Lines().at(r);
        // The cells stand in the order of Column. A missing additional property gives an empty
        // text. The last cell is worked out here and not stored: 2.5 points times a quantity of 4
        // shows 10, and without points it stays empty.
        const QStringList cells{l.product.articul,
                                l.product.name,
                                l.values.amount.toString(4),
                                shown(l.values.price(), 4),
                                l.values.sum.toString(2),
                                shown(l.values.valPrice(), 4),
                                l.values.sumValut.toString(4),
                                l.deliveryDate.toString(QStringLiteral("dd.MM.yyyy")),
                                l.description,
                                l.supplierArticul,
                                l.ball ? QString::number(*l.ball) : QString(),
                                l.dop.value(0),
                                l.dop.value(1),
                                l.dop.value(2),
                                l.ball ? QString::number(*l.ball * l.values.amount.toDouble()) : QString()};
        for (int c = 0; c < ColumnCount; ++c)
            m_lines->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_filling = false;
    // New items are editable by default, so the flags have to be set after every fill. m_filling
    // is already cleared at this point because the method sets and clears it itself and the flag
    // does not nest.
    setRecalcColumns();
}

void TedBuisinesOffer::setRecalcColumns()
{
    // checkedId is -1 while no button is checked; that counts as roubles here and in recalc.
    const bool roubles = m_method->checkedId() != 1;
    // Changing an item's flags or background raises cellChanged just as typing does; without the
    // flag each repaint would post lines.
    m_filling = true;
    for (int r = 0; r < m_lines->rowCount(); ++r)
        for (int c = 0; c < ColumnCount; ++c) {
            QTableWidgetItem *item = m_lines->item(r, c);
            const bool editable = c == Amount || c == Description || c == DeliveryDate || c == Sum || c == SumValut || c == Ball
                                  || (c == Price && roubles) || (c == ValPrice && !roubles);
            // Takes back the sum that editable lets through for both methods. With roubles
            // leading, Price and Sum are typed while ValPrice and SumValut are greyed; with the
            // currency leading it is the other way round.
            const bool readOnlyRecalc = (roubles && (c == ValPrice || c == SumValut)) || (!roubles && (c == Price || c == Sum));
            item->setFlags(editable && !readOnlyRecalc ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
            item->setBackground(readOnlyRecalc ? palette().button() : palette().base());
        }
    m_filling = false;
}

// Made anew for each use, so it follows the method checked at that moment.
std::unique_ptr<TOfferLineRecalc> TedBuisinesOffer::recalc() const
{
    return std::make_unique<TOfferLineRecalc>(m_doc.Recalc(m_method->checkedId() == 1 ? TRecalcLead::Currency : TRecalcLead::Roubles));
}

// Only copies the widgets into h and posts nothing. closeEvent compares such a copy with the
// stored head, so each field must read back exactly what showHead put in; otherwise closing would
// post a head that nobody changed.
void TedBuisinesOffer::readHead(TOfferHead &h)
{
    const QVariantList key = m_person->currentData().toList();
    h.person = key.value(1).isNull() ? 0 : key.value(1).toLongLong();
    // The code is used only while the party has no scm_partner row.
    h.personCode = h.person > 0 ? QString() : key.value(0).toString();
    h.date = m_date->date();
    // A saved document keeps its old code here. changeCurrency relies on this: its postHead sends
    // the other fields, and the switch itself is left to ChangeCurrency.
    if (h.id <= 0)
        h.codValut = m_currency->currentText().trimmed();
    h.description = m_description->text();
    h.dopnomer = m_dopnomer->text();
    h.snomer = m_snomer->text();
    const qint64 urgency = m_urgency->currentData().toLongLong();
    h.urgencyId = urgency > 0 ? std::optional<qint64>(urgency) : std::nullopt;
    h.planStart = m_planStart->date() == kNoDate ? QDate() : m_planStart->date();
    h.planEnd = m_planEnd->date() == kNoDate ? QDate() : m_planEnd->date();
    readOwnHead(h);
}

// Works on the document's own head. When the post is refused it returns false without redrawing,
// so the widgets keep what was typed and the user can correct it.
bool TedBuisinesOffer::postHead()
{
    TOfferHead &h = m_doc.EditHead();
    readHead(h);
    // Taken before the post, because h refers to the document's own head and its id may be
    // different afterwards.
    const bool first = h.id <= 0;
    if (!guarded([&] { m_doc.PostHead(); }))
        return false;
    // A new request's currency chooses its method as when it is opened.
    if (first)
        m_method->button(m_doc.DefaultLead() == TRecalcLead::Roubles ? 0 : 1)->setChecked(true);
    showHead();
    showLines();
    return true;
}

// The head is posted first, so that a new request is saved before lines are added to it; a refused
// head ends the whole action.
void TedBuisinesOffer::addProduct()
{
    if (!postHead())
        return;
    // The products come from the catalogue, one line each, while the editor lives.
    guarded([this] {
        tvrx::TakeCatalogPicks(
            this,
            [this](const tvrx::TOurTvrExchange &p) {
                // A pick can arrive after addProduct has returned, when the outer guarded no
                // longer covers it. The callback therefore has its own and takes the method
                // checked at the time of the pick.
                const auto r = recalc();
                // Refused without a word when the user cancelled the quote dialog.
                guarded([&] {
                    m_doc.AddProduct({p.GetProductId(), p.GetArticul(), p.GetName()}, *r, p.GetCurrency(), p.GetPrice(),
                                     p.GetValPrice());
                });
                showHead();
                showLines();
            },
            [this](int productId) { return m_doc.IsProductInOffer(productId); });
    });
}

// A saved request's stored lines follow its new currency from the side the
// method leads; a new request takes the currency with its head.
void TedBuisinesOffer::changeCurrency()
{
    // A copy is needed: postHead redraws the head and so puts the box back to the old code before
    // ChangeCurrency gets the new one.
    const QString code = m_currency->currentText().trimmed();
    if (m_doc.Head().id <= 0 || code.compare(m_doc.Head().codValut, Qt::CaseInsensitive) == 0)
        return;
    tvrx::TMessageRequest ask{QStringLiteral("При изменении кода валюты цены изменятся! Продолжить?"),
                              tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel};
    ask.defaultButton = QMessageBox::Cancel;
    if (tvrx::MessageDlg(ask) != QMessageBox::Ok) {
        // The box already shows the new code when the question is asked, so cancelling has to put
        // the old one back.
        m_currency->setCurrentText(m_doc.Head().codValut);
        return;
    }
    const TRecalcLead lead = m_method->checkedId() == 1 ? TRecalcLead::Currency : TRecalcLead::Roubles;
    // The head's other edits go first, as the currency is part of it.
    if (!postHead())
        return;
    guarded([&] { m_doc.ChangeCurrency(code, lead); });
    showHead();
    showLines();
}

void TedBuisinesOffer::chooseDeliveryDate(int row)
{
    if (row < 0 || row >= m_doc.Lines().size())
        return;
    // SelectDate works on this copy, so cancelling leaves the line untouched.
    QDate day = m_doc.Lines().at(row).deliveryDate;
    if (!tvrx::SelectDate(day, this))
        return;
    m_doc.EditLine(row).deliveryDate = day;
    guarded([&] { m_doc.PostLine(row); });
    // Loaded after a refusal as well: EditLine has already changed the line in memory, and the
    // load brings back the stored date.
    guarded([&] { m_doc.Load(m_doc.Head().id); });
    showHead();
    showLines();
    m_lines->setCurrentCell(row, DeliveryDate);
}

// The current row supplies the date for every line. As with a single date, the document is loaded
// again whatever the outcome, so the grid shows what is stored.
void TedBuisinesOffer::setAllDates()
{
    const int row = m_lines->currentRow();
    if (row < 0 || row >= m_doc.Lines().size())
        return;
    guarded([&] { m_doc.SetAllDeliveryDates(row); });
    guarded([&] { m_doc.Load(m_doc.Head().id); });
    showHead();
    showLines();
    m_lines->setCurrentCell(row, DeliveryDate);
}

void TedBuisinesOffer::deleteProduct()
{
    const int row = m_lines->currentRow();
    if (row < 0 || row >= m_doc.Lines().size())
        return;
    // An empty deleteAsk ends the condition at once, and the line is deleted without a question.
    if (!m_texts.deleteAsk.isEmpty()
        && tvrx::MessageDlg(m_texts.deleteAsk, tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel)
               != QMessageBox::Ok)
        return;
    guarded([&] { m_doc.DeleteLine(row); });
    showHead();
    showLines();
}

// Takes one typed cell into its line, posts the line if the value was accepted, then loads and
// redraws in any case. That last load is what undoes a rejected entry: "abc" as a quantity parses
// to nothing, PostLine is skipped and the stored quantity comes back.
void TedBuisinesOffer::cellEdited(int row, int column)
{
    if (m_filling || row >= m_doc.Lines().size())
        return;
    TOfferLine &line = m_doc.EditLine(row);
    const QString text = m_lines->item(row, column)->text();
    const std::optional<Fixed4> value = Fixed4::parse(text);
    const auto r = recalc();
    bool accepted = true;
    switch (column) {
    // The test of value stands first because the calculator call dereferences it. The calculator
    // changes line.values in place and reports whether it took the entry.
    case Amount: accepted = value && r->AmountChanged(line.values, *value); break;
    case Price: accepted = value && r->PriceChanged(line.values, *value); break;
    case ValPrice: accepted = value && r->ValPriceChanged(line.values, *value); break;
    // A typed sum is stored as it stands, without the calculator, and the other sum is not touched
    // here.
    case Sum: accepted = bool(value); if (value) line.values.sum = *value; break;
    case SumValut: accepted = bool(value); if (value) line.values.sumValut = *value; break;
    case DeliveryDate:
        // A day that does not exist, such as 31.02.2024, gives an invalid date and is refused.
        line.deliveryDate = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        accepted = line.deliveryDate.isValid();
        break;
    case Description: line.description = text; break;
    case Ball: {
        bool ok = true;
        const double points = text.trimmed().toDouble(&ok);
        accepted = ok || text.trimmed().isEmpty();
        line.ball = text.trimmed().isEmpty() ? std::nullopt : std::optional<double>(points);
        break;
    }
    default: accepted = false;
    }
    if (accepted)
        guarded([&] { m_doc.PostLine(row); });
    guarded([&] { m_doc.Load(m_doc.Head().id); });
    showHead();
    showLines();
}

bool TedBuisinesOffer::EditLineColumns()
{
    TTableColList layout(*m_lines, kLineFields);
    return EditColumnsLayout(layout, this);
}

void TedBuisinesOffer::storeLayout()
{
    TTableColList layout(*m_lines, kLineFields);
    guarded([&] { tvrx::StoreColumnsLayout(layout, m_texts.layout); });
}

// The layout is stored first, then unposted head edits, then the document is closed. A refusal in
// one of these steps is shown but does not keep the window open.
void TedBuisinesOffer::closeEvent(QCloseEvent *event)
{
    storeLayout();
    // What was typed into a saved head since its last post is posted first.
    if (m_doc.Head().id > 0) {
        // The widgets are read into a copy, so the document's head stays as it was for the
        // comparison and a post happens only when something differs.
        TOfferHead shown = m_doc.Head();
        readHead(shown);
        if (!(shown == m_doc.Head()))
            postHead();
    }
    // Stays false when Close throws, so the notice about a kept document does not follow an error
    // message.
    bool kept = false;
    guarded([&] { kept = m_doc.Close(); });
    if (kept)
        tvrx::ShowInfo(m_texts.kept);
    event->accept();
}

} // namespace orders
