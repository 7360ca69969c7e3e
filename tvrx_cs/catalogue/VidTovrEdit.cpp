/*
 * Shows one record of a data set as a column of labelled line edits and writes the changed texts
 * back. TFormAnyEdit builds its editors from the visible fields, and the enabled state of the save
 * button doubles as its "something changed" flag. EditRecordInForm runs the card modally for any
 * data set. EditVidTovrProps uses it on a separate row object for one goods kind and copies the
 * saved values into the caller's list.
 */
#include "tvrx_cs/catalogue/VidTovrEdit.h"

#include "tvrx_cs/catalogue/model/BooksVidTovr.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/WaitCursor.h"
#include "client/DBPool.h"
#include "clientui/GridColumns.h"
#include "clientui/MessageDlg.h"
#include "clientui/HelpTopics.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tvrx {

TFormAnyEdit::TFormAnyEdit(mrl::data::DataSet &dataSet, const QString &caption, QWidget *parent)
    : TMarelSaveDialog(parent), m_ds(dataSet), m_scroll(new QScrollArea(this)),
      m_save(new QPushButton(QStringLiteral("Сохранить"), this)),
      m_columns(new QPushButton(QStringLiteral("Форма"), this)), m_exit(new QPushButton(QStringLiteral("Закрыть"), this))
{
    InstallHelpKey(this, 10042);
    setObjectName(QStringLiteral("FormAnyEdit"));
    setWindowTitle(caption);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    m_scroll->setWidgetResizable(true);
    m_save->setObjectName(QStringLiteral("BitBtnOK"));
    m_columns->setObjectName(QStringLiteral("BitBtnCol"));
    m_exit->setObjectName(QStringLiteral("BitBtnExit"));
    m_save->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(m_columns);
    buttons->addStretch(1);
    buttons->addWidget(m_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(buttons);
    // The card closes only after a successful save; a refused one leaves it open with the texts
    // still in the edits.
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    connect(m_columns, &QPushButton::clicked, this, [this] {
        // Result 1 rebuilds the page, because visibility and captions are read from the fields
        // only while building.
        if (ChooseDataSetColumns(m_ds, this) == 1)
            BuildEditors();
    });
    connect(m_exit, &QPushButton::clicked, this, &TFormAnyEdit::CloseCard);
    BuildEditors();
    resize(460, 360);
    Loaded();
}

TFormAnyEdit::~TFormAnyEdit() = default;

void TFormAnyEdit::BuildEditors()
{
    mrl::ui::WaitCursor wait;
    // Emptied first, since the pairs point to edits on the old page, which setWidget deletes
    // below.
    m_editors.clear();
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    int row = 0;
    for (mrl::data::Field *f : m_ds.fields()) {
        if (!f->isVisible())
            continue;
        auto *label = new QLabel(f->displayLabel(), page);
        auto *edit = new QLineEdit(f->asString(), page);
        edit->setObjectName(QStringLiteral("Edit_") + f->name());
        // Read-only and calculated fields are shown but disabled, and Save uses that same enabled
        // state to pass them over.
        edit->setEnabled(!f->isReadOnly() && !f->isCalculated());
        // A size of 0 sets no limit and leaves the line edit's own maximum.
        if (f->size() > 0)
            edit->setMaxLength(f->size());
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(edit, row, 1);
        // Compares with the text the edit had when built, once Enter is pressed or focus leaves,
        // not at each keystroke. Changing "A" to "AB" enables saving and colours the edit; typing
        // "A" again later undoes neither.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, original = edit->text()] {
            if (edit->text() != original) {
                m_save->setEnabled(true);
                edit->setStyleSheet(QStringLiteral("background-color: palette(tooltip-base)"));
            }
        });
        m_editors.append({f, edit});
        ++row;
    }
    // The empty last row takes the spare height, so the editors stay together at the top.
    grid->setRowStretch(row, 1);
    // The scroll area takes ownership of the page and deletes the one it held before.
    m_scroll->setWidget(page);
}

QLineEdit *TFormAnyEdit::EditorOf(const QString &fieldName) const
{
    for (const auto &[f, edit] : m_editors)
        if (f->name().compare(fieldName, Qt::CaseInsensitive) == 0)
            return edit;
    return nullptr;
}

// Sets only the fields whose text differs, then posts them together. An exception from any field
// skips post and gives false: Abort without a message, Error with one.
bool TFormAnyEdit::Save()
{
    try {
        for (const auto &[f, edit] : m_editors)
            if (edit->isEnabled() && edit->text() != f->asString())
                f->setAsString(edit->text());
        m_ds.post();
        return true;
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    return false;
}

void TFormAnyEdit::CloseCard()
{
    // Without changes there is no question. After Yes the card closes only if saving succeeds;
    // otherwise it returns to the user. No, like an unchanged card, falls through to cancelling
    // the edit.
    if (m_save->isEnabled()
        && MessageDlg(QStringLiteral("Сохранить изменения?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes) {
        if (Save())
            accept();
        return;
    }
    // Takes the data set out of editing, so the caller does not get it back with a half-finished
    // record.
    if (m_ds.isEditing())
        m_ds.cancel();
    reject();
}

bool EditRecordInForm(mrl::data::DataSet &dataSet, const QString &caption, QWidget *parent)
{
    TFormAnyEdit card(dataSet, caption, parent);
    return ExecModal(card) == QDialog::Accepted;
}

bool EditVidTovrProps(const QString &kind, mrl::data::DataSet *list, QWidget *parent)
{
    const mrl::db::Database db = GetFreeDatabase();
    // The row has its own data set, so the card never edits the caller's list directly and
    // cancelling leaves that list untouched.
    TVidTovrPrRow row(db, kind);
    if (!EditRecordInForm(row.dataSet(), QStringLiteral("Доп.свойства Вида товара"), parent))
        return false;
    // Checked after the save, so the warning informs but does not hold back or undo anything.
    const QString warning = VidTovrArticleWarning(db, row.dataSet());
    if (!warning.isEmpty())
        MessageDlg(warning, TMsgKind::Warning, QMessageBox::Ok);
    if (list && list->canModify()) {
        // edit() changes the record the list stands on, so for an existing row the caller must
        // have that kind current, as it is when the kind was read from the current row.
        row.isNew() ? list->append() : list->edit();
        CopyVidTovrRow(row.dataSet(), *list);
        list->post();
    }
    return true;
}

} // namespace tvrx
