/*
 * Runs the window that computes how much of each product to buy, compares the suppliers' offers
 * and turns the result into draft orders, with a small calculator for its two cost settings. The
 * settings fields are read into TOptimalSettings; m_calc computes and holds the products, offers,
 * drafts and chosen warehouses, and the grids are refilled from it. Edits go the other way: an
 * itemChanged handler finds the record by the cell's key or row and writes it into m_calc.
 * m_filling marks the code's own writes to the grids, which the handlers must ignore. The usual
 * sequence is Rebuild, FormOrders, SaveOrders.
 */
#include "orders/BusOffer/OptimalOrderWindow.h"

#include "client/IniStorage.h"
#include "clientui/ExcelExport.h"
#include "clientui/GuardedCall.h"
#include "clientui/MessageDlg.h"
#include "clientui/ProductGroupTree.h"
#include "orders/frame/TableGridKit.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace orders {

namespace {

// Ten significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3. The decimal separator is a
// point whatever the system locale, so the C-locale parsing of the edit fields can read the text
// back. Digits past the tenth are lost, and eleven whole digits switch to exponent form:
// 12345678901 gives 1.23456789e+10.
QString optimalNumberText(double v)
{
    return QString::number(v, 'g', 10);
}

// Typing is off by default; a grid that takes input turns its edit triggers on after creation and
// marks the editable cells one by one. Check boxes work in spite of this, since Qt toggles them
// without opening an editor.
QTableWidget *optimalGrid(const QStringList &captions, QWidget *parent)
{
    auto *g = new QTableWidget(0, int(captions.size()), parent);
    g->setHorizontalHeaderLabels(captions);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    return g;
}

// The key goes to Qt::UserRole, where currentProduct, currentDraft and the edit handlers read it
// back, so a row leads to its record even after the rows are sorted. The cell starts read-only; a
// caller that wants input adds ItemIsEditable to the returned item.
QTableWidgetItem *optimalCell(const QString &text, const QVariant &key = {})
{
    auto *i = new QTableWidgetItem(text);
    i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    if (key.isValid())
        i->setData(Qt::UserRole, key);
    return i;
}

// Setting the flags as a whole leaves out ItemIsEditable: the box can be ticked, but no text can
// be typed beside it. The key is the product or draft id, by which the itemChanged handlers find
// what was ticked.
QTableWidgetItem *optimalCheck(bool on, const QVariant &key)
{
    auto *i = new QTableWidgetItem;
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    i->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    i->setData(Qt::UserRole, key);
    return i;
}

// The second argument is put straight into the sentence, so it has to be a word in the dative
// case, such as "единице" or "нулю". Both values go in by one arg call, so a percent sign inside
// the first is not taken for a place marker.
QString optimalNotNumberText(const QString &field, const QString &taken)
{
    return QStringLiteral("Невозможно преобразовать к числу значение поля \"%1\". Оно будет принято равным %2.").arg(field, taken);
}

} // namespace

TZakazTalvon::TZakazTalvon(mrl::db::Database db, tvrx::TValueStore &store, std::function<void()> saved, const QDate &today,
                           QWidget *parent)
    : QWidget(parent), m_db(db), m_store(store), m_saved(std::move(saved)), m_calc(std::make_unique<TOptimalOrder>(db, today)),
      m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("ZakazTalvon"));
    setWindowTitle(QStringLiteral("Расчет величины оптимального заказа"));
    // All three pages must exist before applySettings runs: it ticks the stripe and colour boxes,
    // whose handlers repaint the grids of the products and the orders page, and it sets the look
    // of both tool bars.
    buildProductsPage();
    buildSettingsPage();
    buildOrdersPage();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    applySettings(LoadOptimalSettings(store, today));
    // Connected only after the settings are loaded, so that filling the controls does not write
    // every value straight back to the store.
    storeSettingsOnChange();
    fillWarehouses();
    // The four lists' column layouts in the user's columns.ini; the products
    // sort by a column (the stripes follow the rows' new places).
    m_layouts = std::make_unique<TKeptGridLayouts>();
    m_layouts->Keep(m_products, QStringLiteral("TZakazTalvon.qTovars1"), [this](const QList<int> &) { paintRows(m_products); });
    m_layouts->Keep(m_offers, QStringLiteral("TZakazTalvon.ADOPost1"));
    m_layouts->Keep(m_headers, QStringLiteral("TZakazTalvon.ADOZakazShapka1"));
    m_layouts->Keep(m_lines, QStringLiteral("TZakazTalvon.ADOZakazTovars1"));
}

// Connects each settings control to the store, so a change is kept at once and not only when the
// window is destroyed. The names are the keys in the store: renaming one would lose the value the
// user has kept under it. m_settingControls records which control belongs to which key.
void TZakazTalvon::storeSettingsOnChange()
{
    const std::pair<QCheckBox *, const char *> boxes[] = {
        {m_sunday, "cbSunday"},  {m_always, "cbEver"},        {m_striped, "cbLine"},
        {m_colourMarks, "cbTypeSelect"}, {m_subgroups, "cbShowSubGroups"}, {m_currency, "cbVal"},
        {m_withOrdered, "cbZakaz"}};
    for (const auto &[box, name] : boxes) {
        const QString key = QString::fromLatin1(name);
        m_settingControls.insert(key, box);
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) { SaveOptimalSetting(m_store, key, on); });
    }
    // Radio groups: the index of the button checked.
    for (const auto &[second, name] : {std::pair{m_actual, "rgOstat"}, std::pair{m_eoq, "rgSposob"}}) {
        // Only the second button of each pair is watched. Its toggled signal comes both when it is
        // checked and when the other button takes over, so it alone yields the index: 1 when
        // checked, 0 when not.
        const QString key = QString::fromLatin1(name);
        m_settingControls.insert(key, second);
        connect(second, &QRadioButton::toggled, this, [this, key](bool on) { SaveOptimalSetting(m_store, key, on ? 1 : 0); });
    }
    for (const auto &[date, name] : {std::pair{m_from, "dPI_REG_DATE1"}, std::pair{m_to, "dPI_REG_DATE2"}}) {
        const QString key = QString::fromLatin1(name);
        m_settingControls.insert(key, date);
        connect(date, &QDateEdit::dateChanged, this, [this, key](const QDate &d) { SaveOptimalSetting(m_store, key, d); });
    }
    // Whole numbers and the two costs, at the end of their edit.
    const std::tuple<QLineEdit *, const char *, bool> edits[] = {{m_minForSale, "EdMinKolc", true},
                                                                 {m_forecastDays, "DaysPrognoz", true},
                                                                 {m_placement, "EdRazmecsh", false},
                                                                 {m_holding, "EdEdinicaZapas", false}};
    // The flag tells how the text is parsed: true accepts whole numbers only, false also
    // fractions. With "12,5" a cost is stored as 12.5, while a whole-number field shows the error
    // and its stored value stays as it was.
    for (const auto &[edit, name, whole] : edits) {
        const QString key = QString::fromLatin1(name);
        m_settingControls.insert(key, edit);
        connect(edit, &QLineEdit::editingFinished, this, [this, edit = edit, key, whole = whole] {
            bool ok = false;
            const QString text = edit->text().trimmed();
            // The comma is replaced by a point before the C-locale parsing, so both ways of
            // writing a fraction are accepted on any workstation.
            const QVariant value = whole ? QVariant(text.toInt(&ok)) : QVariant(QLocale::c().toDouble(QString(text).replace(u',', u'.'), &ok));
            if (ok)
                SaveOptimalSetting(m_store, key, value);
            else
                tvrx::ShowError(QStringLiteral("«%1» не число").arg(edit->text()));
        });
    }
}

// Writes the whole set of settings once more, including the tool bar looks, which have no change
// handler that stores them. The controls can still be read here, because Qt deletes the child
// widgets only later, in the QWidget destructor.
TZakazTalvon::~TZakazTalvon()
{
    TOptimalSettings s;
    // A field that is no number keeps its stored value.
    s = LoadOptimalSettings(m_store, QDate::currentDate());
    s.from = m_from->date();
    s.to = m_to->date();
    bool ok = false;
    // Each number is taken over only if it parses; otherwise the value loaded from the store above
    // stays in s and is written back unchanged.
    if (const int v = m_minForSale->text().toInt(&ok); ok)
        s.minForSale = v;
    if (const int v = m_forecastDays->text().toInt(&ok); ok)
        s.forecastDays = v;
    if (const double v = QLocale::c().toDouble(m_placement->text().trimmed().replace(u',', u'.'), &ok); ok)
        s.placementCost = v;
    if (const double v = QLocale::c().toDouble(m_holding->text().trimmed().replace(u',', u'.'), &ok); ok)
        s.holdingCost = v;
    s.sundayTrading = m_sunday->isChecked();
    s.always = m_always->isChecked();
    s.lastPriceInCurrency = m_currency->isChecked();
    s.withOrdered = m_withOrdered->isChecked();
    s.showSubGroups = m_subgroups->isChecked();
    s.stockKind = m_actual->isChecked() ? 1 : 0;
    s.method = m_eoq->isChecked() ? TOptimalMethod::Eoq : TOptimalMethod::Forecast;
    s.striped = m_striped->isChecked();
    s.colourMarks = m_colourMarks->isChecked();
    s.productsToolBar = lookOf(0);
    s.ordersToolBar = lookOf(1);
    SaveOptimalSettings(m_store, s);
}

// Lays out the group tree beside the products, with the offers of the current product below them.
// The column numbers here are a contract with fillProducts and fillOffers: inserting a caption
// means shifting the cells there and the column tests in the handlers.
void TZakazTalvon::buildProductsPage()
{
    auto *page = new QWidget(m_pages);
    auto *tools = new QToolBar(page);
    tools->addAction(QStringLiteral("Выделить все"), this, [this] { SelectAllProducts(true); });
    tools->addAction(QStringLiteral("Снять выделение"), this, [this] { SelectAllProducts(false); });
    tools->addAction(QStringLiteral("Сформировать заказы"), this, &TZakazTalvon::FormOrders);
    tools->addAction(QStringLiteral("Сформировать отчет"), this, &TZakazTalvon::Rebuild);
    tools->addAction(QStringLiteral("Печать"), this, [this] { PrintProducts(); });
    addLookMenu(tools, 0);
    tools->addAction(QStringLiteral("Выход"), this, [this] { window()->close(); });
    m_products = optimalGrid({QStringLiteral("Заказ"), QStringLiteral("Артикул"), QStringLiteral("Наименование"),
                              QStringLiteral("Мин.запас"), QStringLiteral("На складе"), QStringLiteral("Ожидаем.приход"),
                              QStringLiteral("Мин.цена"), QStringLiteral("Посл.цена"), QStringLiteral("Дней в продаже"),
                              QStringLiteral("Темп продаж"), QStringLiteral("Обеспеч.остатком дней"), QStringLiteral("План.расход"),
                              QStringLiteral("Рекоменд.к закупке"), QStringLiteral("Не продавался дней"),
                              QStringLiteral("Расход за год"), QStringLiteral("Идент.")},
                             page);
    m_offers = optimalGrid({QStringLiteral("Поставщик"), QStringLiteral("Артикул поставщика"), QStringLiteral("Наименование поставщика"),
                            QStringLiteral("Цена поставщика"), QStringLiteral("Цена в руб."), QStringLiteral("Валюта"),
                            QStringLiteral("Мин.партия"), QStringLiteral("Задержка доставки и время в пути"),
                            QStringLiteral("Оптим.размер заказа"), QStringLiteral("Период, обеспеч.заказом"),
                            QStringLiteral("Рекоменд.к закупке"), QStringLiteral("Годовые затраты")},
                           page);
    // These triggers cover the whole grid, but an editor opens only in cells flagged
    // ItemIsEditable, which fillOffers sets for the "Рекоменд.к закупке" column alone.
    m_offers->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_status = new QLabel(page);
    // Without this the label would not paint its own background, and the red that fillOffers sets
    // through the palette would not show.
    m_status->setAutoFillBackground(true);
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    m_selected = new QLabel(page);
    auto *split = new QSplitter(Qt::Vertical, page);
    auto *upper = new QSplitter(Qt::Horizontal, split);
    auto *tree = new tvrx::TProductGroupTree(m_db, upper);
    connect(tree, &tvrx::TProductGroupTree::listSelected, this, &TZakazTalvon::ApplyGroupFilter);
    upper->addWidget(tree);
    upper->addWidget(m_products);
    upper->setStretchFactor(1, 4);
    split->addWidget(upper);
    auto *lower = new QWidget(split);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(m_status);
    lowerLayout->addWidget(m_offers);
    split->addWidget(lower);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(tools);
    layout->addWidget(split);
    layout->addWidget(m_selected);
    m_pages->addTab(page, QStringLiteral("Товары"));
    connect(m_products, &QTableWidget::currentCellChanged, this, [this] { fillOffers(); });
    // Handles the user's ticks. Filling and colouring the grid emit the same signal, so without
    // the m_filling test those writes would be taken for ticks.
    connect(m_products, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling || item->column() != 0)
            return;
        m_calc->SetMarked(item->data(Qt::UserRole).toLongLong(), item->checkState() == Qt::Checked);
        paintRows(m_products);
        // Counted over all of the calculation's products, whether or not the group filter lists
        // them.
        int n = 0;
        for (const TOptimalProduct &p : m_calc->Products())
            n += p.marked ? 1 : 0;
        m_selected->setText(QStringLiteral("Выбрано строк: %1").arg(n));
    });
    connect(m_offers, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling || item->column() != 10)
            return;
        // Column 10 is the recommended amount. A text that is no number or a negative one is
        // reported, and fillOffers then puts the kept amount back into the cell.
        bool ok = false;
        const double v = QLocale::c().toDouble(item->text().trimmed().replace(u',', u'.'), &ok);
        if (!ok || v < 0) {
            tvrx::ShowError(QStringLiteral("«%1» не число").arg(item->text()));
            fillOffers();
            return;
        }
        // The cell's key is the supplier, so the current product and the key together name the
        // offer. The refill afterwards brings the cell into the standard number format ("7,50"
        // becomes 7.5) and recomputes the ordered total and its colour.
        m_calc->SetRecommended(currentProduct(), item->data(Qt::UserRole).toLongLong(), v);
        fillOffers();
    });
}

// Creates the controls without values; applySettings fills them later. The handlers connected here
// already act during that load, while those that store the settings are connected after it.
void TZakazTalvon::buildSettingsPage()
{
    auto *page = new QWidget(m_pages);
    m_from = new QDateEdit(page);
    m_to = new QDateEdit(page);
    for (QDateEdit *d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    m_minForSale = new QLineEdit(page);
    m_forecastDays = new QLineEdit(page);
    m_placement = new QLineEdit(page);
    m_holding = new QLineEdit(page);
    m_sunday = new QCheckBox(QStringLiteral("Воскресенье - день торговли"), page);
    m_always = new QCheckBox(QStringLiteral("Всегда"), page);
    m_currency = new QCheckBox(QStringLiteral("Валюта"), page);
    m_withOrdered = new QCheckBox(QStringLiteral("Учитывать товар в заказах"), page);
    m_subgroups = new QCheckBox(QStringLiteral("Показывать товары для выбранной группы, \nвключая её подгруппы"), page);
    m_striped = new QCheckBox(QStringLiteral("Полосатое окно"), page);
    m_colourMarks = new QCheckBox(QStringLiteral("Выбор цветом"), page);
    // Both options affect only the colours, so the two grids are repainted without being refilled,
    // and the current row and the ticks stay.
    for (QCheckBox *box : {m_striped, m_colourMarks})
        connect(box, &QCheckBox::toggled, this, [this] {
            paintRows(m_products);
            paintRows(m_headers);
        });
    // Radio buttons exclude each other among children of one parent. The layouts below move each
    // pair into its own group box, which makes them two independent choices; left directly on the
    // page, all four would form one group.
    m_free = new QRadioButton(QStringLiteral("свободный"), page);
    m_actual = new QRadioButton(QStringLiteral("фактический"), page);
    m_forecast = new QRadioButton(QStringLiteral("Прогноз"), page);
    m_eoq = new QRadioButton(QStringLiteral("Расчет оптимального размера заказа (ОРЗ)"), page);
    auto *stock = new QGroupBox(QStringLiteral("Использовать остатки:"), page);
    auto *stockLayout = new QVBoxLayout(stock);
    stockLayout->addWidget(m_free);
    stockLayout->addWidget(m_actual);
    auto *method = new QGroupBox(QStringLiteral("Способ расчета:"), page);
    auto *methodLayout = new QVBoxLayout(method);
    methodLayout->addWidget(m_forecast);
    methodLayout->addWidget(m_eoq);
    auto *onSale = new QGroupBox(QStringLiteral("Считать товар в продаже, если:"), page);
    auto *onSaleLayout = new QVBoxLayout(onSale);
    onSaleLayout->addWidget(m_always);
    auto *form = new QFormLayout;
    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("с"), page));
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral("по"), page));
    period->addWidget(m_to);
    form->addRow(QStringLiteral("Введите период анализа:"), period);
    form->addRow(QStringLiteral("Мин. количество для продажи"), m_minForSale);
    form->addRow(QStringLiteral("Прогноз на ... дней"), m_forecastDays);
    form->addRow(QStringLiteral("Стоимость размещения одного заказа"), m_placement);
    form->addRow(QStringLiteral("Затраты на хранение единицы запаса в год"), m_holding);
    auto *example = new QPushButton(QStringLiteral("Рассчитать"), page);
    connect(example, &QPushButton::clicked, this, [this] {
        // An example window that is still open is only brought to the front. It is given this
        // window as its target, so its results come back through TakeExampleCost.
        if (!m_example) {
            m_example = new TRashetRazmerOptima(m_store, this);
            m_example->setAttribute(Qt::WA_DeleteOnClose);
        }
        m_example->show();
        m_example->raise();
    });
    form->addRow(QString(), example);
    auto *options = new QVBoxLayout;
    options->addLayout(form);
    for (QWidget *w : {static_cast<QWidget *>(m_sunday), static_cast<QWidget *>(m_currency), static_cast<QWidget *>(m_withOrdered), static_cast<QWidget *>(m_subgroups),
                       static_cast<QWidget *>(m_striped), static_cast<QWidget *>(m_colourMarks), static_cast<QWidget *>(onSale), static_cast<QWidget *>(stock), static_cast<QWidget *>(method)})
        options->addWidget(w);
    options->addStretch();
    // The ОРЗ method looks back one year from today.
    connect(m_eoq, &QRadioButton::toggled, this, [this](bool on) {
        // The period cannot be edited while this method is chosen. The same happens when the
        // settings are loaded: applySettings sets the dates first and the method after them, so
        // with this method stored the loaded period is replaced by the last 365 days. Switching
        // back only unlocks the fields and leaves those dates in them.
        m_from->setEnabled(!on);
        m_to->setEnabled(!on);
        if (on) {
            m_from->setDate(QDate::currentDate().addDays(-365));
            m_to->setDate(QDate::currentDate());
        }
    });

    m_all = new QListWidget(page);
    m_chosen = new QListWidget(page);
    auto *buttons = new QVBoxLayout;
    // Makes one button of the column between the two warehouse lists. The actions change m_calc
    // and then call fillWarehouses, so the lists show what the calculation holds and not what the
    // click meant to do.
    const auto button = [&](const QString &text, const QString &hint, auto &&action) {
        auto *b = new QPushButton(text, page);
        b->setToolTip(hint);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    };
    button(QStringLiteral(">"), QStringLiteral("Добавить склад"), [this] {
        if (!m_all->currentItem())
            return;
        // A refused choice arrives as an mrl::Error. It is shown, and the refill after it leaves
        // the warehouse on the side where m_calc has it.
        try {
            m_calc->ChooseWarehouse(m_all->currentItem()->data(Qt::UserRole).toInt());
        } catch (const mrl::Error &e) {
            tvrx::ShowError(e.message());
        }
        fillWarehouses();
    });
    button(QStringLiteral("<"), QStringLiteral("Убрать склад"), [this] {
        if (m_chosen->currentItem())
            m_calc->DropWarehouse(m_chosen->currentItem()->data(Qt::UserRole).toInt());
        fillWarehouses();
    });
    button(QStringLiteral(">>"), QStringLiteral("Добавить все склады"), [this] {
        m_calc->ChooseAllWarehouses();
        fillWarehouses();
    });
    button(QStringLiteral("<<"), QStringLiteral("Убрать все склады"), [this] {
        m_calc->DropAllWarehouses();
        fillWarehouses();
    });
    buttons->addStretch();
    auto *warehouses = new QHBoxLayout;
    warehouses->addWidget(m_all);
    warehouses->addLayout(buttons);
    warehouses->addWidget(m_chosen);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(options);
    layout->addLayout(warehouses);
    m_pages->addTab(page, QStringLiteral("Настройки"));
}

// Lays out the draft orders with the lines of the current one below. The drafts live in m_calc;
// edits here change them in memory, and SaveOrders is the step that sends the marked ones to the
// database.
void TZakazTalvon::buildOrdersPage()
{
    auto *page = new QWidget(m_pages);
    auto *tools = new QToolBar(page);
    tools->addAction(QStringLiteral("Выделить все"), this, [this] { SelectAllOrders(true); });
    tools->addAction(QStringLiteral("Снять выделение"), this, [this] { SelectAllOrders(false); });
    tools->addAction(QStringLiteral("Сохранить в базу"), this, &TZakazTalvon::SaveOrders);
    addLookMenu(tools, 1);
    tools->addAction(QStringLiteral("Выход"), this, [this] { window()->close(); });
    m_headers = optimalGrid({QStringLiteral("Заказать"), QStringLiteral("Дата"), QStringLiteral("Наим. поставщика"),
                             QStringLiteral("Краткое имя"), QStringLiteral("Описание"), QStringLiteral("Ид.поставщика"),
                             QStringLiteral("Валюта"), QStringLiteral("Одобрено")},
                            page);
    m_lines = optimalGrid({QStringLiteral("Артикул"), QStringLiteral("Наименование"), QStringLiteral("Количество"),
                           QStringLiteral("Цена"), QStringLiteral("Валюта"), QStringLiteral("Идент.")},
                          page);
    auto *split = new QSplitter(Qt::Vertical, page);
    split->addWidget(m_headers);
    split->addWidget(m_lines);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(tools);
    layout->addWidget(split);
    m_pages->addTab(page, QStringLiteral("Заказы"));
    connect(m_headers, &QTableWidget::currentCellChanged, this, [this] { fillLines(); });
    // As in the offers grid, the triggers apply to the whole grid, and the flags set in fillLines
    // limit typing to the amount and the price.
    m_lines->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    connect(m_lines, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling || (item->column() != 2 && item->column() != 3))
            return;
        bool ok = false;
        const double v = QLocale::c().toDouble(item->text().trimmed().replace(u',', u'.'), &ok);
        // The grid's row number serves as the index into the draft's lines, so the rows have to
        // stay in the order in which fillLines wrote them. The size test keeps a row past the end
        // from being used.
        for (TDraftOrder &d : m_calc->Drafts())
            if (d.id == currentDraft() && item->row() < int(d.lines.size())) {
                if (!ok || v < 0)
                    tvrx::ShowError(QStringLiteral("«%1» не число").arg(item->text()));
                else
                    (item->column() == 2 ? d.lines[item->row()].amount : d.lines[item->row()].price) = v;
            }
        // Refilled in either case: after a good value to show it in the standard format, after a
        // bad one to bring back the number the draft still holds.
        fillLines();
    });
    // Only the tick in column 0 is taken here; currency and approval are combo boxes placed over
    // the cells and have handlers of their own in fillHeaders.
    connect(m_headers, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling || item->column() != 0)
            return;
        for (TDraftOrder &d : m_calc->Drafts())
            if (d.id == item->data(Qt::UserRole).toInt())
                d.marked = item->checkState() == Qt::Checked;
        paintRows(m_headers);
    });
}

// Adds the "Настройка" button, whose menu holds the three tool bar looks and the column dialogs of
// the page's two lists. The page index, 0 for products and 1 for orders, selects the slot in
// m_toolBars, m_looks and m_visibleColumns, so it must be 0 or 1.
void TZakazTalvon::addLookMenu(QToolBar *tools, int page)
{
    m_toolBars[page] = tools;
    auto *menu = new QMenu(tools);
    // An action group is exclusive by default, so ticking one look unticks the one before, and
    // lookOf can ask for the single ticked item.
    m_looks[page] = new QActionGroup(menu);
    int look = 1;
    for (const QString &caption : {QStringLiteral("Только текст"), QStringLiteral("Только рисунок"), QStringLiteral("Текст и рисунок")}) {
        QAction *item = menu->addAction(caption);
        item->setCheckable(true);
        item->setData(look);
        m_looks[page]->addAction(item);
        // The lambda copies the number, because the variable goes on counting for the next item.
        connect(item, &QAction::triggered, this, [this, page, look] { applyLook(page, look); });
        ++look;
    }
    // The column dialog of the page's two lists.
    auto *visible = menu->addMenu(QStringLiteral("Настройка видимых колонок"));
    using Grid = QTableWidget *TZakazTalvon::*;
    // Pointers to members, not the grids themselves: each page calls this method before it creates
    // its grids, so the pointers would have no usable value yet. The lambda looks the grid up when
    // the item is clicked, and by then m_layouts has been created at the end of the constructor
    // too.
    const std::pair<const char *, Grid> lists[2][2] = {
        {{"Общей информации о товаре", &TZakazTalvon::m_products}, {" Информации по поставщикам", &TZakazTalvon::m_offers}},
        {{"Заказа", &TZakazTalvon::m_headers}, {"Товаров заказа", &TZakazTalvon::m_lines}}};
    for (const auto &[caption, grid] : lists[page])
        m_visibleColumns[page] << visible->addAction(QString::fromUtf8(caption), this, [this, grid = grid] {
            m_layouts->EditColumns(this->*grid);
        });
    auto *button = new QToolButton(tools);
    button->setText(QStringLiteral("Настройка"));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    tools->addWidget(button);
}

// The looks are numbered from one, so the style and the menu item are both found at look - 1: 2
// gives pictures only and the second item. A stored 0 or 7 becomes 3. Nothing is stored here; the
// destructor takes the number from lookOf.
void TZakazTalvon::applyLook(int page, int look)
{
    // Another stored number shows text and pictures, as no ticked item does.
    if (look < 1 || look > 3)
        look = 3;
    static const Qt::ToolButtonStyle styles[] = {Qt::ToolButtonTextOnly, Qt::ToolButtonIconOnly, Qt::ToolButtonTextBesideIcon};
    m_toolBars[page]->setToolButtonStyle(styles[look - 1]);
    // setChecked does not emit triggered, the signal the menu items are connected to, so ticking
    // the item from here does not call this method again.
    m_looks[page]->actions().at(look - 1)->setChecked(true);
}

int TZakazTalvon::lookOf(int page) const
{
    const QAction *ticked = m_looks[page]->checkedAction();
    return ticked ? ticked->data().toInt() : 3;
}

QList<QAction *> TZakazTalvon::ToolBarLooks(int page) const
{
    return m_looks[page]->actions();
}

QList<QAction *> TZakazTalvon::VisibleColumnsItems(int page) const
{
    return m_visibleColumns[page];
}

// Colours the rows of a grid whose column 0 holds a check box. Changing an item's colours emits
// itemChanged, so m_filling is raised meanwhile. The earlier value is put back instead of false,
// so that a call made in the middle of a fill does not end that fill's protection.
void TZakazTalvon::paintRows(QTableWidget *grid)
{
    const bool was = m_filling;
    m_filling = true;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem *mark = grid->item(r, 0);
        const bool marked = mark && mark->checkState() == Qt::Checked;
        // Rows count from one: the first, third, … are the odd ones.
        const QBrush background = m_striped->isChecked() && r % 2 == 0 ? QBrush(QColor(204, 204, 153)) : QBrush();
        // An empty brush removes a colour set earlier, and the cell goes back to the grid's own
        // palette. That is how a row loses its red text when it is unticked or the option is
        // switched off.
        const QBrush text = m_colourMarks->isChecked() && marked ? QBrush(QColor(255, 0, 0)) : QBrush();
        // Cells without an item are passed over; in the orders grid these are the two columns
        // covered by combo boxes.
        for (int c = 0; c < grid->columnCount(); ++c)
            if (QTableWidgetItem *item = grid->item(r, c)) {
                item->setBackground(background);
                item->setForeground(text);
            }
    }
    m_filling = was;
}

// The name is declared outside the guarded call so that it can be returned; it stays empty unless
// the export has assigned it.
QString TZakazTalvon::PrintProducts()
{
    QString file;
    tvrx::GuardedCall([&] { file = tvrx::ExportTableWidgetToExcel(m_products, {windowTitle()}); });
    return file;
}

// The order matters for the dates: they are set before the method, because checking the ОРЗ button
// replaces them with the last year. In each radio pair one button is always checked; a stock kind
// other than 1 selects the free stock.
void TZakazTalvon::applySettings(const TOptimalSettings &s)
{
    m_from->setDate(s.from);
    m_to->setDate(s.to);
    m_minForSale->setText(QString::number(s.minForSale));
    m_forecastDays->setText(QString::number(s.forecastDays));
    m_placement->setText(optimalNumberText(s.placementCost));
    m_holding->setText(optimalNumberText(s.holdingCost));
    m_sunday->setChecked(s.sundayTrading);
    m_always->setChecked(s.always);
    m_currency->setChecked(s.lastPriceInCurrency);
    m_withOrdered->setChecked(s.withOrdered);
    m_subgroups->setChecked(s.showSubGroups);
    (s.stockKind == 1 ? m_actual : m_free)->setChecked(true);
    (s.method == TOptimalMethod::Eoq ? m_eoq : m_forecast)->setChecked(true);
    m_striped->setChecked(s.striped);
    m_colourMarks->setChecked(s.colourMarks);
    applyLook(0, s.productsToolBar);
    applyLook(1, s.ordersToolBar);
}

// Stops at the first field that does not parse and returns false; s is then only partly filled and
// must not be used. Dates need no check, since a date edit cannot hold free text.
bool TZakazTalvon::ReadSettings(TOptimalSettings &s)
{
    s.from = m_from->date();
    s.to = m_to->date();
    bool ok = false;
    s.minForSale = m_minForSale->text().trimmed().toInt(&ok);
    if (!ok) {
        // The replacement is written into the field, but the call still fails, so the user sees
        // the new number and starts the report again knowing about it. The days of the forecast
        // below are treated the same way, with 0.
        m_minForSale->setText(QStringLiteral("1"));
        tvrx::ShowInfo(optimalNotNumberText(QStringLiteral("Мин. количество для продажи"), QStringLiteral("единице")));
        return false;
    }
    s.forecastDays = m_forecastDays->text().trimmed().toInt(&ok);
    if (!ok) {
        m_forecastDays->setText(QStringLiteral("0"));
        tvrx::ShowInfo(optimalNotNumberText(QStringLiteral("Прогноз на ... дней"), QStringLiteral("нулю")));
        return false;
    }
    // The costs get no replacement: a bad text stays in its field for the user to correct. The
    // pointer in each tuple says which member of s receives the number.
    for (const auto &[edit, caption, value] :
         {std::tuple{m_placement, QStringLiteral("Стоимость размещения одного заказа"), &s.placementCost},
          std::tuple{m_holding, QStringLiteral("Затраты на хранение единицы запаса в год"), &s.holdingCost}}) {
        *value = QLocale::c().toDouble(edit->text().trimmed().replace(u',', u'.'), &ok);
        if (!ok) {
            tvrx::ShowError(QStringLiteral("\"%1\": «%2» не число").arg(caption, edit->text()));
            return false;
        }
    }
    s.sundayTrading = m_sunday->isChecked();
    s.always = m_always->isChecked();
    s.lastPriceInCurrency = m_currency->isChecked();
    s.withOrdered = m_withOrdered->isChecked();
    s.showSubGroups = m_subgroups->isChecked();
    s.stockKind = m_actual->isChecked() ? 1 : 0;
    s.method = m_eoq->isChecked() ? TOptimalMethod::Eoq : TOptimalMethod::Forecast;
    s.striped = m_striped->isChecked();
    s.colourMarks = m_colourMarks->isChecked();
    s.productsToolBar = lookOf(0);
    s.ordersToolBar = lookOf(1);
    return true;
}

// Returns true only when the products were computed anew. If a setting is bad or the calculation
// throws an mrl::Error, the grid is not refilled.
bool TZakazTalvon::Rebuild()
{
    TOptimalSettings s;
    if (!ReadSettings(s))
        return false;
    try {
        m_calc->Rebuild(s);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
    fillProducts();
    return true;
}

// The subgroup box is read at the moment a group is selected, so ticking it changes the list with
// the next selection in the tree, not at once.
void TZakazTalvon::ApplyGroupFilter(int listId)
{
    m_calc->SetGroupFilter(listId, m_subgroups->isChecked());
    fillProducts();
}

// Shows the products that pass the group filter, one row each. The check box takes column 0, so
// cells[c] lands in column c + 1: the article in 1, the id in 15.
void TZakazTalvon::fillProducts()
{
    m_filling = true;
    // These pointers lead into the calculation's own list, so they are valid only while that list
    // is left alone and must not be kept beyond this method.
    std::vector<const TOptimalProduct *> products;
    for (const TOptimalProduct &p : m_calc->Products())
        if (m_calc->IsListed(p))
            products.push_back(&p);
    m_products->setRowCount(int(products.size()));
    int marked = 0;
    for (int r = 0; r < int(products.size()); ++r) {
        const TOptimalProduct &p = *products[r];
        marked += p.marked ? 1 : 0;
        const QStringList cells{p.article, p.name, optimalNumberText(p.minStock), optimalNumberText(p.stock),
                                optimalNumberText(p.expected), optimalNumberText(p.minPrice), optimalNumberText(p.lastPrice),
                                QString::number(p.forecast.daysInSale), optimalNumberText(p.forecast.tempSales),
                                optimalNumberText(p.forecast.coverDays), optimalNumberText(p.forecast.planned),
                                optimalNumberText(p.forecast.toBuy), QString::number(p.daysSinceSale),
                                optimalNumberText(p.yearUse), QString::number(p.id)};
        m_products->setItem(r, 0, optimalCheck(p.marked, p.id));
        for (int c = 0; c < cells.size(); ++c)
            m_products->setItem(r, c + 1, optimalCell(cells[c], p.id));
    }
    m_filling = false;
    paintRows(m_products);
    m_selected->setText(QStringLiteral("Выбрано строк: %1").arg(marked));
    if (!products.empty())
        m_products->setCurrentCell(0, 1);
    // Called explicitly because setCurrentCell signals only a change: if the current cell was
    // already (0, 1), or there are no products, no signal comes and the offers of the former
    // product would stay on show.
    fillOffers();
}

// Reads the key from column 1, which every filled row has. Without a current row the row number is
// -1, item() gives null and the result is 0, meaning no product.
qint64 TZakazTalvon::currentProduct() const
{
    const QTableWidgetItem *item = m_products->item(m_products->currentRow(), 1);
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

// Shows the offers of the current product and compares what they order with what is required. The
// edit handler calls this after each entry, so the totals follow the typed amounts.
void TZakazTalvon::fillOffers()
{
    m_filling = true;
    const qint64 product = currentProduct();
    // A local copy: changing it would not reach the calculation, which is why the edit handler
    // goes through SetRecommended.
    const std::vector<TOptimalOffer> offers = m_calc->OffersOf(product);
    m_offers->setRowCount(int(offers.size()));
    double ordered = 0;
    for (int r = 0; r < int(offers.size()); ++r) {
        const TOptimalOffer &o = offers[r];
        ordered += o.recommended;
        const QStringList cells{o.supplierName, o.article, o.name, optimalNumberText(o.price), optimalNumberText(o.rubPrice),
                                o.currency, optimalNumberText(o.minLot), QString::number(o.delay), optimalNumberText(o.optimal),
                                optimalNumberText(o.period), optimalNumberText(o.recommended), optimalNumberText(o.cost)};
        for (int c = 0; c < cells.size(); ++c) {
            QTableWidgetItem *item = optimalCell(cells[c], o.supplier);
            // Index 10 of cells is the recommended amount, the same column the edit handler tests;
            // the two numbers must change together.
            if (c == 10)
                item->setFlags(item->flags() | Qt::ItemIsEditable);
            m_offers->setItem(r, c, item);
        }
    }
    m_filling = false;
    double required = 0;
    for (const TOptimalProduct &p : m_calc->Products())
        if (p.id == product)
            required = p.forecast.toBuy;
    m_status->setText(QStringLiteral("Требуется: %1      Заказано: %2").arg(optimalNumberText(required), optimalNumberText(ordered)));
    QPalette pal = m_status->palette();
    // Red means the offers do not cover the need. With 10 required, amounts of 6 and 3 give 9 and
    // a red label; 6 and 4 give 10 and the normal button colour, since equality is enough.
    pal.setColor(QPalette::Window, required > ordered ? QColor(255, 0, 0) : palette().color(QPalette::Button));
    m_status->setPalette(pal);
}

// Touches only the products the group filter lists; marks on the others stay as they are. The
// refill then redraws the check boxes and the count.
void TZakazTalvon::SelectAllProducts(bool select)
{
    for (const TOptimalProduct &p : m_calc->Products())
        if (m_calc->IsListed(p))
            m_calc->SetMarked(p.id, select);
    fillProducts();
}

void TZakazTalvon::FormOrders()
{
    m_calc->FormOrders();
    fillHeaders();
}

// Writes the marks straight into the drafts, because Drafts() gives access to the calculation's
// own list, and redraws the headers from it.
void TZakazTalvon::SelectAllOrders(bool select)
{
    for (TDraftOrder &d : m_calc->Drafts())
        d.marked = select;
    fillHeaders();
}

// Returns the id of the draft in the current row, or 0 without one. It is read from column 1,
// since the last two columns hold combo boxes and no items.
int TZakazTalvon::currentDraft() const
{
    const QTableWidgetItem *item = m_headers->item(m_headers->currentRow(), 1);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// Redraws the drafts, makes the first one current and shows its lines. The plain cells fill
// columns 1 to 5; currency and approval are combo boxes in 6 and 7.
void TZakazTalvon::fillHeaders()
{
    m_filling = true;
    std::vector<TDraftOrder> &drafts = m_calc->Drafts();
    m_headers->setRowCount(int(drafts.size()));
    // The empty first entry lets a draft have no currency. The codes are trimmed so that padding
    // from the database does not keep setCurrentText from finding the draft's code.
    QStringList currencies{QString()};
    {
        mrl::db::Query q(m_db, QStringLiteral("SELECT CODVALUT FROM VALUTCOD ORDER BY CODVALUT"));
        q.exec();
        while (q.next())
            currencies << q.value(0).toString().trimmed();
    }
    for (int r = 0; r < int(drafts.size()); ++r) {
        TDraftOrder &d = drafts[r];
        m_headers->setItem(r, 0, optimalCheck(d.marked, d.id));
        const QStringList cells{d.date.toString(QStringLiteral("dd.MM.yyyy")), d.supplierName, d.supplierCode, d.note,
                                QString::number(d.supplier)};
        for (int c = 0; c < cells.size(); ++c)
            m_headers->setItem(r, c + 1, optimalCell(cells[c], d.id));
        auto *currency = new QComboBox(m_headers);
        currency->addItems(currencies);
        currency->setCurrentText(d.currency);
        // Connected after the initial value is set, so building the row does not count as the
        // user's change. The lambda keeps the id and not a reference to the draft, which would
        // dangle once the list of drafts is rebuilt. The lines are refilled because each of them
        // shows the draft's currency.
        connect(currency, &QComboBox::currentTextChanged, this, [this, id = d.id](const QString &code) {
            m_calc->SetDraftCurrency(id, code);
            fillLines();
        });
        m_headers->setCellWidget(r, 6, currency);
        auto *accepted = new QComboBox(m_headers);
        accepted->addItems({QStringLiteral("Да"), QStringLiteral("Нет")});
        accepted->setCurrentIndex(d.accepted ? 0 : 1);
        // Index 0 is "Да" and 1 is "Нет", matching the order in which the items were added; the
        // draft is again looked up by its id.
        connect(accepted, &QComboBox::currentIndexChanged, this, [this, id = d.id](int index) {
            for (TDraftOrder &o : m_calc->Drafts())
                if (o.id == id)
                    o.accepted = index == 0;
        });
        m_headers->setCellWidget(r, 7, accepted);
    }
    m_filling = false;
    paintRows(m_headers);
    if (!drafts.empty())
        m_headers->setCurrentCell(0, 1);
    // As with the products, the explicit call covers the cases in which setCurrentCell brings no
    // signal: the same cell as before, or no drafts.
    fillLines();
}

// Shows the lines of the current draft. The rows are cleared first, so when no draft has the
// current id the grid is left empty instead of showing the lines of the one before.
void TZakazTalvon::fillLines()
{
    const int id = currentDraft();
    m_filling = true;
    m_lines->setRowCount(0);
    for (const TDraftOrder &d : m_calc->Drafts()) {
        if (d.id != id)
            continue;
        m_lines->setRowCount(int(d.lines.size()));
        for (int r = 0; r < int(d.lines.size()); ++r) {
            const TDraftLine &l = d.lines[r];
            const QStringList cells{l.article, l.name, optimalNumberText(l.amount), optimalNumberText(l.price), d.currency,
                                    QString::number(l.product)};
            for (int c = 0; c < cells.size(); ++c) {
                QTableWidgetItem *item = optimalCell(cells[c], r);
                if (c == 2 || c == 3) // "Количество" and "Цена"
                    item->setFlags(item->flags() | Qt::ItemIsEditable);
                m_lines->setItem(r, c, item);
            }
        }
    }
    m_filling = false;
}

// Only an attempt that did not throw refills the headers and reports the saved orders. The m_saved
// callback comes last and only when at least one order was saved, so nobody is notified for
// nothing.
void TZakazTalvon::SaveOrders()
{
    QStringList ids;
    try {
        ids = m_calc->SaveSelectedOrders();
    } catch (const std::exception &e) {
        tvrx::ShowError(QString::fromUtf8(e.what()));
        // Leaving here keeps the grid as it is, so the user can try again after reading the
        // message.
        return;
    }
    fillHeaders();
    tvrx::ShowInfo(SavedOrdersText(ids));
    if (!ids.isEmpty() && m_saved)
        m_saved();
}

// Takes a result from the example window; holding selects the storage cost, otherwise it is the
// cost of placing an order. setText does not emit editingFinished, so the field's own handler
// would not store the value. The store gets the full number, while the field shows ten digits of
// it.
void TZakazTalvon::TakeExampleCost(bool holding, double value)
{
    (holding ? m_holding : m_placement)->setText(optimalNumberText(value));
    // Stored at once, as the field's own change would.
    SaveOptimalSetting(m_store, holding ? QStringLiteral("EdEdinicaZapas") : QStringLiteral("EdRazmecsh"), value);
}

// Builds two panels of cost fields, filled with the numbers kept from last time, each with a
// button that computes its result. It is a separate top-level window even when it has a parent,
// because of the Qt::Window flag.
TRashetRazmerOptima::TRashetRazmerOptima(tvrx::TValueStore &store, TZakazTalvon *target, QWidget *parent)
    : QWidget(parent, Qt::Window), m_store(store), m_target(target)
{
    setObjectName(QStringLiteral("RashetRazmerOptima"));
    setWindowTitle(QStringLiteral("Расчет оптимального размера заказа"));
    const QString holdingPanel = QStringLiteral("Расчет затрат на хранение ед-цы товарного запаса (руб./ед.)");
    const QString placementPanel = QStringLiteral("Расчет стоимости размещения заказа (руб.)");
    // The captions by key. They label the fields and also name the bad field in the message of
    // readExampleValues.
    m_labels = {{"KapZatrati", "Капитальные затраты (за год)"},
                {"AltIzderg", "Альтернативные издержки (за год)"},
                {"ObrZakaz", "Стоимость обработки заказов (за месяц)"},
                {"ArendaSclad", "Аренда склада (за месяц)"},
                {"ArendaOffice", "Аренда офиса (за месяц)"},
                {"ZP", "Заработная плата персонала (за месяц)"},
                {"Other", "Другие затраты (за месяц)"},
                {"KolcEdTov", "Кол-во учитываемых единиц товарного запаса"},
                {"Calc1", holdingPanel},
                {"ZPManagers", "Заработная плата менеджеров (за месяц)"},
                {"ArendaOffice1", "Стоимость аренды офиса (за месяц)"},
                {"Other1", "Другие затраты (за месяц)"},
                {"KolcZakaz", "Примерное количество заказов (за месяц)"},
                {"Calc2", placementPanel}};
    const tvrx::TIniStorage ini(store, QStringLiteral("TRashetRazmerOptima"));
    auto *note = new QLabel(QStringLiteral("Оба параметра можно взять из методики фирмы или рассчитать по этому примеру. Затраты на"
                                           " хранение считаются за год на условную единицу хранения (например, единицу площади),"
                                           " связанную с единицей товара коэффициентом из каталога товаров (по умолчанию 1);"
                                           " стоимость размещения заказа опирается на среднее количество заказов в месяц."),
                            this);
    note->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    // Builds one panel from the keys at positions first to last, both included, of
    // ExampleCostKeys(). The flag is passed on to Calculate and says which of the two costs the
    // button computes.
    const auto panel = [&](const QString &caption, int first, int last, bool holding) {
        auto *box = new QGroupBox(caption, this);
        auto *form = new QFormLayout(box);
        if (!holding)
            form->addRow(new QLabel(QStringLiteral("Затраты на работу с поставщиком:"), box));
        for (int k = first; k <= last; ++k) {
            const QString key = ExampleCostKeys().at(k);
            // A field never saved before starts at 0. Each edit is entered in m_edits under its
            // key, where the other methods find it.
            auto *edit = new QLineEdit(optimalNumberText(ini.ReadFloat(key, 0)), box);
            m_edits.insert(key, edit);
            // The result field gets no label of its own, since its caption is already the title of
            // the box.
            form->addRow(key.startsWith(QLatin1String("Calc")) ? QString() : m_labels.value(key), edit);
        }
        auto *run = new QPushButton(QStringLiteral("Вычислить"), box);
        connect(run, &QPushButton::clicked, this, [this, holding] { Calculate(holding); });
        form->addRow(QString(), run);
        layout->addWidget(box);
    };
    // The ranges depend on the order of ExampleCostKeys() and together must cover the whole list:
    // the other methods fetch an edit for every key and use it without a null check. A new key
    // means adjusting these numbers.
    panel(holdingPanel, 0, 8, true);
    panel(placementPanel, 9, 13, false);
}

// Keeps the fields for the next time the window is opened, the results included. A text that is no
// number is skipped, so the value stored before remains.
TRashetRazmerOptima::~TRashetRazmerOptima()
{
    tvrx::TIniStorage ini(m_store, QStringLiteral("TRashetRazmerOptima"));
    for (const QString &key : ExampleCostKeys()) {
        bool ok = false;
        const double v = QLocale::c().toDouble(m_edits.value(key)->text().trimmed().replace(u',', u'.'), &ok);
        if (ok)
            ini.WriteFloat(key, v);
    }
}

// Reads the fields of both panels, whichever button was pressed, so a bad text in one also stops
// the other. The first bad field is set to 0 and reported, and false is returned; values may then
// be partly filled.
bool TRashetRazmerOptima::readExampleValues(QHash<QString, double> &values)
{
    for (const QString &key : ExampleCostKeys()) {
        QLineEdit *edit = m_edits.value(key);
        bool ok = false;
        const double v = QLocale::c().toDouble(edit->text().trimmed().replace(u',', u'.'), &ok);
        if (!ok) {
            edit->setText(QStringLiteral("0"));
            tvrx::ShowInfo(optimalNotNumberText(m_labels.value(key), QStringLiteral("нулю")));
            return false;
        }
        values.insert(key, v);
    }
    return true;
}

// Computes one of the two costs, shows it in the panel's result field and, if there is a target
// window, hands it over at once. The target receives the unrounded number, not the text shown
// here.
void TRashetRazmerOptima::Calculate(bool holding)
{
    QHash<QString, double> values;
    if (!readExampleValues(values))
        return;
    const double result = holding ? ExampleHoldingCost(values) : ExamplePlacementCost(values);
    m_edits.value(holding ? QStringLiteral("Calc1") : QStringLiteral("Calc2"))->setText(optimalNumberText(result));
    if (m_target)
        m_target->TakeExampleCost(holding, result);
}

// Rebuilds both lists from m_calc. Clearing them also drops the current item, which is why the ">"
// and "<" handlers check for one first. The id is kept in the item's data, as the visible text
// joins it with the name.
void TZakazTalvon::fillWarehouses()
{
    m_all->clear();
    for (const TOptimalOrder::Warehouse &w : m_calc->AllWarehouses()) {
        auto *item = new QListWidgetItem(QStringLiteral("%1  %2").arg(w.id).arg(w.name), m_all);
        item->setData(Qt::UserRole, w.id);
    }
    m_chosen->clear();
    for (const TOptimalOrder::Warehouse &w : m_calc->ChosenWarehouses()) {
        auto *item = new QListWidgetItem(QStringLiteral("%1  %2").arg(w.id).arg(w.name), m_chosen);
        item->setData(Qt::UserRole, w.id);
    }
}

} // namespace orders
