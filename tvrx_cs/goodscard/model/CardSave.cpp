// Saving and deleting the article of the goods card.

#include "tvrx_cs/goodscard/model/ArticleCodes.h"
#include "tvrx_cs/goodscard/model/GoodsCard.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

namespace tvrx::card {

namespace {

const QString Code = QStringLiteral("COD_ARTIC");
const QString Name = QStringLiteral("NAME_ARTIC");
const QString SaveFailed = QStringLiteral("Сбой при вводе товара");

// The card's texts sent as they are, by parameter.
const char *const TextParams[] = {"NAME_ARTIC", "EDIN_IZMER", "RAZM_IZMER", "SCHET_ART", "DOP1_ARTIC",
                                  "DOP2_ARTIC", "DOP3_ARTIC", "OKDP_ARTIC"};
// CENA_ARTIC is not listed, because saveParams() may replace it with a held value.
const char *const NumberParams[] = {"CENA_VALT",  "NDS_ARTIC",  "VES_EDINIC", "EDN_V_UPAK", "MIN_PARTIA",
                                    "DLINA_ART",  "SHIRIN_ART", "VYSOTA_ART", "UCHET_CENA", "UCHET_VALT",
                                    "CENA_BZNAL", "CENA_V_BZN", "COEF_BZNAL", "NAL_PROD"};
const char *const FlagParams[] = {"PRIZN_VALT", "NDS_TORGN", "FIX_NACEN", "PRICE_LIST"};

// Only a full dd.MM.yyyy date counts; empty or invalid text is sent as NULL, a valid date as the
// start of that day.
QVariant dateOrNull(const QString &s)
{
    const QDate d = QDate::fromString(s.trimmed(), QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? QVariant(d.startOfDay()) : QVariant();
}

// AskOrDefault: with "AS_Kolvy" 2 every question takes its default answer.
Answer askOrDefault(CardUi &ui, const GoodsCardSettings &s, const QString &text, Buttons buttons, Answer byDefault)
{
    // In that mode the user interface is not called at all, so the default passed in decides the
    // course of the save.
    return s.asKolvy == 2 ? byDefault : ui.ask(text, buttons);
}

} // namespace

// Builds the parameters for INSERT_TOVAR or I_UPDATE_TOVAR from the card as it stands now. It is a
// snapshot: save() must put later changes, such as a replaced code, into the parameters as well.
mrl::db::Params GoodsCard::saveParams(int allScl) const
{
    const bool update = m_mode == CardMode::Correct;
    mrl::db::Params p;
    const QString code = text(Code).trimmed();
    p.insert(QStringLiteral("COD_ARTIC"), code);
    p.insert(QStringLiteral("ID_SCLAD"), m_warehouse);
    // Double quotes in group names are sent as single ones; the card's own text is not changed.
    for (int i = 0; i < 6; ++i)
        p.insert(QLatin1String(kGroupColumns[i]), text(QLatin1String(kGroupColumns[i])).replace(QLatin1Char('"'), QLatin1Char('\'')));
    for (const char *c : TextParams)
        p.insert(QLatin1String(c), text(QLatin1String(c)));
    for (const char *c : NumberParams)
        p.insert(QLatin1String(c), number(QLatin1String(c)));
    for (const char *c : FlagParams)
        p.insert(QLatin1String(c), flag(QLatin1String(c)));
    p.insert(QStringLiteral("COD_VALT"), text(QStringLiteral("COD_VALT")).trimmed());
    // A held value other than 0 wins over the card's text; 0 means nothing is held. The opening
    // stock and opening prices below follow the same rule.
    p.insert(QStringLiteral("CENA_ARTIC"), m_holdPrice != 0 ? m_holdPrice : number(QStringLiteral("CENA_ARTIC")));
    // When stock is not kept the opening stock is 0, even if a value is held.
    p.insert(QStringLiteral("NACH_KOLCH"),
             !m_stockKept ? 0.0 : m_holdOpening != 0 ? m_holdOpening : number(QStringLiteral("NACH_KOLCH")));
    p.insert(QStringLiteral("UCHET_0_C"), m_holdOpeningRub != 0 ? m_holdOpeningRub : number(QStringLiteral("UCHET_0_C")));
    p.insert(QStringLiteral("UCHET_0_VL"), m_holdOpeningVal != 0 ? m_holdOpeningVal : number(QStringLiteral("UCHET_0_VL")));
    for (int tax = 1; tax <= 2; ++tax) {
        const QString column = QStringLiteral("NAL%1_ART").arg(tax);
        // The "free" flag sends NULL, which keeps an exempt article apart from one taxed at 0.
        p.insert(column, flag(column + QStringLiteral("_FREE")) ? QVariant() : QVariant(number(column)));
    }
    const double u = number(QStringLiteral("EDN_V_UPAK"));
    // Factor for the stock limits. A positive EDN_V_UPAK multiplies and a negative one divides: a
    // limit of 3 is sent as 30 with 10, and as 0.75 with -4. With 0, or with the setting off, the
    // limits go unchanged.
    const double f = m_settings.tvrZapFas && u != 0 ? (u > 0 ? u : -1.0 / u) : 1.0;
    p.insert(QStringLiteral("MIN_TVRZAP"), number(QStringLiteral("MIN_TVRZAP")) * f);
    p.insert(QStringLiteral("MAX_TVRZAP"), number(QStringLiteral("MAX_TVRZAP")) * f);
    for (int i = 1; i <= 5; ++i) {
        const QString b = text(QStringLiteral("BALL%1").arg(i));
        // An empty field is sent as NULL rather than as 0.
        p.insert(QStringLiteral("ball%1").arg(i), b.trimmed().isEmpty() ? QVariant() : QVariant(CardNumber(b)));
    }
    const QString dep = text(QStringLiteral("DEPARTAM")).trimmed();
    p.insert(QStringLiteral("departam"), dep.isEmpty() ? QVariant() : QVariant(dep.toInt()));
    // An unchanged name needs no duplicate question, so the name test is skipped from the start. A
    // new article begins with the test on.
    p.insert(QStringLiteral("skip_test"), update && text(Name) == m_loadedName);
    // The two procedures take different kinds of value: the update a number (0 ask, 1 leave the
    // others, 2 change them too), the insert a yes or no. The loop in save() reads and sets it
    // accordingly.
    p.insert(QStringLiteral("skip_post"), update ? QVariant(m_settings.asKolvy == 2 ? 2 : 0)
                                                 : QVariant(m_settings.asKolvy == 2));
    p.insert(QStringLiteral("all_scl"), allScl);
    const QString country = text(QStringLiteral("COUNTRY")).trimmed();
    // The home country is stored as NULL; CardListValues() adds it back to the list of choices.
    p.insert(QStringLiteral("country"), country == QStringLiteral("Россия") ? QVariant() : QVariant(country));
    for (const char *s : {"s25", "s50", "s100", "s200", "s250", "s255"})
        p.insert(QLatin1String(s), text(QString::fromLatin1(s).toUpper()).trimmed());
    p.insert(QStringLiteral("date1"), dateOrNull(text(QStringLiteral("DATE1"))));
    p.insert(QStringLiteral("date2"), dateOrNull(text(QStringLiteral("DATE2"))));
    p.insert(QStringLiteral("tip_tovr"), text(QStringLiteral("TIP_TOVR")));
    if (update) {
        // Compared without case, so a change from "ab1" to "AB1" does not ask for the code test.
        p.insert(QStringLiteral("test_art"), code.toUpper() != m_loadedCode.toUpper());
        p.insert(QStringLiteral("old_artic"), m_loadedCode);
        p.insert(QStringLiteral("old_sclad"), m_loadedWarehouse);
        p.insert(QStringLiteral("recalc_uch"), m_recalcUch);
    }
    return p;
}

// Decides how far the save reaches and returns the all_scl value: 0 for this warehouse alone,
// otherwise a code that depends on the settings. View mode and a disabled setting give 0 without a
// question.
int GoodsCard::scopeOfSave(CardUi &ui)
{
    const QString suffix = m_settings.corrAllGroup == 1 ? QStringLiteral(" группы?") : QStringLiteral("?");
    if (m_mode == CardMode::Correct && m_settings.corrAllScl) {
        const bool yes = m_settings.asKolvy == 2 ||
                         ui.ask(QStringLiteral("Изменить на всех складах") + suffix, Buttons::YesNo) == Answer::Yes;
        if (!yes)
            return 0;
        if (m_settings.corrAllGroup == 1)
            return 4;
        if (m_settings.corrAllGroup == 2)
            return 5;
        // "AS_Kolvy" 0 gives 1, 1 gives 2 and 2 gives 3; negative values give 1 as well.
        return m_settings.asKolvy < 1 ? 1 : m_settings.asKolvy + 1;
    }
    if (m_mode == CardMode::New && m_settings.corrAllSclNew) {
        // Asked directly, so this question appears even when "AS_Kolvy" is 2.
        if (ui.ask(QStringLiteral("Добавить на всех складах") + suffix, Buttons::YesNo) != Answer::Yes)
            return 0;
        return m_settings.corrAllGroup == 1 ? 4 : m_settings.asKolvy + 1;
    }
    return 0;
}

// Group levels must be filled from the top without gaps; empty levels at the end, or all six
// empty, are accepted.
bool GoodsCard::groupsComplete(CardUi &ui)
{
    int lastEmpty = -1;
    for (int i = 0; i < 6; ++i) {
        const bool empty = text(QLatin1String(kGroupColumns[i])).trimmed().isEmpty();
        if (empty) {
            lastEmpty = i;
        } else if (lastEmpty >= 0) {
            ui.warn(QStringLiteral("Пропущена (под)группа!"));
            // The focus goes to the empty level nearest above the filled one: with only levels 1
            // and 4 filled, that is level 3.
            ui.focus(QLatin1String(kGroupColumns[lastEmpty]));
            return false;
        }
    }
    return true;
}

// Proposes a code: from the name, cut to 20 characters, when defArt is below 1, otherwise the next
// number for the card's NGROUP_TVR. No value means the number range is used up, and the user has
// been told.
std::optional<QString> GoodsCard::defaultCode(CardUi &ui, const QDateTime &now)
{
    if (m_settings.defArt < 1)
        return CodeFromName(text(Name), now).left(20);
    const std::optional<QString> code = NextNumericCode(m_db, m_settings, text(QStringLiteral("NGROUP_TVR")));
    if (!code)
        ui.warn(QStringLiteral("Диапазон исчерпан"));
    return code;
}

// Puts the proposed code on the card. On false the code field keeps its former text.
bool GoodsCard::putDefaultCode(CardUi &ui, const QDateTime &now)
{
    const std::optional<QString> code = defaultCode(ui, now);
    if (code)
        m_text.insert(Code, *code);
    return code.has_value();
}

// The databases of "UpdArtBases" when the save changes the code over
// several warehouses; false (the save refused) when one is unknown or has
// the new code.
bool GoodsCard::checkOtherDatabases(CardUi &ui, CodeDatabases *others, QStringList &names)
{
    const QString code = text(Code).trimmed();
    const QStringList wanted = m_settings.updArtBases.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (wanted.isEmpty())
        return true;
    // Without a CodeDatabases object no name is known, so any database named in the setting
    // refuses the save.
    const QStringList known = others ? others->names() : QStringList();
    for (const QString &raw : wanted) {
        const QString want = raw.trimmed();
        QString found;
        for (const QString &k : known)
            if (k.compare(want, Qt::CaseInsensitive) == 0)
                found = k;
        if (found.isEmpty()) {
            ui.error(QStringLiteral("База данных \"%1\" из настройки UpdArtBases не найдена на сервере. Товар не сохранен.")
                         .arg(want));
            return false;
        }
        mrl::db::Database other = others->open(found);
        if (other.scalar(QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :a"), {{"a", code}}).isValid()) {
            ui.warn(QStringLiteral("Такой артикул имеется в базе ") + found);
            return false;
        }
        // Keeps the server's spelling of the name, which save() uses to open the database again.
        // On a refusal the names gathered so far remain in the list.
        names << found;
    }
    return true;
}

// Saves the card in three stages: settle code, groups, warehouse and scope; call the server until
// it accepts or the save is given up; then do the follow-up work. StayOpen leaves the user to
// correct something, Failed follows a message, and once the article is stored the result is Closed
// even if follow-up work failed.
SaveOutcome GoodsCard::save(CardUi &ui, CodeDatabases *others, const QDateTime &now)
{
    if (m_mode == CardMode::View)
        return SaveOutcome::Closed;
    const bool isNew = m_mode == CardMode::New;
    // 1. An empty code.
    if (text(Code).trimmed().isEmpty()) {
        // With defArtOnly the code is assigned without asking.
        if (!m_settings.defArtOnly &&
            askOrDefault(ui, m_settings, QStringLiteral("Не введен артикул. Присвоить артикул по умолчанию?"),
                         Buttons::YesNo, Answer::Yes) != Answer::Yes) {
            ui.focus(Code);
            return SaveOutcome::StayOpen;
        }
        putDefaultCode(ui, now);
    }
    // 2, 3. Group levels and warehouse.
    if (!groupsComplete(ui))
        return SaveOutcome::StayOpen;
    // 0 stands for no warehouse. If it is still 0 after the choice, the save stops before anything
    // is written.
    if (m_warehouse == 0)
        m_warehouse = ui.chooseWarehouse(0);
    if (m_warehouse == 0)
        return SaveOutcome::StayOpen;
    if (isNew)
        m_text.insert(Code, text(Code).trimmed());

    // Settled before the loop, so a repeated call does not ask about the scope again.
    const int allScl = scopeOfSave(ui);
    mrl::db::Params params = saveParams(allScl);
    const QString procedure = isNew ? QStringLiteral("INSERT_TOVAR") : QStringLiteral("I_UPDATE_TOVAR");
    const bool codeEdited = !isNew && text(Code).trimmed() != m_loadedCode;
    const bool nameEdited = !isNew && text(Name) != m_loadedName;

    int result = -1;
    QStringList otherBases;
    try {
        // Runs before the first write, because a code taken elsewhere must stop the whole save. It
        // is needed only when the code changes by more than its case and the save goes beyond this
        // warehouse.
        if (!isNew && allScl > 0 && text(Code).trimmed().compare(m_loadedCode, Qt::CaseInsensitive) != 0 &&
            !checkOtherDatabases(ui, others, otherBases))
            return SaveOutcome::Failed;
        // Each pass makes one attempt. Answers 0 and 3 end the loop as saved; 1 (name exists), 2
        // (code exists) and 4 (same code, other supplier) put a question, and the reply alters a
        // parameter before the next try. An answer that the parameters should already have settled
        // ends as an error, which keeps the loop from repeating without change.
        for (;;) {
            // Kept on every pass, so the member holds what was last sent, including the replies
            // given so far.
            m_lastParams = params;
            // The save and the copy of a copy's prices stand or fall together.
            QList<mrl::db::ProcCall> calls{{procedure, params, false, {}}};
            if (m_createdAsCopy && m_copyExtra && mayChangeExtraPrices()) {
                calls.front().stopUnlessZero = true;
                // Built anew on each pass, since the code on the card may have been replaced after
                // answer 2.
                calls.append(copySourcePrices());
            }
            // The save is the first call in the list, so only its return value steers the loop.
            result = mrl::db::callProcedures(m_db, calls).front().returnValue;
            if (result == 0 || result == 3)
                break;
            if (result < 0 || result > 4) {
                ui.error(result < 0 ? SaveFailed + QStringLiteral(": товар не найден, его удалили или изменили на "
                                                                  "другом рабочем месте")
                                    : SaveFailed + QStringLiteral(": неизвестный ответ сервера %1").arg(result));
                return SaveOutcome::Failed;
            }
            // For an existing article this answer makes sense only if its code was edited;
            // otherwise it falls through to the error at the end.
            if (result == 2 && (isNew || codeEdited)) {
                if (!m_settings.defArtOnly &&
                    askOrDefault(ui, m_settings, QStringLiteral("Такой артикул уже существует! Присвоить по умолчанию?"),
                                 Buttons::YesNo, Answer::Yes) != Answer::Yes) {
                    ui.focus(Code);
                    return SaveOutcome::StayOpen;
                }
                const QString before = text(Code);
                // The same code again would be taken again: the range is used up.
                if (!putDefaultCode(ui, now) || text(Code) == before) {
                    ui.focus(Code);
                    return SaveOutcome::StayOpen;
                }
                // The parameters were built before the loop and still hold the rejected code.
                params.insert(QStringLiteral("COD_ARTIC"), text(Code));
            } else if (result == 1 && (isNew || nameEdited) && !params.value(QStringLiteral("skip_test")).toBool()) {
                if (askOrDefault(ui, m_settings, QStringLiteral("Товар с таким названием уже существует! Продолжать сохранение?"),
                                 Buttons::YesNo, Answer::Yes) != Answer::Yes) {
                    ui.focus(Name);
                    return SaveOutcome::StayOpen;
                }
                params.insert(QStringLiteral("skip_test"), true);
            } else if (result == 4 && isNew && !params.value(QStringLiteral("skip_post")).toBool()) {
                if (askOrDefault(ui, m_settings,
                                 QStringLiteral("Существует товар с таким же артикулом, но с другим поставщиком! Изменить артикул?"),
                                 Buttons::YesNo, Answer::No) == Answer::Yes) {
                    QString supplier = text(QStringLiteral("DOP2_ARTIC")).toUpper().trimmed();
                    supplier.remove(QLatin1Char('"'));
                    // The supplier, in capitals and without double quotes, is added to the code:
                    // "A100" with supplier "nord" becomes "A100NORD". The card stays open so that
                    // the user can check the result and save again.
                    m_text.insert(Code, (text(Code) + supplier).left(20));
                    ui.focus(Code);
                    return SaveOutcome::StayOpen;
                }
                params.insert(QStringLiteral("skip_post"), true);
            } else if (result == 4 && !isNew && params.value(QStringLiteral("skip_post")).toInt() == 0) {
                // With an edited code there is no "No" button: the other articles are changed
                // along with this one, or the save is cancelled.
                const Answer a = askOrDefault(
                    ui, m_settings, QStringLiteral("Существуют товары с таким же артикулом, но с другим поставщиком! Изменять их?"),
                    codeEdited ? Buttons::OkCancel : Buttons::NoOkCancel, Answer::Ok);
                if (a == Answer::Cancel)
                    return SaveOutcome::StayOpen;
                // Both values differ from 0, so this question cannot come up a second time in the
                // same save.
                params.insert(QStringLiteral("skip_post"), a == Answer::Ok ? 2 : 1);
            } else {
                // A repeat the card has answered already: the server insists.
                ui.error(SaveFailed + QStringLiteral(": сервер повторно отказал (ответ %1)").arg(result));
                return SaveOutcome::Failed;
            }
        }
    } catch (const mrl::Abort &) {
        // An abort closes nothing and shows no message here; the card stays as it was filled in.
        return SaveOutcome::StayOpen;
    } catch (const mrl::Error &e) {
        ui.error(e.message() + QLatin1Char('\n') + SaveFailed);
        return SaveOutcome::Failed;
    }

    // Saved. What follows cannot undo it: a failure says what was not done.
    if (m_createdAsCopy)
        m_settings.copyDopPr = m_copyExtra;
    QStringList notDone;
    // The extra prices are written once their article is there; ones that
    // fail stay pending in the card for the next save.
    bool extraWritten = true;
    // Caught separately: the article is already stored, so an error here must not be reported as a
    // failed save.
    try {
        m_extra.apply(m_db);
    } catch (const mrl::Error &e) {
        extraWritten = false;
        notDone << QStringLiteral("дополнительные цены не записаны (%1)").arg(e.message());
    }
    // Only for an existing article, when the server answered 3 or fasMode is set: offers to carry
    // changed prices and names to the other warehouses of the accounting group.
    if (!isNew && (result == 3 || m_settings.fasMode != 0)) {
        bool pricesChanged = false;
        for (int i = 0; i < 6; ++i)
            pricesChanged = pricesChanged || number(QLatin1String(kPriceColumns[i])) != m_loadedPrices[i];
        // The loaded values are still the old ones at this point, which is what makes the
        // comparison possible.
        const bool namesChanged = text(Name) != m_loadedName || text(QStringLiteral("DOP2_ARTIC")) != m_loadedSupplier;
        const bool prices = pricesChanged &&
                            askOrDefault(ui, m_settings, QStringLiteral("Цена изменена! Изменить в других складах учетной группы?"),
                                         Buttons::NoOk, Answer::Ok) == Answer::Ok;
        const bool names = namesChanged &&
                           askOrDefault(ui, m_settings,
                                        QStringLiteral("Изменено наименование и/или поставщик! Изменить в других складах учетной группы?"),
                                        Buttons::NoOk, Answer::Ok) == Answer::Ok;
        // Prices and names are asked about separately but sent in one call, each with its own
        // flag.
        if (prices || names) {
            try {
                mrl::db::callProcedure(m_db, QStringLiteral("I_UG_PRICES"),
                                       {{"cod_artic", text(Code).trimmed()},
                                        {"id_sclad", m_warehouse},
                                        {"upd_prices", prices},
                                        {"upd_names", names}});
            } catch (const mrl::Error &e) {
                notDone << QStringLiteral("изменения не перенесены на другие склады учетной группы (%1)").arg(e.message());
            }
        }
    }
    // Empty unless checkOtherDatabases() ran and passed. Its entries came from others, so the
    // pointer is not null inside the loop. One failing database does not stop the rest.
    for (const QString &base : otherBases) {
        try {
            const int r = mrl::db::callProcedure(others->open(base), QStringLiteral("I_UPD_ARTICUL"),
                                                 {{"a", text(Code).trimmed()}, {"o", m_loadedCode}})
                              .returnValue;
            if (r != 0)
                notDone << QStringLiteral("артикул не изменен в базе %1 (ответ %2)").arg(base).arg(r);
        } catch (const mrl::Error &e) {
            notDone << QStringLiteral("артикул не изменен в базе %1 (%2)").arg(base, e.message());
        }
    }
    if (!notDone.isEmpty())
        ui.warn(QStringLiteral("Товар сохранен, но ") + notDone.join(QStringLiteral("; ")) + QLatin1Char('.'));
    // Reopened under the saved code and warehouse, but only after a successful write, so that
    // prices still pending are not dropped.
    if (m_extra.isOpen() && extraWritten)
        m_extra.open(m_db, text(Code).trimmed(), m_warehouse);
    return SaveOutcome::Closed;
}

// Describes the call that copies the extra prices from the article the card was loaded from to the
// one being saved. Price and decimals are taken from the same side, currency or rouble, as the
// flag sent with them.
mrl::db::ProcCall GoodsCard::copySourcePrices() const
{
    const bool currency = currencyMode();
    return {QStringLiteral("I_COPY_DOP_PRICES"),
            {{"code", text(Code).trimmed()},
             {"sclad", m_warehouse},
             {"src", m_loadedCode},
             {"srcsclad", m_loadedWarehouse},
             {"currency", currency},
             {"price", currency ? number(QStringLiteral("CENA_VALT")) : number(QStringLiteral("CENA_ARTIC"))},
             {"dec", currency ? m_settings.currencyDecimals : m_settings.roubleDecimals}},
            false,
            {}};
}

// Deletes the article after confirmation; true only when the server reports 0. The confirmation is
// asked whatever "AS_Kolvy" says.
bool GoodsCard::remove(CardUi &ui)
{
    if (ui.ask(QStringLiteral("Вы действительно хотите удалить товар?"), Buttons::YesNo) != Answer::Yes)
        return false;
    const QString refusal = QStringLiteral("Товар не может быть удален, пока по нему имеются записи в журнале или "
                                           "ненулевой начальный остаток");
    // Any non-zero quantity on the card refuses the deletion without a call to the server.
    for (const char *c : {"NACH_KOLCH", "KON_KOLCH", "REZ_KOLCH"})
        if (number(QLatin1String(c)) != 0) {
            ui.warn(refusal);
            return false;
        }
    try {
        const int r = mrl::db::callProcedure(m_db, QStringLiteral("I_DELETE_TOVAR"),
                                             {{"artic", text(Code).trimmed()}, {"sclad", m_warehouse}})
                          .returnValue;
        // The server has the last word: it may refuse although the card's quantities are 0, and
        // the user sees the same text.
        if (r != 0) {
            ui.warn(refusal);
            return false;
        }
    } catch (const mrl::Error &e) {
        ui.error(e.message());
        return false;
    }
    return true;
}

} // namespace tvrx::card
