/*
 * Searches a data set while the user types. SetDataSet fills the field list; every change of the
 * text then runs search, which looks from the first row and shows the answer. The data set is only
 * pointed to, so it must outlive the widget or be replaced through SetDataSet.
 */
#include "clientui/FieldQuickSearch.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/GridSearch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace tvrx {

TFieldQuickSearch::TFieldQuickSearch(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnSearch"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(new QLabel(QStringLiteral("Искать в поле"), this));
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("cbSearchField"));
    m_field->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("edSearch"));
    m_answer = new QLabel(this);
    m_answer->setMinimumWidth(90);
    layout->addWidget(m_field);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_answer);
    // textEdited comes only from the user's typing, so the setText inside does not call this
    // handler again. It does move the cursor to the end, hence the saved position.
    connect(m_text, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int at = m_text->cursorPosition();
        m_text->setText(text.toUpper());
        m_text->setCursorPosition(at);
    });
    connect(m_text, &QLineEdit::textChanged, this, &TFieldQuickSearch::search);
    connect(m_field, &QComboBox::currentIndexChanged, this, [this] {
        m_text->clear();
        m_answer->clear();
    });
}

void TFieldQuickSearch::SetDataSet(mrl::data::DataSet *rows)
{
    m_rows = rows;
    // The field's name is remembered, not its position, since the new set may order its fields
    // differently. It must be read before the list is cleared.
    const QString kept = m_field->currentData().toString();
    // Without the blocker, clearing and refilling the list would report a field change and wipe
    // the typed text and its answer.
    const QSignalBlocker quiet(m_field);
    m_field->clear();
    if (rows)
        for (const mrl::data::Field *f : rows->fields())
            if (f->isVisible())
                m_field->addItem(f->displayLabel(), f->name());
    const int at = m_field->findData(kept);
    m_field->setCurrentIndex(at >= 0 ? at : 0);
}

// With no open data set, or a field it no longer has, found stays empty and the old answer
// disappears.
void TFieldQuickSearch::search()
{
    QString found;
    if (m_rows && m_rows->isActive())
        if (const mrl::data::Field *f = m_rows->findField(m_field->currentData().toString()))
            mrl::ui::SearchDataSet(m_text->text(), *f, *m_rows, found, mrl::ui::sdFirst);
    m_answer->setText(found);
}

} // namespace tvrx
