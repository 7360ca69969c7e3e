/*
 * Runs a search dialog over one field of a data set. ShowFieldSearch refuses fields that cannot be
 * searched, then prepares a TfFind and runs it modally. Its buttons call Find, which checks the
 * text, looks for a row in the data set or through the FindRows callback, shows the result and may
 * close the dialog. FillFieldSearchPopup offers the visible fields as menu items and leaves it to
 * the caller what a click does.
 */
#include "clientui/FieldSearch.h"

#include "clientui/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

const QString kFindSection = QStringLiteral("Find");

// Each button's id is its position in captions, so checkedId() == 1 means the second choice in the
// code below. Chosen must be a valid position, as the button is used without a check.
QGroupBox *radios(const QString &title, QButtonGroup *group, const QStringList &captions, int chosen)
{
    auto *box = new QGroupBox(title);
    auto *row = new QHBoxLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i]);
        group->addButton(b, i);
        row->addWidget(b);
    }
    group->button(chosen)->setChecked(true);
    return box;
}

} // namespace

// Store, field and data set are kept as references and must outlive the dialog. The store is
// needed to the very end, because the destructor writes to it.
TfFind::TfFind(TValueStore &store, const mrl::data::Field &field, mrl::data::DataSet &dataSet, QWidget *parent)
    : QDialog(parent), m_store(store), m_field(field), m_dataSet(dataSet), m_kind(mrl::ui::FieldSearchKind(field))
{
    setObjectName(QStringLiteral("fFind"));
    setWindowTitle(QStringLiteral("Поиск по полю <") + field.displayLabel() + QLatin1Char('>'));
    eSearch = new QLineEdit;
    // Capitals are put in as the user types; setText sends the cursor to the end, so its place is
    // restored. Text set by code does not come through here and keeps its case.
    connect(eSearch, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int pos = eSearch->cursorPosition();
        eSearch->setText(text.toUpper());
        eSearch->setCursorPosition(pos);
    });
    auto *enter = new QGroupBox(QStringLiteral("  Введите значение  "));
    (new QVBoxLayout(enter))->addWidget(eSearch);
    gbFound = new QGroupBox(QStringLiteral("  Найдено  "));
    lResult = new QLabel;
    (new QVBoxLayout(gbFound))->addWidget(lResult);
    m_direction = new QButtonGroup(this);
    m_how = new QButtonGroup(this);
    QGroupBox *direction = radios(QStringLiteral("  Направление поиска  "), m_direction,
                                  {QStringLiteral("вперед"), QStringLiteral("назад")}, 0);
    gbHow = radios(QStringLiteral("  Как искать  "), m_how, {QStringLiteral("По началу"), QStringLiteral("По включению")}, 1);
    // Start or contained matters only for text. For other kinds the choice is hidden, though its
    // setting is still passed on to the matcher.
    gbHow->setVisible(m_kind == mrl::ui::TFieldKind::Text);
    cbWithExit = new QCheckBox(QStringLiteral("Закрыть, если найдено"));
    // Ticked until the user has stored another choice; the destructor saves the state under the
    // same key.
    cbWithExit->setChecked(TIniStorage(store, kFindSection).ReadBool(QStringLiteral("WithExit"), true));
    auto *find = new QPushButton(QStringLiteral("Поиск"));
    find->setDefault(true);
    auto *next = new QPushButton(QStringLiteral("След. поиск"));
    auto *quit = new QPushButton(QStringLiteral("Выход"));
    connect(find, &QPushButton::clicked, this, [this] { Find(false); });
    connect(next, &QPushButton::clicked, this, [this] { Find(true); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(find);
    buttons->addWidget(next);
    buttons->addStretch();
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(enter);
    layout->addWidget(gbFound);
    layout->addWidget(direction);
    layout->addWidget(gbHow);
    layout->addWidget(cbWithExit);
    layout->addLayout(buttons);
}

// The check box is still there at this point, since child widgets are deleted only afterwards by
// the QWidget base.
TfFind::~TfFind()
{
    TIniStorage(m_store, kFindSection).WriteBool(QStringLiteral("WithExit"), cbWithExit->isChecked());
}

void TfFind::SetBackward(bool backward)
{
    m_direction->button(backward ? 1 : 0)->setChecked(true);
}

void TfFind::SetContains(bool contains)
{
    m_how->button(contains ? 1 : 0)->setChecked(true);
}

bool TfFind::Find(bool next)
{
    const QString text = eSearch->text().trimmed();
    // An empty text is no search: the previous result stays on screen.
    if (text.isEmpty())
        return false;
    lResult->clear();
    const int mode = m_how->checkedId() == 1 ? mrl::ui::smContains : mrl::ui::smStart;
    const mrl::ui::TFieldMatch match(m_kind, text, mode);
    // The matcher could not read the text for this kind of field, so its message is shown and no
    // row is looked at.
    if (!match.Error().isEmpty()) {
        MessageDlg(match.Error(), TMsgKind::Confirmation, QMessageBox::Ok);
        gbFound->setTitle(QStringLiteral("Не найдено"));
        return false;
    }
    const bool back = m_direction->checkedId() == 1;
    std::optional<QString> found;
    // The callback does the whole search, including moving to the row; the data set's current row
    // is not touched here.
    if (FindRows) {
        found = FindRows(text, mode == mrl::ui::smContains, back, next);
    } else {
        // A new search starts at an end of the list: the first row going forwards, the last going
        // backwards. "След. поиск" goes on from the current row to the next or the previous match.
        const int direction = next ? (back ? mrl::ui::sdPrior : mrl::ui::sdNext) : (back ? mrl::ui::sdLast : mrl::ui::sdFirst);
        const int row = mrl::ui::FindFieldRow(m_dataSet, m_field, match, direction, m_dataSet.currentRow());
        if (row >= 0) {
            // The row has to become current first, because displayText reads the field at the
            // current row.
            m_dataSet.setCurrentRow(row);
            found = m_field.displayText();
        }
    }
    if (!found) {
        // The row stays where it was.
        gbFound->setTitle(QString());
        lResult->setText(QStringLiteral("Не найдено"));
        return false;
    }
    gbFound->setTitle(QStringLiteral("Найдено"));
    lResult->setText(*found);
    // Runs after the row has changed and before the dialog may close, so the caller can scroll to
    // the row found.
    if (OnFound)
        OnFound();
    // Closing through reject is fine even after a success: ShowFieldSearch does not look at the
    // dialog's result.
    if (cbWithExit->isChecked())
        reject();
    return true;
}

// True means that the dialog was shown, not that anything was found.
bool ShowFieldSearch(TValueStore &store, const mrl::data::Field &field, mrl::data::DataSet &dataSet, bool allowContains,
                     std::function<void()> onFound, const QString &initialText)
{
    if (mrl::ui::FieldSearchKind(field) == mrl::ui::TFieldKind::None) {
        ShowInfo(QStringLiteral("Не могу определить тип поля <") + field.name() + QStringLiteral(">."));
        return false;
    }
    TfFind dialog(store, field, dataSet);
    dialog.OnFound = std::move(onFound);
    dialog.eSearch->setText(initialText);
    dialog.eSearch->setCursorPosition(int(initialText.size()));
    // The dialog starts with "По включению", so a caller who does not allow it gets "По началу"
    // preset.
    if (!allowContains)
        dialog.SetContains(false);
    ExecModal(dialog);
    return true;
}

// The actions keep plain pointers to the fields, so the menu has to be filled again once the data
// set's fields are replaced. OnClick is copied into each action and may go out of scope.
void FillFieldSearchPopup(QMenu &menu, mrl::data::DataSet &dataSet, const std::function<void(mrl::data::Field &)> &onClick)
{
    menu.clear();
    for (mrl::data::Field *f : dataSet.fields())
        if (f->isVisible())
            menu.addAction(QStringLiteral("< ") + f->displayLabel() + QStringLiteral(" >"), [f, onClick] { onClick(*f); });
}

} // namespace tvrx
