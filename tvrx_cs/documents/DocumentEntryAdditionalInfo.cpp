// The additional information of the page being entered: the "..." button
// of the info edit opens "Ввод дополнительной информации" on the page's
// record; the save sends the record and a load fills it again.

#include "tvrx_cs/documents/DocumentEntry.h"

#include "tvrx_cs/dialogs/FarmDatesDialog.h"
#include "tvrx_cs/documents/model/EntryRights.h"

#include "clientui/MessageDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

namespace tvrx {

namespace {

// The town field holds a currency code on these pages of these interfaces.
bool townIsCurrency(int page, int tmpInterface)
{
    // Both the page and the interface must match: a bill under 253 or a receipt under 254
    // qualifies, while a bill under 254 keeps the normal town caption.
    return (page == PageBill && tmpInterface == 253) || (page == PageIncoming && tmpInterface == 254);
}

} // namespace

// The object name is a fixed prefix plus the page's infix. applyAdditionalInfoHints finds the
// button again by exactly this name, so both places must build it the same way.
QWidget *TForm201::additionalInfoButton(int page, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("SpeedButtonDop") + QString::fromLatin1(DocPageInfo(page).infix));
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("Дополнительные данные для 6-й формы накладной"));
    connect(b, &QToolButton::clicked, this, [this] { EditDocAdditionalInfo(); });
    return b;
}

void TForm201::applyAdditionalInfoHints()
{
    // The sign of the setting is dropped, so 6 and -6 both leave the receipt button its form 6
    // hint. The outgoing button gets the general hint whatever the form is.
    const int receiptForm = std::abs(m_entry.settings.pageInt(QStringLiteral("FormaPrint"), PageIncoming));
    for (int page : {int(PageOutgoing), int(PageIncoming)})
        if (page == PageOutgoing || receiptForm != 6)
            if (auto *b = findChild<QToolButton *>(QStringLiteral("SpeedButtonDop") + QString::fromLatin1(DocPageInfo(page).infix)))
                b->setToolTip(QStringLiteral("Ввод дополнительной информации"));
}

// Returns true only when the dialog is accepted. On cancel, or with no current page, the record,
// the header and the remembered short name stay as they were.
bool TForm201::EditDocAdditionalInfo()
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return false;
    TPageHeader &h = m_entry.header(page);
    TDocValues &values = m_entry.doc.values(page);
    TFormFarmDates dialog(this);
    if (townIsCurrency(page, m_entry.env.tmpInterface))
        if (auto *town = dialog.findChild<QLabel *>(QStringLiteral("Label3"))) {
            town->setText(QStringLiteral("Код вал"));
            QFont f = town->font();
            f.setBold(false);
            town->setFont(f);
        }
    const QString stationCaption = m_entry.settings.windowText(QStringLiteral("StationOtprName"));
    if (!stationCaption.isEmpty())
        if (auto *station = dialog.findChild<QLabel *>(QStringLiteral("Label13")))
            station->setText(stationCaption);
    dialog.SetOkAllowed(!EntryFunctionDenied(QStringLiteral("CorrDopInf")));
    dialog.SetShipmentDateEnabled(!EntryFunctionDenied(QStringLiteral("InpDatOtgr")));
    // This is a reference, so the name stored after acceptance lands in the page's own slot and is
    // offered next time. While the slot is empty the organisation code is shown instead.
    QString &shortName = m_infoShortNames[std::size_t(page)];
    dialog.SetValues(values.AdditionalInfo, h.byBill, shortName.isEmpty() ? values.OrgCode : shortName,
                     h.date.trimmed());
    dialog.SetDoubleClickValues(std::max(m_entry.doc.state(page).DocId, 0), values.OrgCode);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    values.AdditionalInfo = dialog.Values();
    h.byBill = dialog.InvoiceNo();
    // The invoice number lives in the header and in the page's edit field, so both are set
    // together.
    m_pages[std::size_t(page)].byBill->setText(h.byBill);
    shortName = dialog.ShortName();
    return true;
}

} // namespace tvrx
