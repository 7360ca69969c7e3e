#include "drivers/cashlink/SharedRoutines.h"

#include "platform/base/CodePage.h"
#include "platform/base/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cashlink {

namespace {

bool sharedRoutinesTrimmable(QChar c)
{
    return c.unicode() <= 32;
}

QString sharedRoutinesTrim(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && sharedRoutinesTrimmable(s[b]))
        ++b;
    while (e > b && sharedRoutinesTrimmable(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

const QString kClaimSuffix = QStringLiteral(".claimed");

} // namespace

void CheckKtrnResults(bool ok)
{
    if (!ok)
        throw CKatranError();
}

bool String2Words(const QString &s, QStringList &words)
{
    words.clear();
    QString text = s;
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    text = sharedRoutinesTrim(text);
    bool fits = true;
    qsizetype start = -1;
    const auto flush = [&](qsizetype end) {
        if (start < 0)
            return;
        if (end - start > kMaxWordLength)
            fits = false;
        else if (fits)
            words.append(text.mid(start, end - start));
        start = -1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u' ' || text[i] == u'\t')
            flush(i);
        else if (start < 0)
            start = i;
    }
    flush(text.size());
    if (!fits)
        words.clear();
    return fits;
}

bool EAN13LastSymbol(const QString &code, QChar &digit)
{
    if (code.size() < 12)
        return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const QChar c = code[i];
        if (c < u'0' || c > u'9')
            return false;
        sum += (c.unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    }
    digit = QChar(u'0' + (10 - sum % 10) % 10);
    return true;
}

bool IsValidEAN13(const QString &code)
{
    QChar digit;
    return code.size() == 13 && EAN13LastSymbol(code, digit) && code[12] == digit;
}

QString TExchangeFiles::resolve(const QString &path) const
{
    if (folder.isEmpty())
        throw mrl::Error(QStringLiteral("Не задана папка обмена с кассами"));
    QString p = path;
    p.replace(u'\\', u'/');
    if (p.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Не задан файл обмена с кассой"));
    QString base = folder;
    base.replace(u'\\', u'/');
    const QString full = QDir::cleanPath(QDir::isAbsolutePath(p) ? p : base + u'/' + p);
    if (!mrl::folders::isInside(base, full) || QDir::cleanPath(QDir(base).absolutePath()) == full)
        throw mrl::Error(QStringLiteral("Файл \"%1\" лежит вне папки обмена с кассами \"%2\"").arg(path, folder));
    return full;
}

TFileProductsWrapper::~TFileProductsWrapper()
{
    try {
        CommitExport();
    } catch (const mrl::Error &) {
        // A destructor cannot report; CommitExport said it when it was called.
    }
}

void TFileProductsWrapper::StartExport()
{
    m_stream.reset();
    m_resolved = files().resolve(Path());
    auto file = std::make_unique<QFile>(m_resolved);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw mrl::Error(QStringLiteral("Не удалось создать файл \"%1\": %2").arg(m_resolved, file->errorString()));
    m_stream = std::move(file);
}

void TFileProductsWrapper::CommitExport()
{
    if (!m_stream)
        return;
    const bool flushed = m_stream->flush();
    const QString error = m_stream->errorString();
    m_stream.reset();
    if (!flushed)
        throw mrl::Error(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(m_resolved, error));
}

void TFileProductsWrapper::OutputString(const QByteArray &text)
{
    if (!m_stream)
        return;
    if (m_stream->write(text) != text.size())
        throw mrl::Error(
            QStringLiteral("Не удалось записать файл \"%1\": %2").arg(m_resolved, m_stream->errorString()));
}

void TFileProductsWrapper::OutputString(const QString &text)
{
    if (m_stream)
        OutputString(mrl::codepage::toCp1251(text));
}

TFileSalesWrapper::~TFileSalesWrapper()
{
    giveBack();
    releaseClaim();
}

// A claim whose sales were not stored (refused, or the import failed) goes
// back under the name the register software gave the file, when that name
// is free: a file is taken only with its sales.
void TFileSalesWrapper::giveBack() noexcept
{
    if (!m_claim)
        return;
    try {
        if (files().claimRecorded && files().claimRecorded(m_claimName))
            return;
        const QByteArray from = QFile::encodeName(m_claimPath);
        const QByteArray to = QFile::encodeName(files().resolve(Path()));
        // A link never replaces a file the register has written since.
        if (::link(from.constData(), to.constData()) == 0)
            ::unlink(from.constData());
    } catch (...) {
        // The claim stays; the next pass reads it again.
    }
}

QString TFileSalesWrapper::ClaimPath() const
{
    return m_claim ? m_claimPath : QString();
}

void TFileSalesWrapper::BadLine(const QString &why) const
{
    // The file under the name the user knows: a refused claim gets it back.
    QString shown = Path();
    try {
        shown = files().resolve(Path());
    } catch (const mrl::Error &) {
        // A path the folder does not hold is named as the settings give it.
    }
    throw mrl::Error(QStringLiteral("Файл %1, строка %2: %3").arg(shown).arg(m_lineNumber).arg(why));
}

void TFileSalesWrapper::First()
{
    m_block.clear();
    m_at = 0;
    m_skipLf = false;
    m_utf8 = false;
    m_lineNumber = 0;
    if (m_claim || claimFile()) {
        m_claim->seek(0);
        // A file saved as UTF-8 with its byte order mark is read as such.
        m_block = m_claim->read(kSalesBlockBytes);
        if (m_block.startsWith("\xEF\xBB\xBF")) {
            m_at = 3;
            m_utf8 = true;
        }
    }
    ParseLine();
}

void TFileSalesWrapper::Next()
{
    if (!m_eof)
        ParseLine();
}

// One line of the claimed file without its break ("\r\n", "\r" or "\n"),
// read a block at a time: a file of any size takes the memory of a block
// and of its longest line, and a line longer than kMaxSalesLineBytes is
// refused. False at the end of the file.
bool TFileSalesWrapper::readLine(QString &line)
{
    if (!m_claim)
        return false;
    m_line.resize(0);
    bool any = false;
    for (;;) {
        if (m_at >= m_block.size()) {
            m_block = m_claim->read(kSalesBlockBytes);
            m_at = 0;
            if (m_block.isEmpty()) {
                if (m_claim->error() != QFileDevice::NoError)
                    throw mrl::Error(QStringLiteral("Не удалось прочитать файл \"%1\": %2")
                                         .arg(m_claimPath, m_claim->errorString()));
                if (!any)
                    return false;
                break; // the last line has no break
            }
        }
        if (m_skipLf) {
            m_skipLf = false;
            if (m_block.at(m_at) == '\n') {
                ++m_at;
                continue;
            }
        }
        any = true;
        const char *begin = m_block.constData() + m_at;
        const char *end = m_block.constData() + m_block.size();
        const char *brk = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
        m_line.append(begin, brk - begin);
        m_at += brk - begin;
        if (m_line.size() > kMaxSalesLineBytes) {
            ++m_lineNumber;
            BadLine(QStringLiteral("строка длиннее %1 байт, файл не принят").arg(kMaxSalesLineBytes));
        }
        if (brk != end) {
            m_skipLf = *brk == '\r';
            ++m_at;
            break;
        }
    }
    ++m_lineNumber;
    line = m_utf8 ? QString::fromUtf8(m_line) : mrl::codepage::fromCp1251(m_line);
    return true;
}

void TFileSalesWrapper::ParseLine()
{
    m_eof = true;
    QString line;
    while (m_eof && readLine(line))
        m_eof = !ParseSalesLine(sharedRoutinesTrim(line));
}

void TFileSalesWrapper::DeleteAll()
{
    m_block.clear();
    m_line.clear();
    m_at = 0;
    m_eof = true;
    if (m_claim)
        QFile::remove(m_claimPath);
    releaseClaim();
}

// Holds Path by an exclusive lock on it, the file it names when the lock
// was taken.
TFileSalesWrapper::Hold TFileSalesWrapper::holdClaim(const QString &path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return QFileInfo::exists(path) ? Hold::Busy : Hold::Gone;
    if (::flock(file->handle(), LOCK_EX | LOCK_NB) != 0)
        return Hold::Busy;
    struct stat held {};
    struct stat named {};
    if (::fstat(file->handle(), &held) != 0 || ::stat(QFile::encodeName(path).constData(), &named) != 0
        || held.st_ino != named.st_ino || held.st_dev != named.st_dev)
        return Hold::Gone;
    if (!S_ISREG(held.st_mode))
        throw mrl::Error(QStringLiteral("\"%1\" не является файлом").arg(path));
    m_claim = std::move(file);
    m_claimPath = path;
    return Hold::Held;
}

void TFileSalesWrapper::releaseClaim()
{
    m_claim.reset();
    m_claimName.clear();
    m_claimPath.clear();
}

bool TFileSalesWrapper::claimFile()
{
    const QString path = files().resolve(Path());
    const QFileInfo info(path);
    QDir dir = info.absoluteDir();
    // Claims an earlier pass left behind, oldest sales first.
    const QStringList left = dir.entryList({info.fileName() + QStringLiteral(".*") + kClaimSuffix},
                                           QDir::Files, QDir::Time | QDir::Reversed);
    for (const QString &name : left) {
        const QString claimPath = dir.filePath(name);
        if (holdClaim(claimPath) != Hold::Held)
            continue; // a pass of another program is reading it
        if (files().claimRecorded && files().claimRecorded(name)) {
            QFile::remove(claimPath);
            releaseClaim();
            continue;
        }
        m_claimName = name;
        return true;
    }
    switch (holdClaim(path)) {
    case Hold::Gone:
        return false;
    case Hold::Busy:
        throw mrl::Error(QStringLiteral("Файл \"%1\" занят другой программой").arg(path));
    case Hold::Held:
        break;
    }
    const QString name = info.fileName() + u'.' + QUuid::createUuid().toString(QUuid::WithoutBraces) + kClaimSuffix;
    const QString claimPath = dir.filePath(name);
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(claimPath).constData()) != 0) {
        releaseClaim();
        throw mrl::Error(QStringLiteral("Не удалось занять файл \"%1\"").arg(path));
    }
    // The open file and its lock follow the rename.
    m_claimPath = claimPath;
    m_claimName = name;
    return true;
}

} // namespace cashlink
