#include "tvrx_cs/shell/PriceListDialog.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/RunFormats.h"
#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/model/PriceListFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "clientui/HelpTopics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

const char *const kContents[] = {
    "Наименование,Цена", "Наименование,Валютная цена", "Наименование,Валютная цена,Цена",
    "Наименование,Артикул,Валютная цена,Цена", "Наименование,Ед.изм.,Фасовка,Цена",
    "Артикул,Поставщ,Наименован,Упаковка,Цена,Прим", "Остаток,Наименован,Описан,Нал.цена/Безнал.цена",
    "Малый ценник", "Средний ценник", "Большой ценник", "Большой с разбивкой  ценник"};
const char *const kOrders[] = {" По названиям", " По артикулам", " По группам товаров и названиям"};
const char *const kSelections[] = {"С ненулевым фактическим остатком", "С ненулевым свободным остатком",
                                   "Независимо от остатка", "В соответствии с отбором справочника товаров"};

QGroupBox *radioGroup(QWidget *parent, const QString &title, const char *const *captions, int count,
                      QRadioButton **buttons)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    for (int i = 0; i < count; ++i) {
        buttons[i] = new QRadioButton(QString::fromUtf8(captions[i]), box);
        layout->addWidget(buttons[i]);
    }
    return box;
}

int checkedIndex(QRadioButton *const *buttons, int count)
{
    for (int i = 0; i < count; ++i)
        if (buttons[i]->isChecked())
            return i;
    return 0;
}

} // namespace

TFormPrs::TFormPrs(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPrs"));
    setWindowTitle(QStringLiteral(" Печать ПРАЙС-ЛИСТА"));
    Content = new QComboBox(this);
    for (const char *c : kContents)
        Content->addItem(QString::fromUtf8(c));
    Date = new QLineEdit(this);
    Date->setInputMask(QStringLiteral("99.99.9999;_"));
    auto *up = new QPushButton(QStringLiteral("▲"), this);
    auto *down = new QPushButton(QStringLiteral("▼"), this);
    PriceListOnly = new QCheckBox(QStringLiteral("Товары, в которых указано включение в прайс-лист"), this);
    Recalc = new QCheckBox(QStringLiteral(" Пересчет из валютной цены по дате прайс-листа"), this);
    Header = new QPlainTextEdit(this);
    Footer = new QPlainTextEdit(this);
    auto *texts = new QTabWidget(this);
    texts->addTab(Header, QStringLiteral("Заголовок"));
    texts->addTab(Footer, QStringLiteral("Примечание"));
    auto *create = new QPushButton(QStringLiteral("Создать"), this);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);

    auto *date = new QHBoxLayout;
    date->addWidget(new QLabel(QStringLiteral("Дата"), this));
    date->addWidget(Date);
    date->addWidget(up);
    date->addWidget(down);
    date->addStretch();
    auto *choices = new QHBoxLayout;
    choices->addWidget(radioGroup(this, QStringLiteral("  ПОРЯДОК ПЕЧАТИ ТОВАРОВ:"), kOrders, 3, Order));
    choices->addWidget(radioGroup(this, QStringLiteral(" ОТБОР ТОВАРОВ:"), kSelections, 4, Selection));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(create);
    buttons->addWidget(exit);
    auto *help = new QPushButton(QStringLiteral("Помощь"), this);
    buttons->addWidget(help);
    InstallHelp(this, help, 4070);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral(" Выберите параметры, выдаваемые в отчете"), this));
    layout->addWidget(Content);
    layout->addLayout(choices);
    layout->addLayout(date);
    layout->addWidget(PriceListOnly);
    layout->addWidget(Recalc);
    layout->addWidget(texts, 1);
    layout->addLayout(buttons);

    // The object's values, out-of-range ones as the first choice.
    const TPriceOtborInfo &f = PriceOtborInfo();
    Date->setText(FormatDate(QDate::currentDate()));
    Header->setPlainText(f.HeadLines.join(u'\n'));
    Footer->setPlainText(f.FootLines.join(u'\n'));
    PriceListOnly->setChecked(f.PriceListOnly);
    Recalc->setChecked(f.CurrencyRecalc);
    Content->setCurrentIndex(f.NumPrice >= 0 && f.NumPrice <= 10 ? f.NumPrice : 0);
    Order[f.PrintOrder >= 0 && f.PrintOrder <= 2 ? f.PrintOrder : 0]->setChecked(true);
    const int selection = f.UseGroup ? 3 : f.QtyKind == 1 ? 0 : f.QtyKind == 2 ? 1 : 2;
    Selection[selection]->setChecked(true);

    connect(up, &QPushButton::clicked, this, [this] { MoveDate(1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveDate(-1); });
    connect(create, &QPushButton::clicked, this, [this] {
        try {
            BtnCreateClick();
        } catch (const mrl::Abort &) {
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormPrs::MoveDate(int days)
{
    QDateTime read;
    QDate day = QDate::currentDate();
    if (!TryParseDate(Date->text(), read) || !read.date().isValid())
        ShowError(QStringLiteral("Ошибка в записи даты !"));
    else
        day = read.date().addDays(days);
    Date->setText(FormatDate(day));
}

bool TFormPrs::BtnCreateClick()
{
    TPriceOtborInfo &f = PriceOtborInfo();
    f.PrintOrder = checkedIndex(Order, 3);
    f.NumPrice = Content->currentIndex();
    f.PriceDate = StrToDateStrict(Date->text());
    f.PriceListOnly = PriceListOnly->isChecked();
    f.CurrencyRecalc = Recalc->isChecked();
    f.HeadLines = Header->toPlainText().split(u'\n');
    f.FootLines = Footer->toPlainText().isEmpty() ? QStringList() : Footer->toPlainText().split(u'\n');
    const int selection = checkedIndex(Selection, 4);
    if (selection < 3) {
        f.QtyKind = selection == 0 ? 1 : selection == 1 ? 2 : 0;
        f.QtyOp = 4; // ">"
        f.QtyLimit = 0;
        f.ClearGroups();
        f.UseGroup = false;
    } else {
        f.UseGroup = true;
        // The goods list hands over its filter when it is open.
        if (IsMenuOperationRegistered(QStringLiteral("CopyGoodsListFilter")))
            RunMenuOperation(QStringLiteral("CopyGoodsListFilter"), {nullptr, nullptr, {}});
    }
    if (f.CurrencyRecalc) {
        const mrl::db::ProcResult r =
            mrl::db::callProcedure(GetFreeDatabase(), QStringLiteral("B_ARTC_VRECALC"), f.RecalcParams(Config().GetWarehouseId(0)));
        if (r.returnValue != 0)
            return false;
    }
    RunMenuOperation(QStringLiteral("PrintPriceList"), {nullptr, nullptr, {f.FormName()}});
    return true;
}

} // namespace tvrx
