#include "drivers/cashlink/DriverPages.h"

#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/OflObject.h"

#include "platform/base/CodePage.h"
#include "platform/ui/FolderBrowser.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace cashlink {

namespace {

// A page object over one form: made when the dialog activates it, freed
// when it is deactivated.
class TPackagePage final : public ofl::OflObject, public ofl::IOflPropertyPage {
public:
    using MakeForm = TMakePageForm;
    TPackagePage(QString title, MakeForm make, ofl::OflPageBinding binding)
        : m_title(std::move(title)), m_make(std::move(make)), m_binding(std::move(binding))
    {
    }
    ~TPackagePage() override { Deactivate(); }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        return answerFaces<ofl::IOflPropertyPage>(this, iid);
    }
    void SetPageSite(ofl::IOflPropertyPageSite *site) override { m_site = site; }
    QString Title() override { return m_title; }
    QWidget *Activate(QWidget *parent) override
    {
        Deactivate();
        m_form = m_make(m_binding, parent);
        // The forms keep their designed places; a caption longer in this
        // font than there widens its control, and the form follows.
        for (QWidget *child : m_form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QAbstractButton *>(child) || qobject_cast<QLabel *>(child))
                child->resize(std::max(child->width(), child->sizeHint().width()), child->height());
        }
        const QRect used = m_form->childrenRect();
        m_form->resize(m_form->size().expandedTo(QSize(used.right() + 4, used.bottom() + 4)));
        m_form->UpdatePropertyPage();
        m_dirty = false;
        m_form->onModified = [this] {
            m_dirty = true;
            if (m_site)
                m_site->OnStatusChange(ofl::IOflPropertyPageSite::Dirty);
        };
        return m_form;
    }
    void Deactivate() override
    {
        delete m_form;
        m_form = nullptr;
    }
    bool IsPageDirty() override { return m_dirty; }
    void Apply() override
    {
        if (m_form)
            m_form->UpdateObject();
        m_dirty = false;
    }

private:
    QString m_title;
    MakeForm m_make;
    ofl::OflPageBinding m_binding;
    ofl::IOflPropertyPageSite *m_site = nullptr;
    QPointer<TDriverPageForm> m_form;
    bool m_dirty = false;
};

QFont pagesSmallFont(const char *family = nullptr)
{
    QFont font = family ? QFont(QString::fromLatin1(family)) : QFont();
    font.setPointSize(8);
    return font;
}

QString pagesCharText(int code)
{
    return code == 0 ? QString() : mrl::codepage::fromCp1251(QByteArray(1, char(code)));
}

int pagesTextCode(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const QByteArray b = mrl::codepage::toCp1251(text.left(1));
    return b.isEmpty() ? 0 : quint8(b[0]);
}

} // namespace

TDriverPageForm::TDriverPageForm(const ofl::OflPageBinding &binding, QWidget *parent)
    : QWidget(parent), m_binding(binding)
{
    setFont(pagesSmallFont());
}

TGetFilePathPage::TGetFilePathPage(const ofl::OflPageBinding &binding, QWidget *parent)
    : TDriverPageForm(binding, parent)
{
    setObjectName(QStringLiteral("TGetFilePathPage"));
    resize(205, 64);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setGeometry(8, 8, 153, 21);
    Button1 = new QPushButton(QStringLiteral("..."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(168, 8, 21, 21);
    QObject::connect(Edit, &QLineEdit::textEdited, this, [this] { modified(); });
    QObject::connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TGetFilePathPage::UpdatePropertyPage()
{
    Edit->setText(GetValue().toString());
}

void TGetFilePathPage::UpdateObject()
{
    SetValue(Edit->text());
}

void TGetFilePathPage::Button1Click()
{
    QFileDialog dialog(window(), QString(), Edit->text());
    dialog.setObjectName(QStringLiteral("OpenDlg"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters({QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Файлы dBase (*.dbf)"),
                           QStringLiteral("Все файлы (*)")});
    if (!Edit->text().isEmpty())
        dialog.selectFile(Edit->text());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    Edit->setText(dialog.selectedFiles().first());
    modified();
}

TControlDigitPage::TControlDigitPage(const ofl::OflPageBinding &binding, QWidget *parent)
    : TDriverPageForm(binding, parent)
{
    setObjectName(QStringLiteral("TControlDigitPage"));
    resize(266, 47);
    CheckBox1 = new QCheckBox(QStringLiteral("для кодов EAN13 удалять контольную цифру"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(0, 0, 257, 17);
    QObject::connect(CheckBox1, &QCheckBox::clicked, this, [this] { modified(); });
}

void TControlDigitPage::UpdatePropertyPage()
{
    CheckBox1->setChecked(GetValue().toBool());
}

void TControlDigitPage::UpdateObject()
{
    SetValue(CheckBox1->isChecked());
}

TTimeIntervalPage::TTimeIntervalPage(const ofl::OflPageBinding &binding, QWidget *parent)
    : TDriverPageForm(binding, parent)
{
    setObjectName(QStringLiteral("TTimeIntervalPage"));
    resize(171, 88);
    auto *box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("RadioGroup"));
    box->setGeometry(0, 0, 161, 57);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(6, 4, 6, 4);
    RadioGroup = new QButtonGroup(this);
    const QStringList items = {QStringLiteral("Все"), QStringLiteral("Сегодня"), QStringLiteral("Неделя"),
                               QStringLiteral("Месяц")};
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], box);
        RadioGroup->addButton(radio, i);
        // Two columns, filled column by column.
        grid->addWidget(radio, i % 2, i / 2);
    }
    RadioGroup->button(0)->setChecked(true);
    QObject::connect(RadioGroup, &QButtonGroup::idClicked, this, [this] { modified(); });
}

void TTimeIntervalPage::UpdatePropertyPage()
{
    if (QAbstractButton *b = RadioGroup->button(GetValue().toInt()))
        b->setChecked(true);
}

void TTimeIntervalPage::UpdateObject()
{
    SetValue(std::max(0, RadioGroup->checkedId()));
}

TFileKatranSeparators::TFileKatranSeparators(const ofl::OflPageBinding &binding, QWidget *parent)
    : TDriverPageForm(binding, parent)
{
    setObjectName(QStringLiteral("TFileKatranSeparators"));
    setFont(pagesSmallFont("Arial"));
    resize(166, 93);
    auto *l1 = new QLabel(QStringLiteral("Разделитель полей"), this);
    l1->move(8, 8);
    auto *l2 = new QLabel(QStringLiteral("Признак строки"), this);
    l2->move(8, 40);
    const auto combo = [this](const char *name, const QStringList &items, int y) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->addItems(items);
        c->lineEdit()->setMaxLength(1);
        // Wide enough for its one character with this style's arrow and frame.
        c->setMinimumContentsLength(2);
        c->setGeometry(120, y, std::max(33, c->minimumSizeHint().width()), 21);
        QObject::connect(c, &QComboBox::currentTextChanged, this, [this] { modified(); });
        return c;
    };
    Separator = combo("Separator",
                      {QStringLiteral(","), QStringLiteral("/"), QStringLiteral("|"), QStringLiteral(";"),
                       QStringLiteral(":"), QStringLiteral("-"), QStringLiteral("."), QStringLiteral("\\"),
                       QStringLiteral("`")},
                      8);
    StringEncloser = combo("StringEncloser", {QStringLiteral("\""), QStringLiteral("~"), QStringLiteral("'")}, 40);
}

void TFileKatranSeparators::UpdatePropertyPage()
{
    const int value = GetValue().toInt();
    const QSignalBlocker a(Separator), b(StringEncloser);
    Separator->setCurrentText(pagesCharText(value & 0xFF));
    StringEncloser->setCurrentText(pagesCharText((value >> 8) & 0xFF));
}

void TFileKatranSeparators::UpdateObject()
{
    SetValue(pagesTextCode(Separator->currentText()) | (pagesTextCode(StringEncloser->currentText()) << 8));
}

TDSSelectPath::TDSSelectPath(const ofl::OflPageBinding &binding, QWidget *parent)
    : TDriverPageForm(binding, parent)
{
    setObjectName(QStringLiteral("TDSSelectPath"));
    resize(153, 70);
    Path = new QLineEdit(this);
    Path->setObjectName(QStringLiteral("Path"));
    Path->setGeometry(0, 8, 105, 21);
    Path->setEnabled(false);
    BitBtn1 = new QPushButton(QStringLiteral("..."), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(112, 8, 25, 25);
    QObject::connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TDSSelectPath::UpdatePropertyPage()
{
    Path->setText(GetValue().toString());
}

void TDSSelectPath::UpdateObject()
{
    SetValue(Path->text());
}

void TDSSelectPath::BitBtn1Click()
{
    QString dir;
    if (!mrl::ui::BrowseForFolder(Path->text(), dir, QStringLiteral("Выбор папки")))
        return;
    Path->setText(dir);
    modified();
}

std::shared_ptr<ofl::IOflPropertyPage> MakeFormPage(const QString &title, TMakePageForm make,
                                                    const ofl::OflPageBinding &binding)
{
    return ofl::makeFace<TPackagePage, ofl::IOflPropertyPage>(title, std::move(make), binding);
}

std::shared_ptr<ofl::IOflPropertyPage> CreatePackagePage(const QUuid &clsid, const ofl::OflPageBinding &binding)
{
    const auto page = [&](const char *title, auto make) {
        return MakeFormPage(QString::fromUtf8(title), TMakePageForm(make), binding);
    };
    if (clsid == CLSID_TGetFilePathPage)
        return page("Путь к файлу", [](const ofl::OflPageBinding &b, QWidget *p) { return new TGetFilePathPage(b, p); });
    if (clsid == CLSID_TControlDigitPage)
        return page("Контрольная цифра",
                    [](const ofl::OflPageBinding &b, QWidget *p) { return new TControlDigitPage(b, p); });
    if (clsid == CLSID_TTimeIntervalPage)
        return page("Период приема", [](const ofl::OflPageBinding &b, QWidget *p) { return new TTimeIntervalPage(b, p); });
    if (clsid == CLSID_TFileKatranSeparators)
        return page("Разделители",
                    [](const ofl::OflPageBinding &b, QWidget *p) { return new TFileKatranSeparators(b, p); });
    if (clsid == CLSID_TDSSelectPath)
        return page("Папка с данными", [](const ofl::OflPageBinding &b, QWidget *p) { return new TDSSelectPath(b, p); });
    return {};
}

} // namespace cashlink
