/*
 * Looks up the object name of a form and of each widget inside it in an ini file, and changes the
 * widget where a key exists. Labels, group boxes holding radio buttons and edit fields are
 * handled; other widgets keep their state. Changes go straight to the widgets and nothing is
 * remembered, so a later call reads the file anew.
 */
#include "clientui/FormCustomization.h"

#include "client/CommaText.h"

#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

#include <optional>

namespace tvrx {


namespace {

// "Items" as written: a quoted list keeps its quotes, which the ini
// reading of a value would take off the ends.
std::optional<QString> rawItems(const mrl::IniFile &ini, const QString &name)
{
    for (const QString &line : ini.readSectionLines(QStringLiteral("Items"))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The first matching key wins, whatever its letter case, and only the first '=' divides:
        // "Kind = a=b,c" gives "a=b,c". A line with nothing before the '=' is skipped.
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return std::nullopt;
}

void applyFlags(const mrl::IniFile &ini, QWidget *w)
{
    const QString name = w->objectName();
    if (ini.valueExists(QStringLiteral("4"), name))
        w->setEnabled(ini.readBool(QStringLiteral("4"), name, w->isEnabled()));
    // The default rests on isHidden() because isVisible() is false for every child until its
    // window is shown, and would make a widget not explicitly hidden look hidden.
    if (ini.valueExists(QStringLiteral("Vis"), name))
        w->setVisible(ini.readBool(QStringLiteral("Vis"), name, !w->isHidden()));
}

bool isEditField(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QTextEdit *>(w);
}

} // namespace

void ApplyFormCustomization(QWidget *form, const QString &path)
{
    if (!form || !QFileInfo(path).isFile())
        return;
    const mrl::IniFile ini(QFileInfo(path).absoluteFilePath());
    QList<QWidget *> widgets{form};
    widgets += form->findChildren<QWidget *>();
    const QString captions = QStringLiteral("2");
    for (QWidget *w : widgets) {
        const QString name = w->objectName();
        if (name.isEmpty())
            continue;
        try {
            if (auto *label = qobject_cast<QLabel *>(w)) {
                if (const std::optional<QString> caption = ini.value(captions, name))
                    label->setText(*caption);
                applyFlags(ini, w);
            } else if (auto *group = qobject_cast<QGroupBox *>(w);
                       group && !group->findChildren<QRadioButton *>().isEmpty()) {
                if (const std::optional<QString> caption = ini.value(captions, name))
                    group->setTitle(*caption);
                if (const std::optional<QString> items = rawItems(ini, name)) {
                    const QStringList names = SplitCommaText(*items);
                    const QList<QRadioButton *> buttons = group->findChildren<QRadioButton *>();
                    // Names and buttons pair by position: with three names and two buttons the
                    // third name is dropped, with one name the second button keeps its text.
                    for (qsizetype i = 0; i < names.size() && i < buttons.size(); ++i)
                        buttons.at(i)->setText(names.at(i));
                }
                applyFlags(ini, w);
            } else if (isEditField(w)) {
                applyFlags(ini, w);
            }
        } catch (const mrl::Error &) { // one widget's trouble leaves the others
        }
    }
}

} // namespace tvrx
