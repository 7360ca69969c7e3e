/*
 * A modal editor for one document's shipment date, which can also be set to empty. The constructor
 * fills the editors from the document and only then starts to watch them for changes. toggleEmpty
 * switches between a date and no date, and confirm checks the closed period, writes a changed
 * value and closes the dialog. The caller reads the outcome from Written() and Value(), since
 * acceptance alone does not mean that anything was written.
 */
#include "tvrx_cs/registers/ShipDateDialog.h"

#include "client/ConfigType.h"
#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"
#include "tvrx_cs/documents/model/DocDates.h"
#include "tvrx_cs/printforms/SaveMessages.h"

#include "platform/base/Errors.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace tvrx {

TDatOtgr::TDatOtgr(mrl::db::Database db, const TShipDateDoc &doc, std::function<bool(const QString &)> allowed,
                   QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_doc(doc), m_allowed(std::move(allowed))
{
    setObjectName(QStringLiteral("DatOtgr"));
    setWindowTitle(ShipDateCaption(doc));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Введите  дату отгрузки товаров по документу")));
    auto *row = new QHBoxLayout;
    DateOtg = new QDateEdit;
    DateOtg->setObjectName(QStringLiteral("DateOtg"));
    DateOtg->setCalendarPopup(true);
    DateOtg->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    TimeOtg = new QTimeEdit;
    TimeOtg->setObjectName(QStringLiteral("TimeOtg"));
    TimeOtg->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    EmptyButton = new QPushButton(QStringLiteral("НЕпустая дата"));
    EmptyButton->setObjectName(QStringLiteral("BtnEmpty"));
    row->addWidget(DateOtg);
    row->addWidget(TimeOtg);
    row->addWidget(EmptyButton);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox;
    OkButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    // Without a stored date the present moment is offered and counts as typed.
    const QDateTime shown = doc.shipDate.isValid() ? doc.shipDate : QDateTime::currentDateTime();
    DateOtg->setDate(shown.date());
    // The time is rebuilt from whole seconds, because the current moment carries milliseconds that
    // the editor doesn't display.
    TimeOtg->setTime(QTime(shown.time().hour(), shown.time().minute(), shown.time().second()));
    // Set before the signals are connected, so that filling the editors above doesn't count as a
    // change by the user.
    m_changed = !doc.shipDate.isValid();
    connect(DateOtg, &QDateEdit::dateChanged, this, [this] { m_changed = true; });
    connect(TimeOtg, &QTimeEdit::timeChanged, this, [this] { m_changed = true; });
    connect(EmptyButton, &QPushButton::clicked, this, &TDatOtgr::toggleEmpty);
    // OK goes to confirm and not straight to accept(), which lets a refusal leave the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &TDatOtgr::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TDatOtgr::toggleEmpty()
{
    // The editors are only hidden and keep their contents, so a second press brings back the same
    // date and time. The change mark stays set even then; ShipDateChanged in confirm has the last
    // word.
    m_empty = !m_empty;
    m_changed = true;
    DateOtg->setVisible(!m_empty);
    TimeOtg->setVisible(!m_empty);
    EmptyButton->setText(m_empty ? QStringLiteral("Пустая дата") : QStringLiteral("НЕпустая дата"));
}

void TDatOtgr::confirm()
{
    // The period is checked before looking for changes, so a refused document can't be confirmed
    // even when untouched; Cancel still closes the dialog.
    const TClosedPeriod closed = GetClosedPeriodDate(m_db, {m_allowed, Config().warehouseIds});
    if (closed.refuses(m_doc.date, m_doc.kind == QStringLiteral("С") && !m_doc.paid, m_doc.accounted)) {
        WarnPeriodClosed();
        return;
    }
    // An invalid QDateTime stands for the empty date from here on, both in the comparison and in
    // the write.
    const QDateTime typed = m_empty ? QDateTime() : QDateTime(DateOtg->date(), TimeOtg->time());
    if (m_changed && ShipDateChanged(m_doc, m_empty, typed)) {
        try {
            WriteShipDate(m_db, m_doc, typed);
            // Reached only when the write didn't throw. After an error Written() stays false and
            // Value() invalid, so an invalid value means a cleared date only together with
            // Written().
            m_written = true;
            m_value = typed;
        } catch (const mrl::Error &e) {
            BeepAlarm();
            ShowError(e.message());
        }
    }
    accept();
}

} // namespace tvrx
