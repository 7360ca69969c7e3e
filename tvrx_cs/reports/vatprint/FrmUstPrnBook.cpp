/*
 * Lets the user edit the five print texts of a VAT book in a modal dialog and keeps the result.
 * EditVatBookPrintSettings drives it: load fills the edits from the settings, the dialog runs, and
 * after OK store copies the edits back. The section is then written from the updated settings, so
 * memory and configuration hold the same texts.
 */
#include "tvrx_cs/reports/vatprint/FrmUstPrnBook.h"

#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/reports/vatbook/model/VatBook.h"
#include "clientui/HelpTopics.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

TFrmUstPrnBook::TFrmUstPrnBook(QWidget *parent)
    : QDialog(parent), EditOrg(new QLineEdit(this)), EditInnKpp(new QLineEdit(this)), EditBuh(new QLineEdit(this)),
      EditIP(new QLineEdit(this)), EditSv(new QLineEdit(this))
{
    InstallHelpKey(this, 10042);
    setObjectName(QStringLiteral("FrmUstPrnBook"));
    setWindowTitle(QStringLiteral("Установки печати"));
    // Created without a parent; addLayout below hands it to the dialog's main layout, which then
    // owns it.
    auto *form = new QFormLayout;
    const std::pair<QLineEdit *, const char *> rows[] = {{EditOrg, "Организация"},
                                                         {EditInnKpp, "ИНН,КПП"},
                                                         {EditBuh, "Гл.бухгалтер"},
                                                         {EditIP, "Инд.предпр."},
                                                         {EditSv, "Рекв. свид-ва"}};
    // The captions are narrow literals holding Cyrillic text, hence the explicit UTF-8 decoding.
    for (const auto &[edit, caption] : rows) {
        edit->setMinimumWidth(360);
        form->addRow(QString::fromUtf8(caption), edit);
    }
    EditOrg->setObjectName(QStringLiteral("EditOrg"));
    EditInnKpp->setObjectName(QStringLiteral("EditInnKpp"));
    EditBuh->setObjectName(QStringLiteral("EditBuh"));
    EditIP->setObjectName(QStringLiteral("EditIP"));
    EditSv->setObjectName(QStringLiteral("EditSv"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("OKBtn"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TFrmUstPrnBook::load(const TVatBookSettings &settings)
{
    // The texts are shown unexpanded: a placeholder such as <<ИНН>> stays visible and editable
    // here, and is replaced only when the book is printed or exported.
    EditOrg->setText(settings.orgName);
    EditInnKpp->setText(settings.INN_KPP);
    EditBuh->setText(settings.nameBuh);
    EditIP->setText(settings.nameIP);
    EditSv->setText(settings.rekvSv);
}

void TFrmUstPrnBook::store(TVatBookSettings &settings) const
{
    settings.orgName = EditOrg->text();
    settings.INN_KPP = EditInnKpp->text();
    settings.nameBuh = EditBuh->text();
    settings.nameIP = EditIP->text();
    settings.rekvSv = EditSv->text();
}

bool EditVatBookPrintSettings(TVatBookSettings &settings, TSaveConfig &section, QWidget *parent)
{
    TFrmUstPrnBook dialog(parent);
    dialog.load(settings);
    // Any result but Accepted, closing the window included, leaves before store, so neither the
    // settings nor the section is touched.
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    // Has to come before the writes below, which take their values from the settings and not from
    // the edits.
    dialog.store(settings);
    section.WriteString(QStringLiteral("orgName"), settings.orgName);
    section.WriteString(QStringLiteral("INN_KPP"), settings.INN_KPP);
    section.WriteString(QStringLiteral("nameBuh"), settings.nameBuh);
    section.WriteString(QStringLiteral("nameIP"), settings.nameIP);
    section.WriteString(QStringLiteral("rekvSv"), settings.rekvSv);
    return true;
}

} // namespace tvrx
