/*
 * Shows an article's bar codes in a grid of four packaging levels by three columns, lets the user
 * change how many units a code stands for, and prints labels. The constructor builds the widgets
 * with both buttons disabled; FirstVisit then creates the cells, loads the codes and enables the
 * buttons by right, so it has to run before anything touches a cell. A changed quantity is written
 * to the database at once. Printing gathers the card's current values into a one-row data set,
 * hands it to the label printer and reloads the grid if that reports success.
 */
#include "tvrx_cs/goodscard/CardBarcodesPage.h"

#include "tvrx_cs/dialogs/model/GoodsLabels.h"

#include "client/RightsModel.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Accepts a decimal comma as well as a point and ignores outer spaces: "12,5" gives 12.5. Empty or
// unreadable text gives 0, so callers that divide by the result must handle zero.
double numberOf(const QString &text)
{
    bool ok = false;
    const double v = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

// The card is kept by reference, so it must outlive the page.
TCardBarcodesPage::TCardBarcodesPage(mrl::db::Database db, card::GoodsCard &card, QWidget *parent)
    : QWidget(parent), m_db(std::move(db)), m_card(card)
{
    auto *layout = new QVBoxLayout(this);
    StringGridBC = new QTableWidget(4, 3, this);
    StringGridBC->setObjectName(QStringLiteral("StringGridBC"));
    StringGridBC->setToolTip(QStringLiteral(" Штрих-коды "));
    StringGridBC->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGridBC->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGridBC->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGridBC->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < 3; ++c)
        StringGridBC->setColumnWidth(c, 104);
    StringGridBC->verticalHeader()->setDefaultSectionSize(18);
    layout->addWidget(StringGridBC);
    auto *buttons = new QHBoxLayout;
    ButtonBCkol = new QPushButton(QStringLiteral("Количество"), this);
    ButtonBCkol->setObjectName(QStringLiteral("ButtonBCkol"));
    ButtonBCkol->setToolTip(QStringLiteral("Изменение количества"));
    ButtonPrnTermo = new QPushButton(QStringLiteral("Этикетка"), this);
    ButtonPrnTermo->setObjectName(QStringLiteral("ButtonPrnTermo"));
    buttons->addWidget(ButtonBCkol);
    buttons->addWidget(ButtonPrnTermo);
    buttons->addStretch();
    layout->addLayout(buttons);
    ButtonBCkol->setEnabled(false);
    ButtonPrnTermo->setEnabled(false);
    // The default asks through an input box. An empty optional means Cancel, which differs from an
    // empty string that was confirmed with OK. A replacement has to keep that difference, since
    // askQuantity stops only on the former.
    askQuantityText = [this](const QString &current) -> std::optional<QString> {
        bool ok = false;
        const QString answer = QInputDialog::getText(this, QStringLiteral("Количество"),
                                                     QStringLiteral("Укажите число единиц на штрих-код"),
                                                     QLineEdit::Normal, current, &ok);
        return ok ? std::optional<QString>(answer) : std::nullopt;
    };
    connect(ButtonBCkol, &QPushButton::clicked, this, [this] { ButtonBCkolClick(); });
    connect(ButtonPrnTermo, &QPushButton::clicked, this, [this] { ButtonPrnTermoClick(); });
}

void TCardBarcodesPage::FirstVisit()
{
    // Later visits return here, so the cells are created once and what they hold is kept.
    if (m_visited)
        return;
    m_visited = true;
    StringGridBC->setHorizontalHeaderLabels(
        {QStringLiteral("Штрих-код"), QStringLiteral("Касс.код"), QStringLiteral("Количество")});
    StringGridBC->setVerticalHeaderLabels(
        {QStringLiteral("Единица товара"), QStringLiteral("Упаковка"), QStringLiteral("Фасовка"), QStringLiteral("Паллета")});
    // QTableWidget has no items until they are set, and item() returns null for such cells. All
    // twelve are made before the load below, which writes through those pointers.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            StringGridBC->setItem(r, c, new QTableWidgetItem);
    StringGridBC->setCurrentCell(0, 0);
    LoadCardBarcodes();
    // One right, PrnTermo, governs both buttons: changing the quantity needs the same permission
    // as printing.
    const bool allowed = TRightsModel(m_db).IsFunctionAllowed(QStringLiteral("PrnTermo"));
    ButtonPrnTermo->setEnabled(allowed);
    ButtonBCkol->setEnabled(allowed);
}

// Reads by the code the card was loaded with, not by what is now typed in its code field. Needs
// the cells made by FirstVisit. Row r of the grid is packaging level r, from the unit at 0 to the
// pallet at 3.
void TCardBarcodesPage::LoadCardBarcodes()
{
    const card::TCardBarcodes rows = card::LoadCardBarcodes(m_db, m_card.loadedCode());
    for (int r = 0; r < 4; ++r) {
        const card::TCardBarcodeRow &row = rows[std::size_t(r)];
        // Cells without a row keep what they had.
        if (row.barcode.isEmpty() && row.code.isEmpty() && row.kolc.isEmpty())
            continue;
        StringGridBC->item(r, 0)->setText(row.barcode);
        StringGridBC->item(r, 1)->setText(row.code);
        StringGridBC->item(r, 2)->setText(row.kolc);
    }
}

// The cell takes the answer first. The database is written only if the text changed and the row
// has a cash register code, because that code is the key for the update; without one the quantity
// stays in the grid alone. A database error is shown, and the result is still true, since false is
// reserved for Cancel.
bool TCardBarcodesPage::askQuantity(int row)
{
    const QString old = StringGridBC->item(row, 2)->text();
    const std::optional<QString> typed = askQuantityText(old);
    if (!typed)
        return false;
    const QString answer = *typed;
    StringGridBC->item(row, 2)->setText(answer);
    const QString cashCode = StringGridBC->item(row, 1)->text();
    if (answer != old && !cashCode.trimmed().isEmpty()) {
        try {
            card::SetBarcodeQuantity(m_db, cashCode, numberOf(answer));
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    }
    return true;
}

void TCardBarcodesPage::ButtonBCkolClick()
{
    // A unit's bar code always stands for one unit.
    const int row = StringGridBC->currentRow();
    // Also turns away -1, which currentRow returns when no cell is current.
    if (row >= 1 && row <= 3)
        askQuantity(row);
}

// Works for the selected packaging level and needs a quantity for it. An empty cell becomes 1 for
// the unit row, while other rows ask the user, and Cancel there ends the printing.
void TCardBarcodesPage::ButtonPrnTermoClick()
{
    // Without a current cell currentRow is -1, and the unit row is used.
    const int row = std::max(0, StringGridBC->currentRow());
    QTableWidgetItem *qty = StringGridBC->item(row, 2);
    if (qty->text().trimmed().isEmpty()) {
        if (row == 0)
            qty->setText(QStringLiteral("1"));
        else if (!askQuantity(row))
            return;
    }
    // A new or copied card has no stored article of its own yet, so its code and warehouse come
    // from the card as edited. An existing card uses the loaded ones, even if the code field has
    // been changed since.
    const bool fresh = m_card.mode() == card::CardMode::New || m_card.mode() == card::CardMode::Copy;
    const QString article = fresh ? m_card.text(QStringLiteral("COD_ARTIC")) : m_card.loadedCode();
    const int warehouse = fresh ? m_card.warehouseId() : m_card.loadedWarehouse();
    // The unit row counts as 1 whatever its cell says; the others take the number in the cell.
    const double n = row == 0 ? 1 : numberOf(qty->text());

    // The label printer reads its lines from a data set, so the card is presented as one with a
    // single row held in memory. It lives until this method returns, which covers the print call.
    mrl::data::DataSet buffer;
    using mrl::data::FieldType;
    buffer.addField(QStringLiteral("ARTIC"), FieldType::String, 20);
    buffer.addField(QStringLiteral("ID_SCLAD"), FieldType::Integer);
    buffer.addField(QStringLiteral("NAME_ARTIC"), FieldType::String, 200);
    buffer.addField(QStringLiteral("CENA_ARTIC"), FieldType::Float);
    buffer.addField(QStringLiteral("COD_V"), FieldType::String, 4);
    buffer.addField(QStringLiteral("VES"), FieldType::Float);
    buffer.addField(QStringLiteral("PARTIA"), FieldType::String, 20);
    buffer.addField(QStringLiteral("SROK"), FieldType::Date);
    buffer.addField(QStringLiteral("DOP3"), FieldType::String, 255);
    buffer.addField(QStringLiteral("KOLC"), FieldType::Float).setDisplayLabel(QStringLiteral("Кол-во"));
    buffer.addField(QStringLiteral("BAR_KOLC"), FieldType::Float);
    buffer.addField(QStringLiteral("BAR_KIND"), FieldType::Integer);
    buffer.addField(QStringLiteral("CENA_VALUT"), FieldType::Float);
    buffer.open();
    buffer.append();
    buffer.fieldByName(QStringLiteral("ARTIC")).setValue(article);
    buffer.fieldByName(QStringLiteral("ID_SCLAD")).setValue(warehouse);
    buffer.fieldByName(QStringLiteral("NAME_ARTIC")).setValue(m_card.text(QStringLiteral("NAME_ARTIC")));
    buffer.fieldByName(QStringLiteral("CENA_ARTIC")).setValue(numberOf(m_card.text(QStringLiteral("CENA_ARTIC"))));
    buffer.fieldByName(QStringLiteral("COD_V")).setValue(m_card.text(QStringLiteral("COD_VALT")));
    buffer.fieldByName(QStringLiteral("VES")).setValue(numberOf(m_card.text(QStringLiteral("VES_EDINIC"))));
    buffer.fieldByName(QStringLiteral("DOP3")).setValue(m_card.text(QStringLiteral("DOP3_ARTIC")));
    // The number of labels offered is the stock divided by the units per code: a stock of 120 with
    // 12 to a pack gives 10. A quantity of 0 divides by 1 instead, leaving the whole stock.
    buffer.fieldByName(QStringLiteral("KOLC")).setValue(numberOf(m_card.text(QStringLiteral("KON_KOLCH"))) / (n == 0 ? 1 : n));
    buffer.fieldByName(QStringLiteral("BAR_KOLC")).setValue(n);
    // The row number serves directly as the bar code kind, 0 to 3, so the order of the grid rows
    // must not change on its own.
    buffer.fieldByName(QStringLiteral("BAR_KIND")).setValue(row);
    buffer.fieldByName(QStringLiteral("CENA_VALUT")).setValue(numberOf(m_card.text(QStringLiteral("CENA_VALT"))));
    buffer.post();
    buffer.first();

    // Tells the printer which column plays which part. These names must match the columns added to
    // the buffer above, some of which differ from the card's own, such as CENA_VALUT filled from
    // CENA_VALT.
    TLabelLineFields fields;
    fields.article = QStringLiteral("ARTIC");
    fields.warehouse = QStringLiteral("ID_SCLAD");
    fields.name = QStringLiteral("NAME_ARTIC");
    fields.price = QStringLiteral("CENA_ARTIC");
    fields.currencyPrice = QStringLiteral("CENA_VALUT");
    fields.currencyCode = QStringLiteral("COD_V");
    fields.weight = QStringLiteral("VES");
    fields.lot = QStringLiteral("PARTIA");
    fields.expiry = QStringLiteral("SROK");
    fields.note = QStringLiteral("DOP3");
    fields.quantity = QStringLiteral("KOLC");
    fields.barcodeQuantity = QStringLiteral("BAR_KOLC");
    fields.barcodeKind = QStringLiteral("BAR_KIND");
    try {
        // When printing reports true the codes are read again, so the grid shows what the database
        // holds after it.
        if (PrintGoodsLabels(m_db, 0, &buffer, fields, QString(), 0))
            LoadCardBarcodes();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

} // namespace tvrx
