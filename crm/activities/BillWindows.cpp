/*
 * Builds three windows: the bill editor, the small dialog that asks how many bonuses to use, and
 * the settings page that gives a warehouse its seller and delivery article. In the editor m_bill
 * is the source of truth and the lines grid is a copy of it: actions change m_bill, then showLines
 * rebuilds the grid from it, while a value typed into the grid goes to m_bill through linePosted
 * and comes back recalculated. The current warehouse decides the catalogue, the seller and the
 * delivery article, so a change of warehouse reloads or clears whatever hangs on it. Nothing
 * reaches the database before SaveBill, and mrl::Error from loading or saving ends as a message
 * box.
 */
#include "crm/activities/BillWindows.h"

#include "crm/activities/DeliveryWindows.h"
#include "crm/records/GoodsGroupTree.h"
#include "crm/records/GridTools.h"
#include "crm/records/RegisterTools.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/db/Money.h"
#include "platform/data/DataProvider.h"
#include "platform/data/MemoryProvider.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace crm {

namespace {

using tvrx::MessageDlg;

void billTell(const QString &text) { MessageDlg(text, tvrx::TMsgKind::Information, QMessageBox::Ok); }

QString billPartnerName(mrl::db::Database db, const QString &code)
{
    return db.scalar(QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :c"), {{"c", code}}).toString();
}

// A fresh QTableWidgetItem is editable by default, so the flag is taken away unless the caller
// asks for it. The value goes in as a QVariant, so a number stays a number in the cell.
QTableWidgetItem *billCell(const QVariant &value, bool editable = false)
{
    auto *item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, value);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QTableWidget *billGrid(const QStringList &titles)
{
    auto *g = new QTableWidget(0, int(titles.size()));
    g->setHorizontalHeaderLabels(titles);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

} // namespace

// The order matters here: the bill is loaded first, since the warehouse list, seller, bonus and
// payment controls read it; signals are connected after the controls have their first values; the
// grids are filled last.
TNewEditAccount_::TNewEditAccount_(TCrmSession &session, TBillMode mode, int billNumber, const QString &customer,
                                   QWidget *parent)
    : QWidget(parent), m_session(session), m_mode(mode)
{
    setObjectName(QStringLiteral("NewEditAccount_"));
    setWindowTitle(QStringLiteral("Счет"));
    setAttribute(Qt::WA_DeleteOnClose);
    mrl::db::Database db = m_session.Db();
    try {
        // LoadForEdit opens the bill itself, while both LoadAsNew cases start a new bill from an
        // existing one, the last argument telling whether the source lies in the archive. New
        // leaves m_bill as constructed.
        switch (mode) {
        case TBillMode::New: break;
        case TBillMode::Edit: m_bill.LoadForEdit(db, billNumber); break;
        case TBillMode::FromBill: m_bill.LoadAsNew(db, billNumber, false); break;
        case TBillMode::FromArchive: m_bill.LoadAsNew(db, billNumber, true); break;
        }
    } catch (const mrl::Error &e) {
        // A failed load does not leave the constructor. m_usable turns false and, through loaded,
        // the rest of the form is set up as for a new bill.
        billTell(e.message());
        m_usable = false;
    }
    const bool loaded = mode != TBillMode::New && m_usable;

    m_warehouses = new QComboBox;
    {
        // A bill that was loaded stays with its warehouse: the list then holds that one row and is
        // disabled below. A new bill gets them all by name, and the first becomes its warehouse.
        mrl::db::Query q(db, loaded ? QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R WHERE ID_SCLAD = :s")
                                    : QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY NAME_SCLAD"));
        if (loaded)
            q.bind("s", m_bill.Warehouse());
        q.exec();
        while (q.next())
            m_warehouses->addItem(q.value(1).toString(), q.value(0));
    }
    m_warehouses->setEnabled(!loaded);
    tvrx::TIniStorage ini(m_session.Store(), kBillSettingsSection);
    m_controlDate = new QDateEdit;
    m_controlDate->setCalendarPopup(true);
    m_controlDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    if (loaded) {
        m_controlDate->setDate(m_bill.ControlDate().date());
        // The bill keeps its seller by name, so the code has to be looked up. MIN picks one when
        // several partners share the name, and gives NULL, hence an empty code, when none has it;
        // showParties then blocks saving.
        m_sellerCode = db.scalar(QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER WHERE NAME_USER = :n"),
                                 {{"n", m_bill.MyOrganization()}})
                           .toString();
    } else if (m_warehouses->count() > 0) {
        // The warehouse must be set before the seller is read, because it forms the key: warehouse
        // 3 reads "S3". Without any warehouse this branch is skipped, the seller code stays empty
        // and showParties disables saving.
        m_bill.SetWarehouse(m_warehouses->itemData(0).toInt());
        m_bill.SetCustomer(customer);
        m_controlDate->setDate(QDate::currentDate().addDays(m_session.Settings().GetContrlDatePlus()));
        m_sellerCode = ini.ReadString(QStringLiteral("S%1").arg(m_bill.Warehouse()), {});
    }

    m_goods = std::make_unique<mrl::data::SqlDataSet>(db, BillCatalogueSql());
    m_goods->setReadOnly(true);
    // Runs after each opening, so the labels and widths are applied again when the catalogue is
    // reopened for another warehouse. Fields that BillCatalogueColumns does not list are hidden,
    // not removed, so the filter can still read the group fields.
    m_goods->hooks.afterOpen = [](mrl::data::DataSet &ds) {
        QHash<QString, const TCatalogueColumn *> shown;
        for (const TCatalogueColumn &c : BillCatalogueColumns())
            shown.insert(c.name, &c);
        for (int i = 0; i < ds.fieldCount(); ++i) {
            mrl::data::Field &f = ds.field(i);
            const TCatalogueColumn *c = shown.value(f.name().toUpper());
            // Field names are compared in upper case, so the names in the column list have to be
            // in upper case to match.
            f.setVisible(c != nullptr);
            if (c) {
                f.setDisplayLabel(c->label);
                f.setDisplayWidth(c->width);
            }
        }
    };
    m_catalogue = new mrl::ui::DataGrid;
    m_catalogue->setObjectName(QStringLiteral("DBGGoods"));
    m_catalogue->setReadOnly(true);
    m_catalogue->setDataSet(m_goods.get());
    SortOnTitleClickWidened(m_catalogue, *m_goods);
    m_kept = std::make_unique<TKeptGridLayout>(m_session.Store(), m_catalogue, *m_goods, QStringLiteral("TNewEditAccount_"),
                                               QStringLiteral("QNEAGoods"));
    m_groups = new QTreeWidget;
    m_groups->setObjectName(QStringLiteral("TreeAllGoods"));
    m_groups->setHeaderHidden(true);
    auto *goodsTools = new QToolBar;
    AddColumnChooser(goodsTools, m_catalogue, *m_goods, QStringLiteral("QNEAGoods"));
    m_search = AddColumnSearch(goodsTools, m_session.Store(), m_catalogue, *m_goods, QStringLiteral("QNEAGoods"));
    // This data set lives as long as the window; showLines only swaps the provider under it. That
    // is why the fields, labels and handlers are set up once here.
    m_lineRows = std::make_unique<mrl::data::DataSet>();
    {
        using mrl::data::FieldType;
        const struct {
            const char *name, *label;
            FieldType type;
            int width;
        } columns[] = {{"NUM_PREDMT", "№", FieldType::Integer, 4},          {"NAME_PREDM", "Артикул", FieldType::String, 12},
                       {"cena", "Цена", FieldType::Float, 10},              {"KOLC_PREDM", "Кол-во", FieldType::Float, 8},
                       {"CENA_PREDM", "Цена c НДС", FieldType::Float, 10},  {"SUM_PREDM", "Сумма с НДС", FieldType::Float, 12},
                       {"Nal", "Налог", FieldType::Float, 6},               {"NALOGMONEY", "Сумма налога", FieldType::Float, 12},
                       {"NAME_ARTIC", "Наименование", FieldType::String, 30}};
        for (const auto &c : columns) {
            mrl::data::Field &f = m_lineRows->addField(QString::fromLatin1(c.name), c.type, c.type == FieldType::String ? 255 : 0);
            f.setDisplayLabel(QString::fromUtf8(c.label));
            f.setDisplayWidth(c.width);
            // Only the price before tax and the quantity can be typed. The other columns are
            // worked out by the bill or come with the article.
            f.setReadOnly(qstrcmp(c.name, "cena") != 0 && qstrcmp(c.name, "KOLC_PREDM") != 0);
        }
        // Typed numbers pass the one checked conversion (a comma for the point).
        for (const char *name : {"cena", "KOLC_PREDM"})
            m_lineRows->fieldByName(QString::fromLatin1(name)).setOnSetText([price = qstrcmp(name, "cena") == 0](mrl::data::Field &f, const QString &typed) {
                const QString text = typed.trimmed();
                // Price and quantity have separate checks, chosen by the captured flag, and both
                // refuse negative numbers. A refused text is thrown back with the reason, so the
                // field keeps its former value.
                const mrl::db::CheckedNumber n = price ? mrl::db::OutsideMoney(QVariant(text), mrl::db::Sign::NotNegative)
                                                       : mrl::db::OutsideQuantity(QVariant(text), mrl::db::Sign::NotNegative);
                if (!n)
                    throw mrl::Error(QStringLiteral("«%1»: ").arg(text) + n.why());
                f.setValue(n.value);
            });
    }
    // Lines come from the catalogue and the delivery only.
    m_lineRows->hooks.beforeInsert = [](mrl::data::DataSet &) { throw mrl::Abort(); };
    // Posting an edited row goes to linePosted instead of a database: the rows exist in memory
    // only, and the bill is what gets saved.
    auto poster = std::make_shared<mrl::data::PostHooks>();
    poster->onModify = [this](mrl::data::RowUpdate &update) { linePosted(update); };
    m_lineRows->setPostStrategy(poster);
    m_lines = new mrl::ui::DataGrid;
    m_lines->setObjectName(QStringLiteral("DBGSelectedGoods"));
    SortOnTitleClickWidened(m_lines, *m_lineRows);
    connect(m_lines, &mrl::ui::DataGrid::editFailed, this, [this](const QString &message) {
        // The rejected edit is cancelled before the message is shown, so the row is already out of
        // edit mode while the box is open.
        m_lineRows->cancel();
        billTell(message);
    });
    m_total = new QLabel;
    m_sellerCodeLabel = new QLabel;
    m_sellerName = new QLabel;
    m_customerCodeLabel = new QLabel;
    m_customerName = new QLabel;
    // Needs the customer already set in the bill, which both branches above do. COALESCE turns a
    // missing balance into 0.
    const int available = db.scalar(QStringLiteral("SELECT COALESCE(DOLGVALUT, 0) FROM _PARTNER WHERE N_USER = :c"),
                                    {{"c", m_bill.Customer()}})
                              .toInt();
    m_bonusMax = new QLabel(QString::number(available));
    // The bonuses used are stored as the text of the bill's note. An edited bill with an empty
    // note shows "0"; a new bill or a copy shows nothing until the bonus dialog is accepted.
    m_bonusUsed = new QLabel(mode == TBillMode::Edit ? (m_bill.Note().isEmpty() ? QStringLiteral("0") : m_bill.Note())
                                                     : QString());
    m_bank = new QRadioButton(QStringLiteral("Безналичная"));
    m_cash = new QRadioButton(QStringLiteral("Наличная"));
    (m_bill.CashPayment() ? m_cash : m_bank)->setChecked(true);
    m_save = new QPushButton(QStringLiteral("Сохранить"));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"));
    auto *delivery = new QPushButton(QStringLiteral("Добавить доставку"));
    auto *bonus = new QPushButton(QStringLiteral("Использовать БОНУС"));

    auto *warehouseBox = new QGroupBox(QStringLiteral("  Текущий склад  "));
    (new QVBoxLayout(warehouseBox))->addWidget(m_warehouses);
    auto *goodsBox = new QGroupBox(QStringLiteral("  Справочник товаров  "));
    auto *goodsLayout = new QVBoxLayout(goodsBox);
    goodsLayout->addWidget(goodsTools);
    goodsLayout->addWidget(m_catalogue, 1);
    auto *goodsSplit = new QSplitter;
    goodsSplit->addWidget(m_groups);
    goodsSplit->addWidget(goodsBox);
    goodsSplit->setStretchFactor(1, 1);
    auto *linesBox = new QGroupBox(QStringLiteral("  Выбранные товары  "));
    auto *linesLayout = new QVBoxLayout(linesBox);
    linesLayout->addWidget(m_lines, 1);
    auto *totalRow = new QHBoxLayout;
    totalRow->addStretch();
    totalRow->addWidget(new QLabel(QStringLiteral("Cумма счета:")));
    totalRow->addWidget(m_total);
    linesLayout->addLayout(totalRow);
    auto *params = new QGroupBox(QStringLiteral("  Параметры счета  "));
    auto *form = new QFormLayout(params);
    form->addRow(QStringLiteral("Контрольный срок оплаты:"), m_controlDate);
    auto *seller = new QHBoxLayout;
    seller->addWidget(m_sellerCodeLabel);
    seller->addWidget(m_sellerName, 1);
    form->addRow(QStringLiteral("Моя организация:"), seller);
    auto *buyer = new QHBoxLayout;
    buyer->addWidget(m_customerCodeLabel);
    buyer->addWidget(m_customerName, 1);
    form->addRow(QStringLiteral("Покупатель:"), buyer);
    auto *bonusBox = new QGroupBox(QStringLiteral("  БОНУСЫ  "));
    auto *bonusForm = new QFormLayout(bonusBox);
    bonusForm->addRow(QStringLiteral("Доступно Бонусов"), m_bonusMax);
    bonusForm->addRow(QStringLiteral("Использовано в счете"), m_bonusUsed);
    auto *payBox = new QGroupBox(QStringLiteral("  Форма оплаты  "));
    auto *payLayout = new QVBoxLayout(payBox);
    payLayout->addWidget(m_bank);
    payLayout->addWidget(m_cash);
    auto *sideRow = new QHBoxLayout;
    sideRow->addWidget(bonusBox);
    sideRow->addWidget(payBox);
    form->addRow(sideRow);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {delivery, bonus})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(warehouseBox);
    layout->addWidget(goodsSplit, 1);
    layout->addWidget(linesBox, 1);
    layout->addWidget(params);
    layout->addLayout(buttons);

    // QComboBox::activated comes only from a choice by the user. ChangeWarehouse can therefore put
    // the old index back without being called again.
    connect(m_warehouses, &QComboBox::activated, this, &TNewEditAccount_::ChangeWarehouse);
    connect(m_groups, &QTreeWidget::currentItemChanged, this, &TNewEditAccount_::filterCatalogue);
    connect(m_catalogue, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_goods->isActive() && !m_goods->isEmpty())
            AddArticle(m_goods->fieldByName(QStringLiteral("COD_ARTIC")).asString());
    });
    // The mirror of the double click above: it finds the line's article in the catalogue.
    // NAME_PREDM holds the article code despite its name, so it is matched with COD_ARTIC. The
    // search sees the catalogue as filtered by the current group.
    connect(m_lines, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_goods->isActive() && m_lineRows->isActive() && !m_lineRows->isEmpty())
            m_goods->locate(QStringLiteral("COD_ARTIC"), m_lineRows->fieldByName(QStringLiteral("NAME_PREDM")).asString());
    });
    // The payment form is passed to the bill together with the database, and the lines are shown
    // again because their figures may have changed.
    connect(m_cash, &QRadioButton::toggled, this, [this](bool cash) {
        if (m_filling)
            return;
        m_bill.SetCashPayment(m_session.Db(), cash);
        showLines();
    });
    connect(m_controlDate, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_filling)
            m_bill.SetControlDate(QDateTime(d, QTime(0, 0)));
    });
    connect(bonus, &QPushButton::clicked, this, [this] {
        // The limit and the current number are read back from the two labels, which hold the only
        // copies the window keeps. Accepting writes the number to the note and the label together,
        // so they stay equal.
        TGetBonusF dialog(m_bonusMax->text().toInt(), m_bonusUsed->text(), this);
        if (tvrx::ExecModal(dialog) == QDialog::Accepted) {
            m_bill.SetNote(dialog.EBonusNum()->text());
            m_bonusUsed->setText(dialog.EBonusNum()->text());
        }
    });
    connect(delivery, &QPushButton::clicked, this, [this] { AddDelivery(); });
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (SaveBill())
            close();
    });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    // While this is set, the payment and date handlers ignore changes, so filling the form does
    // not count as the user editing the bill.
    m_filling = true;
    showParties();
    fillCatalogue();
    showLines();
    m_filling = false;
}

// Also decides whether the bill can be saved: an empty seller code warns and disables the button,
// a filled one enables it again. It must run after each change of m_sellerCode.
void TNewEditAccount_::showParties()
{
    mrl::db::Database db = m_session.Db();
    m_sellerCodeLabel->setText(m_sellerCode);
    m_sellerName->setText(billPartnerName(db, m_sellerCode));
    m_customerCodeLabel->setText(m_bill.Customer());
    m_customerName->setText(billPartnerName(db, m_bill.Customer()));
    if (m_sellerCode.isEmpty()) {
        billTell(QStringLiteral("Внимание!\nНе настроен параметр \"Моя организация\" для данного склада.\n"
                            "Сохранение счета будет заблокировано."));
        m_save->setEnabled(false);
    } else {
        m_save->setEnabled(true);
    }
}

TNewEditAccount_::~TNewEditAccount_()
{
    // Members are destroyed before the QWidget base deletes its child widgets, so m_goods goes
    // before the grid that shows it. The grid lets go of it here first.
    m_catalogue->setDataSet(nullptr);
}

// Both buttons end in close(), so the catalogue's layout is kept whether the bill was saved or
// cancelled. WA_DeleteOnClose frees the window afterwards.
void TNewEditAccount_::closeEvent(QCloseEvent *event)
{
    m_kept->Save();
    QWidget::closeEvent(event);
}

// The warehouse's articles and their group tree, the first group current.
void TNewEditAccount_::fillCatalogue()
{
    // The layout keeper is told while the data set is still open. The parameter is changed only
    // between close and open, so the query runs for the new warehouse.
    m_kept->BeforeClose();
    m_goods->close();
    m_goods->setParam(QStringLiteral("sclad"), m_bill.Warehouse());
    try {
        m_goods->open();
        FillGoodsGroupTree(m_groups, BillGoodsGroups(m_session.Db(), m_bill.Warehouse()), false);
    } catch (const mrl::Error &e) {
        billTell(e.message());
    }
    // Called even after a failed opening, where it returns at once because the data set is
    // inactive. After a good one it applies the filter to the newly current group.
    filterCatalogue();
}

// The current node's articles; none before a node is chosen.
void TNewEditAccount_::filterCatalogue()
{
    if (!m_goods->isActive())
        return;
    const QTreeWidgetItem *item = m_groups->currentItem();
    const TGoodsNode node = GoodsNodeOf(item);
    // The lambda takes copies of the node and the flag, not the tree item, because the filter
    // outlives this call and the tree may be refilled meanwhile.
    m_goods->setFilter([node, chosen = item != nullptr](const mrl::data::RowView &row) {
        if (!chosen)
            return false;
        // The six group levels of an article, from NGROUP_TVR as the first through NGROUP_TV2 to
        // NGROUP_TV6. Their order in the list is the level, which GoodsShown compares with the
        // node.
        QStringList groups{row.value(QStringLiteral("NGROUP_TVR")).toString()};
        for (int level = 2; level <= 6; ++level)
            groups << row.value(QStringLiteral("NGROUP_TV%1").arg(level)).toString();
        return GoodsShown(node, groups);
    });
    m_goods->setFiltered(true);
}

namespace {

// The lines grid's fields in the order of lineValues (the user may move the columns).
const QStringList &lineFields()
{
    static const QStringList names{QStringLiteral("NUM_PREDMT"), QStringLiteral("NAME_PREDM"), QStringLiteral("cena"),
                                   QStringLiteral("KOLC_PREDM"), QStringLiteral("CENA_PREDM"), QStringLiteral("SUM_PREDM"),
                                   QStringLiteral("Nal"),        QStringLiteral("NALOGMONEY"), QStringLiteral("NAME_ARTIC")};
    return names;
}

// The order must match lineFields, since the values are paired with the names by position both in
// the provider's rows and in linePosted. The price with tax is not stored in the line but
// calculated here to the bill's rounding digits.
QVariantList lineValues(const TBillLine &l, int digits)
{
    return {l.number, l.article, l.price, l.quantity, BillLineGrossPrice(l, digits), l.sum, l.rate, l.tax, l.name};
}

} // namespace

// The lines as the bill holds them, the grid's sort and current line kept.
void TNewEditAccount_::showLines()
{
    using mrl::data::FieldType;
    QList<mrl::data::ColumnInfo> columns;
    for (const QString &name : lineFields()) {
        const mrl::data::Field &f = m_lineRows->fieldByName(name);
        columns.append({f.name(), f.type(), f.size()});
    }
    auto rows = std::make_shared<mrl::data::MemoryProvider>(columns);
    const int digits = m_bill.RoundingDigits();
    for (const TBillLine &l : m_bill.Lines())
        rows->addRow(lineValues(l, digits));
    // The current line is remembered by its number, because the rows are replaced and a row
    // position would mean nothing after sorting.
    const QVariant current = m_lineRows->isActive() && !m_lineRows->isEmpty()
                                 ? m_lineRows->fieldByName(QStringLiteral("NUM_PREDMT")).value()
                                 : QVariant();
    // The grid is detached while the rows are exchanged and attached again once the current line
    // is restored. An unfinished edit is dropped, as the bill's values replace it.
    m_lines->setDataSet(nullptr);
    m_lineRows->cancel();
    m_lineRows->close();
    m_lineRows->setProvider(rows);
    m_lineRows->open();
    if (current.isValid())
        m_lineRows->locate(QStringLiteral("NUM_PREDMT"), current);
    m_lines->setDataSet(m_lineRows.get());
    // The Russian format groups thousands and uses a decimal comma: 1234.5 shows as 1 234,50.
    m_total->setText(QLocale(QLocale::Russian).toString(m_bill.Total(), 'f', 2));
}

// A typed price or quantity: the bill recalculates the line, which shows
// its new sums.
void TNewEditAccount_::linePosted(mrl::data::RowUpdate &update)
{
    // The line is found by its article, not by the grid row, because the user may have sorted the
    // grid. An article the bill no longer has aborts the post silently.
    const int index = m_bill.IndexOfArticle(update.oldValue(QStringLiteral("NAME_PREDM")).toString());
    if (index < 0)
        throw mrl::Abort();
    // One post can carry both changes, so they are tested separately and each goes through the
    // bill's own setter, which recalculates the line.
    if (update.isChanged(m_lineRows->fieldByName(QStringLiteral("cena"))))
        m_bill.SetPrice(index, update.newValue(QStringLiteral("cena")).toDouble());
    if (update.isChanged(m_lineRows->fieldByName(QStringLiteral("KOLC_PREDM"))))
        m_bill.SetQuantity(index, update.newValue(QStringLiteral("KOLC_PREDM")).toDouble());
    // The line is read again after the setters, and all its columns are written into the row being
    // posted. Calling showLines instead would cancel and reopen the data set in the middle of its
    // own post.
    const QVariantList values = lineValues(m_bill.Lines()[index], m_bill.RoundingDigits());
    for (int i = 0; i < lineFields().size(); ++i)
        update.setNewValue(lineFields()[i], values[i]);
    m_total->setText(QLocale(QLocale::Russian).toString(m_bill.Total(), 'f', 2));
}

// An article already in the bill gets one more piece instead of a second line: a quantity of 2
// becomes 3. That keeps the article usable as the key by which linePosted finds its line.
void TNewEditAccount_::AddArticle(const QString &article)
{
    if (const int i = m_bill.IndexOfArticle(article); i >= 0) {
        m_bill.SetQuantity(i, m_bill.Lines()[i].quantity + 1);
    } else {
        try {
            m_bill.AddLine(BillLineOf(m_session.Db(), m_bill.Warehouse(), article, m_bill.CashPayment()));
        } catch (const mrl::Error &e) {
            billTell(e.message());
        }
    }
    showLines();
}

// A given price function takes the place of the cost dialog: it receives the weight and payment
// form, fills cost and returns false to give up. Nothing in the bill changes until a price is
// agreed; an empty bill has nothing to deliver and returns at once.
void TNewEditAccount_::AddDelivery(const std::function<bool(double weight, bool cash, double &cost)> &price)
{
    if (m_bill.Lines().isEmpty())
        return;
    tvrx::TIniStorage ini(m_session.Store(), kBillSettingsSection);
    // The delivery article is a setting of the warehouse, kept under "D" and its number, so "D3"
    // for warehouse 3.
    const TDeliveryPlan plan = PlanDeliveryLine(m_session.Db(), m_bill,
                                                ini.ReadString(QStringLiteral("D%1").arg(m_bill.Warehouse()), {}));
    if (!plan.refusal.isEmpty())
        return billTell(plan.refusal);
    double cost = 0;
    bool priced = false;
    if (price) {
        priced = price(plan.weight, m_bill.CashPayment(), cost);
    } else {
        TDeliveryCostF dialog(m_session, this);
        dialog.SetWeight(plan.weight);
        dialog.CashPayment = m_bill.CashPayment();
        priced = tvrx::ExecModal(dialog) == QDialog::Accepted;
        cost = dialog.Cost;
    }
    if (!priced)
        return;
    // The plan supplies the whole line except the price, which is known only now.
    TBillLine line = plan.line;
    line.price = cost;
    try {
        m_bill.AddLine(line);
    } catch (const mrl::Error &e) {
        billTell(e.message());
    }
    showLines();
}

void TNewEditAccount_::ChangeWarehouse(int index)
{
    // Choosing the current warehouse again also raises the signal, and without this test it would
    // offer to delete the lines for nothing.
    if (index == m_warehouseIndex)
        return;
    if (!m_bill.Lines().isEmpty() &&
        MessageDlg(QStringLiteral("Внимание!\nВ счет могут входить товары только из одного склада, поэтому все "
                                  "выбранные товары будут удалены.\n Продолжить?"),
                   tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok) {
        m_warehouses->setCurrentIndex(m_warehouseIndex);
        return;
    }
    // The lines go before the warehouse changes, so the bill does not hold goods of one warehouse
    // under the number of another. The seller code is read after it, since its key contains the
    // new number.
    m_bill.RemoveAllLines();
    m_bill.SetWarehouse(m_warehouses->itemData(index).toInt());
    m_warehouseIndex = index;
    tvrx::TIniStorage ini(m_session.Store(), kBillSettingsSection);
    m_sellerCode = ini.ReadString(QStringLiteral("S%1").arg(m_bill.Warehouse()), {});
    showParties();
    fillCatalogue();
    showLines();
}

// True means the window may close. A stored bill without changes returns early, with no write and
// no onSaved; an error is shown and returns false, so the entered data stays on screen.
bool TNewEditAccount_::SaveBill()
{
    if (!m_bill.Modified() && m_bill.Stored())
        return true;
    try {
        // The seller is written by name, and only for a new or not yet stored bill. An existing
        // bill keeps the organisation it was issued under.
        if (m_mode == TBillMode::New || !m_bill.Stored())
            m_bill.SetMyOrganization(m_sellerName->text());
        // The initial date was put into the control before dateChanged was connected, so for a new
        // bill that the user did not touch this line is what carries it over.
        m_bill.SetControlDate(QDateTime(m_controlDate->date(), QTime(0, 0)));
        m_bill.Save(m_session.Db());
    } catch (const mrl::Error &e) {
        billTell(e.message());
        return false;
    }
    if (onSaved)
        onSaved();
    return true;
}

TGetBonusF::TGetBonusF(int available, const QString &current, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GetBonusF"));
    setWindowTitle(QStringLiteral("Бонусы"));
    m_edit = new QLineEdit(current);
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_edit));
    // A digit that would take the number above what is available is refused.
    connect(m_edit, &QLineEdit::textEdited, this, [this, available, last = current](const QString &text) mutable {
        // With 50 available, "5" is accepted and remembered; typing another 5 gives 55, which is
        // above 50, so the field returns to "5". An empty field is allowed. setText does not raise
        // textEdited, so the handler does not call itself.
        if (!text.isEmpty() && text.toLongLong() > available) {
            m_edit->setText(last);
            return;
        }
        last = text;
    });
    auto *ok = new QPushButton(QStringLiteral("ОК"));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"));
    connect(m_edit, &QLineEdit::returnPressed, ok, qOverload<>(&QWidget::setFocus));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Доступно Бонусов"), new QLabel(QString::number(available)));
    form->addRow(QStringLiteral("Использовать"), m_edit);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
}

TAccountOptions_::TAccountOptions_(TCrmSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("AccountOptions_"));
    setWindowTitle(QStringLiteral("Настройка параметров счетов"));
    setAttribute(Qt::WA_DeleteOnClose);
    mrl::db::Database db = m_session.Db();
    tvrx::TIniStorage ini(m_session.Store(), kBillSettingsSection);
    m_rows = ReadBillSettings(db, ini);
    // Seven days are offered when the setting has not been stored yet.
    m_days = new QLineEdit(QString::number(ini.ReadInteger(QStringLiteral("ContrlDatePlus"), 7)));
    m_days->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_days));
    m_grid = billGrid({QStringLiteral("№ склада"), QStringLiteral("Название склада"), QStringLiteral("Краткое имя организации"),
                   QStringLiteral("Артикул товара ДОСТАВКА")});
    // Grid row i is made from m_rows[i], and Save relies on that to write back by index. Sorting
    // this grid would break the pairing.
    for (const TBillWarehouseSettings &r : m_rows) {
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        m_grid->setItem(row, 0, billCell(r.warehouse));
        m_grid->setItem(row, 1, billCell(r.name));
        m_grid->setItem(row, 2, billCell(r.seller, true));
        m_grid->setItem(row, 3, billCell(r.deliveryArticle, true));
    }
    m_orgs = billGrid({QStringLiteral("Краткое имя"), QStringLiteral("Полное имя")});
    m_orgs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mrl::db::Query q(db, QStringLiteral("SELECT N_USER, NAME_USER FROM _PARTNER ORDER BY N_USER"));
    q.exec();
    while (q.next()) {
        const int row = m_orgs->rowCount();
        m_orgs->insertRow(row);
        m_orgs->setItem(row, 0, billCell(q.value(0)));
        m_orgs->setItem(row, 1, billCell(q.value(1)));
    }
    // Copies the organisation's code, N_USER, into the seller cell of the selected warehouse. With
    // no warehouse row selected currentRow is -1 and nothing happens.
    connect(m_orgs, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (const int current = m_grid->currentRow(); current >= 0)
            m_grid->item(current, 2)->setText(m_orgs->item(row, 0)->text());
    });
    auto *save = new QPushButton(QStringLiteral("Сохранить"));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"));
    connect(save, &QPushButton::clicked, this, [this] {
        if (Save())
            close();
    });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    auto *layout = new QVBoxLayout(this);
    auto *days = new QFormLayout;
    days->addRow(QStringLiteral("Прирощение к дате при формировании контрольного срока оплаты:"), m_days);
    layout->addLayout(days);
    layout->addWidget(m_grid, 1);
    auto *orgBox = new QGroupBox(QStringLiteral("    Справочник организаций"));
    (new QVBoxLayout(orgBox))->addWidget(m_orgs);
    layout->addWidget(orgBox, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

bool TAccountOptions_::Save()
{
    // Only the two editable columns are read back, trimmed of spaces. Their cells exist in every
    // row because the constructor fills them.
    for (int row = 0; row < m_grid->rowCount() && row < m_rows.size(); ++row) {
        m_rows[row].seller = m_grid->item(row, 2)->text().trimmed();
        m_rows[row].deliveryArticle = m_grid->item(row, 3)->text().trimmed();
    }
    tvrx::TIniStorage ini(m_session.Store(), kBillSettingsSection);
    // A refusal is reported as days that are not a whole number, and false keeps the window open
    // for another try.
    if (!WriteBillSettings(ini, m_days->text(), m_rows)) {
        billTell(QStringLiteral("'%1' не является целым числом").arg(m_days->text()));
        return false;
    }
    return true;
}

} // namespace crm
