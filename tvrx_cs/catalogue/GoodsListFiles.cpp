// The goods list's certificates and reminders of the current article.

#include "tvrx_cs/catalogue/GoodsList.h"

#include "tvrx_cs/catalogue/CertificatesForm.h"
#include "tvrx_cs/catalogue/RemindersForm.h"
#include "tvrx_cs/catalogue/model/ProductMarks.h"
#include "tvrx_cs/catalogue/model/Reminders.h"

#include "platform/ui/DataGrid.h"

#include <QAction>

namespace tvrx {

// The article comes from the current goods row even when a lot is used. Lot and expiry are passed
// only if the lots grid was entered last and has a row; otherwise, or without a valid expiry date,
// empty strings go instead.
void TForm202::ShowGoodsCertificates()
{
    const auto &ds = m_table.dataSet();
    if (!ds.isActive() || ds.isEmpty())
        return;
    const QString article = ds.fieldByName(QStringLiteral("COD_ARTIC")).asString();
    // The lot's certificates when the lots grid was entered last.
    const LotPaneRow lot = lotPane ? lotPane() : LotPaneRow();
    const bool onLot = lot.enteredLast && !lot.article.isEmpty();
    ShowCertificates(article, onLot ? lot.lot : QString(),
                     onLot && lot.expiry.isValid() ? lot.expiry.toString(QStringLiteral("dd.MM.yyyy")) : QString(),
                     m_marks.text(), false, this);
    m_grid->viewport()->update();
}

// Unlike the certificates, this opens without a current goods row as well: the article is then
// empty and the marked articles are still handed over.
void TForm202::ShowGoodsReminders()
{
    const auto &ds = m_table.dataSet();
    const QString article =
        ds.isActive() && !ds.isEmpty() ? ds.fieldByName(QStringLiteral("COD_ARTIC")).asString() : QString();
    ShowRemindersEditor(article, ParseMarkedArticles(m_marks.text()), this);
}

// Hides the reminders command on a database for which ScladRmndExists is false.
void TForm202::prepareFileCommands()
{
    command(QStringLiteral("NRmnd"))->setVisible(ScladRmndExists(database()));
}

} // namespace tvrx
