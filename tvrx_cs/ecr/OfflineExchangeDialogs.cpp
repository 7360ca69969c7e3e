/*
 * Puts the offline exchange's questions and messages on screen. SkipMissingGoods lays the goods
 * out in a read-only table and turns the user's button into true or false; ContinueExport does the
 * same with a plain question. The exchange waits for these answers, since the methods return them
 * directly.
 */
#include "tvrx_cs/ecr/OfflineExchangeDialogs.h"

#include "clientui/MessageDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tvrx {

TFormFromKatr::TFormFromKatr(const mrl::db::ResultTable &missing, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormFromKatr"));
    setWindowTitle(QStringLiteral("Отсутствуют в справочнике "));
    setSizeGripEnabled(true);
    // Field names and captions are paired here, and the table takes its column count from the
    // array, so a new column needs just one more entry.
    const struct {
        const char *field;
        const char *caption;
    } columns[] = {{"NAME_PREDM", "Артикул"}, {"PARTIA", "Партия"}, {"SROK", "Срок"}, {"KOLC_PREDM", "Кол-во"}};
    m_grid = new QTableWidget(missing.rowCount(), int(std::size(columns)), this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    for (int c = 0; c < int(std::size(columns)); ++c) {
        m_grid->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(columns[c].caption)));
        for (int r = 0; r < missing.rowCount(); ++r) {
            const QVariant v = missing.value(r, QLatin1String(columns[c].field));
            // Dates are cut to the day, so a QDateTime loses its time: 5 March 2024 shows as
            // 05.03.2024. Other values use their own text form, and a null becomes an empty cell.
            const QString text = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                                     ? v.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                                     : v.toString();
            m_grid->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *skip = buttons->addButton(QStringLiteral("Продолжить, пропустив"), QDialogButtonBox::AcceptRole);
    skip->setObjectName(QStringLiteral("BitBtnIgnore"));
    skip->setToolTip(QStringLiteral("Принять из Катрана, пропустив эти товары"));
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(buttons);
    resize(520, 320);
}

bool TOfflineExchangeDialogs::ContinueExport(const QString &question)
{
    return MessageDlg(question, TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool TOfflineExchangeDialogs::SkipMissingGoods(const mrl::db::ResultTable &missing)
{
    TFormFromKatr form(missing, QApplication::activeWindow());
    // The Cancel button and closing the window both give false.
    return ExecModal(form) == QDialog::Accepted;
}

void TOfflineExchangeDialogs::ShowError(const QString &text)
{
    // The tvrx:: prefix reaches the free function; without it the name would find this method,
    // which would call itself without end.
    tvrx::ShowError(text);
}

void TOfflineExchangeDialogs::ShowInformation(const QString &text)
{
    ShowInfo(text);
}

} // namespace tvrx
