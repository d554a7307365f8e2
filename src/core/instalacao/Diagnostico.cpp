/*
 * Checks a workstation's setup step by step and gathers result lines, the failed ones worded with
 * what to fill in or correct. executa() drives the run: shared settings first, then the companies,
 * then the certificates. A failed check does not stop the run; it appends its line through
 * adiciona() and the next check goes on, so one run shows as much as it can. Addresses accepted by
 * confereUrl() also gather in m_enderecos, the list the certificate step walks, so that step has
 * to stay last.
 */
#include "instalacao/Diagnostico.h"

#include "common/Configuracao.h"
#include "common/bd/Consulta.h"
#include "common/web/VerificacaoCertificado.h"
#include "integration/ParametrosMonitoramento.h"
#include "routing/Empresas.h"
#include "routing/ParametrosRoteirizacao.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

namespace {

// One object serves one run: the lines and addresses pile up in members that executa() does not
// clear, so a second call would return the first call's lines again.
class Diagnostico {
public:
    // The database and the options are kept by reference and must outlive the object. The settings
    // are read from the file named in the options, so the diagnosis speaks of that file.
    Diagnostico(const BancoDados &banco, const OpcoesDiagnostico &opcoes)
        : m_banco(banco), m_opcoes(opcoes), m_configuracao(opcoes.arquivoConfiguracao) {}

    std::vector<LinhaDiagnostico> executa() {
        confereArquivoConfiguracao();
        confereAutoridades();
        // Company 0 marks a line as shared by the whole workstation.
        confereEndereco(0, QStringLiteral("Serviço de CEP"), QStringLiteral("Cep/Endereco"));
        // Only the lengths are tested, 2 and 7 characters, and without trimming: a prefix typed
        // with a trailing space counts 3 and is told as missing. The line never shows the values
        // themselves.
        const bool temChave =
            m_configuracao.valor(QStringLiteral("Cep/PrefixoHash")).toString().size() == 2 &&
            m_configuracao.valor(QStringLiteral("Cep/SufixoHash")).toString().size() == 7;
        adiciona(0, QStringLiteral("Chave do serviço de CEP"), temChave,
                 temChave
                     ? QStringLiteral("presente")
                     : QStringLiteral("ausente: preencha [Cep] PrefixoHash= (2 caracteres) e SufixoHash= "
                                      "(7 caracteres) como combinado com o serviço"));
        // A company asked for by code is checked even when it has no layout, so its missing
        // parameters get told. Without a choice, companies that have no layout are passed over in
        // silence.
        for (const EmpresaRoteirizacao &e : listaEmpresas(m_banco))
            if (m_opcoes.empresa ? e.codigo == *m_opcoes.empresa : e.layout.has_value())
                confereEmpresa(e);
        // m_empresaVista is set by confereEmpresa(), so it is still false here when the code asked
        // for matched nothing in the list. Without this line a mistyped code would give a report
        // with no word about the company.
        if (m_opcoes.empresa && !m_empresaVista)
            adiciona(*m_opcoes.empresa, QStringLiteral("Empresa"), false,
                     QStringLiteral("empresa não encontrada entre as empresas do usuário"));
        // Runs after the companies because their checks add addresses of their own to m_enderecos.
        if (m_opcoes.rede)
            confereCertificados();
        return m_linhas;
    }

private:
    void adiciona(int empresa, const QString &verificacao, bool ok, const QString &detalhe) {
        m_linhas.push_back({empresa, verificacao, ok, detalhe});
    }

    void confereArquivoConfiguracao() {
        const QFileInfo arquivo(m_opcoes.arquivoConfiguracao);
        // Existence is tested before readability: an absent file is not readable either and would
        // get the advice about permissions instead of the one about copying the model.
        if (!arquivo.exists())
            adiciona(0, QStringLiteral("Arquivo de configuração"), false,
                     QStringLiteral("%1 não existe: copie o modelo %2 (ou aponte ROTEIRIZACAO_CONFIG)")
                         .arg(arquivo.filePath(), Configuracao::arquivoDoSistema()));
        else if (!arquivo.isReadable())
            adiciona(
                0, QStringLiteral("Arquivo de configuração"), false,
                QStringLiteral("%1 não pode ser lido: dê leitura ao usuário do ERP").arg(arquivo.filePath()));
        else
            adiciona(0, QStringLiteral("Arquivo de configuração"), true, arquivo.filePath());
    }

    void confereAutoridades() {
        const QString autoridades = m_configuracao.valor(QStringLiteral("Web/CertificadosCA")).toString();
        // No file named is a valid setup, told as OK: the system's own authorities are then used.
        if (autoridades.isEmpty()) {
            adiciona(0, QStringLiteral("Autoridades certificadoras"), true, QStringLiteral("as do sistema"));
            return;
        }
        QFile arquivo(autoridades);
        // Opening the file proves that this user can read it; its content is not parsed here, so a
        // file that holds no certificate still passes this step. The QFile closes itself when the
        // method ends.
        const bool ok = arquivo.open(QIODevice::ReadOnly);
        adiciona(0, QStringLiteral("Autoridades certificadoras"), ok,
                 ok ? autoridades
                    : QStringLiteral("%1 não pode ser lido: corrija [Web] CertificadosCA=").arg(autoridades));
    }

    // A web-service address of the settings: present and https; remembered for the certificate check.
    void confereEndereco(int empresa, const QString &verificacao, const QString &chave) {
        // Trimmed, so a value made of blanks falls into the missing case instead of being told as
        // a wrong address.
        const QString endereco = m_configuracao.valor(chave).toString().trimmed();
        // Splits the settings key for the messages alone: "Cep/Endereco" gives section "Cep" and
        // name "Endereco", shown as "[Cep] Endereco=", the way the user finds it in the file.
        const QString secao = chave.section(QLatin1Char('/'), 0, 0),
                      nome = chave.section(QLatin1Char('/'), 1);
        if (endereco.isEmpty()) {
            adiciona(
                empresa, verificacao, false,
                QStringLiteral("ausente: preencha [%1] %2= no arquivo de configuração").arg(secao, nome));
            return;
        }
        confereUrl(empresa, verificacao, endereco, QStringLiteral("[%1] %2=").arg(secao, nome));
    }

    // Takes addresses from the settings and from the API registry alike; `onde` says where the
    // user corrects this one. A good address adds an OK line and enters m_enderecos, a bad one
    // adds a failed line and stays out, so no certificate is asked of it.
    bool confereUrl(int empresa, const QString &verificacao, const QString &endereco, const QString &onde) {
        const QUrl url(endereco);
        // QUrl lowercases the scheme, so "HTTPS" passes too. The host is tested apart because text
        // can carry the right scheme and still name no host to connect to.
        if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
            adiciona(empresa, verificacao, false,
                     QStringLiteral("%1 não é um endereço https: corrija %2").arg(endereco, onde));
            return false;
        }
        adiciona(empresa, verificacao, true, endereco);
        // Path and query are cut before comparing, so two services on the same host and port give
        // one entry and one certificate check. Another port on the same host stays a separate
        // entry.
        if (!m_enderecos.contains(url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString()))
            m_enderecos << url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString();
        return true;
    }

    // Checks one company from its planner outward: parameters, export folder, route service,
    // monitoring. Without parameters it stops after one line, since the later checks depend on
    // what the parameters say.
    void confereEmpresa(const EmpresaRoteirizacao &e) {
        // Set before any early return: a company without parameters was still found, and must not
        // also be told as unknown by executa().
        m_empresaVista = true;
        ParametrosRoteirizacao parametros;
        parametros.abre(m_banco, e.codigo);
        if (!parametros.existe()) {
            adiciona(e.codigo, QStringLiteral("Layout do roteirizador"), false,
                     QStringLiteral("sem parâmetros de roteirização: cadastre-os em kovra_ven.parametros"));
            return;
        }
        const Planejador &planejador = parametros.planejador();
        const QString legenda = planejador.aparencia().legendaTela;
        adiciona(e.codigo, QStringLiteral("Layout do roteirizador"), true,
                 QStringLiteral("%1 - %2").arg(*e.layout).arg(
                     legenda.isEmpty() ? QStringLiteral("exporta como PathFind") : legenda));
        // A planner that sends by service gets no folder check, so an empty or wrong folder is not
        // held against the company.
        if (!planejador.enviaPorServico())
            conferePasta(e.codigo, parametros.caminhoExportacao());
        // The settings hold a single address for this service, so several companies that use it
        // each get a line, while m_enderecos keeps the host once.
        if (planejador.tipoRetorno() == TipoRetorno::Servico)
            confereEndereco(e.codigo, QStringLiteral("Serviço de rotas do Visilog"),
                            QStringLiteral("Visilog/Endereco"));
        confereMonitoramento(e.codigo);
    }

    // The export folder is written by "Gerar", and the return file is picked from it.
    void conferePasta(int empresa, const QString &caminho) {
        // The tests go from cheap to telling: a path is given, it is a directory, it takes a new
        // file. Each stops at its own failure, so the advice fits the first thing to put right.
        const QString verificacao = QStringLiteral("Pasta de exportação");
        if (caminho.trimmed().isEmpty()) {
            adiciona(empresa, verificacao, false,
                     QStringLiteral("não informada: preencha CAMINHO_GRAVACAO_ARQUIVO_EXP nos parâmetros"));
            return;
        }
        const QFileInfo pasta(caminho);
        if (!pasta.isDir()) {
            adiciona(empresa, verificacao, false,
                     QStringLiteral("%1 não existe: crie a pasta (ou corrija CAMINHO_GRAVACAO_ARQUIVO_EXP)")
                         .arg(caminho));
            return;
        }
        // Only writing tells: permissions, a read-only mount and a full disk all show here.
        QTemporaryFile teste(QDir(caminho).filePath(QStringLiteral(".roteirizacao-diagnostico-XXXXXX")));
        if (!teste.open()) {
            adiciona(empresa, verificacao, false,
                     QStringLiteral("%1 não aceita gravação: dê escrita ao usuário do ERP").arg(caminho));
            return;
        }
        adiciona(empresa, verificacao, true, caminho);
    }

    // Two separate sets of checks: each API id filled in the parameters is looked up whatever the
    // layout letter is, while the letter alone decides which settings are required.
    void confereMonitoramento(int empresa) {
        const ParametrosMonitoramento p = ParametrosMonitoramento::le(m_banco, empresa);
        const std::pair<QVariant, QString> apis[] = {{p.id_api_carga_pathfind, QStringLiteral("PathFind")},
                                                     {p.id_api_carga_trafegus, QStringLiteral("Trafegus")},
                                                     {p.id_api_ravex, QStringLiteral("Ravex")},
                                                     {p.id_api_apisul, QStringLiteral("Apisul")}};
        // A null id and an id of 0 or less both mean the API is not set, and give no line. With
        // PathFind 12 and Ravex 0, API 12 alone is checked.
        for (const auto &[id, servico] : apis)
            if (!id.isNull() && id.toInt() > 0)
                confereApi(empresa, id.toInt(), servico);
        if (p.layout_integracao == QLatin1String("A"))
            confereEndereco(empresa, QStringLiteral("Serviço SMP da Apisul"),
                            QStringLiteral("Apisul/EnderecoSMP"));
        if (p.layout_integracao == QLatin1String("T")) {
            const bool ok =
                !m_configuracao.valor(QStringLiteral("Trafegus/Aplicacao")).toString().trimmed().isEmpty();
            adiciona(empresa, QStringLiteral("Aplicação do Trafegus"), ok,
                     ok ? QStringLiteral("presente")
                        : QStringLiteral(
                              "ausente: preencha [Trafegus] Aplicacao= com o código que o Trafegus deu"));
        }
    }

    // The secret itself is never read: the database says whether there is one.
    void confereApi(int empresa, int id, const QString &servico) {
        // Ends with up to three lines for the API, for address, user and password, each under the
        // same prefix such as "API PathFind (12)". If the id is not in the registry a single
        // failed line takes their place.
        const QString verificacao = QStringLiteral("API %1 (%2)").arg(servico).arg(id);
        // COALESCE turns a null into empty text, so null, empty and all-blank columns all come
        // back as false instead of null.
        Consulta q(m_banco,
                   QStringLiteral("SELECT nome, url, COALESCE(TRIM(usuario), '') <> '' AS tem_usuario, "
                                  "COALESCE(TRIM(senha), '') <> '' AS tem_senha "
                                  "FROM kovra_mat.integracao_api WHERE id_integracao_api = :id"));
        q.param(QStringLiteral("id"), id).executa();
        if (!q.proxima()) {
            adiciona(empresa, verificacao, false,
                     QStringLiteral("ausente do cadastro de APIs (kovra_mat.integracao_api)"));
            return;
        }
        const QString onde = QStringLiteral("kovra_mat.integracao_api.url da API %1").arg(id);
        const QString url = q.texto(QStringLiteral("url")).trimmed();
        if (url.isEmpty()) {
            adiciona(empresa, verificacao + QStringLiteral(": endereço"), false,
                     QStringLiteral("ausente: preencha ") + onde);
        } else {
            confereUrl(empresa, verificacao + QStringLiteral(": endereço"), url, onde);
        }
        const bool usuario = q.valor(QStringLiteral("tem_usuario")).toBool();
        const bool senha = q.valor(QStringLiteral("tem_senha")).toBool();
        adiciona(
            empresa, verificacao + QStringLiteral(": usuário"), usuario,
            usuario ? QStringLiteral("presente")
                    : QStringLiteral("ausente: preencha kovra_mat.integracao_api.usuario da API %1").arg(id));
        adiciona(empresa, verificacao + QStringLiteral(": senha"), senha,
                 senha
                     ? QStringLiteral("presente")
                     : QStringLiteral("ausente: preencha kovra_mat.integracao_api.senha da API %1").arg(id));
    }

    void confereCertificados() {
        const QString autoridades = m_configuracao.valor(QStringLiteral("Web/CertificadosCA")).toString();
        // 30 stands in twice: as the default when the key is absent, and below when the value is
        // 0, negative or not a number, which toInt() turns into 0. So "45" gives 45 * 1000 =
        // 45000, and "abc" gives 30000.
        const int segundos = m_configuracao.valor(QStringLiteral("Web/TempoLimite"), 30).toInt();
        // as_const keeps the loop from detaching, that is copying, the shared list.
        for (const QString &endereco : std::as_const(m_enderecos)) {
            // An empty result means the certificate was accepted; any other text is the reason and
            // starts the failed line's detail.
            const QString falha =
                verificaCertificado(endereco, autoridades, (segundos > 0 ? segundos : 30) * 1000);
            adiciona(0, QStringLiteral("Certificado de %1").arg(QUrl(endereco).authority()), falha.isEmpty(),
                     falha.isEmpty()
                         ? QStringLiteral("confiável")
                         : falha + QStringLiteral(": confira o endereço, ou ponha a autoridade que "
                                                  "assinou o certificado em [Web] CertificadosCA="));
        }
    }

    const BancoDados &m_banco;
    const OpcoesDiagnostico &m_opcoes;
    const Configuracao m_configuracao;
    std::vector<LinhaDiagnostico> m_linhas;
    QStringList m_enderecos;
    bool m_empresaVista = false;
};

} // namespace

std::vector<LinhaDiagnostico> diagnostica(const BancoDados &banco, const OpcoesDiagnostico &opcoes) {
    return Diagnostico(banco, opcoes).executa();
}
