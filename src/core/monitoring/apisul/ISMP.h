#pragma once

// The typed SOAP 1.1 proxy of Apisul's SMP service (interface ISMP): the operations the monitoring commands
// call (InsereSMP, BuscaSMP, CancelaSMP) and the message types they carry. Every member is optional: a
// member without a value is left out of the request, and the members are written in the order the service
// declares them (alphabetical). Replies are read into the same kind of structures; a member the reply does
// not carry (or carries as nil) stays without a value.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class ClienteHttp;

namespace apisul {

inline constexpr char NamespaceInterface[] = "http://tempuri.org/";
inline constexpr char NamespaceModelo[] =
    "http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo";
inline constexpr char NamespaceChamada[] =
    "http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Chamada";
inline constexpr char NamespaceRetornoIntegracao[] =
    "http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Retorno";
inline constexpr char NamespaceRetorno[] = "http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno";
inline constexpr char NamespaceArrays[] = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";

// A decimal travels as its exact text with "." ("1234.50"), never through a double.
using Decimal = std::optional<QString>;
using Texto = std::optional<QString>;

struct RastreadorModeloIntegracao {
    Texto EmitenteCNPJ;
    std::optional<bool> EquipamentoMovel;
    std::optional<qint32> IdFabricante;
    std::optional<qint32> IdRastreador;
    std::optional<qint16> IdTipoComunicacao;
    Texto Numero;
};

struct Coordenada {
    std::optional<double> Latitude;
    std::optional<double> Longitude;
};

struct SMPPontoDocumentoSMPModeloIntegracao {
    Texto Documento;
    std::optional<qint16> IdTipoDocumentoSMP;
    std::optional<QStringList> ListDocumentoSMP;
    Decimal Valor;
};

struct VeiculoModeloIntegracao {
    Texto ANTT;
    std::optional<qint32> Altura;
    std::optional<qint16> AnoFabricacao;
    std::optional<qint16> AnoModelo;
    std::optional<bool> Autonomo;
    std::optional<qint32> Capacidade;
    Texto Chassi;
    std::optional<bool> Emblemado;
    Texto EmitenteCNPJ;
    Texto Frota;
    std::optional<qint16> IdCor;
    std::optional<qint16> IdPerfil;
    std::optional<qint16> IdTipoClassificacao;
    std::optional<qint16> IdTipoCombustivel;
    std::optional<quint8> IdTipoFaturamento;
    std::optional<qint32> IdVeiculo;
    std::optional<qint32> Largura;
    Texto Marca;
    Texto Modelo;
    Texto Observacao;
    Texto Placa;
    std::optional<qint32> Profundidade;
    std::optional<std::vector<RastreadorModeloIntegracao>> Rastreadores;
    Texto Renavam;
    Texto TipoVeiculo;
    std::optional<qint16> VelocidadeMedia;
};

struct MotoristaModeloIntegracao {
    std::optional<bool> Ativo;
    std::optional<QDateTime> DataInclusao;
    std::optional<qint32> IdMotorista;
    std::optional<qint32> IdPais;
    std::optional<qint16> IdTipoDocumento;
    std::optional<qint16> IdTipoMotorista;
    Texto Nome;
    Texto NumeroDocumento;
    Texto Sobrenome;
};

struct SMPPontoCargaModeloIntegracao {
    Texto CNPJRemetente;
    std::optional<qint32> IdEmitente;
    std::optional<qint32> IdProjeto;
    std::optional<qint64> IdSMPPonto;
    std::optional<qint32> IdTipoCarga;
    Texto Projeto;
    Texto TipoCarga;
    Decimal ValorCarga;
};

struct SMPPontoModeloIntegracao {
    Texto Apelido;
    Texto ApelidoRota;
    Texto CEP;
    Texto CNPJ;
    std::optional<std::vector<SMPPontoCargaModeloIntegracao>> Cargas;
    Texto Cidade;
    std::optional<qint32> CodigoIBGECidade;
    std::optional<std::vector<Coordenada>> Coordenadas;
    std::optional<std::vector<SMPPontoDocumentoSMPModeloIntegracao>> Documentos;
    Texto Endereco;
    Texto Estado;
    std::optional<qint32> IdPontoGeografico;
    std::optional<qint64> IdSMPPonto;
    std::optional<quint8> IdTipoPontoSMP;
    Texto Identificador;
    std::optional<QDateTime> JanelaFinal;
    std::optional<QDateTime> JanelaInicial;
    Texto NomeRota;
    Texto Pais;
    std::optional<QDateTime> PrevisaoChegada;
    std::optional<qint32> Raio;
    Texto Telefone;
    std::optional<qint32> TempoPermanencia;
};

struct SMPModeloIntegracao {
    std::optional<qint16> AnoSMP;
    Texto CNPJEmbarcador;
    Texto CNPJTransportadora;
    std::optional<QDateTime> DataInicioViagem;
    Texto DocumentoControle;
    std::optional<qint32> IdEmitenteEmbarcador;
    std::optional<qint32> IdEmitenteTransportadora;
    std::optional<qint32> IdRota;
    std::optional<qint64> IdSMP;
    std::optional<qint16> IdTipoOperacao;
    Texto Manifesto;
    std::optional<std::vector<MotoristaModeloIntegracao>> Motoristas;
    Texto NomeRota;
    Texto NomeSolicitante;
    std::optional<qint32> NumeroSMP;
    Texto Observacao;
    std::optional<std::vector<SMPPontoModeloIntegracao>> Pontos;
    std::optional<std::vector<RastreadorModeloIntegracao>> Rastreadores;
    Texto Status;
    std::optional<std::vector<VeiculoModeloIntegracao>> Veiculos;
};

struct BuscaSMPModeloIntegracao {
    std::optional<qint16> AnoSMP;
    std::optional<qint64> IdSMP;
    std::optional<qint32> NumeroSMP;
};

struct CancelaSMPModeloIntegracao {
    std::optional<qint16> AnoSMP;
    std::optional<qint32> NumeroSMP;
};

struct RetornoMensagem {
    std::optional<qint32> Codigo;
    Texto Mensagem;
};

// RetornoModelo and the replies built on it, flattened: each reply has the members of its bases.
struct RetornoModelo {
    std::vector<RetornoMensagem> MensagensErro;
    std::optional<bool> TransacaoOk;
};

struct RetornoMensagemModelo : RetornoModelo {
    std::vector<RetornoMensagem> MensagensAviso;
    std::vector<RetornoMensagem> MensagensSucesso;
};

struct RetornoInsereSMP : RetornoMensagemModelo {
    std::optional<qint16> AnoSMP;
    std::optional<qint64> IdSMP;
    std::optional<qint32> NumeroSMP;
};

struct RetornoBuscaSMP : RetornoModelo {
    std::optional<SMPModeloIntegracao> SMP;
};

struct RetornoCancelaSMP : RetornoModelo {
    std::optional<bool> SMPCancelada;
};

// The request envelopes, UTF-8 with their XML declaration. `token` is written as given: the proxy writes
// the access number for the call and a mask in its place for what is kept in the log.
QByteArray envelopeInsereSMP(const QString &token, const SMPModeloIntegracao &smp);
QByteArray envelopeBuscaSMP(const QString &token, const BuscaSMPModeloIntegracao &busca);
QByteArray envelopeCancelaSMP(const QString &token, const CancelaSMPModeloIntegracao &cancela);

// Readers of the replies' text (the whole envelope). A text that is not the operation's reply raises Erro.
RetornoInsereSMP leRetornoInsereSMP(const QByteArray &xml);
RetornoBuscaSMP leRetornoBuscaSMP(const QByteArray &xml);
RetornoCancelaSMP leRetornoCancelaSMP(const QByteArray &xml);

// The service at one endpoint. Each call raises Erro when no reply arrives, the reply is a SOAP fault or an
// HTTP error, or its text cannot be read; the message says why, in the user's words.
class ISMP {
public:
    ISMP(ClienteHttp &cliente, QString endereco);

    // The request of the last InsereSMP, as the log keeps it: the access number masked.
    const QString &requisicaoRegistrada() const { return m_requisicao; }

    RetornoInsereSMP InsereSMP(qint32 token, const SMPModeloIntegracao &smp);
    RetornoBuscaSMP BuscaSMP(qint32 token, const BuscaSMPModeloIntegracao &busca);
    RetornoCancelaSMP CancelaSMP(qint32 token, const CancelaSMPModeloIntegracao &cancela);

private:
    QByteArray chama(const QString &operacao, const QByteArray &envelope);

    ClienteHttp &m_cliente;
    QString m_endereco;
    QString m_requisicao;
};

} // namespace apisul
