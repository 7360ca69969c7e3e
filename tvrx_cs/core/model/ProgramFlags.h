#pragma once
// Program-wide flags read during start-up and consulted by the registers
// and document entry.

namespace tvrx {

struct TProgramFlags {
    // New handling of additional costs (DOP_RASH / DOP_RASH_NEW); read only
    // when the database has the table scl_link.
    bool additionalCosts = false;
    // Registers may change document dates (ModifDateReest / ModifDateReest)
    // and the dates of additional costs (ModifDateReest / ModifDateDop);
    // read only when the database has scl_config.
    bool modifyDateRegister = false;
    bool modifyDateAdditional = false;
};

// The flags of the current session (TvrxSession.h).
TProgramFlags &ProgramFlags();

} // namespace tvrx
