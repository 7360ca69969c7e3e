/*
 * Turns a caught exception into the text to show by rethrowing it and sorting it by type.
 */
#include "tvrx_cs/shell/ExceptionText.h"

#include "platform/base/Errors.h"

namespace tvrx {

std::optional<QString> exceptionText(const std::exception_ptr &error)
{
    try {
        // The pointer must hold an exception; rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const mrl::Abort &) {
        return std::nullopt;
    } catch (const mrl::Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Непредвиденная ошибка");
    }
}

} // namespace tvrx
