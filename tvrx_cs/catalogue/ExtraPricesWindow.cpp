/*
 * Shows the extra prices of the current goods row in one shared window. OpenExtraPricesWindow
 * creates the window if needed, ties its query to the goods set as master and then lets SetMode
 * prepare the SQL and menu; that order matters, because SetMode takes its connection from the
 * master. g_extraPrices is the single reference through which the free functions find the window.
 */
#include "tvrx_cs/catalogue/ExtraPricesWindow.h"

#include "tvrx_cs/documents/model/Rounding.h"
#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "clientui/GridColumns.h"

#include "platform/data/SqlDataSet.h"

#include <QAction>
#include <QGroupBox>
#include <QPointer>

namespace tvrx {

namespace {

// Closing the window deletes it, and a QPointer turns null when its object is destroyed, so the
// next opening creates a new one.
QPointer<TDopPriceSpr> g_extraPrices;

} // namespace

TDopPriceSpr::TDopPriceSpr(QWidget *owner)
    : TAnySprFrm(owner), m_query(std::make_unique<mrl::data::SqlDataSet>())
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_query->setObjectName(QStringLiteral("QueryDopPrice"));
    const struct {
        const char *name;
        mrl::data::FieldType type;
        int size;
        const char *label;
        int decimals; // -1: no number format; 0 roubles, 1 currency
    } fields[] = {
        {"NAME_PRICE", mrl::data::FieldType::String, 30, "Вид цены", -1},
        {"N_USER", mrl::data::FieldType::String, 8, "Орг-ция", -1},
        {"COEF_PRICE", mrl::data::FieldType::Float, 0, "Коэфф.", -1},
        {"RUB_PRICE", mrl::data::FieldType::Float, 0, "Цена,руб.", 0},
        {"VALT_PRICE", mrl::data::FieldType::Float, 0, "Цена,вал.", 1},
        {"CONTRACT", mrl::data::FieldType::String, 10, "Контракт", -1},
        {"DATE_PRICE", mrl::data::FieldType::DateTime, 0, "Дата", -1},
    };
    const auto &common = ProgramSettings().common;
    for (const auto &f : fields) {
        mrl::data::Field &field = m_query->addField(QString::fromLatin1(f.name), f.type, f.size);
        field.setDisplayLabel(QString::fromUtf8(f.label));
        // The display width is not the field size: NAME_PRICE with size 30 gets 20, the others get
        // 10.
        field.setDisplayWidth(f.size == 30 ? 20 : 10);
        // The decimals entry picks a setting, not a digit count: 0 takes Znak_drb, 1 takes
        // Valt_drb, and -1 leaves the number unformatted. The leading comma turns on digit
        // grouping.
        if (f.decimals >= 0)
            field.setDisplayFormat((common.razdtriad ? QStringLiteral(",") : QString()) +
                                   MakeFloatFormat(f.decimals == 0 ? common.Znak_drb : common.Valt_drb));
    }
    // Runs after each open, so the title names the article whose prices were just read.
    m_query->hooks.afterOpen = [this](mrl::data::DataSet &ds) {
        setWindowTitle(QStringLiteral("Доп.цены арт.") + ds.param(QStringLiteral("cod_artic")).toString());
    };
    ModalMode = false;
    GroupBox1()->hide();
    SetMasterDataSet(m_query.get());
    g_extraPrices = this;
}

TDopPriceSpr::~TDopPriceSpr()
{
    if (g_extraPrices == this)
        g_extraPrices = nullptr;
}

// Only mode 2 configures anything; another value is merely remembered. Repeating the current mode
// returns early, which keeps the setup from running twice.
void TDopPriceSpr::SetMode(int mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    if (mode != 2)
        return;
    // The goods list's own connection when it has one, else a free one.
    auto *goods = qobject_cast<mrl::data::SqlDataSet *>(m_query->master());
    m_query->setDatabase(goods && !goods->database().isNull() ? goods->database()
                                                              : mrl::db::Database::find(GetFreeDatabaseName()));
    m_query->setSql(QStringLiteral("SELECT NAME_PRICE, CONTRACT, N_USER, COEF_PRICE, RUB_PRICE, VALT_PRICE, DATE_PRICE"
                                   " FROM SCL_PRIC WHERE COD_ARTIC = :cod_artic AND ID_SCLAD = :id_sclad"
                                   " ORDER BY NAME_PRICE"));
    setWindowTitle(QStringLiteral("Доп. цены (Справочник товаров)"));
    SectionName = QStringLiteral("DopPriceSprArt");
    PanelBut()->hide();
    if (QAction *columns = Item(QStringLiteral("N4"))) {
        columns->setText(QStringLiteral("Колонки"));
        // The base window's own handlers are removed first, otherwise one click would run them as
        // well as the column choice.
        disconnect(columns, &QAction::triggered, nullptr, nullptr);
        connect(columns, &QAction::triggered, this, [this] { ChooseDataSetColumns(*m_query, this); });
    }
    for (const char *name : {"N5", "N6", "N7"})
        if (QAction *a = Item(QString::fromLatin1(name)))
            a->setVisible(false);
    Setup();
}

void OpenExtraPricesWindow(int mode, mrl::data::DataSet *goods, QWidget *owner)
{
    if (mode == 0)
        return;
    TDopPriceSpr *w = g_extraPrices;
    if (!w) {
        w = new TDopPriceSpr(owner);
        w->setWindowFlag(Qt::WindowStaysOnTopHint);
        w->setWindowFlag(Qt::Window);
    }
    // Done on each call, also for an existing window, since the goods set may be a different one.
    // The two lists pair up by position: COD_ARTIC feeds :cod_artic, ID_SCLAD feeds :id_sclad.
    w->query().setMaster(goods, {QStringLiteral("COD_ARTIC"), QStringLiteral("ID_SCLAD")},
                         {QStringLiteral("cod_artic"), QStringLiteral("id_sclad")});
    if (mode != w->mode())
        w->SetMode(mode);
    w->show();
}

void ShowExtraPricesWindow(int state)
{
    if (!g_extraPrices || state == 0)
        return;
    // Hiding keeps the window and its query alive, unlike closing it.
    g_extraPrices->setVisible(state > 0);
}

TDopPriceSpr *ExtraPricesWindow()
{
    return g_extraPrices;
}

} // namespace tvrx
