/*
 * Runs a modal dialog that lets the user pick one print form for a kind of paper, and keeps the
 * choice in the workstation settings. The remembered name and path are read before the dialog runs
 * and compared or rewritten only after it is accepted, so cancelling writes nothing. Two small
 * helpers map a payment page number to the caption and the report type such a call needs.
 */
#include "tvrx_cs/documents/OutsideFormDialog.h"

#include "tvrx_cs/printforms/ScladDocument.h"
#include "tvrx_cs/printforms/designer/PrintFormEditor.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/OutsideForms.h"

#include "client/SaveConfig.h"
#include "platform/base/Errors.h"
#include "clientui/HelpTopics.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

bool SelectPrintFormFile(const QString &kindCaption, const QString &keySuffix, int reportType, QWidget *parent,
                         const std::function<bool()> &designer)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("FormGenIP"));
    d.setWindowTitle(QStringLiteral("Выбор внешней формы"));
    auto *layout = new QVBoxLayout(&d);
    layout->addWidget(new QLabel(QStringLiteral("Укажите форму печати для"), &d));
    layout->addWidget(new QLabel(kindCaption, &d));
    auto *combo = new QComboBox(&d);
    combo->setObjectName(QStringLiteral("DBLookupComboBox1"));
    layout->addWidget(combo);
    QList<TOutsideForm> forms;
    // A failed read is reported and the dialog still opens, with an empty list.
    try {
        forms = ReadOutsideForms(reportType);
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
    for (const TOutsideForm &f : forms)
        combo->addItem(f.description, f.path);
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("ReportDoc"));
    QString path = cfg.ReadString(QStringLiteral("Path") + keySuffix, {});
    const QString name = cfg.ReadString(QStringLiteral("Name") + keySuffix, {});
    combo->setCurrentIndex(combo->findText(name));
    // Connected only after the remembered entry is selected; earlier, filling the combo and
    // setting its index would overwrite the path just read from the settings.
    QObject::connect(combo, &QComboBox::currentIndexChanged, &d, [combo, &path] { path = combo->currentData().toString(); });
    auto *buttons = new QDialogButtonBox(&d);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    InstallHelp(&d, buttons->addButton(QStringLiteral("Помощь"), QDialogButtonBox::HelpRole), 0); // the contents
    QPushButton *editor = buttons->addButton(QStringLiteral("Редактор"), QDialogButtonBox::ActionRole);
    editor->setObjectName(QStringLiteral("BitBtnDesigner"));
    editor->setToolTip(QStringLiteral("Вызов редактора форм генератора отчетов"));
    // An empty designer falls back to the standard editor with CreateScladDocument. Accepting here
    // leads through the same saving step as OK.
    QObject::connect(editor, &QPushButton::clicked, &d, [&d, designer] {
        if (designer ? designer() : OpenPrintFormEditor(nullptr, nullptr, CreateScladDocument))
            d.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    layout->addWidget(buttons);
    if (d.exec() != QDialog::Accepted)
        return false;
    // An unchanged name skips the write, yet the function still returns true.
    if (combo->currentText() != name) {
        cfg.WriteString(QStringLiteral("Path") + keySuffix, path.left(144));
        cfg.WriteString(QStringLiteral("Name") + keySuffix, combo->currentText());
    }
    return true;
}

QString PaymentPaperCaption(int page)
{
    static const char *const captions[] = {"приходного ордера", "расходного ордера", "банковской выписки",
                                           "платежного поручения"};
    // The range check guards the array index: page 2 gives "банковской выписки", while -1 or 4
    // gives an empty string.
    return page >= 0 && page < 4 ? QString::fromUtf8(captions[page]) : QString();
}

int PaymentReportType(int page)
{
    // There is no range check: page 1 gives 6, page 2 gives 5, and a negative page also gives 6.
    return page <= 1 ? 6 : 5;
}

} // namespace tvrx
