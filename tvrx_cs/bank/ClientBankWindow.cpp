/*
 * Connects the menu with the client-bank import. The registered operation looks up the configured
 * add-in by index and runs the import in order: all orders are read into memory, the rows are
 * written in one call, and the summary is shown in a modal form. Errors are not caught here, so
 * one raised while reading or writing ends the run before the form opens.
 */
#include "tvrx_cs/bank/ClientBankWindow.h"

#include "tvrx_cs/bank/model/ClientBankImport.h"
#include "tvrx_cs/shell/AddInConfig.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/model/AddInHost.h"

#include "client/AddInTypes.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

TFormInfoGet::TFormInfoGet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormInfoGet"));
    setWindowTitle(QStringLiteral("Информация о приеме"));
    MemoInfo = new QPlainTextEdit;
    MemoInfo->setObjectName(QStringLiteral("MemoInfo"));
    MemoInfo->setReadOnly(true);
    OkButton = new QPushButton(QStringLiteral("OK"));
    OkButton->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MemoInfo);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    resize(520, 360);
}

void ShowImportInfo(const QStringList &lines, QWidget *parent)
{
    TFormInfoGet form(parent);
    // Some summary entries hold two lines joined by \r\n; these pairs are reduced to \n once the
    // entries have been joined.
    form.MemoInfo->setPlainText(lines.join(QStringLiteral("\n")).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ExecModal(form);
}

void RunClientBankImport(const TAddInCollectionItem &item, QWidget *parent)
{
    // Without a parent the add-in gets 0 as its window.
    const std::vector<TMyRow> rows =
        ReadClientBankStatement(item, ProgramAddInFolders(), parent ? intptr_t(parent->winId()) : 0);
    if (rows.empty()) {
        ShowInfo(QStringLiteral("Список пуст"));
        ShowImportInfo({}, parent);
        return;
    }
    const TBankImportResult result = ImportClientBankRows(GetFreeDatabase(), rows, ImportWarehouse(), ImportLogPath());
    ShowImportInfo(result.summary, parent);
}

void RegisterClientBankImport()
{
    RegisterMenuOperation(QStringLiteral("RunClientBankImport"), [](const TMenuCall &call) {
        // A call without an argument gives an invalid QVariant, which toInt turns into index 0.
        RunClientBankImport(ConfiguredAddIn(kClientBankAddInType, call.args.value(0).toInt()),
                            call.form);
        return QVariant();
    });
}

} // namespace tvrx
