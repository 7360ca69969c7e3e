/*
 * Asks what quantity to use when there are not enough goods, offering only the replacements the
 * caller allows. Choices travel as codes 1 to 4, which serve both as button ids and, less 1, as
 * positions in the caption table. AskShortageChoice runs the form and returns the chosen code,
 * with 0 meaning that nothing was chosen.
 */
#include "tvrx_cs/documents/FormQLack.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Code c has its caption at position c - 1, so the order must follow the codes.
const char *const kShortageItems[] = {" Не изменять введенное количество", " Фактический остаток", " Свободный остаток",
                                      " Нулевое (0)"};

} // namespace

TFormQLack::TFormQLack(const QString &text, const QList<int> &choices, int preselected, bool forAll, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormQLack"));
    setWindowTitle(QStringLiteral("Не хватает товара!"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    LabelMess = new QLabel(text, this);
    LabelMess->setObjectName(QStringLiteral("LabelMess"));
    LabelMess->setWordWrap(true);
    layout->addWidget(LabelMess);
    RadioGroup1 = new QGroupBox(QStringLiteral(" Заменить введенное количество на "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *items = new QVBoxLayout(RadioGroup1);
    m_items = new QButtonGroup(this);
    // The loop runs over the codes and not over the caller's list, so buttons appear in code
    // order, duplicates show once and unknown codes are ignored: {3, 1, 3, 9} shows items 1 and 3.
    for (int c = 1; c <= 4; ++c) {
        if (!choices.contains(c))
            continue;
        auto *item = new QRadioButton(QString::fromUtf8(kShortageItems[c - 1]), RadioGroup1);
        items->addWidget(item);
        m_items->addButton(item, c);
        // If the preselected code is not among the choices, no button starts checked.
        item->setChecked(c == preselected);
    }
    layout->addWidget(RadioGroup1);
    CheckBox1 = new QCheckBox(QStringLiteral("Для всех товаров текущего документа"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(forAll);
    layout->addWidget(CheckBox1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int TFormQLack::choice() const
{
    // checkedId() is -1 with no button checked, which becomes 0 here.
    return std::max(0, m_items->checkedId());
}

bool TFormQLack::forAll() const
{
    return CheckBox1->isChecked();
}

int AskShortageChoice(QWidget *parent, const QString &text, const QList<int> &choices, int preselected, bool &forAll)
{
    TFormQLack form(text, choices, preselected, forAll, parent);
    // OK without a selection counts as a cancel, and in both cases forAll keeps the caller's
    // value.
    if (form.exec() != QDialog::Accepted || form.choice() == 0)
        return 0;
    forAll = form.forAll();
    return form.choice();
}

} // namespace tvrx
