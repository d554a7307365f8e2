/*
 * Turns the exceptions of a command into a message and a false result. The handlers go from the
 * most derived type to the most general, since a std::exception handler placed first would also
 * catch the silent abort and Erro.
 */
#include "common/Interacao.h"

#include "common/Erros.h"

bool executaComando(Interacao &interacao, const std::function<void()> &comando) {
    try {
        comando();
        return true;
    } catch (const AbortoSilencioso &) {
    } catch (const Erro &e) {
        interacao.falhaNaoTratada(e.mensagem());
    } catch (const std::exception &e) {
        interacao.falhaNaoTratada(QString::fromUtf8(e.what()));
    } catch (...) {
        interacao.falhaNaoTratada(QStringLiteral("Erro desconhecido."));
    }
    return false;
}
