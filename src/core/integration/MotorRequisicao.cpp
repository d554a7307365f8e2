#include "integration/MotorRequisicao.h"

#include "common/Erros.h"
#include "common/bd/GuardaTransacao.h"
#include "integration/LeitorJson.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;
using Cor = Interacao::Cor;

const QString kLoginNaoParametrizado =
    QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração");

QString naoParametrizadoNaApi(const QString &recurso, int idApi) {
    return QStringLiteral("Atenção, recurso ") + recurso + QStringLiteral(" não parametrizado na API ") +
           QString::number(idApi) + QStringLiteral(", verifique no console de Integração.");
}

// A placeholder that stands for an id: ":id_viagem", ":idRoute", ":estadoId".
bool marcadorDeId(const QString &nome) {
    return nome.startsWith(QLatin1String(":id")) || nome.endsWith(QLatin1String("Id"));
}

// An id the ERP does not hold: nothing may go to the service under it.
bool idVazio(const QString &valor) {
    const QString texto = valor.trimmed();
    return texto.isEmpty() || texto == QLatin1String("0");
}

// The status a failure records: the reply's, but a reply sent as a success is a failure of the call all
// the same, and its log row must say pending.
int statusFalha(long status) {
    return status >= 200 && status <= 299 ? 999 : static_cast<int>(status);
}

} // namespace

bool respostaObjetoJson(const RespostaHttp &resposta) {
    const Json lido = Json::parse(resposta.corpo.toStdString(), nullptr, false);
    return !lido.is_discarded() && lido.is_object();
}

QString PoliticaServico::envio(const RequisicaoHttp &pedido) const {
    return pedido.metodo.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0
               ? QString()
               : QString::fromUtf8(pedido.corpo);
}

ClasseDesfecho PoliticaSucesso::classifica(const RequisicaoMonitoramento &r, const RespostaHttp &resposta,
                                           QString &) const {
    if (resposta.status >= 500 || !respostaObjetoJson(resposta))
        return ClasseDesfecho::Falhou;
    const QString sucesso = getCamposJsonString(resposta.texto(), QStringLiteral("success"));
    if (resposta.status == 200 && sucesso == QLatin1String("true"))
        return ClasseDesfecho::Ok;
    if (resposta.status == 200 && sucesso == QLatin1String("false"))
        return ClasseDesfecho::Recusada;
    // A look-up takes any other answer of the service as "not known", but a refused login is no answer.
    if (r.consulta && resposta.status != 401 && resposta.status != 403)
        return ClasseDesfecho::Recusada;
    return ClasseDesfecho::Falhou;
}

QString MotorRequisicao::mensagemFalha(const RequisicaoMonitoramento &r, const PoliticaServico &politica,
                                       const QString &texto) {
    if (!r.mensagemFalha.isEmpty())
        return r.mensagemFalha;
    return r.prefixoFalha + politica.textoFalha(r, texto) + r.sufixoFalha;
}

Desfecho MotorRequisicao::executa(const RequisicaoMonitoramento &r, const PoliticaServico &politica) {
    const QString nome = r.nome.isEmpty() ? r.recurso : r.nome;
    // Some calls of a loop announce nothing of their own: the loop already named the record.
    if (!r.mensagemInicio.isEmpty())
        m_contexto.exibirLog(r.mensagemInicio, Cor::Preto);

    // 1. The resource.
    const RecursoIntegracao recurso = m_contexto.parametrosIntegracao(r.recurso);
    Desfecho d;
    d.falha = {999, nome, QString(), r.identificadorPendente};
    if (!recurso.temLogin() || !recurso.registrado(r.recurso)) {
        const bool semLogin = !recurso.temLogin();
        d.falha.identificador =
            semLogin ? QStringLiteral("Autenticação Pendente") : QStringLiteral("Recurso Pendente");
        m_contexto.registraFalha(d.falha, semLogin ? kLoginNaoParametrizado
                                                   : naoParametrizadoNaApi(r.recurso, m_contexto.idApi()));
        if (!r.recursoOpcional)
            throw AbortoSilencioso();
        d.status = 999;
        return d;
    }

    RequisicaoHttp pedido;
    pedido.metodo = r.metodo;
    pedido.url = substituiMarcadores(recurso.recurso, r.marcadores);
    if (!r.sufixoUrl.isEmpty())
        pedido.url += codificaUrl(r.sufixoUrl);
    for (size_t i = 0; i < r.parametrosUrl.size(); ++i)
        pedido.url += (i == 0 ? QString() : QStringLiteral("&")) + r.parametrosUrl[i].first + u'=' +
                      codificaUrl(r.parametrosUrl[i].second);
    pedido.cabecalhos = politica.cabecalhos();
    if (r.metodo.compare(QLatin1String("GET"), Qt::CaseInsensitive) != 0)
        pedido.corpo = r.corpo;
    d.envio = politica.envio(pedido);
    d.falha.envio = politica.envioFalha(pedido);

    // An id the ERP does not hold (a step before it failed, or a service answered without one): the call
    // would file the thing under nothing, or under someone else's.
    for (const auto &[marcador, valor] : r.marcadores) {
        if (marcadorDeId(marcador) && idVazio(valor)) {
            const QString motivo =
                QStringLiteral("o id ") + marcador.mid(1) + QStringLiteral(" não está gravado no ERP");
            return falha(d, r.prefixoFalha + motivo + r.sufixoFalha, motivo);
        }
    }

    // 2. The call.
    const RespostaHttp resposta = m_contexto.cliente().executa(pedido);
    // A bearer token the service refuses (revoked, or the service restarted) is forgotten, so the next
    // command asks for a new one instead of failing with it until its 120 minutes are over.
    if (resposta.status == 401 && politica.portador())
        gravaTokenApi(m_contexto.banco(), m_contexto.idApi(), QString());
    d.status = resposta.status;
    d.texto = resposta.recebida() ? resposta.texto() : resposta.falha;
    d.falha.status = statusFalha(resposta.status);

    // 3. The service's rule.
    QString erro;
    d.classe = resposta.recebida() ? politica.classifica(r, resposta, erro) : ClasseDesfecho::Falhou;
    if (d.ok() && !r.membroId.isEmpty()) {
        d.id = getCamposJsonString(d.texto, r.membroId);
        // A registration that does not say under which id the service keeps the thing is of no use:
        // nothing could be sent under it, and it would be registered again. A look-up that names no id
        // found nothing.
        if (idVazio(d.id)) {
            d.classe = r.metodo.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0
                           ? ClasseDesfecho::Recusada
                           : ClasseDesfecho::Falhou;
            d.id.clear();
        }
    }
    m_contexto.defineMensagemRetorno(politica.mensagemRetorno(d.classe));

    switch (d.classe) {
    case ClasseDesfecho::Ok:
        // 4. What it brought, kept with its log row.
        if (!guarda(r, politica, d))
            return d;
        if (!r.mensagemSucesso.isEmpty())
            m_contexto.exibirLog(r.mensagemSucesso, r.corSucesso);
        return d;
    case ClasseDesfecho::Recusada:
        // What a refusal means (not found, still pending, or a failure of the step) is the flow's to say.
        if (!r.mensagemRecusa.isEmpty())
            m_contexto.exibirLog(r.mensagemRecusa, r.corRecusa);
        return d;
    case ClasseDesfecho::Falhou:
        break;
    }
    // A reply sent as a success that the call could not use is logged as pending: the service may have
    // done something, and the console must show what it said.
    if (resposta.status >= 200 && resposta.status <= 299) {
        RegistroLog linha;
        linha.idRecurso = recurso.id_integracao_recurso;
        linha.operacao = r.operacao;
        linha.identificador = r.identificadorPendente;
        linha.chave = r.chaveLog.isNull() ? QString() : r.chaveLog;
        linha.envio = d.envio;
        linha.retorno = d.texto;
        linha.mensagem = politica.mensagemRetorno(d.classe);
        linha.status = 999;
        m_contexto.log().grava(linha);
    }
    if (erro.isEmpty())
        erro = politica.textoFalha(r, d.texto);
    return falha(d, mensagemFalha(r, politica, d.texto), erro.isEmpty() ? d.texto : erro);
}

Desfecho MotorRequisicao::falha(Desfecho d, const QString &mensagem, const QString &erro) {
    d.classe = ClasseDesfecho::Falhou;
    d.erro = erro;
    m_contexto.registraFalha(d.falha, mensagem);
    return d;
}

QString mensagemIdNaoGravado(const QString &passo, const QString &id, const QString &erro) {
    return QStringLiteral("Atenção! O serviço concluiu ") + passo +
           (id.isEmpty() ? QString() : QStringLiteral(" com o id ") + id) +
           QStringLiteral(", mas o ERP não pôde gravar o retorno: ") + erro +
           QStringLiteral(". O id ficou no console de integração.");
}

bool MotorRequisicao::guarda(const RequisicaoMonitoramento &r, const PoliticaServico &politica, Desfecho &d) {
    Gravacao gravacao = r.gravacao;
    if (!gravacao.vazia() && !r.membroId.isEmpty())
        gravacao.valor = d.id;
    const RecursoIntegracao recurso = m_contexto.parametrosIntegracao(r.recurso);
    RegistroLog linha;
    linha.idRecurso = recurso.id_integracao_recurso;
    linha.operacao = r.operacao;
    linha.identificador = r.identificadorRetornado ? d.id : r.identificadorSucesso;
    linha.chave = r.chaveLog.isNull() ? d.id : r.chaveLog;
    linha.envio = d.envio;
    linha.retorno = d.texto;
    linha.mensagem = politica.mensagemRetorno(d.classe);
    linha.status = static_cast<int>(d.status);
    try {
        LogIntegracao &log = m_contexto.log();
        if (r.efeito) {
            GuardaTransacao transacao(m_contexto.banco(), QStringLiteral("efeito_requisicao"));
            r.efeito(d.id);
            if (r.registraSucesso)
                log.grava(linha, &gravacao);
            else if (!gravacao.vazia())
                log.gravaSoValor(gravacao);
            transacao.confirma();
        } else if (r.registraSucesso) {
            log.grava(linha, &gravacao);
        } else if (!gravacao.vazia()) {
            log.gravaSoValor(gravacao);
        }
        return true;
    } catch (const Erro &e) {
        // The service has the thing and the ERP does not know it: the id goes to the log, where the
        // console (and, for a trip, the next "Envia") finds it, and the operator is told.
        d.classe = ClasseDesfecho::Falhou;
        m_contexto.defineMensagemRetorno(politica.mensagemRetorno(d.classe));
        linha.identificador = LogIntegracao::identificadorIdNaoGravado(
            r.identificadorRetornado ? QString() : r.identificadorSucesso);
        linha.chave = d.id;
        linha.status = 999;
        // The layout's own return message when it has one, else why the ERP refused the id.
        linha.mensagem = politica.mensagemRetorno(d.classe);
        if (linha.mensagem.isNull())
            linha.mensagem = e.mensagem();
        try {
            m_contexto.log().grava(linha);
        } catch (const Erro &) {
            // The database refuses everything: the message below is all that is left.
        }
        d = falha(d, mensagemIdNaoGravado(r.nome.isEmpty() ? r.recurso : r.nome, d.id, e.mensagem()),
                  e.mensagem());
        return false;
    }
}
