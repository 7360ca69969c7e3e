#pragma once
// The counterparty of a document: found by its code or registration
// number, its requisites copied into one side of the document, and what
// the choice sets off on the page (stop list, the organisation code, the
// discount as the line mark-up, contract, settlement currency, info text).
// The document's organisation code is always a code of the register:
// typing a name over the field clears it, and nothing puts a name there.

#include "tvrx_cs/documents/model/DocEntryModel.h"

#include "platform/db/Database.h"

#include <QString>

#include <QVariantMap>

#include <array>
#include <functional>

namespace tvrx {

struct TChosenOrg {
    QString N_USER, NAME_USER, NAMEP_USER, ADRES_USER, BANK_USER, TOWNB_USER, COD_B_USER, SCT_B_USER, SCT_2_USER;
    QString PST_B_USER, VALUTA, TEL1_USER, TEL2_USER, FAX_USER, OKONH_USER, OKPO_USER, KPP, DOST_ADRESS, DOPRG_USER;
    QString Contacts, PRIMECH, CP_2, DOP1;
    double SKIDKAPRCNT = 0, REGIS_USER = 0, KREDIT = 0;
    bool KreditSet = false;
    int PayerRecNo = 0;
    bool PayerChosen = false;
};

inline constexpr const char *kStopMark = "СТОП";

// An item of the role menu offered after a choice in the register: its
// caption and Tag (which side and whether it is the counterparty follow
// from the Tag and the page).
struct TOrgRoleItem {
    QString caption;
    int tag = 0;
};
// NOrgPolc and NOrgPost for Page; Own: the chosen organisation is one of
// the own firms (MY_ORGANIZ "Я").
std::array<TOrgRoleItem, 2> OrgRoleItems(int page, bool own);
// The side an item fills (> 0 the "Кому" side) and whether it is the
// document's counterparty.
int OrgRoleSide(int page, int tag);
bool OrgRoleIsCounterparty(int page, int tag);

class TCounterparty {
public:
    TCounterparty(TDocEntryModel &entry, mrl::db::Database db) : m_entry(entry), m_db(std::move(db)) {}

    std::function<bool(const QString &code)> denied = [](const QString &) { return false; };
    // The discount and credit steps of the other parts, run after a choice.
    std::function<void(int page)> afterChoice;
    // The page's lines priced again for a new counterparty (the contract's
    // re-pricing in its counterparty-change mode, Specials UseOrgPrices not
    // "0"); unset: not priced.
    std::function<void(int page)> repriceLines;
    // Enter in a party field that looks nothing up: the organisation
    // register opened for the field (Tag 5 "Кому", 0 the other) on what it
    // holds.
    std::function<void(int tag)> openRegister;
    // Specials DirBuhFromCRM "1": the bill's signatories from the own firm's
    // CRM contact persons.
    bool signatoriesFromCrm = false;

    TChosenOrg ChosenOrg;

    // Enter in a party field: the organisation whose N_USER (1) or
    // REGIS_USER (2) equals Value; Tag 5 the "Кому" field, 0 the other.
    // False after "Организация не найдена" or a declined choice of several.
    bool LookupOrgByValue(const QString &column, const QString &value, int tag);
    // Enter in a party field: by SearchOrgBy the code (1, up to 8
    // characters), the registration number (2); otherwise (3, a longer
    // code, an empty field) the register is opened for the field and
    // nothing is taken yet. When a look-up took nothing for the
    // counterparty's field the document has no counterparty code, whatever
    // the field shows.
    bool LookupTypedOrg(const QString &text, int tag);
    // Whether Enter looks Text up (else it opens the register).
    bool TypedTextLooksUp(const QString &text) const;
    // The register's choice into ChosenOrg: the organisation Code with, when
    // the payers grid was used, its payer row PayerRecNo over it (with
    // SLCTSPRKTK an empty payer value keeps the organisation's). False when
    // the payer's control term has passed and CheckDateDR refuses.
    bool CopyOrgRequisites(const QString &code, bool payerChosen, int payerRecNo);
    // The chosen organisation into the field Field (Tag + 2).
    void ApplyOrgChoice(int field);
    // The role menu's item of Tag chosen: the side filled, the counterparty
    // applied when the item is the counterparty's.
    void ApplyOrgRole(int tag);
    // Side > 0 the "Кому" side; false when nothing was copied.
    bool CopyOrgToDocSide(int side);
    // False when the choice was cancelled (the "Кому" text is cleared).
    bool ApplyCounterparty();
    // The own firm chosen: on the bill page with Specials DirBuhFromCRM "1"
    // its CRM director and accountant sign the bill.
    void ApplyOwnFirm();
    // Typing over a party field: the document's code goes with the text.
    void PartyFieldEdited(int tag);
    // Adding lines needs a contract without the rights.
    bool ContractMissing() const;

    // The bill's counterparty requires own firms with its payer's DOP1 mark
    // (MyOrgDOP1); empty: none.
    const QString &dop1Mark(int page) const { return m_dop1Mark.at(std::size_t(page)); }

private:
    bool isCounterpartySide(int side) const;
    // The organisation's columns of a _PARTNER row into ChosenOrg (VALUTA,
    // DOP1, PayerRecNo and PayerChosen are left as they are).
    void takeOrgRow(const QVariantMap &row);
    // The bill's own firm follows the counterparty's payer DOP1 mark.
    void chooseOwnFirmByMark();

    TDocEntryModel &m_entry;
    mrl::db::Database m_db;
    std::array<QString, DocPageCount> m_dop1Mark;
};

// The number after the first "гк-" of Text; -9999 without one.
int ExtractGkNumber(const QString &text);

} // namespace tvrx
