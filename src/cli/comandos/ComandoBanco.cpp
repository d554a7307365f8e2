/*
 * Runs the database check and prints what is missing, grouped by feature. The gaps are first
 * gathered by feature, then printed, and only those of features that some company uses are
 * counted. That count alone decides between failure and success.
 */
#include "OpcoesCli.h"
#include "comandos/Comandos.h"

#include "common/Erros.h"
#include "instalacao/VerificacaoBanco.h"

#include <map>

int comandoBanco(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &) {
    if (opcoes.posicional() != QLatin1String("verifica"))
        throw Erro(QStringLiteral("Use: roteirizacao banco verifica [--empresa N]"));
    const VerificacaoBanco v = verificaBanco(banco, opcoes.empresa);
    // One line per object, under the feature that needs it, in the features' order.
    std::map<RecursoBanco, QStringList> porRecurso;
    // The map's key order gives the order of the features; within a feature the texts keep the
    // order of the check's list.
    for (const FaltaBanco &f : v.faltas)
        porRecurso[f.recurso] << f.texto;
    int faltamConfigurados = 0;
    for (const auto &[recurso, linhas] : porRecurso) {
        const bool configurado = v.configurado(recurso);
        saida << nomeRecursoBanco(recurso)
              << (configurado ? QStringLiteral(":") : QStringLiteral(" (nenhuma empresa usa):")) << '\n';
        for (const QString &linha : linhas)
            saida << "  " << linha << '\n';
        if (configurado)
            faltamConfigurados += int(linhas.size());
    }
    if (faltamConfigurados > 0) {
        saida << "Faltam " << faltamConfigurados << " objetos ou linhas ao que as empresas usam." << Qt::endl;
        return kFalha;
    }
    // Reached with a count of zero: three gaps in a feature that no company uses were listed
    // above, yet the command prints the second message and returns 0.
    saida << (v.faltas.empty() ? "Nada falta no banco ao que o plug-in lê e grava."
                               : "Nada falta ao que as empresas usam.")
          << Qt::endl;
    return 0;
}
