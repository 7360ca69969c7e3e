// The entry window's header beside the texts: the requisites buttons of the
// two sides and the captions of the interface variants.

#include "tvrx_cs/documents/DocumentEntry.h"

#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryServices.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

namespace tvrx {

QWidget *TForm201::requisitesButton(int page, int tag, QWidget *parent)
{
    // Tag 0 the side of "Кому", 1 the side of "От кого"; the bill names them payer and recipient.
    static const char *const hints[2][2] = {
        {"Ввод реквизитов покупателя для счета-фактуры", "Ввод реквизитов поставщика для счета-фактуры"},
        {"Ввод реквизитов плательщика", "Ввод реквизитов получателя"}};
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("SpeedButtonRekv%1%2").arg(QString::fromLatin1(DocPageInfo(page).infix)).arg(tag + 1));
    b->setText(QStringLiteral("Р"));
    b->setToolTip(QString::fromUtf8(hints[page == PageBill ? 1 : 0][tag]));
    connect(b, &QToolButton::clicked, this, [this, tag] {
        const int current = m_entry.currentPage();
        if (current < 0)
            return;
        EntryServices().sideDialogs->EditRequisites(m_entry, current, tag);
        showHeader(current);
    });
    return b;
}

void TForm201::applyInterfaceCaptions()
{
    if (m_entry.env.tmpInterface == -3) {
        // The order interface: the bill page draws up customers' orders.
        static const char *const renamed[][2] = {{"Счет N", "Бланк заказа"},    {"Плательщик", "Заказчик"},
                                                 {"Получатель", "Поставщик"},   {"Директор", "Конт.лицо"},
                                                 {"Гл.бухгалтер", "Конт.лицо (з)"}, {"КонтрСрок", "Срок действ"}};
        m_tabs->setTabText(PageBill, QStringLiteral("Заказ"));
        for (QLabel *label : m_pages[std::size_t(PageBill)].page->findChildren<QLabel *>())
            for (const auto &[from, to] : renamed)
                if (label->text() == QString::fromUtf8(from))
                    label->setText(QString::fromUtf8(to));
    }
    if (m_entry.env.tmpInterface == -2)
        if (mrl::data::Field *term = m_entry.doc.lines(PageIncoming).findField(QStringLiteral("SROK_GODN")))
            term->setDisplayLabel(QStringLiteral("Дата поставки"));
}

} // namespace tvrx
