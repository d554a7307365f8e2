#include "routing/planejadores/visilog/LeitorVisilog.h"

#include "common/Erros.h"

#include <QIODevice>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

using Json = nlohmann::ordered_json;

QString nomeChave(const char *chave) {
    return QString::fromLatin1(chave);
}

const Json *membro(const Json &objeto, const char *chave) {
    const auto achado = objeto.find(chave);
    return achado == objeto.end() ? nullptr : &*achado;
}

// A member that must be there, or the reason why the reply cannot be imported.
const Json &exige(const Json &objeto, const char *chave, const QString &onde) {
    if (const Json *valor = membro(objeto, chave))
        return *valor;
    throw Erro(QStringLiteral("A chave '%1' não foi encontrada %2.").arg(nomeChave(chave), onde));
}

// Text members: a string as it is, a number by its JSON text, null as empty.
QString texto(const Json &valor) {
    if (valor.is_null())
        return QString();
    if (valor.is_string())
        return QString::fromStdString(valor.get<std::string>());
    return QString::fromStdString(valor.dump());
}

// Number members: a number, or a text holding one.
double numero(const Json &valor, const char *chave, const QString &onde) {
    if (valor.is_number())
        return valor.get<double>();
    if (valor.is_string()) {
        bool ok = false;
        const double lido = QString::fromStdString(valor.get<std::string>()).trimmed().toDouble(&ok);
        if (ok && std::isfinite(lido))
            return lido;
    }
    throw Erro(QStringLiteral("O valor '%1' da chave '%2' %3 não é um número.")
                   .arg(texto(valor), nomeChave(chave), onde));
}

} // namespace

VarianteImportacao LeitorVisilog::variante() const {
    VarianteImportacao v;
    v.tipoTransporte = QStringLiteral("TE");
    v.gravaFrete = false;
    v.modalidadeZeroQuandoVazia = false;
    v.gravaQuilometragem = false;
    v.veiculoNuloQuandoAusente = false;
    v.comparacaoPlaca = ComparacaoPlaca::SemHifenNemBranco;
    // An unknown vehicle is told, not counted: the route keeps its manifest and its orders.
    v.paradaExigeVeiculo = false;
    v.ordemNoPedido = OrdemNoPedido::Carregamento;
    // What is valid is kept; the inconsistencies stay in the table for the operator.
    v.desfazComInconsistencia = false;
    v.gravaInconsistencias = true;
    v.removeRomaneioSemPedido = true;
    v.guardaArquivo = false;
    v.ajustaOrdem = false;
    v.rotaSemPlacaInconsistente = true;
    v.gravaPedagio = false;
    v.gravaPlacaETransportadora = true;
    v.vinculoExigeCodigoRota = true;
    v.inconsistenciaSemHora = true;
    return v;
}

std::vector<RotaImportada> LeitorVisilog::le(QIODevice &origem) {
    const Json resposta = Json::parse(origem.readAll().toStdString(), nullptr, false);
    if (resposta.is_discarded())
        throw Erro(QStringLiteral("A resposta do Visilog não é um texto JSON válido."));
    if (!resposta.is_array())
        throw Erro(QStringLiteral("A resposta do Visilog não é uma lista de rotas."));

    std::vector<RotaImportada> rotas;
    rotas.reserve(resposta.size());
    for (size_t r = 0; r < resposta.size(); ++r) {
        const Json &objeto = resposta[r];
        const QString rotaN = QStringLiteral("na rota %1").arg(r + 1);
        if (!objeto.is_object())
            throw Erro(QStringLiteral("A rota %1 da resposta do Visilog não é um objeto.").arg(r + 1));
        RotaImportada rota;
        rota.placa = texto(exige(objeto, "ROT_PLACA", rotaN));
        if (rota.placa.isEmpty()) {
            // A route without plate is only named: its orders are never read.
            rota.codigoRota = texto(exige(objeto, "ROT_CODROTA", rotaN));
            rotas.push_back(std::move(rota));
            continue;
        }
        if (const Json *codigo = membro(objeto, "ROT_CODROTA"))
            rota.codigoRota = texto(*codigo);
        const Json *pedidos = membro(objeto, "ROT_LISTPED");
        if (pedidos && !pedidos->is_null() && !pedidos->is_array())
            throw Erro(QStringLiteral("A chave 'ROT_LISTPED' %1 não é uma lista de pedidos.").arg(rotaN));
        const size_t total = pedidos && pedidos->is_array() ? pedidos->size() : 0;
        for (size_t p = 0; p < total; ++p) {
            const Json &pedido = (*pedidos)[p];
            const QString pedidoN = QStringLiteral("no pedido %1 da rota %2").arg(p + 1).arg(r + 1);
            if (!pedido.is_object())
                throw Erro(QStringLiteral("O pedido %1 da rota %2 da resposta do Visilog não é um objeto.")
                               .arg(p + 1)
                               .arg(r + 1));
            ParadaRota parada;
            const double documento = numero(exige(pedido, "PED_DOC", pedidoN), "PED_DOC", pedidoN);
            // A number that is not a whole order key names no order of the company.
            parada.pedido =
                std::trunc(documento) == documento && std::abs(documento) < 1e15 ? qint64(documento) : 0;
            const double sequencia = numero(exige(pedido, "PED_ROTA_SEQ", pedidoN), "PED_ROTA_SEQ", pedidoN);
            parada.ordemCarregamento = double(total) - sequencia + 1;
            parada.placa = rota.placa;
            // Only a linked stop needs its route code: the run raises the missing one then.
            if (const Json *codigo = membro(pedido, "PED_ROTA"))
                parada.codigoRotaVisilog = texto(*codigo);
            rota.paradas.push_back(std::move(parada));
        }
        rotas.push_back(std::move(rota));
    }
    return rotas;
}

ResultadoImportacao processaRetornoVisilog(ImportacaoRotas &importacao, const QString &resposta,
                                           int empresa) {
    const QByteArray conteudo = resposta.toUtf8();
    if (nlohmann::json::parse(conteudo.toStdString(), nullptr, false).is_discarded())
        return {ResultadoImportacao::Situacao::ComInconsistencias, 0};
    LeitorVisilog leitor;
    return importacao.importa(conteudo, QStringLiteral("WSVisilog.txt"), empresa, leitor);
}
