#include "drivers/cashlink/DriverSettings.h"

#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/DriverPages.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/print/FormStream.h"

#include <algorithm>

namespace cashlink {

using mrl::print::FormCollectionItem;
using mrl::print::FormObject;
using mrl::print::FormProperty;
using mrl::print::FormValue;
using mrl::print::FormValueType;

namespace {

const char *const kPeriodNames[] = {"tkp_All", "tkp_Today", "tkp_Week", "tkp_Month"};

[[noreturn]] void settingsRefuse(const QString &what)
{
    throw mrl::Error(QStringLiteral("Ошибка чтения настроек драйвера: ") + what);
}

bool settingsBool(const QByteArray &name, const FormValue &v)
{
    if (v.type == FormValueType::True)
        return true;
    if (v.type == FormValueType::False)
        return false;
    settingsRefuse(QStringLiteral("свойство %1 не логическое").arg(QString::fromLatin1(name)));
}

int settingsInt(const QByteArray &name, const FormValue &v)
{
    if (!v.isInteger() || v.integer < INT_MIN || v.integer > INT_MAX)
        settingsRefuse(QStringLiteral("свойство %1 не целое").arg(QString::fromLatin1(name)));
    return int(v.integer);
}

QString settingsString(const QByteArray &name, const FormValue &v)
{
    if (!v.isString())
        settingsRefuse(QStringLiteral("свойство %1 не строка").arg(QString::fromLatin1(name)));
    return v.text();
}

QChar settingsChar(const QByteArray &name, const FormValue &v)
{
    const QString text = settingsString(name, v);
    if (text.size() != 1)
        settingsRefuse(QStringLiteral("свойство %1 не символ").arg(QString::fromLatin1(name)));
    return text[0];
}

FormValue settingsCharValue(QChar c)
{
    return FormValue::ofString(mrl::codepage::toCp1251(QString(c)));
}

quint8 settingsCharCode(QChar c)
{
    const QByteArray b = mrl::codepage::toCp1251(QString(c));
    return b.isEmpty() ? 0 : quint8(b[0]);
}

QChar settingsCodeChar(quint8 code)
{
    const QString s = mrl::codepage::fromCp1251(QByteArray(1, char(code)));
    return s.isEmpty() ? QChar(0) : s[0];
}

FormValue settingsCollectionValue(const TItemsCollection &c)
{
    FormValue v;
    v.type = FormValueType::Collection;
    for (int i = 0; i < c.Count(); ++i) {
        FormCollectionItem item;
        item.properties.append({QByteArrayLiteral("Ident"), FormValue::ofInteger(c.Item(i)->Ident())});
        if (!c.Item(i)->FilePath().isEmpty())
            item.properties.append({QByteArrayLiteral("FilePath"),
                                    FormValue::ofString(mrl::codepage::toCp1251(c.Item(i)->FilePath()))});
        v.items.append(item);
    }
    return v;
}

void settingsReadCollection(const QByteArray &name, const FormValue &v, TItemsCollection &into)
{
    if (v.type != FormValueType::Collection)
        settingsRefuse(QStringLiteral("свойство %1 не коллекция").arg(QString::fromLatin1(name)));
    into.Clear();
    for (const FormCollectionItem &source : v.items) {
        auto item = std::make_shared<TFileCollectionItem>();
        for (const FormProperty &p : source.properties) {
            if (p.name == "Ident")
                item->SetIdent(settingsInt(p.name, p.value));
            else if (p.name == "FilePath")
                item->SetFilePath(settingsString(p.name, p.value));
            else
                settingsRefuse(QStringLiteral("неизвестное свойство %1.%2")
                                   .arg(QString::fromLatin1(name), QString::fromLatin1(p.name)));
        }
        if (into.FindItemForIdent(item->Ident()))
            settingsRefuse(QStringLiteral("в %1 два элемента с номером %2")
                               .arg(QString::fromLatin1(name))
                               .arg(item->Ident()));
        into.PutItem(item);
    }
}

} // namespace

// ---------------------------------------------------------------- items

void TFileCollectionItem::SetIdent(int value)
{
    if (value == m_ident)
        return;
    if (m_collection) {
        const auto other = m_collection->FindItemForIdent(value);
        if (other && other.get() != this)
            throw mrl::Abort();
    }
    m_ident = value;
}

void TFileCollectionItem::SetFilePath(const QString &value)
{
    if (value == m_filePath)
        return;
    m_filePath = value;
    if (m_collection)
        m_collection->changed();
}

TItemsCollection::~TItemsCollection()
{
    for (const auto &item : m_items)
        item->m_collection = nullptr;
}

void TItemsCollection::changed() const
{
    if (OnUpdate)
        OnUpdate();
}

void TItemsCollection::PutItem(std::shared_ptr<TFileCollectionItem> item)
{
    if (item->m_collection == this)
        return;
    if (FindItemForIdent(item->Ident()))
        throw mrl::Abort();
    if (item->m_collection)
        item->m_collection->m_items.removeAll(item);
    item->m_collection = this;
    m_items.append(item);
    changed();
}

void TItemsCollection::DeleteItem(int ident)
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->Ident() == ident) {
            m_items[i]->m_collection = nullptr;
            m_items.removeAt(i);
            changed();
            return;
        }
    }
}

std::shared_ptr<TFileCollectionItem> TItemsCollection::FindItemForIdent(int ident) const
{
    for (const auto &item : m_items) {
        if (item->Ident() == ident)
            return item;
    }
    return {};
}

std::shared_ptr<TFileCollectionItem> TItemsCollection::GetItem(int ident) const
{
    if (auto item = FindItemForIdent(ident))
        return item;
    return std::make_shared<TFileCollectionItem>();
}

int TItemsCollection::GetUnusedIdent() const
{
    int largest = 0;
    for (const auto &item : m_items)
        largest = std::max(largest, item->Ident());
    return largest + 1;
}

void TItemsCollection::Clear()
{
    if (m_items.isEmpty())
        return;
    for (const auto &item : m_items)
        item->m_collection = nullptr;
    m_items.clear();
    changed();
}

// ---------------------------------------------------------------- settings

QByteArray TSettings::Save()
{
    FormObject object;
    object.className = ClassName();
    writeProperties(object);
    QByteArray text = mrl::print::formToText(object);
    if (!text.contains('\r'))
        text.replace("\n", "\r\n");
    m_dirty = false;
    return text;
}

void TSettings::Load(const QByteArray &text)
{
    const FormObject object = mrl::print::formFromText(text);
    if (object.className != ClassName())
        settingsRefuse(QStringLiteral("неизвестный класс %1").arg(QString::fromLatin1(object.className)));
    if (!object.children.isEmpty())
        settingsRefuse(QStringLiteral("лишние объекты"));
    std::unique_ptr<TSettings> read = blank();
    for (const FormProperty &p : object.properties) {
        if (!read->readProperty(p.name, p.value))
            settingsRefuse(QStringLiteral("неизвестное свойство %1").arg(QString::fromLatin1(p.name)));
    }
    assignFrom(*read);
    m_dirty = false;
}

void TKatranSettings::SetCutControlDigit(bool value)
{
    m_cutControlDigit = value;
    setDirty();
}

void TKatranSettings::SetPeriod(TKtrnPeriod value)
{
    m_period = value;
    setDirty();
}

void TKatranSettings::writeProperties(FormObject &object) const
{
    object.properties.append({QByteArrayLiteral("CutControlDigit"), FormValue::ofBool(m_cutControlDigit)});
    if (m_period != TKtrnPeriod::tkp_All)
        object.properties.append({QByteArrayLiteral("Period"), FormValue::ofIdent(kPeriodNames[int(m_period)])});
}

bool TKatranSettings::readProperty(const QByteArray &name, const FormValue &value)
{
    if (name == "CutControlDigit") {
        m_cutControlDigit = settingsBool(name, value);
        return true;
    }
    if (name == "Period") {
        if (value.type == FormValueType::Ident) {
            for (int i = 0; i < 4; ++i) {
                if (value.bytes == kPeriodNames[i]) {
                    m_period = TKtrnPeriod(i);
                    return true;
                }
            }
        }
        settingsRefuse(QStringLiteral("неверное значение свойства Period"));
    }
    return false;
}

void TKatranSettings::assignFrom(TSettings &other)
{
    auto &o = static_cast<TKatranSettings &>(other);
    m_cutControlDigit = o.m_cutControlDigit;
    m_period = o.m_period;
}

std::shared_ptr<ofl::IOflPropertyPage> TKatranSettings::QueryPropertyPageInterface(const QUuid &iid)
{
    if (iid == CLSID_TControlDigitPage) {
        return CreatePackagePage(iid, {[this] { return QVariant(CutControlDigit()); },
                                       [this](const QVariant &v) { SetCutControlDigit(v.toBool()); }});
    }
    if (iid == CLSID_TTimeIntervalPage) {
        return CreatePackagePage(iid, {[this] { return QVariant(int(Period())); },
                                       [this](const QVariant &v) { SetPeriod(TKtrnPeriod(std::clamp(v.toInt(), 0, 3))); }});
    }
    return {};
}

QString SettingsStringValue(const QByteArray &name, const FormValue &value)
{
    return settingsString(name, value);
}

TKatranFileSettings::TKatranFileSettings()
{
    hook(*m_outs);
    hook(*m_ins);
}

void TKatranFileSettings::hook(TItemsCollection &collection)
{
    collection.OnUpdate = [this] { setDirty(); };
}

void TKatranFileSettings::SetSeparator(QChar value)
{
    if (value != m_separator) {
        m_separator = value;
        setDirty();
    }
}

void TKatranFileSettings::SetStringDelimeter(QChar value)
{
    if (value != m_stringDelimeter) {
        m_stringDelimeter = value;
        setDirty();
    }
}

quint16 TKatranFileSettings::GetSeparators() const
{
    return quint16(settingsCharCode(m_separator) | (settingsCharCode(m_stringDelimeter) << 8));
}

void TKatranFileSettings::SetSeparators(quint16 value)
{
    SetSeparator(settingsCodeChar(quint8(value & 0xFF)));
    SetStringDelimeter(settingsCodeChar(quint8(value >> 8)));
}

void TKatranFileSettings::writeProperties(FormObject &object) const
{
    TKatranSettings::writeProperties(object);
    object.properties.append({QByteArrayLiteral("Outs"), settingsCollectionValue(*m_outs)});
    object.properties.append({QByteArrayLiteral("Ins"), settingsCollectionValue(*m_ins)});
    if (m_separator != u';')
        object.properties.append({QByteArrayLiteral("Separator"), settingsCharValue(m_separator)});
    object.properties.append({QByteArrayLiteral("StringDelimeter"), settingsCharValue(m_stringDelimeter)});
}

bool TKatranFileSettings::readProperty(const QByteArray &name, const FormValue &value)
{
    if (name == "Outs" || name == "Ins") {
        settingsReadCollection(name, value, name == "Outs" ? *m_outs : *m_ins);
        return true;
    }
    if (name == "Separator") {
        m_separator = settingsChar(name, value);
        return true;
    }
    if (name == "StringDelimeter") {
        m_stringDelimeter = settingsChar(name, value);
        return true;
    }
    return TKatranSettings::readProperty(name, value);
}

void TKatranFileSettings::assignFrom(TSettings &other)
{
    TKatranSettings::assignFrom(other);
    auto &o = static_cast<TKatranFileSettings &>(other);
    for (auto [mine, theirs] : {std::pair{m_outs.get(), o.m_outs.get()}, std::pair{m_ins.get(), o.m_ins.get()}}) {
        const auto notify = mine->OnUpdate;
        mine->OnUpdate = nullptr;
        mine->Clear();
        while (theirs->Count() > 0)
            mine->PutItem(theirs->Item(0));
        mine->OnUpdate = notify;
    }
    m_separator = o.m_separator;
    m_stringDelimeter = o.m_stringDelimeter;
}

std::shared_ptr<ofl::IOflPropertyPage> TKatranFileSettings::QueryPropertyPageInterface(const QUuid &iid)
{
    if (iid == CLSID_TFileKatranSeparators) {
        return CreatePackagePage(iid, {[this] { return QVariant(int(GetSeparators())); },
                                       [this](const QVariant &v) { SetSeparators(quint16(v.toUInt())); }});
    }
    return TKatranSettings::QueryPropertyPageInterface(iid);
}

// ---------------------------------------------------------------- item setting

namespace {

class TFileSetting final : public ofl::OflObject, public ofl::IOFL_PointProps, public ofl::ISpecifyPropertyPages {
public:
    TFileSetting(std::shared_ptr<TKatranFileSettings> owner, std::shared_ptr<TItemsCollection> collection, int ident)
        : m_owner(std::move(owner)), m_collection(std::move(collection))
    {
        if (m_collection)
            m_item = m_collection->GetItem(ident);
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        if (iid == CLSID_TGetFilePathPage) {
            if (!m_item)
                return {};
            auto item = m_item;
            auto page = CreatePackagePage(iid, {[item] { return QVariant(item->FilePath()); },
                                                [item](const QVariant &v) { item->SetFilePath(v.toString()); }});
            return page ? std::shared_ptr<void>(page, static_cast<void *>(page.get())) : nullptr;
        }
        return answerFaces<ofl::IOFL_PointProps, ofl::ISpecifyPropertyPages>(this, iid);
    }
    void SetIdentity(int value) override
    {
        if (m_item)
            m_item->SetIdent(value);
    }
    int GetIdentity() override { return m_item ? m_item->Ident() : 0; }
    void PutItem() override
    {
        if (!m_item || !m_collection)
            return;
        if (!m_item->Collection()) {
            if (m_item->Ident() == -1 || m_collection->FindItemForIdent(m_item->Ident()))
                m_item->SetIdent(m_collection->GetUnusedIdent());
        }
        m_collection->PutItem(m_item);
    }
    bool Validate() override { return true; }
    QList<QUuid> GetPages() override { return {CLSID_TGetFilePathPage}; }

private:
    std::shared_ptr<TKatranFileSettings> m_owner; // keeps the collection's settings alive
    std::shared_ptr<TItemsCollection> m_collection;
    std::shared_ptr<TFileCollectionItem> m_item;
};

} // namespace

std::shared_ptr<ofl::IOFL_PointProps> MakeFileSetting(const std::shared_ptr<TKatranFileSettings> &settings,
                                                      bool outputs, int ident)
{
    return ofl::makeFace<TFileSetting, ofl::IOFL_PointProps>(settings, outputs ? settings->m_outs : settings->m_ins,
                                                             ident);
}

std::shared_ptr<ofl::IOflUnknown> CreateBareFileSetting()
{
    return ofl::makeObject<TFileSetting, ofl::IOFL_PointProps>(nullptr, nullptr, 0);
}

} // namespace cashlink
