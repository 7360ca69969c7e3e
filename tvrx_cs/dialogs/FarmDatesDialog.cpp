/*
 * Edits the additional dates and texts of a document, taking them from a TDocAdditionalInfo record
 * into controls and back. Each date is a set of controls in m_dates under its tag; a date text may
 * carry a time after its first ten characters, which setDateText splits off and dateText joins on
 * again. The popup menu, the spin buttons and the double click on a date all write through
 * setDateText, so date and time change together. SetValues also stores the document date these
 * actions use, so it belongs before the dialog is shown.
 */
#include "tvrx_cs/dialogs/FarmDatesDialog.h"

#include "client/ConfigType.h"
#include "clientui/FormCustomization.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

const QString kFarmDateFormat = QStringLiteral("dd.MM.yyyy");
const QString kFarmTimeFormat = QStringLiteral("HH:mm:ss");

// An empty masked edit still returns the dots of its mask, so dots and blanks are removed first.
// "__.__.____" leaves nothing and is blank; "1_.__.____" leaves "1" and is not.
bool isBlankDate(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('.')).remove(QLatin1Char('_'));
    return t.trimmed().isEmpty();
}

QLineEdit *newTextEdit(const char *name, int length)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(length);
    return e;
}

} // namespace

TFormFarmDates::TFormFarmDates(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormFarmDates"));
    setWindowTitle(QStringLiteral("Ввод дополнительной информации"));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // addDate fetches the grid as item 0 of the outer layout, so it must be added first and before
    // any addDate call.
    outer->addLayout(grid);
    // A text edit spans columns 1 to 3, which a date row divides between its edit, spin buttons
    // and time.
    const auto addText = [&](int row, const char *labelName, const char *caption, QLineEdit *edit) {
        auto *l = new QLabel(QString::fromUtf8(caption));
        l->setObjectName(QLatin1String(labelName));
        l->setBuddy(edit);
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1, 1, 3);
    };
    m_invoiceNo = newTextEdit("Edit1", 13);
    addText(0, "Label1", "Счет-фактура №", m_invoiceNo);
    addDate(1, TagInvoice, "MaskEditDate", nullptr, "от");
    m_railBill = newTextEdit("Edit4", 13);
    addText(2, "Label4", "№ ж/д накладной", m_railBill);
    addDate(3, TagShipped, "MaskEdit3", "DateTimePicker3", "Дата отгрузки");
    addDate(4, TagDepartment, "MaskEdit5", "DateTimePicker5", "Передано в отдел");
    addDate(5, TagReturned, "MaskEdit6", "DateTimePicker6", "Возврат из отдела");
    addDate(6, TagWarehouse, "MaskEdit4", "DateTimePicker4", "Передано на склад");
    addDate(7, TagPaid, "MaskEdit2", nullptr, "Дата оплаты");
    // The labels a firm's "ini_dopi.ini" names.
    m_dates[TagPaid].label->setObjectName(QStringLiteral("Label5"));
    m_dates[TagDepartment].label->setObjectName(QStringLiteral("Label7"));
    m_town = newTextEdit("Edit5", 28);
    addText(8, "Label3", "Город", m_town);
    m_station = newTextEdit("Edit2", 28);
    addText(9, "Label13", "Станция отправления", m_station);
    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("ComboBox1"));
    m_kind->setEditable(true);
    // The box has a line edit only once it is editable, so this must follow setEditable.
    m_kind->lineEdit()->setMaxLength(20);
    auto *kindLabel = new QLabel(QStringLiteral("Вид товара"));
    kindLabel->setObjectName(QStringLiteral("Label14"));
    grid->addWidget(kindLabel, 10, 0);
    grid->addWidget(m_kind, 10, 1, 1, 3);
    m_shortName = newTextEdit("EditSokr", 8);
    addText(11, "Label15", "Кратк. имя орг.", m_shortName);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    const struct {
        const char *caption;
        PopupItem item;
    } items[] = {{"Дата &неизвестна", DateUnknown},
                 {"&Сегодняшняя дата", DateToday},
                 {"&Дата накладной", DateOfDocument},
                 {"Текущие дата и &время", DateNow}};
    // One menu serves all date edits: the tag is read from m_popupTag when an item is chosen,
    // while the item itself is copied into the lambda.
    for (const auto &i : items)
        m_popup->addAction(QString::fromUtf8(i.caption), this, [this, item = i.item] { ApplyPopupItem(m_popupTag, item); });
}

void TFormFarmDates::addDate(int row, int tag, const char *editName, const char *pickerName, const char *caption)
{
    // Tags run from 1 to 6 and index 0 stays unused, because a widget without the "tag" property
    // reads as 0 in eventFilter.
    DateControls &d = m_dates[tag];
    d.edit = new QLineEdit;
    d.edit->setObjectName(QLatin1String(editName));
    // The mask fixes ten positions with '_' for an empty one; isBlankDate and dateText depend on
    // this form.
    d.edit->setInputMask(QStringLiteral("99.99.9999;_"));
    d.edit->setProperty("tag", tag);
    d.edit->setContextMenuPolicy(Qt::DefaultContextMenu);
    // The filter sees the double click and the context menu event before the edit does, which lets
    // it replace the edit's standard menu.
    d.edit->installEventFilter(this);
    d.label = new QLabel(QString::fromUtf8(caption));
    d.label->setBuddy(d.edit);
    auto *spin = new QWidget;
    auto *spinLayout = new QVBoxLayout(spin);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    for (bool up : {true, false}) {
        auto *b = new QToolButton;
        b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRaise(true);
        b->setFixedHeight(10);
        connect(b, &QToolButton::clicked, this, [this, tag, up] { StepDate(tag, up); });
        spinLayout->addWidget(b);
    }
    d.spin = spin;
    QGridLayout *grid = static_cast<QGridLayout *>(static_cast<QVBoxLayout *>(layout())->itemAt(0)->layout());
    grid->addWidget(d.label, row, 0);
    grid->addWidget(d.edit, row, 1);
    grid->addWidget(spin, row, 2);
    // Without a picker name d.time stays null, and the methods that handle dates with and without
    // a time test for that.
    if (pickerName) {
        d.time = new QTimeEdit;
        d.time->setObjectName(QLatin1String(pickerName));
        d.time->setDisplayFormat(kFarmTimeFormat);
        d.time->installEventFilter(this);
        connect(d.time, &QTimeEdit::timeChanged, this, [this, tag] { showTime(tag); });
        grid->addWidget(d.time, row, 3);
    }
}

QLineEdit *TFormFarmDates::dateEdit(int tag) const
{
    // Tag 0 or a tag above 6 gives nullptr, which ApplyPopupItem, StepDate and PutDocumentDate
    // take as nothing to do.
    return tag > 0 && tag < int(m_dates.size()) ? m_dates[tag].edit : nullptr;
}

QTimeEdit *TFormFarmDates::timePicker(int tag) const
{
    return tag > 0 && tag < int(m_dates.size()) ? m_dates[tag].time : nullptr;
}

QLabel *TFormFarmDates::dateLabel(int tag) const
{
    return tag > 0 && tag < int(m_dates.size()) ? m_dates[tag].label : nullptr;
}

void TFormFarmDates::setTime(int tag, const QTime &time)
{
    if (QTimeEdit *t = m_dates[tag].time) {
        t->setTime(time);
        // timeChanged is not sent when the value stays the same. A new picker already stands at 0,
        // so setting 0 would leave the zero time visible without this call.
        showTime(tag);
    }
}

// A time of 0 is not shown (drawn in the face colour) unless the picker has the focus.
void TFormFarmDates::showTime(int tag)
{
    QTimeEdit *t = m_dates[tag].time;
    if (!t)
        return;
    QPalette p = t->palette();
    const bool hidden = t->time() == QTime(0, 0) && !t->hasFocus();
    // The normal colour comes from the dialog's palette, since the picker's own Text may still be
    // the Base colour from an earlier call.
    p.setColor(QPalette::Text, hidden ? p.color(QPalette::Base) : palette().color(QPalette::Text));
    t->setPalette(p);
}

void TFormFarmDates::setDateText(int tag, const QString &text)
{
    DateControls &d = m_dates[tag];
    // In "dd.mm.yyyy 14:30:00" the first ten characters go into the edit and " 14:30:00", trimmed,
    // into the picker.
    d.edit->setText(text.left(10));
    if (d.time) {
        QTime time = QTime::fromString(text.mid(10).trimmed(), kFarmTimeFormat);
        // A time without a valid date is dropped, so clearing the date also clears the time.
        if (!QDate::fromString(text.left(10), kFarmDateFormat).isValid())
            time = QTime(0, 0);
        // A missing or unreadable time counts as 0, which is how a text with only a date resets
        // the picker.
        setTime(tag, time.isValid() ? time : QTime(0, 0));
    }
}

QString TFormFarmDates::dateText(int tag) const
{
    const DateControls &d = m_dates[tag];
    // A blank date gives an empty text whatever the picker holds.
    if (isBlankDate(d.edit->text()))
        return {};
    // displayText keeps the '_' blanks that text() removes. A half-filled date thus stays ten
    // characters long, and setDateText can later split off the time at the same place.
    QString text = d.edit->displayText();
    // Midnight stands for "no time", so a time of 00:00:00 is not written and cannot be told from
    // a missing one.
    if (d.time && d.time->time() != QTime(0, 0))
        text += QLatin1Char(' ') + d.time->time().toString(kFarmTimeFormat);
    return text;
}

void TFormFarmDates::SetValues(const TDocAdditionalInfo &info, const QString &invoiceNo, const QString &shortName,
                               const QString &docDate)
{
    m_docDate = docDate;
    m_invoiceNo->setText(invoiceNo);
    setDateText(TagInvoice, info.SCH_DATE);
    m_railBill->setText(info.N_ZD_NAKL);
    setDateText(TagShipped, info.OTGRDATE);
    setDateText(TagDepartment, info.OTDELDATE);
    setDateText(TagReturned, info.VOZVRDATE);
    setDateText(TagWarehouse, info.SCLADDATE);
    setDateText(TagPaid, info.OPLTDATE);
    m_town->setText(info.TOWN_OTPR);
    m_station->setText(info.STATION_OTPR);
    // setEditText also takes a kind that is not among the items of the box.
    m_kind->setEditText(info.NAME_TVR);
    m_shortName->setText(shortName);
}

// The invoice number and the short name are not put into the record; the caller gets them from
// InvoiceNo and ShortName.
TDocAdditionalInfo TFormFarmDates::Values() const
{
    TDocAdditionalInfo i;
    i.SCH_DATE = dateText(TagInvoice);
    i.OTGRDATE = dateText(TagShipped);
    i.OTDELDATE = dateText(TagDepartment);
    i.VOZVRDATE = dateText(TagReturned);
    i.SCLADDATE = dateText(TagWarehouse);
    i.OPLTDATE = dateText(TagPaid);
    // The record's texts keep to its lengths.
    i.N_ZD_NAKL = m_railBill->text().left(20);
    i.TOWN_OTPR = m_town->text().left(20);
    i.STATION_OTPR = m_station->text().left(60);
    i.NAME_TVR = m_kind->currentText().left(20);
    return i;
}

QString TFormFarmDates::InvoiceNo() const
{
    return m_invoiceNo->text();
}

QString TFormFarmDates::ShortName() const
{
    return m_shortName->text();
}

void TFormFarmDates::SetOkAllowed(bool allowed)
{
    m_ok->setEnabled(allowed);
}

void TFormFarmDates::SetShortNameReadOnly(bool readOnly)
{
    m_shortName->setReadOnly(readOnly);
}

void TFormFarmDates::SetDoubleClickValues(int savedDocId, const QString &shortName)
{
    m_savedDocId = savedDocId;
    m_entryShortName = shortName;
    // These three edits have no filter until this call, so before it a double click on them only
    // selects text as usual. A second call does no harm, since Qt keeps a filter object only once
    // per watched object.
    for (QLineEdit *e : {m_railBill, m_town, m_shortName})
        e->installEventFilter(this);
}

void TFormFarmDates::SetShipmentDateEnabled(bool enabled)
{
    const DateControls &d = m_dates[TagShipped];
    d.edit->setEnabled(enabled);
    d.spin->setEnabled(enabled);
    // Needs no null check, because the constructor gives the shipment date a picker. The invoice
    // and payment dates have none.
    d.time->setEnabled(enabled);
}

void TFormFarmDates::ApplyPopupItem(int tag, PopupItem item)
{
    if (!dateEdit(tag))
        return;
    switch (item) {
    case DateUnknown:
        setDateText(tag, QString());
        break;
    case DateToday:
        setDateText(tag, QDate::currentDate().toString(kFarmDateFormat));
        break;
    case DateOfDocument:
        setDateText(tag, m_docDate);
        break;
    case DateNow:
        // For a date without a picker setDateText drops the time part, so there this item works
        // like today's date.
        setDateText(tag, QDateTime::currentDateTime().toString(kFarmDateFormat + QLatin1Char(' ') + kFarmTimeFormat));
        break;
    }
}

void TFormFarmDates::StepDate(int tag, bool up)
{
    const QLineEdit *e = dateEdit(tag);
    if (!e || !e->isEnabled())
        return;
    // A blank or unfinished date steps from the document date instead: with a document of the
    // 10th, Up gives the 11th. If that is not valid either, nothing changes. addDays carries over
    // the end of a month or year.
    QDate d = QDate::fromString(e->displayText(), kFarmDateFormat);
    if (!d.isValid())
        d = QDate::fromString(m_docDate, kFarmDateFormat);
    if (!d.isValid())
        return;
    setDateText(tag, d.addDays(up ? 1 : -1).toString(kFarmDateFormat));
}

void TFormFarmDates::PutDocumentDate(int tag)
{
    if (dateEdit(tag) && dateEdit(tag)->isEnabled())
        setDateText(tag, m_docDate);
}

bool TFormFarmDates::event(QEvent *event)
{
    // Show as well as activation: an offscreen or unmanaged dialog may never be activated.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) {
        // The file is looked for at each of these events and is optional; without it the captions
        // from the constructor stay. The event is passed on in either case, as QDialog needs it
        // too.
        const QString path = Config().clientFolder + QStringLiteral("/ini_dopi.ini");
        if (QFileInfo(path).isFile())
            ApplyFormCustomization(this, path);
    }
    return QDialog::event(event);
}

bool TFormFarmDates::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Without a saved document the double click goes on to the edit, which then selects text
        // as usual. Returning true is what suppresses that selection.
        if ((watched == m_railBill || watched == m_town) && m_savedDocId > 0) {
            static_cast<QLineEdit *>(watched)->setText(QString::number(m_savedDocId));
            return true;
        }
        if (watched == m_shortName && !m_shortName->isReadOnly()) {
            m_shortName->setText(m_entryShortName);
            return true;
        }
    }
    // A watched widget without the property, such as a time picker, gives 0 and skips the date
    // branches.
    const int tag = watched->property("tag").toInt();
    if (tag > 0 && event->type() == QEvent::MouseButtonDblClick) {
        PutDocumentDate(tag);
        return true;
    }
    if (tag > 0 && event->type() == QEvent::ContextMenu) {
        // Set before the menu opens: popup() returns at once, and the chosen item reads the tag
        // only later.
        m_popupTag = tag;
        m_popup->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    // The time pickers carry no tag, so the one that gains or loses the focus is found by its
    // pointer. This keeps a zero time visible while its picker is being edited.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        for (int t = 1; t < int(m_dates.size()); ++t)
            if (m_dates[t].time == watched) {
                // The palette follows once the focus has moved.
                QMetaObject::invokeMethod(this, [this, t] { showTime(t); }, Qt::QueuedConnection);
                break;
            }
    return QDialog::eventFilter(watched, event);
}

} // namespace tvrx
