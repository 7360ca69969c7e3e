#include "crm/activities/model/MailSender.h"

#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <utility>

namespace crm {

namespace {

struct Entry {
    QString address;
    QString code;
    int row = -1; // the source row it came from
};

QString quoted(const QString &s) { return u'"' + s + u'"'; }

QStringList splitAddresses(const QString &text)
{
    QStringList out;
    for (const QString &part : text.split(u';')) {
        const QString a = part.trimmed();
        if (!a.isEmpty())
            out << a;
    }
    return out;
}

// The addresses of the rows; a row whose text holds an invalid address
// gives none (and is logged). The current row alone gives one entry of its
// whole text: one letter for its organisation, however many addresses.
QList<Entry> collect(const TMailRequest &r, const TMailUi &ui, QStringList &log)
{
    QList<Entry> out;
    mrl::data::DataSet &ds = *r.source;
    const auto take = [&](int row) {
        const QString text = ds.fieldByName(r.addressField).asString();
        const QStringList list = splitAddresses(text);
        bool ok = !list.isEmpty();
        for (const QString &a : list)
            ok = ok && mrl::net::IsPlainMailAddress(a);
        if (!ok) {
            log << QStringLiteral("Нет верного адреса в строке ") + QString::number(row + 1) + QStringLiteral(": ") + text;
            return;
        }
        const QString code = ds.fieldByName(r.keyField).asString();
        if (r.onlyCurrent)
            out.append({list.join(QStringLiteral("; ")), code, row});
        else
            for (const QString &a : list)
                out.append({a, code, row});
    };
    if (r.onlyCurrent) {
        take(ds.currentRow());
        return out;
    }
    ds.disableControls();
    const int total = ds.recordCount();
    for (ds.first(); !ds.eof(); ds.next()) {
        if (ui.walking)
            ui.walking(ds.currentRow(), total);
        take(ds.currentRow());
    }
    ds.enableControls();
    return out;
}

// The trace's words: the two ways of sending name their steps apart
// (null: the step is not traced on that way).
struct Trace {
    bool outlook;
    QStringList &log;
    void operator()(const char *mapi, const char *viaOutlook) const
    {
        if (const char *text = outlook ? viaOutlook : mapi)
            log << QString::fromUtf8(text);
    }
};

QString unmatchedQuestion(const QStringList &names)
{
    QString m = QStringLiteral("В письме есть шаблоны, которые не были изменены:\n\r");
    for (const QString &n : names)
        m += u' ' + quoted(n) + QStringLiteral(" \n\r");
    return m + QStringLiteral("\n\rПродолжить отправку письма?");
}

} // namespace

TMailSetup MailSetupFromIni(const QString &varirazeIni, bool sendNow, QString &why)
{
    TMailSetup s;
    s.viaSmtp = sendNow;
    if (!sendNow)
        return s;
    mrl::IniFile ini(varirazeIni);
    s.smtp.host = ini.readString(QStringLiteral("Mail"), QStringLiteral("SMTP"), QString()).trimmed();
    s.smtp.port = quint16(ini.readInteger(QStringLiteral("Mail"), QStringLiteral("Port"), 25));
    s.from = ini.readString(QStringLiteral("Mail"), QStringLiteral("From"), QString()).trimmed();
    if (s.smtp.host.isEmpty() || s.from.isEmpty())
        why = QStringLiteral("Для отправки почты сразу укажите сервер (SMTP) и адрес отправителя (From) в разделе [Mail] файла %1.")
                  .arg(varirazeIni);
    return s;
}

QList<std::pair<QString, QByteArray>> MailTemplateFiles(mrl::db::Database db, int templateId)
{
    mrl::db::Query q(db, QStringLiteral("SELECT MF_FILENAME, MF_FILE FROM CRM_MAIL_TEMPLATE_FILES WHERE MF_MT_ID = :id ORDER BY MF_ID"));
    q.bind(QStringLiteral("id"), templateId);
    q.exec();
    QList<std::pair<QString, QByteArray>> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toByteArray()});
    return out;
}

TMailOutcome SendOrganizMail(const TMailRequest &request, const TMailTemplate &tpl,
                             const QList<std::pair<QString, QByteArray>> &files, const TMailSetup &setup,
                             const TPrintSources &sources, const TMailUi &ui, const TMailHistory &history)
{
    return SendOrganizMail(request, QList<TMailLetter>{{tpl, files}}, setup, sources, ui, history);
}

TMailOutcome SendOrganizMail(const TMailRequest &request, const QList<TMailLetter> &letters, const TMailSetup &setup,
                             const TPrintSources &sources, const TMailUi &ui, const TMailHistory &history)
{
    const TChooseLetters chosen = [&letters] { return TMailChoice{letters, letters.size() > 1}; };
    return SendOrganizMail(request, chosen, setup, sources, ui, history);
}

TMailOutcome SendOrganizMail(const TMailRequest &request, const TChooseLetters &choose, const TMailSetup &setup,
                             const TPrintSources &sources, const TMailUi &ui, const TMailHistory &history)
{
    TMailOutcome out;
    if (!request.source || request.source->isEmpty())
        return out;
    const Trace trace{setup.outlook, out.log};
    out.log << QStringLiteral("Начало протоколирования ... ") + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy H:mm:ss"));
    trace(nullptr, "Отправка через оутлук ");
    QStringList attachments;
    const auto finish = [&] {
        trace(nullptr, "Отправка через оутлук закончена");
        // The mail client reads the files later: for it they stay until the program ends.
        if (setup.viaSmtp)
            for (const QString &f : attachments)
                QFile::remove(f);
        if (setup.logDir.isEmpty())
            return;
        QDir().mkpath(setup.logDir);
        out.logPath = QDir(setup.logDir).filePath(QStringLiteral("!log_send_mail.txt"));
        QSaveFile log(out.logPath);
        if (log.open(QIODevice::WriteOnly)) {
            log.write(out.log.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
            log.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            log.commit();
        }
    };
    try {
        if (request.onlyCurrent)
            trace("Подготовка адреса", "Подготовка адреса");
        else
            trace("Подготовка адресов", "Подготовка адресов ");
        const QList<Entry> entries = collect(request, ui, out.log);
        if (request.onlyCurrent)
            trace("Подготовка адреса законченна", "Подготовка адреса закончена");
        else
            trace("Подготовка адресов законченна", "Подготовка адресов закончена");
        if (entries.isEmpty()) {
            ui.inform(QStringLiteral("Нет адресов для рассылки"));
            finish();
            return out;
        }
        if (!request.onlyCurrent
            && !ui.ask(QStringLiteral("Подготовленно адресов :") + QString::number(entries.size())
                       + QStringLiteral("\n\rПродолжить отправку писем?"))) {
            finish();
            return out;
        }
        trace("SelectMailTemplate", "SelectMailTemplate");
        const TMailChoice choice = choose ? choose() : TMailChoice{};
        trace(nullptr, "SelectMailTemplate конец");
        if (choice.letters.isEmpty()) {
            finish();
            return out;
        }
        trace(nullptr, "GetNamespace('MAPI')");
        if (choice.wholeGroup)
            trace("Отправка группы писем", nullptr);
        else
            trace("Отправка одного письма", nullptr);
        bool cancelled = false;
        for (const TMailLetter &letter : choice.letters) {
            if (cancelled)
                break;
            const TMailTemplate &tpl = letter.tpl;
            if (!choice.wholeGroup)
                trace(nullptr, "Удаление вложений");
            // The letters of the previous template are gone: its files with them.
            if (setup.viaSmtp)
                for (const QString &f : std::exchange(attachments, {}))
                    QFile::remove(f);
            if (!choice.wholeGroup)
                trace(nullptr, "Удаление вложений законченно");
            if (choice.wholeGroup)
                trace("Подготовка вложений", nullptr);
            else
                trace("Подготовка вложений", "Сохранение вложений");
            QStringList letterFiles;
            // The template's files under bare names of their own.
            for (const auto &[name, bytes] : letter.files) {
                const QString bare = QFileInfo(name).fileName();
                if (bare.isEmpty() || bare.startsWith(u'.'))
                    continue;
                QDir().mkpath(setup.attachDir);
                QString path = QDir(setup.attachDir).filePath(bare);
                for (int n = 1; QFileInfo::exists(path); ++n)
                    path = QDir(setup.attachDir).filePath(QString::number(n) + u'_' + bare);
                QFile f(path);
                if (!f.open(QIODevice::WriteOnly))
                    throw mrl::Error(QStringLiteral("Не удалось записать вложение %1: %2").arg(path, f.errorString()));
                f.write(bytes);
                f.close();
                f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                attachments << path;
                letterFiles << path;
            }
            if (choice.wholeGroup)
                trace("InternalSend", nullptr);
            else
                trace("InternalSend", "Отправка письма InternalSend");
            // The letter's texts with the row it is for.
            const auto fill = [&](const Entry *e, QString &subject, QString &body, QStringList &unmatched) {
                subject = tpl.subject;
                body = tpl.body;
                if (!e)
                    return;
                request.source->setCurrentRow(e->row);
                std::unique_ptr<mrl::data::DataSet> org = sources.openOrganization ? sources.openOrganization(e->code) : nullptr;
                TDsArray ds = request.datasets;
                if (org)
                    ds << org.get();
                subject = ReplacePlaceholders(subject, ds, sources, unmatched);
                body = ReplacePlaceholders(body, ds, sources, unmatched);
            };
            const auto deliver = [&](const QStringList &to, const QStringList &bcc, const QString &subject, const QString &body) {
                mrl::net::MailMessage m;
                m.from = setup.from;
                m.to = to;
                m.bcc = bcc;
                m.subject = subject;
                m.body = body;
                m.attachments = letterFiles;
                if (setup.viaSmtp)
                    mrl::net::SendSmtp(setup.smtp, m);
                else
                    ui.startMailClient(mrl::net::XdgEmailArguments(m));
            };
            QStringList sentCodes;
            QString note = tpl.subject;
            if (request.manyLetters) {
                trace("Отправка в разных письмах", "Отправка всем в разных письмах");
                for (qsizetype i = 0; i < entries.size(); ++i) {
                    if (ui.going && !ui.going(int(i), int(entries.size()))) {
                        out.log << QStringLiteral("Отменено после ") + QString::number(i) + QStringLiteral(" писем");
                        cancelled = true;
                        break;
                    }
                    const Entry &e = entries[i];
                    out.log << (setup.outlook ? QStringLiteral("Замена шаблонов ") : QStringLiteral("Подготовка письма ")) + e.address;
                    trace("Подготовка шаблонов ", "PrepareSubjectAndBodyShablon");
                    QString subject, body;
                    QStringList unmatched;
                    fill(&e, subject, body, unmatched);
                    trace(nullptr, "PrepareSubjectAndBodyShablon закончена");
                    if (!unmatched.isEmpty() && !ui.ask(unmatchedQuestion(unmatched)))
                        break;
                    trace("Установка параметров письма", "Добавление вложений");
                    try {
                        if (setup.outlook)
                            out.log << QStringLiteral("Отправка ") + e.address;
                        else
                            out.log << QStringLiteral("Отправка письма");
                        deliver(splitAddresses(e.address), {}, subject, body);
                        ++out.letters;
                        if (!sentCodes.contains(e.code))
                            sentCodes << e.code;
                    } catch (const mrl::Error &err) {
                        out.log << QStringLiteral("Не отправлено ") + e.address + QStringLiteral(": ") + err.message();
                        out.refused << e.address;
                        // A silent or absent server answers no other letter either.
                        if (err.message().contains(QStringLiteral("не отвечает")) || err.message().startsWith(QStringLiteral("Нет связи")))
                            throw;
                    }
                }
            } else {
                trace("Установка адресов письма", "Отправка всем в одном письме");
                QStringList all, unmatched;
                for (const Entry &e : entries)
                    all << splitAddresses(e.address);
                trace("Установка темы и тела письма", "Заполнение адреса(ов)");
                QString subject, body;
                trace("Обработка темы и тела письма", nullptr);
                // One organisation's letter is filled from its row; one to many cannot be.
                fill(entries.size() == 1 ? &entries.front() : nullptr, subject, body, unmatched);
                trace(nullptr, "Заполнение параметров темы и тела письма");
                note = subject;
                if (entries.size() > 1)
                    ReplacePlaceholders(subject + body, {}, TPrintSources{}, unmatched);
                if (unmatched.isEmpty() || ui.ask(unmatchedQuestion(unmatched))) {
                    trace(nullptr, "Заполнение вложений");
                    trace("Отправка письма", "Отправка");
                    try {
                        if (entries.size() == 1)
                            deliver(all, {}, subject, body);
                        else
                            deliver({}, all, subject, body);
                        ++out.letters;
                        for (const Entry &e : entries)
                            if (!sentCodes.contains(e.code))
                                sentCodes << e.code;
                    } catch (const mrl::Error &err) {
                        out.log << QStringLiteral("Не отправлено: ") + err.message();
                        out.refused = all;
                    }
                }
            }
            if (setup.addToHistory && history && !sentCodes.isEmpty())
                out.historyRows += history(sentCodes, note);
        }
        QString closing;
        if (out.historyRows)
            closing = QStringLiteral("В историю добаленно записей : ") + QString::number(out.historyRows);
        if (!out.refused.isEmpty())
            closing += (closing.isEmpty() ? QString() : QStringLiteral("\n\r")) + QStringLiteral("Не отправлены письма по адресам: ")
                + out.refused.join(QStringLiteral(", "));
        if (!closing.isEmpty())
            ui.inform(closing);
    } catch (const mrl::Error &e) {
        out.log << e.message();
        finish();
        ui.inform(e.message());
        return out;
    }
    finish();
    return out;
}

} // namespace crm

#include "crm/records/model/ContactRecords.h"

namespace crm {

int WriteMailHistory(mrl::db::Database db, const tvrx::TSecurityRights &rights, const TContactDefaults &defaults,
                     const QStringList &codes, const QString &note)
{
    TQueryHistory rows(db, rights, defaults, SingleContactSql(-1));
    rows.open();
    int written = 0;
    for (const QString &code : codes) {
        rows.append();
        rows.fieldByName(QStringLiteral("CN_PL_N_USER")).setValue(code);
        rows.fieldByName(QStringLiteral("CN_DESCR")).setValue(QStringLiteral("Отправлен e-mail"));
        rows.fieldByName(QStringLiteral("CN_NOTE")).setValue(note);
        TPendingLinks links;
        links.employees = {rows.fieldByName(QStringLiteral("CN_CREATE_US_ID")).value().toInt()};
        links.employeesChanged = true;
        rows.SetPendingLinks(links);
        rows.post();
        ++written;
    }
    return written;
}

} // namespace crm
