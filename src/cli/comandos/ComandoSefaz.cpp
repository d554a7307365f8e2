/*
 * Queries a taxpayer's registration at SEFAZ by CNPJ and state, and prints the answer as labelled
 * lines. The query object returns a result code and keeps the parsed answer, which the command
 * reads afterwards. The fields are printed whatever the result, and only the code for a query not
 * made turns into a failing exit code.
 */
#include "OpcoesCli.h"
#include "comandos/Comandos.h"

#include "common/Erros.h"
#include "common/bd/RotinasBanco.h"
#include "registration/ConsultaSefaz.h"

int comandoSefaz(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &) {
    QStringList valores;
    // Anything not starting with "--" counts as a value, in the order given: first the CNPJ, then
    // the state. One value or three are refused.
    for (const QString &a : opcoes.argumentos)
        if (!a.startsWith(QLatin1String("--")))
            valores << a;
    if (valores.size() != 2)
        throw Erro(QStringLiteral("Informe o CNPJ e a UF da consulta: sefaz CNPJ UF"));

    // Must outlive the printing below: x refers to the answer obtained from it, and the table
    // holds pointers to the fields of x.
    ConsultaSefaz consulta(banco);
    // The state is accepted in either case: "sp" is sent as "SP".
    const int resultado =
        consulta.ConsultaCNPJ(opcoes.codigoEmpresa(banco), valores[0], valores[1].toUpper());
    const TXMLCadastro &x = consulta.XMLCadastro();
    const std::pair<const char *, const QString *> campos[] = {{"Situação do retorno", &x.SituacaoRetorno},
                                                               {"Motivo", &x.MotivoRetorno},
                                                               {"Situação do cadastro", &x.SituacaoCadastro},
                                                               {"Nome", &x.Nome},
                                                               {"Fantasia", &x.Fantasia},
                                                               {"CNPJ", &x.CNPJ},
                                                               {"IE", &x.IE},
                                                               {"Endereço", &x.Endereco},
                                                               {"Número", &x.Numero},
                                                               {"Bairro", &x.Bairro},
                                                               {"Cidade", &x.Cidade},
                                                               {"CEP", &x.CEP},
                                                               {"UF", &x.UF},
                                                               {"Regime de apuração", &x.RegimeApuracao},
                                                               {"CNAE", &x.CNAE}};
    for (const auto &[rotulo, valor] : campos)
        saida << QString::fromUtf8(rotulo) << ": " << *valor << Qt::endl;
    saida << "Resultado: " << resultado << Qt::endl;
    // Any other result exits with 0, so a script must read the printed result to tell those apart.
    return resultado == ResultadoConsultaSefaz::NaoConsultado ? kFalha : 0;
}
