#pragma once

#include <QString>

class BancoDados;

// What the error form shows for an error that reached the top of a command: the ERP's own message text
// for it, and the raw text kept as the technical information.

// The user-facing text of an error, as the ERP's message function gives it. When the function cannot
// run (the session is gone: the moment a user most needs to see what happened) the raw text is shown.
QString MensagemErroExibida(const BancoDados &banco, const QString &mensagemTecnica);

// The text put on the clipboard by "Copiar informações técnicas": the header of the shown message, its
// lines, an empty line, the header of the technical message and the technical text, each line ending
// with CR LF.
QString InformacoesTecnicas(const QString &mensagemExibida, const QString &mensagemTecnica);

// Errors of the host's online accounting are listed as accounting inconsistencies instead of shown.
bool ErroContabilizacaoOnline(const QString &mensagem);

// The accounting routines of the ERP: record the inconsistencies of the failed posting, and clear
// them again (the session's own only: the table is shared by every session).
void GravaInconsistenciaContabil(const BancoDados &banco);
void ZeraInconsistenciaContabil(const BancoDados &banco);
