/*
 * Runs a search over one column of a data set from a dialog that stays open between matches. Each
 * press of the find button turns the typed value, the column's kind and the chosen mode into a
 * match object, then looks for a row and makes it current. The data set's own current row serves
 * as the search position, so moving it elsewhere moves the place where the next press continues.
 * One flag, m_newSearch, decides between starting from row 0 and going on past the current row.
 */
#include "orders/frame/GrayGridSearchWindow.h"

#include "orders/frame/GrayEdits.h"

#include "clientui/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

void ShowGrayError(const QString &caption, const QString &text)
{
    tvrx::TMessageRequest box;
    box.text = text;
    box.kind = tvrx::TMsgKind::Error;
    box.buttons = QMessageBox::Ok;
    box.caption = caption;
    tvrx::MessageDlg(box);
}

namespace {

void refuse(const QString &text)
{
    ShowGrayError(QStringLiteral("Недопустимые параментры"), text);
}

} // namespace

TgraygridSearch_::TgraygridSearch_(mrl::data::DataSet &dataSet, mrl::data::Field &field, const QString &title,
                                   int mode, const QString &text, QWidget *parent)
    : QDialog(parent), m_dataSet(dataSet), m_field(field), m_kind(GraySearchKind(field))
{
    setWindowTitle(QStringLiteral("Поиск"));
    auto *panel = new QGroupBox(QStringLiteral("Поиск по колонке \"%1\"").arg(title), this);
    auto *modeLabel = new QLabel(QStringLiteral("Способ поиска:"), panel);
    m_modes = new TGrayCombobox(panel);
    m_modes->addItems({QStringLiteral("По полному совпадению"), QStringLiteral("По началу"),
                       QStringLiteral("По вхождению")});
    // The combo index doubles as the mode number given to the match, so a remembered mode outside
    // the three items is pulled in: 5 becomes 2, -1 becomes 0.
    m_modes->setCurrentIndex(std::clamp(mode, 0, 2));
    // A comma typed in a number arrives as the decimal point.
    m_value = new TGrayEdit(panel);
    m_value->setText(text);
    // Only texts have modes.
    modeLabel->setVisible(m_kind == TGraySearchKind::Text);
    m_modes->setVisible(m_kind == TGraySearchKind::Text);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(modeLabel);
    panelLayout->addWidget(m_modes);
    panelLayout->addWidget(m_value);
    auto *find = new QPushButton(QStringLiteral("Искать"), this);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(find);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    AddWinPanelTitle(*this, *layout);
    // A remembered text starts a new search at the first "Искать".
    m_newSearch = !text.isEmpty();
    // Connected only after the mode and text are filled in, so the constructor's own changes do
    // not raise the flag.
    connect(m_modes, &QComboBox::currentIndexChanged, this, [this] { m_newSearch = true; });
    connect(m_value, &QLineEdit::textChanged, this, [this] { m_newSearch = true; });
    connect(find, &QPushButton::clicked, this, &TgraygridSearch_::Find);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

int TgraygridSearch_::Mode() const { return m_modes->currentIndex(); }

QString TgraygridSearch_::Text() const { return m_value->text(); }

bool TgraygridSearch_::Find()
{
    if (m_value->text().isEmpty()) {
        refuse(QStringLiteral("Не введен критерий поиска"));
        return false;
    }
    // Built anew on each press, because value and mode may have changed. A refusal here or above
    // leaves both the current row and m_newSearch as they were.
    const auto match = TGraySearchMatch::Make(m_kind, m_value->text(), Mode());
    if (!match) {
        refuse(QStringLiteral("Не верно задан критерий поиска"));
        return false;
    }
    // With row 4 current, a continued search starts at row 5; starting at 4 would find the same
    // record again.
    const int from = m_newSearch ? 0 : m_dataSet.currentRow() + 1;
    m_newSearch = false;
    const int row = FindGrayRecord(m_dataSet, m_field, *match, from);
    if (row >= 0) {
        m_dataSet.setCurrentRow(row);
        return true;
    }
    // After a miss the next press wraps round to row 0, even with the value unchanged.
    m_newSearch = true;
    tvrx::TMessageRequest box;
    box.text = QStringLiteral("Поиск завершен. Больше записей, удовлетворяющих \nусловию поиска не найдено");
    box.kind = tvrx::TMsgKind::Information;
    box.buttons = QMessageBox::Ok;
    box.caption = QStringLiteral("Поиск завершен");
    tvrx::MessageDlg(box);
    return false;
}

} // namespace orders
