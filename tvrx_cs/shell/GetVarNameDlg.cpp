#include "tvrx_cs/shell/GetVarNameDlg.h"

#include "client/ClientSession.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tvrx {

namespace {

class TBuiltInVariables : public IReportVariableSource {
public:
    QStringList VariableNames() const override { return DocumentVariableNames(); }
};

struct TReportVariableSourceSlot {
    std::unique_ptr<IReportVariableSource> source;
};

std::unique_ptr<IReportVariableSource> &installedSource()
{
    return TClientSession::Current().Part<TReportVariableSourceSlot>().source;
}

} // namespace

void SetReportVariableSource(std::unique_ptr<IReportVariableSource> source)
{
    installedSource() = std::move(source);
}

const IReportVariableSource &ReportVariableSource()
{
    static const TBuiltInVariables builtIn;
    if (installedSource())
        return *installedSource();
    return builtIn;
}

TGetVarNameDlg::TGetVarNameDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GetVarNameDlg"));
    setWindowTitle(QStringLiteral("Выбор переменной"));

    VarNameList = new QListWidget(this);
    VarNameList->setObjectName(QStringLiteral("VarNameList"));
    VarNameList->setSelectionMode(QAbstractItemView::SingleSelection);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Отмена"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QStringLiteral("Справка"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(VarNameList);
    layout->addLayout(buttons);
    resize(320, 400);

    connect(OKBtn, &QPushButton::clicked, this, &TGetVarNameDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(VarNameList, &QListWidget::itemDoubleClicked, this, &TGetVarNameDlg::OKBtnClick);

    FormShow();
}

void TGetVarNameDlg::FormShow()
{
    // A sorted list box: names without regard to case, as the user reads them.
    QStringList names = ReportVariableSource().VariableNames();
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    VarNameList->clear();
    VarNameList->addItems(names);
}

QString TGetVarNameDlg::SelectedName() const
{
    const QListWidgetItem *item = VarNameList->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void TGetVarNameDlg::OKBtnClick()
{
    if (SelectedName().isEmpty())
        reject();
    else
        accept();
}

bool ChooseReportVariable(QString &text)
{
    TGetVarNameDlg dialog;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString name = dialog.SelectedName();
    if (name.isEmpty())
        return false;
    text = QStringLiteral("<<%1>>").arg(name);
    return true;
}

} // namespace tvrx
