/*
 * Builds the small dialogs around the main window and decides how an exception is shown. Faults of
 * the program itself open a read-only text window whose contents can be appended to a log file;
 * other exceptions become an ordinary error message. The login step copies the server and database
 * onto the splash before asking its questions. The window factory checks form codes against one
 * fixed list, both when a maker is registered and when a window is asked for.
 */
#include "crm/shell/CrmWindows.h"

#include "crm/shell/model/CrmAbout.h"

#include "clientui/EnterLoginDialog.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <new>

namespace crm {

TfSplash::TfSplash(QWidget *parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fSplash"));
    lStatus = new QLabel(QStringLiteral("Установка соединения ..."));
    lServer = new QLabel;
    lBase = new QLabel;
    auto *grid = new QGridLayout(this);
    grid->addWidget(lStatus, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Сервер : ")), 1, 0);
    grid->addWidget(lServer, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("База :")), 2, 0);
    grid->addWidget(lBase, 2, 1);
    // The size is fixed but never below 240 by 73, so a larger font widens the window instead of
    // cutting the captions.
    setFixedSize(qMax(240, sizeHint().width()), qMax(73, sizeHint().height()));
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TfSplash::SetStatus(const QString &text)
{
    lStatus->setText(text);
    // repaint() draws at once. update() would wait for the event loop, which may not turn while
    // the start is busy connecting.
    repaint();
}

bool TQtLoginUi::EnterLogin(TLoginValues &values, const QStringList &logins)
{
    // The splash is optional. When there is one, its labels are filled before the dialog opens, so
    // they show the values the dialog starts from, not those typed in it.
    if (m_splash) {
        m_splash->lServer->setText(values.server);
        m_splash->lBase->setText(values.database);
        m_splash->repaint();
    }
    return TDialogLoginUi::EnterLogin(values, logins);
}

TfAbout::TfAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    const TVerInfo info = GetVersionInfo();
    lProduct = new QLabel(info.productName);
    lVersion = new QLabel(info.fileVersion);
    lDate = new QLabel(info.fileDate);
    lPath = new QLabel(info.path);
    lPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Both parts are escaped because the label reads its text as HTML; an "&" or a quote in the
    // address would otherwise break the tag. The click is handled here through linkActivated and
    // passed to the desktop.
    const auto link = [this](const QString &text, const QString &url) {
        auto *label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped()));
        label->setCursor(Qt::PointingHandCursor);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        connect(label, &QLabel::linkActivated, this, [](const QString &target) { QDesktopServices::openUrl(QUrl(target)); });
        return label;
    };
    lSite = link(kMakerSite, SiteUrl(kMakerSite));
    lMail = link(kMakerMail, MailUrl(kMakerMail));
    auto *grid = new QGridLayout;
    const QString captions[] = {QStringLiteral("Программа"), QStringLiteral("Версия "), QStringLiteral("Дата файла "),
                                QStringLiteral("Путь "), QStringLiteral("Интернет"), QStringLiteral("Письмо")};
    QLabel *values[] = {lProduct, lVersion, lDate, lPath, lSite, lMail};
    // Row i pairs captions[i] with values[i], so the two arrays must keep the same order and
    // length as the bound 6.
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(captions[i]), i, 0);
        grid->addWidget(values[i], i, 1);
    }
    auto *ok = new QPushButton(QStringLiteral("Ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

void ShowAboutBox(QWidget *parent)
{
    TfAbout box(parent);
    tvrx::ExecModal(box);
}

TfErrorMessage::TfErrorMessage(const QString &text, QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("fErrorMessage"));
    setWindowTitle(QStringLiteral("Сообщение об ошибках"));
    Memo = new QPlainTextEdit(text);
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *save = new QPushButton(QStringLiteral("Добавить в файл"));
    auto *exit = new QPushButton(QStringLiteral("Выход"));
    exit->setDefault(true);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Файл сообщений об ошибках (*.log)"));
        dialog.setDefaultSuffix(QStringLiteral("log"));
        if (tvrx::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        // AppendToFile reports failures by throwing, and an exception must not leave a Qt slot, so
        // it is turned into a message here and the window stays open for another try.
        try {
            AppendToFile(dialog.selectedFiles().first());
        } catch (const mrl::Error &e) {
            tvrx::ShowError(e.message());
        }
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addStretch(1);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addLayout(buttons);
    resize(520, 300);
}

void TfErrorMessage::AppendToFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw mrl::Error(QStringLiteral("Не удалось открыть файл %1: %2").arg(path, f.errorString()));
    // The closing line break is added only when missing, so the next text appended to the same
    // file starts on its own line.
    QByteArray text = Memo->toPlainText().toUtf8();
    if (!text.endsWith('\n'))
        text += '\n';
    // write() returns -1 on failure, so one comparison catches both an error and a short write.
    if (f.write(text) != text.size())
        throw mrl::Error(QStringLiteral("Не удалось записать файл %1: %2").arg(path, f.errorString()));
}

bool IsProgramFault(const std::exception &e)
{
    // The pointer form of dynamic_cast yields null on a mismatch instead of throwing, and it also
    // accepts classes derived from these two.
    return dynamic_cast<const mrl::InternalError *>(&e) || dynamic_cast<const std::bad_alloc *>(&e);
}

void ShowExceptionWindow(const std::exception &e, QWidget *parent)
{
    const QString text = QString::fromUtf8(e.what());
    if (!IsProgramFault(e)) {
        tvrx::ShowError(text);
        return;
    }
    TfErrorMessage window(text, parent);
    tvrx::ExecModal(window);
}

// The one list of valid codes. A new window needs its code here first, or both Register and
// CreateFormByCode refuse it.
const QList<int> &TCrmWindowFactory::Codes()
{
    static const QList<int> codes{10, 214, 259, 437, 604, 740, 770};
    return codes;
}

void TCrmWindowFactory::Register(int code, Maker maker)
{
    if (!Codes().contains(code))
        throw mrl::InternalError(QStringLiteral("Неизвестный код окна %1").arg(code));
    // Registering a code again replaces its earlier maker.
    m_makers[code] = std::move(maker);
}

// Two failures are told apart: 11 is not in Codes() and gives the general error, while 214 without
// a maker gives the message naming the code. The lookup uses find(), since operator[] would insert
// an empty maker and cannot be used in a const method.
QWidget *TCrmWindowFactory::CreateFormByCode(int code, TCrmSession &session) const
{
    if (!Codes().contains(code))
        throw mrl::Error(QStringLiteral("Плохая ошибка !"));
    const auto it = m_makers.find(code);
    if (it == m_makers.end())
        throw mrl::Error(QStringLiteral("Окно с кодом %1 в эту версию программы ещё не входит.").arg(code));
    return it->second(session);
}

} // namespace crm
