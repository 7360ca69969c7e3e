/*
 * Shows one small combo dialog in two roles. For warehouses, the login configuration becomes a
 * TScladChoice, which supplies the items and the starting index and later turns the chosen index
 * into the result. For organisations, the same combo is made editable, reads its list on the first
 * drop-down, and its text is split into code and name. In both roles the combo is read after the
 * modal run, while the dialog still exists.
 */
#include "tvrx_cs/catalogue/GetSclad.h"

#include "tvrx_cs/catalogue/model/ChoosersQueries.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

void TGetScladCombo::SetLocked(bool locked)
{
    m_locked = locked;
    if (locked) {
        // A combo has a line edit only while it is editable, so this must come before lineEdit()
        // is used.
        setEditable(true);
        lineEdit()->setReadOnly(true);
    }
}

void TGetScladCombo::showPopup()
{
    if (m_locked)
        return;
    if (FillTag == 0) {
        // Set before Fill runs, so the list is loaded at most once, however often it is dropped
        // down.
        FillTag = 1;
        if (Fill) {
            // Adding items to an empty combo selects the first of them, which would overwrite what
            // the user has typed. The text is therefore kept and put back.
            const QString text = currentText();
            addItems(Fill());
            if (isEditable())
                setEditText(text);
        }
    }
    QComboBox::showPopup();
}

TFormGetSclad::TFormGetSclad(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormGetSclad"));
    setWindowTitle(QStringLiteral("Выберите склад"));
    m_combo = new TGetScladCombo(this);
    m_combo->setObjectName(QStringLiteral("ComboBox1"));
    m_combo->setFixedWidth(261);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_combo);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(277, 72);
}

int ChooseScladDlg(int current, bool viewOnly, bool allowAll, QWidget *parent, const QString &title)
{
    QList<TScladChoiceItem> stores;
    const TConfigType &config = Config();
    // Id and name are paired by index. A missing name becomes an empty one, because value(i) does
    // not fail beyond the end of the list.
    for (int i = 0; i < config.WarehouseCount(); ++i)
        stores << TScladChoiceItem{config.GetWarehouseId(i), config.warehouseNames.value(i).trimmed()};
    const TScladChoice choice(stores, current, viewOnly, allowAll);

    TFormGetSclad dialog(parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    // The items go in before the index, since an index means nothing in an empty combo.
    dialog.ComboBox1()->addItems(choice.Items());
    dialog.ComboBox1()->setCurrentIndex(choice.InitialIndex());
    if (choice.ViewOnly())
        dialog.ComboBox1()->SetLocked(true);
    const bool ok = ExecModal(dialog) == QDialog::Accepted;
    // The index is passed on even after Cancel; TScladChoice decides from ok and its own mode what
    // it is worth.
    return choice.Result(ok, dialog.ComboBox1()->currentIndex());
}

int ChooseSclad(int current, bool viewOnly, QWidget *parent)
{
    return ChooseScladDlg(current, viewOnly, false, parent);
}

int ChooseScladOrAll(QWidget *parent)
{
    return ChooseScladDlg(0, false, true, parent);
}

bool ChoosePayerOrg(bool isPayer, QString &code, QString &name, QWidget *parent)
{
    TFormGetSclad dialog(parent);
    dialog.setWindowTitle(isPayer ? QStringLiteral("Организация-плательщик") : QStringLiteral("Организация-получатель"));
    TGetScladCombo *combo = dialog.ComboBox1();
    // Combo and dialog grow by the same 100 pixels, to 361 and 377 wide, so the margins stay as
    // they were.
    combo->setFixedWidth(261 + 100);
    dialog.resize(dialog.width() + 100, dialog.height());
    // Turns on loading at the first drop-down. A user who only types a code never causes the list
    // to be read.
    combo->FillTag = 0;
    combo->setEditable(true);
    // Without this, Enter would add the typed text to the list as a new item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->Fill = [] { return PayerOrgItems(GetFreeDatabase()); };
    combo->setEditText(PayerOrgInitialText(GetFreeDatabase(), code, name));
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    SplitPayerOrgText(combo->currentText(), code, name);
    return true;
}

} // namespace tvrx
